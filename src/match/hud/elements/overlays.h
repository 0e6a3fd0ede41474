/*
 * Declares the models behind the overlays of the counter and the board: ordered wares, customers,
 * board slots and deliveries. Each kind pairs an interface with a final class and a callable
 * factory, so code that creates one needs only the index or data that tells it apart. State flows
 * out as streams computed from the world and the HUD model, while pointer and animation subjects
 * carry signals from the view back in. The customer, slot and delivery classes hold the world
 * property itself, so they see each newly published world.
 */
#pragma once

// What lies over the counter and the board.

#include "match/hud/elements/placement.h"
#include "ui/collections/selection_model.h"

namespace Qev::Qaz::UI::Game {

/// One ware of an order.
class IWareItemViewModel : public virtual Base::IDisposable {
public:
    virtual std::string icon() const = 0;
    // A plain value, not a stream: a change in what was provided needs a new item.
    virtual bool isFulfilled() const = 0;
    virtual std::string qualityRefId() const = 0;
};

// Holds references to the ware and quality records, not copies, so both have to outlive the item.
class WareItemViewModel final : public WithCompositeDisposable, public IWareItemViewModel {
public:
    WareItemViewModel(const WareRef& wareRef, const WareQualityRef& quality, bool isFulfilled)
        : _wareRef(wareRef), _quality(quality), _isFulfilled(isFulfilled) {}

    std::string icon() const override;
    bool isFulfilled() const override { return _isFulfilled; }
    std::string qualityRefId() const override;

private:
    const WareRef& _wareRef;
    const WareQualityRef& _quality;
    bool _isFulfilled;
};

// A struct of its own instead of an alias, so it stays a distinct type even beside another
// callable of the same signature. The inherited constructors accept a matching lambda; calling an
// empty one throws std::bad_function_call.
struct WareItemViewModelFactory
    : std::function<std::shared_ptr<IWareItemViewModel>(const WareRef&, const WareQualityRef&, bool isFulfilled)> {
    using function::function;
};

/// A place at the counter, whose view reports when the pointer is over it.
class ICustomerViewModel : public virtual ISimulationObjectViewModel, public virtual Base::IDisposable {
public:
    virtual Rx::Subject<> onPointerEnter() const = 0;
    virtual Rx::Subject<> onPointerExit() const = 0;
};

/// The order and the patience of whoever stands at one place. It lasts while customers come and go.
class CustomerViewModel final : public AnchoredViewModel, public ICustomerViewModel {
public:
    CustomerViewModel(WorldProperty world, int32_t slotIndex, CameraHandle gameCamera, const ILevelManager& level,
                      WareItemViewModelFactory wareItemFactory, std::shared_ptr<IHudModel> hud,
                      const IHudCallbacks& callbacks, const GameplayConfigRef& config);

    Rx::Subject<> onPointerEnter() const override { return _onPointerEnter; }
    Rx::Subject<> onPointerExit() const override { return _onPointerExit; }

    /// Keeps the last order while nobody awaits service.
    SelectionListPtr<std::shared_ptr<IWareItemViewModel>> desiredItems() const { return _desiredItems; }
    // Tells a view when the order kept in the item list is current and when to hide it.
    Rx::Observable<bool> displayBuyingData() const;
    Rx::Observable<bool> hasHighQualityDesire() const;

    /// The share of the wait that is left.
    Rx::Observable<float> normalizedWaitTime() const;
    // Blends between three colours around the two thresholds below.
    Rx::Observable<Engine::Color> waitTimerColor() const;
    // Shares of the wait, not percentages, so they compare directly with the wait that is left.
    // They keep their initial value until a customer with thresholds arrives.
    Rx::ReadOnlyProperty<float> fastThreshold() const { return _fastThreshold; }
    Rx::ReadOnlyProperty<float> slowThreshold() const { return _slowThreshold; }
    // Compares the same field as the countdown below, so at most one of the two is true for a
    // given world.
    Rx::Observable<bool> progressBarEnabled() const { return IsPresentedAs(CustomerTimePresenter::ProgressBar); }
    Rx::Observable<bool> countdownEnabled() const { return IsPresentedAs(CustomerTimePresenter::Countdown); }

    // The three parts are separate flags of one value, so several can be lit at the same time.
    Rx::Observable<bool> highlighted() const { return IsHighlighted(CustomerSlotHighlight::Contents); }
    Rx::Observable<bool> timerHighlighted() const { return IsHighlighted(CustomerSlotHighlight::Timer); }
    Rx::Observable<bool> itemsHighlighted() const { return IsHighlighted(CustomerSlotHighlight::Items); }
    /// The customer would take what is being dragged.
    Rx::Observable<bool> hintEffectEnabled() const;
    /// Each time that a ware is let go on this customer, who does not take it.
    Rx::Observable<> onOrderRefused() const { return _onOrderRefused; }

