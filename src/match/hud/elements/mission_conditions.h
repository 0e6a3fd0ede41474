#pragma once

// The goals of the mission, as the HUD lists them.

#include "match/hud/elements/placement.h"
#include "match/hud/elements/value_source_switcher.h"

namespace Qev::Qaz::UI::Game {

/// One goal. Each setter gives a value another source, and returns the route from it.
class IHUDMissionConditionViewModel : public virtual Base::IDisposable {
public:
    virtual std::string icon() const = 0;
    virtual int32_t orderIndex() const = 0;
    /// Neither done nor failed.
    virtual Rx::ReadOnlyProperty<bool> isConditionUnknown() const = 0;
    virtual Rx::ReadOnlyProperty<bool> isConditionDone() const = 0;
    virtual Rx::ReadOnlyProperty<bool> isConditionFailed() const = 0;
    virtual Rx::ReadOnlyProperty<bool> highlighted() const = 0;
    virtual Rx::ReadOnlyProperty<bool> playVfx() const = 0;

    virtual Base::Disposable SetIsConditionDone(const Rx::Observable<bool>& source) = 0;
    virtual Base::Disposable SetIsConditionFailed(const Rx::Observable<bool>& source) = 0;
    virtual Base::Disposable SetIsHighlighted(const Rx::Observable<bool>& source) = 0;
    virtual Base::Disposable SetPlayVfx(const Rx::Observable<bool>& source) = 0;
};

using ConditionViewModelPtr = std::shared_ptr<IHUDMissionConditionViewModel>;

class HUDMissionConditionViewModel : public WithCompositeDisposable, public IHUDMissionConditionViewModel {
public:
    HUDMissionConditionViewModel(const MissionConditionRef& conditionRef, const IHudModel& hud, int32_t orderIndex);

    std::string icon() const final { return _icon; }
    int32_t orderIndex() const final { return _orderIndex; }
    Rx::ReadOnlyProperty<bool> isConditionUnknown() const final { return _isUnknown; }
    Rx::ReadOnlyProperty<bool> isConditionDone() const final { return _isDone->reactiveProperty(); }
    Rx::ReadOnlyProperty<bool> isConditionFailed() const final { return _isFailed->reactiveProperty(); }
    Rx::ReadOnlyProperty<bool> highlighted() const final { return _highlighted->reactiveProperty(); }
    Rx::ReadOnlyProperty<bool> playVfx() const final { return _playVfx->reactiveProperty(); }
    /// A tutorial points at this very goal.
    Rx::Observable<bool> specificHighlight() const { return _specificHighlight; }
    /// Executed when the goal's icon has arrived, which makes it visible.
    Rx::Command<> onStartAnimationComplete() const { return _onStartAnimationComplete; }
    Rx::ReadOnlyProperty<bool> isIconVisible() const { return _isIconVisible; }

    Base::Disposable SetIsConditionDone(const Rx::Observable<bool>& source) final {
        return _isDone->SwitchSource(source);
    }
    Base::Disposable SetIsConditionFailed(const Rx::Observable<bool>& source) final {
        return _isFailed->SwitchSource(source);
    }
    Base::Disposable SetIsHighlighted(const Rx::Observable<bool>& source) final {
        return _highlighted->SwitchSource(source);
    }
    Base::Disposable SetPlayVfx(const Rx::Observable<bool>& source) final { return _playVfx->SwitchSource(source); }

protected:
    template <class T>
    using Switchable = std::shared_ptr<IReactiveValueSourceSwitcher<T>>;

