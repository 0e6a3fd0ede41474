#pragma once

#include "foundation/localization/localization.h"
#include "match/hud/names.h"
#include "ui/mvvm/tooltips/tooltips.h"

namespace Qev::Qaz::UI::Game {

/// The button of a consumable. Its view keeps the two positions current, for flights and guides to aim at.
class IConsumableViewModel : public virtual Base::IDisposable {
public:
    /// Starts the drag that applies the consumable.
    virtual Rx::Command<> useConsumable() const = 0;
    virtual Vector3 gameSpacePosition() const = 0;
    virtual void SetGameSpacePosition(Vector3 position) = 0;
    virtual Vector3 position() const = 0;
    virtual void SetPosition(Vector3 position) = 0;
    virtual CameraHandle gameCamera() const = 0;
    virtual int32_t index() const = 0;
};

class ConsumableViewModel final : public WithCompositeDisposable, public IConsumableViewModel {
public:
    ConsumableViewModel(WorldProperty world, int32_t playerIndex, int32_t consumableIndex,
                        std::shared_ptr<ITooltipManager> tooltips, CameraHandle gameCamera,
                        std::shared_ptr<IHudCallbacks> callbacks, std::shared_ptr<IHudModel> hud,
                        int32_t selfPlayerIndex);

    Rx::Command<> useConsumable() const override { return _useConsumable; }
    Vector3 gameSpacePosition() const override { return _gameSpacePosition; }
    void SetGameSpacePosition(Vector3 position) override { _gameSpacePosition = position; }
    Vector3 position() const override { return _position; }
    void SetPosition(Vector3 position) override;
    CameraHandle gameCamera() const override { return _gameCamera; }
    int32_t index() const override { return _index; }

    Rx::Observable<TooltipPtr> tooltip() const { return _tooltip; }
    Rx::Command<> showTooltip() const { return _showTooltip; }
    /// The tap on the button: it shows the tooltip while none is left.
    Rx::Command<> explainIfEmpty() const { return _explainIfEmpty; }
    Rx::Observable<int> count() const;
    /// False while none is left, when the count is not shown.
    Rx::Observable<bool> hasStock() const;
    Rx::Observable<std::string> icon() const;
    /// How much of the button the cooldown covers; all of it while none is left.
    Rx::Observable<float> fillRatio() const;
    Rx::Observable<bool> canUse() const;
    Rx::Observable<bool> showFill() const { return canUse().Not(); }
    /// False while this one is being dragged. Silent before the first drag.
    Rx::Observable<bool> showIcon() const;
    /// Each time the rules refuse to spend it where it was dropped.
    Rx::Observable<> onRefused() const { return _refused; }
    Rx::Observable<bool> isHiglighted() const;

private:
    const ConsumableState& state() const;
    float CooldownLeft() const;

    WorldProperty _world;
    int32_t _selfPlayerIndex;
    int32_t _index;
    CameraHandle _gameCamera;
    std::shared_ptr<IHudCallbacks> _callbacks;
    std::shared_ptr<IHudModel> _hud;
    Rx::Observable<TooltipPtr> _tooltip;
    std::shared_ptr<bool> _isTooltipOpen = std::make_shared<bool>(false);
    Rx::Command<> _showTooltip = Rx::Command<>().AddTo(*this);
    Rx::Command<> _explainIfEmpty = Rx::Command<>().AddTo(*this);
    Rx::Command<> _useConsumable = Rx::Command<>().AddTo(*this);
    Rx::Subject<> _refused = Rx::Subject<>().AddTo(*this);
    Vector3 _position;
    Vector3 _gameSpacePosition;
};

using ConsumablePtr = std::shared_ptr<IConsumableViewModel>;

struct ConsumableViewModelFactory : std::function<ConsumablePtr(int32_t playerIndex, int32_t consumableIndex)> {
    using function::function;
};

using ConsumableRefusal = Game::Simulation::EffectUtility::ConsumableRefusal;

struct ConsumableTooltipContext final : TooltipContext {
    /// The reason is no part of the key: it is one tooltip, shown with or without it.
    ConsumableTooltipContext(int32_t player, int32_t consumable, ConsumableRefusal reason = ConsumableRefusal::None)
        : TooltipContext({player, consumable}), playerIndex(player), consumableIndex(consumable), refusal(reason) {}

    int32_t playerIndex;
    int32_t consumableIndex;
    ConsumableRefusal refusal;
};

/// Says what a consumable does, and why it was not spent where it was just dropped.
class ConsumableTooltipViewModel final : public TooltipViewModelBase {
public:
    ConsumableTooltipViewModel(int32_t playerIndex, int32_t consumableIndex, const WorldProperty& world,
                               ConsumableRefusal refusal = ConsumableRefusal::None);

    Rx::Observable<Vyx::Localization::LocalizedStringId> messageLid() const { return _messageLid; }
    /// True while none is left.
    Rx::Observable<bool> isEmpty() const { return _isEmpty; }
    Rx::Observable<bool> isRefused() const { return Rx::Return(!_refusalLid.id().empty()); }
    Rx::Observable<Vyx::Localization::LocalizedStringId> refusalLid() const { return Rx::Return(_refusalLid); }

private:
    Rx::Observable<Vyx::Localization::LocalizedStringId> _messageLid;
    Rx::Observable<bool> _isEmpty;
    Vyx::Localization::LocalizedStringId _refusalLid;
};

}  // namespace Qev::Qaz::UI::Game