    Rx::Observable<std::string> debugInfo() const;
    Rx::Observable<bool> debugInfoEnabled() const { return _hud->debugInfoEnabled(); }

private:
    // Looks the place up in the current world at each call. The reference points into that world,
    // so read from it at once and do not store it.
    const CustomerSlotState& slot() const { return Base::At(_world.value()->state().customerSlots, _slotIndex); }
    // Guards access to the order: the buying data is dereferenced only when this holds.
    bool isAwaitingService() const { return slot().customerBehaviorMode == CustomerBehaviourMode::AwaitingService; }
    Rx::Observable<std::vector<CustomerOrderPart>> ObserveOrder() const;
    Rx::Observable<bool> IsPresentedAs(CustomerTimePresenter presenter) const;
    Rx::Observable<bool> IsHighlighted(CustomerSlotHighlight part) const;
    // Does nothing when the place has no customer, no rules or no thresholds.
    void ReadThresholds();
    float WaitTimeLeft() const;
    // Expects the fast threshold to lie above the slow one, as it tests the fast one first.
    Engine::Color ColorAt(float waitTimeLeft) const;

    WorldProperty _world;
    // Fixed for life: it selects the place in the world, the HUD's highlights and the pointer and
    // refusal signals.
    int32_t _slotIndex;
    std::shared_ptr<IHudModel> _hud;
    // A reference, read again whenever the quality stream is requested, so the config has to stay
    // alive as long as this object.
    const GameplayConfigRef& _config;
    // Parsed from the config's strings once, in the constructor, so a colour update costs only a
    // blend.
    Engine::Color _fastColor;
    Engine::Color _midColor;
    Engine::Color _slowColor;
    // Written from each world's customer and read when the timer colour is computed.
    Rx::Property<float> _fastThreshold = Rx::Property<float>().AddTo(*this);
    Rx::Property<float> _slowThreshold = Rx::Property<float>().AddTo(*this);
    Rx::Subject<> _onPointerEnter = Rx::Subject<>().AddTo(*this);
    Rx::Subject<> _onPointerExit = Rx::Subject<>().AddTo(*this);
    // A filtered view of the HUD's shared refusal stream; this class raises no refusals itself.
    Rx::Observable<> _onOrderRefused;
    // Filled in the constructor body, because its source reads the world and the index through
    // this object. Registering it there ties its end to that of the view model.
    SelectionListPtr<std::shared_ptr<IWareItemViewModel>> _desiredItems;
};

// Takes only the place; a callable has to bring the world, camera and other services along itself.
struct CustomerViewModelFactory : std::function<std::shared_ptr<ICustomerViewModel>(int32_t slotIndex)> {
    using function::function;
};

// Adds no members, but gives slots a type of their own, so their factory cannot be confused with
// another kind's.
class IFieldSlotViewModel : public virtual ISimulationObjectViewModel, public virtual Base::IDisposable {};

/// A slot of the board, with a developer's text about its ware.
class FieldSlotViewModel final : public AnchoredViewModel, public IFieldSlotViewModel {
public:
    FieldSlotViewModel(WorldProperty world, int32_t slotId, CameraHandle gameCamera, std::shared_ptr<IHudModel> hud);

    // Emits nothing while the debug flag is off, and "Empty" for a slot without a ware when it is
    // on.
    Rx::Observable<std::string> debugInfo() const;
    Rx::Observable<bool> debugInfoEnabled() const { return _hud->debugInfoEnabled(); }

private:
    WorldProperty _world;
    // Passed to the world's slot lookup, both for the position at construction and for the ware in
    // each text.
    int32_t _slotId;
    std::shared_ptr<IHudModel> _hud;
};

struct FieldSlotViewModelFactory : std::function<std::shared_ptr<IFieldSlotViewModel>(int32_t slotId)> {
    using function::function;
};

class IWareDeliveryViewModel : public IFromToMovingObjectWithCallbacksViewModel,
                               public IFromToMovingObjectWithTimeViewModel,
                               public virtual Base::IDisposable {};

/// A ware on its way onto the board, moving by the simulation's time.
class WareDeliveryViewModel final : public WithCompositeDisposable, public IWareDeliveryViewModel {
public:
    // The delivery is taken by value, so the flight keeps its times and places even when the world
    // no longer lists it.
    WareDeliveryViewModel(WorldProperty world, WareDeliveryState delivery,
                          std::shared_ptr<Views::IWorldWareSlotController> wareSlots, CameraHandle gameCamera,
                          const ILevelManager& level);

    CameraHandle gameCamera() const override { return _gameCamera; }
    // Emits one fixed position, so the start does not move during the flight.
    Rx::Observable<Vector3> startPos() const override { return Rx::Return(_delivery.sourcePos.To<Vector3>()); }
    bool convertStartPos() const override { return true; }
    Rx::Observable<Vector3> endPos() const override { return Rx::Return(_endPos); }
    bool convertEndPos() const override { return true; }
    // Follows the simulation's clock, so the ware stands still whenever that clock does.
    Rx::Observable<float> ratio() const override;
    Rx::Subject<> onAnimationStart() const override { return _onAnimationStart; }
    Rx::Subject<> onAnimationComplete() const override { return _onAnimationComplete; }
    std::string icon() const;

private:
    WorldProperty _world;
    // Has to stay declared before the end position, which the constructor computes from this
    // member after the parameter has been moved into it.
    WareDeliveryState _delivery;
    CameraHandle _gameCamera;
    Vector3 _endPos;
    Rx::Subject<> _onAnimationStart = Rx::Subject<>().AddTo(*this);
    Rx::Subject<> _onAnimationComplete = Rx::Subject<>().AddTo(*this);
};

// Takes the whole delivery state, since a delivery is described by its own data and not by an
// index alone.
struct WareDeliveryViewModelFactory : std::function<std::shared_ptr<IWareDeliveryViewModel>(const WareDeliveryState&)> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Game