    template <class T>
    Switchable<T> AddSwitchable(Rx::Property<T> value = {}) {
        return Add(std::make_shared<ReactiveValueSourceSwitcher<T>>(std::move(value)));
    }

private:
    std::string _icon;
    int32_t _orderIndex;
    Switchable<bool> _isDone = AddSwitchable<bool>();
    Switchable<bool> _isFailed = AddSwitchable<bool>();
    Switchable<bool> _highlighted = AddSwitchable<bool>();
    Switchable<bool> _playVfx = AddSwitchable(Rx::Property<bool>::WithRepeats(false));
    Rx::ReadOnlyProperty<bool> _isUnknown;
    Rx::Observable<bool> _specificHighlight;
    Rx::Command<> _onStartAnimationComplete = Rx::Command<>().AddTo(*this);
    Rx::Property<bool> _isIconVisible = Rx::Property<bool>().AddTo(*this);
};

/// A goal that counts up to a target.
class HUDMissionConditionCountableViewModel : public HUDMissionConditionViewModel {
public:
    HUDMissionConditionCountableViewModel(const MissionConditionRef& conditionRef, const IHudModel& hud,
                                          int32_t orderIndex);

    Rx::ReadOnlyProperty<int> maxProgress() const { return _maxProgress; }
    Rx::ReadOnlyProperty<int> progress() const { return _progress->reactiveProperty(); }
    /// What the player is shown; the same as `progress` until it gets a source of its own.
    Rx::ReadOnlyProperty<int> progressDelayed() const { return _progressDelayed->reactiveProperty(); }

    Base::Disposable SetProgressSource(int maxProgress, const Rx::Observable<int>& progressSource);
    Base::Disposable SetProgressDelayedSource(const Rx::Observable<int>& progressDelayedSource);

private:
    Rx::Property<int> _maxProgress = Rx::Property<int>(1).AddTo(*this);
    Switchable<int> _progress = AddSwitchable<int>();
    Switchable<int> _progressDelayed = AddSwitchable<int>();
};

/// A limit that must not be reached.
class HUDMissionConditionCountableInvercedViewModel final : public HUDMissionConditionCountableViewModel {
public:
    using HUDMissionConditionCountableViewModel::HUDMissionConditionCountableViewModel;
};

/// A countdown, whose progress is the seconds that are left.
class HUDMissionConditionTimerViewModel final : public HUDMissionConditionCountableViewModel {
public:
    HUDMissionConditionTimerViewModel(const MissionConditionRef& conditionRef, const IHudModel& hud,
                                      int32_t orderIndex);

    Rx::ReadOnlyProperty<Base::TimeSpan> leftTimeSpan() const { return _leftTimeSpan; }

private:
    Rx::ReadOnlyProperty<Base::TimeSpan> _leftTimeSpan;
};

/// Picks the kind of entry for a goal, and feeds it with the local player's state of that goal.
class HUDMissionConditionViewModelFactory final : public Base::Object {
public:
    HUDMissionConditionViewModelFactory(WorldProperty world, std::shared_ptr<IHudModel> hud, int32_t playerIndex)
        : _world(std::move(world)), _hud(std::move(hud)), _playerIndex(playerIndex) {}

    /// Null for a goal that the HUD cannot show.
    ConditionViewModelPtr TryCreate(const MissionConditionRef& conditionRef, int32_t orderIndex) const;

private:
    WorldProperty _world;
    std::shared_ptr<IHudModel> _hud;
    int32_t _playerIndex;
};

}  // namespace Qev::Qaz::UI::Game

namespace Qev::Jub::UI::Game {

/// The icon of a goal, flying from the opening dialog to its entry. "{0}" in a marker is the goal's index.
class GameplayConditionVfxViewModel final : public Qaz::WithCompositeDisposable, public IMovingObjectWithVfxMarkers {
public:
    GameplayConditionVfxViewModel(int32_t index, std::string icon) : _index(index), _icon(std::move(icon)) {}

    int32_t index() const { return _index; }
    const std::string& icon() const { return _icon; }
    Rx::Subject<> onAnimationStart() const override { return _onAnimationStart; }
    Rx::Subject<> onAnimationComplete() const override { return _onAnimationComplete; }
    std::string FormatStartMarker(const std::string& marker) const override;
    std::string FormatEndMarker(const std::string& marker) const override { return FormatStartMarker(marker); }

private:
    int32_t _index;
    std::string _icon;
    Rx::Subject<> _onAnimationStart;
    Rx::Subject<> _onAnimationComplete;
};

}  // namespace Qev::Jub::UI::Game
