#pragma once

#include "meta/screens/items/names.h"

namespace Qev::Qaz::Game::Simulation {
class IGameplayController;
}

namespace Qev::Qaz::UI::Meta {

/// What every row about a goal has: its icon, a value, and a tooltip that opens on a tap.
class MissionConditionRowViewModel : public WithCompositeDisposable {
public:
    std::string icon() const;
    LocalizedStringId gameplayMessage() const;
    /// Empty, and not visible, for a goal without a number.
    const std::string& condition() const { return _condition; }
    bool isConditionVisible() const { return !_condition.empty(); }
    Rx::Command<> showInfo() const { return _showInfo; }
    TooltipStream tooltip() const { return _tooltip; }

protected:
    MissionConditionRowViewModel(const MissionConditionRef& conditionRef, std::string condition, bool isFailedMsg,
                                 std::shared_ptr<ITooltipManager> tooltipManager);

private:
    const MissionConditionRef& _conditionRef;
    std::string _condition;
    Rx::Command<> _showInfo;
    TooltipStream _tooltip;
};

/// A goal of a mission, with its target.
class MissionConditionItemViewModel final : public MissionConditionRowViewModel {
public:
    MissionConditionItemViewModel(const MissionConditionRef& conditionRef,
                                  std::shared_ptr<ITooltipManager> tooltipManager,
                                  const std::shared_ptr<ILocalization>& localization);
};

using ConditionItemPtr = std::shared_ptr<MissionConditionItemViewModel>;

struct MissionConditionItemViewModelFactoryDelegate : std::function<ConditionItemPtr(const MissionConditionRef&)> {
    using function::function;
};

/// A goal at the start of a match, whose icon leaves for the HUD.
class MissionConditionItemGameplayWrapper final : public WithCompositeDisposable {
public:
    MissionConditionItemGameplayWrapper(ConditionItemPtr condition, int orderIndex)
        : _condition(Add(std::move(condition))), _orderIndex(orderIndex) {}

    ConditionItemPtr condition() const { return _condition; }
    int orderIndex() const { return _orderIndex; }
    Rx::ReadOnlyProperty<bool> isIconVisible() const { return _isIconVisible; }
    void HideIcon() { _isIconVisible.Set(false); }

private:
    ConditionItemPtr _condition;
    int _orderIndex;
    Rx::Property<bool> _isIconVisible{true};
};

/// Holds a match paused while it lists the goals, sends their icons to the HUD one by one, and closes itself.
class MissionConditionsDialogViewModel final : public RootDialogViewModel {
public:
    using Conditions = SelectionListPtr<std::shared_ptr<MissionConditionItemGameplayWrapper>>;

    MissionConditionsDialogViewModel(const MissionRef& mission, std::function<void(int)> onVfxStart,
                                     const GameplayConfigRef& configRef,
                                     const MissionConditionItemViewModelFactoryDelegate& conditionFactory,
                                     std::shared_ptr<Game::Simulation::IGameplayController> gameplayController);

    Conditions conditions() const { return _conditions; }

private:
    Conditions _conditions;
};

/// Asks whether the player really wants to leave a running match, to the menu or, by the window's close button, out
/// of the game.
class AbortMissionConfirmationViewModel final : public RootDialogViewModel {
public:
    /// Leaving gives the match up.
    explicit AbortMissionConfirmationViewModel(std::shared_ptr<Game::Simulation::IGameplayController> controller);
    /// Leaving runs `leave`, on a button that says `leaveLid`.
    AbortMissionConfirmationViewModel(std::function<void()> leave, LocalizedStringId leaveLid);

    Rx::Command<> abort() const { return _abort; }
    Rx::Observable<LocalizedStringId> leaveLid() const { return Rx::Return(_leaveLid); }

private:
    Rx::Command<> _abort;
    LocalizedStringId _leaveLid;
};

/// Asks whether the player really wants to spend a life on starting the day again.
class RestartMissionConfirmationViewModel final : public RootDialogViewModel {
public:
    explicit RestartMissionConfirmationViewModel(std::function<void()> startAgain);

    Rx::Command<> restart() const { return _restart; }

private:
    Rx::Command<> _restart;
};

/// `onConditionVfxStart` gets the index of each goal as its icon leaves the dialog.
struct ShowMissionConditions
    : std::function<Async::Task<>(const MissionRef&, std::function<void(int)> onConditionVfxStart,
                                  Async::CancellationToken)> {
    using function::function;
};

struct ShowAbortMissionConfirmation : std::function<Async::Task<>(Async::CancellationToken)> {
    using function::function;
};

/// Asks before the window's close button ends the game in the middle of a day, which costs its life.
struct ShowCloseMissionConfirmation : std::function<Async::Task<>(Async::CancellationToken)> {
    using function::function;
};

/// Asks before `startAgain` is run, since a new try takes a life.
struct ShowRestartMissionConfirmation
    : std::function<Async::Task<>(std::function<void()> startAgain, Async::CancellationToken)> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
