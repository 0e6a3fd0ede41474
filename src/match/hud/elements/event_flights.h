#pragma once

// Short-lived overlays for the events of a match. One that carries coins holds them back from the counter until they
// land.

#include "foundation/localization/localization.h"
#include "match/hud/elements/placement.h"
#include "match/simulation/lockstep/clock.h"

namespace Qev::Qaz::UI::Game {

class IEventViewModel : public virtual Base::IDisposable {
public:
    /// The overlay may go. A late subscriber is still told.
    virtual Rx::Subject<> onComplete() const = 0;
};

using EventViewModelPtr = std::shared_ptr<IEventViewModel>;

/// Gives null for an event that the HUD does not show.
struct EventViewModelFactory : std::function<EventViewModelPtr(const Event*)> {
    using function::function;
};

class ICustomerServedEventViewModel {
public:
    using Label = std::optional<Vyx::Localization::LocalizedStringId>;

    virtual ~ICustomerServedEventViewModel() = default;

    virtual int32_t baseIncome() const = 0;
    virtual int32_t bonusIncome() const = 0;
    virtual int32_t tipsIncome() const = 0;
    virtual Rx::Subject<> onIncomeAnimComplete() const = 0;
    virtual Rx::Subject<> onCoinVfxAnimComplete() const = 0;
    /// Despite its name, true while the match's clock runs.
    virtual Rx::Observable<bool> gameplayPaused() const = 0;
    /// Praise for the best quality that the customer got.
    virtual Rx::ReadOnlyProperty<Label> bonusLabel() const = 0;
};

/// What a customer has paid, counted up over the place and then sent to the counter.
class CustomerServedEventViewModel final : public AnchoredViewModel,
                                           public ICustomerServedEventViewModel,
                                           public IEventViewModel {
public:
    CustomerServedEventViewModel(const CustomerServedEvent& event, const ILevelManager& level, CameraHandle gameCamera,
                                 std::shared_ptr<IHudController> controller, std::shared_ptr<IClock> clock,
                                 const IHudModel& hud);

    Rx::Subject<> onComplete() const override { return _onComplete; }
    int32_t baseIncome() const override { return _baseIncome; }
    int32_t bonusIncome() const override { return _bonusIncome; }
    int32_t tipsIncome() const override { return _tipsIncome; }
    Rx::Subject<> onIncomeAnimComplete() const override { return _onIncomeAnimComplete; }
    Rx::Subject<> onCoinVfxAnimComplete() const override { return _onCoinVfxAnimComplete; }
    Rx::Observable<bool> gameplayPaused() const override;
    Rx::ReadOnlyProperty<Label> bonusLabel() const override { return _bonusLabel; }
    Rx::Observable<bool> isGenerous() const { return Rx::Return(_isGenerous); }
    Rx::Observable<bool> eventHiglighted() const { return _eventHiglighted; }

private:
    int32_t _baseIncome;
    int32_t _bonusIncome;
    int32_t _tipsIncome;
    bool _isGenerous;
    std::shared_ptr<IClock> _clock;
    Rx::Observable<bool> _eventHiglighted;
    Rx::Property<Label> _bonusLabel;
    Rx::ReplaySubject<> _onComplete{1};
    Rx::Subject<> _onIncomeAnimComplete;
    Rx::Subject<> _onCoinVfxAnimComplete;
};

class ICustomerReputationChangeEventViewModel : public IEventViewModel {
public:
    virtual int32_t reputationDelta() const = 0;
};

/// Shows that a customer thinks better or worse of the shop.
class CustomerReputationChangeEventViewModel final : public AnchoredViewModel,
                                                     public ICustomerReputationChangeEventViewModel {
public:
    CustomerReputationChangeEventViewModel(const CustomerReputationChangeEvent& event, const ILevelManager& level,
                                           CameraHandle gameCamera)
        : AnchoredViewModel(std::move(gameCamera), level.GetCustomerPosition(event.slotIndex)),
          _reputationDelta(event.reputationDelta) {}

    Rx::Subject<> onComplete() const override { return _onComplete; }
    int32_t reputationDelta() const override { return _reputationDelta; }

private:
    int32_t _reputationDelta;
    Rx::ReplaySubject<> _onComplete{1};
};

class IIngredientCollectedEventViewModel : public IEventViewModel, public IFromToMovingObjectWithCallbacksViewModel {};

/// A collected item, flying from its slot to the coins counter or to its button.
class IngredientCollectedEventViewModel : public WithCompositeDisposable, public IIngredientCollectedEventViewModel {
public:
    /// Without a controller no coins are held. Without a HUD, as outside a match, coins fly to the level's coins
    /// position, which is then a point of the canvas.
    IngredientCollectedEventViewModel(const CollectibleCollectedEvent& event, const WorldProperty& world,
                                      const ILevelManager& level, CameraHandle gameCamera, ISoundManager* soundManager,
                                      const std::shared_ptr<IHudController>& controller,
                                      const std::shared_ptr<IHudModel>& hud);

    Rx::Subject<> onComplete() const final { return _onComplete; }
    Rx::Subject<> onAnimationStart() const final { return _onAnimationStart; }
    Rx::Subject<> onAnimationComplete() const final { return _onComplete; }
    CameraHandle gameCamera() const final { return _gameCamera; }
    Rx::Observable<Vector3> startPos() const final { return Rx::Return(_startPos); }
    bool convertStartPos() const final { return true; }
    Rx::Observable<Vector3> endPos() const final { return _endPos; }
    bool convertEndPos() const final { return false; }
    const std::string& icon() const { return _icon; }

private:
    void HoldCoins(const std::shared_ptr<IHudController>& controller, int32_t playerIndex, int32_t amount);
    void TryDisposeHoldCoinsToken() { _holdCoinsToken.Clear(); }

    CameraHandle _gameCamera;
    Vector3 _startPos;
    Rx::Observable<Vector3> _endPos;
    std::string _icon;
    Rx::ReplaySubject<> _onComplete{1};
    Rx::Subject<> _onAnimationStart;
    Base::SerialDisposable _holdCoinsToken;
};

/// The same once the match is decided, when the leftovers sweep off the board in an arc.
class IngredientCollectedOnCompletionEventViewModel final : public IngredientCollectedEventViewModel,
                                                            public ICubicBezierMovingObjectViewModel {
public:
    IngredientCollectedOnCompletionEventViewModel(const CollectibleCollectedEvent& event, const WorldProperty& world,
                                                  const ILevelManager& level, CameraHandle gameCamera,
                                                  ISoundManager* soundManager,
                                                  const std::shared_ptr<IHudController>& controller,
                                                  const std::shared_ptr<IHudModel>& hud)
        : IngredientCollectedEventViewModel(event, world, level, std::move(gameCamera), soundManager, controller, hud),
          _points(hud->finalCollectionBezierPoints()) {}

    Rx::Observable<Vector3> p1() const override { return Rx::Return(_points.p1); }
    Rx::Observable<Vector3> p2() const override { return Rx::Return(_points.p2); }

private:
    CubicMiddlePoints _points;
};

/// Each event once, in the first published world that holds it.
Rx::Observable<std::shared_ptr<const Event>> ObserveNewEvents(const WorldProperty& world);

}  // namespace Qev::Qaz::UI::Game
