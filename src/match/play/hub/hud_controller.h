/*
 * Declares the hub, whose state takes three main forms that decide how a reader learns of a
 * change. Rx properties notify their own observers; plain fields set through Change are announced
 * by changed(); counters rise when a handle is given out and fall when it is disposed, with a
 * notice both times. Readers of the plain getters therefore listen to changed() and read again.
 * Registered positions are stored without a notice.
 */
#pragma once

#include "match/play/hub/hud_hub.h"

namespace Qev::Qaz::Gameplay {

/// The hub of one match, in all three of its roles. While a dialog is open it puts guides and highlights away.
class HudController final : public IHudCallbacks,
                            public IHudController,
                            public IHudModel,
                            public WithCompositeDisposable {
public:
    // The source should deliver a first value, because customer highlights stay off until one
    // arrives, and must not repeat a value, because OnDialog saves the guides on each true.
    explicit HudController(const Rx::Observable<bool>& dialogExists);

    void SetElementsHidden(TutorialHudElements elements, bool hidden) override;
    void SetElementsHighlighted(TutorialHudElements elements, bool value) override;
    void SetPowerupArrowIndex(int32_t cardIndex) override { _powerupArrowIndex.Set(cardIndex); }
    void HighlightSlots(IdList slotIds) override { _highlightedSlots.Set(std::move(slotIds)); }
    void HighlightConsumables(IdList slotIds) override { _highlightedConsumables.Set(std::move(slotIds)); }
    void SetMissionConditionsHighlighted(ConditionList conditions) override;
    void HighlightUnits(IdList unitIds) override { _highlightedUnits.Set(std::move(unitIds)); }
    void SetCustomerSlotHighlighted(int32_t slotIndex, CustomerSlotHighlight value) override;
    void SetServedEventHighlighted(bool isHighlight) override { _isServedEventHighlighted.Set(isHighlight); }
    void SetTutorialMessageTemplate(std::string value) override { Change(_messageTemplate, std::move(value)); }
    void SetDebugInfoEnabled(bool value) override { _debugInfoEnabled.Set(value); }

    // The mode decides whether exceptSlotIds fill the source list, the target list or both; a list
    // that is not chosen is emptied, not kept from an earlier lock.
    void LockMerge(const IdList& exceptSlotIds, SlotPermission mode, const IdList& consumableSlotIds) override;
    void LockConcreteMerge(int32_t sourceSlotId, int32_t targetSlotId) override;
    void UnlockMerge() override;

    // Slots and flag change together under a single notice. Hiding clears just the flag, so
    // mergeAnimInfo still returns the last slots and has to be read together with
    // mergeAnimEnabled.
    void ShowMergeAnim(int32_t fromSlot, int32_t toSlot) override { Change(_mergeAnim, {true, {fromSlot, toSlot}}); }
    void HideMergeAnim() override { Change(_mergeAnim.enabled, false); }
    void ShowSellAnim(int32_t fromSlot, int32_t toCustomerSlot) override;
    void HideSellAnim() override { Change(_sellAnim.enabled, false); }
    void ShowConsumableToWareAnim(int32_t consumableSlotId, int32_t wareSlotId) override;
    void ShowConsumableToCustomerAnim(int32_t consumableSlotId, int32_t customerSlotId) override;
    void HideGenericAnim() override { Change(_genericAnim.enabled, false); }
    void ShowTapAnim(int32_t slotId) override { Change(_tapAnim, {true, {slotId}}); }
    void HideTapAnim() override { Change(_tapAnim.enabled, false); }

    // Amounts add up per player, so a release has to name the amount that was held.
    void HoldCoins(int32_t playerIndex, int32_t amount) override;
    void ReleaseCoins(int32_t playerIndex, int32_t amount) override;

    // A new subscriber is called at once, since _changed is a BehaviorSubject, and so needs no
    // separate first read.
    Rx::Observable<> changed() const override { return _changed; }
    // A live reference to the hub's own set, not a snapshot: later mouse events change it.
    const Base::Set<int32_t>& customersUnderMouse() const override { return _customersUnderMouse; }
    const Base::Set<int32_t>& customersHighlighted() const override { return _customersCanAcceptSell; }
    bool isSlotDragging() const override { return _isSlotDragging; }
    Rx::Observable<bool> isDropAcceptable() const override { return _isDropAcceptable; }

    Rx::ReadOnlyProperty<bool> mergeLocked() const override { return _mergeLocked; }
    // Read it together with mergeLocked: an empty list can mean that nothing is locked, or that a
    // lock leaves no slot as a source.
    const IdList& mergeableSlotIds() const override { return _mergeableSlotIds; }
    const IdList& usableConsumableSlotIds() const override { return _usableConsumableSlotIds; }
    const IdList& targetSlotIds() const override { return _targetSlotIds; }

    Rx::ReadOnlyProperty<int32_t> powerupArrowIndex() const override { return _powerupArrowIndex; }
    Rx::Observable<TutorialHudElements> hiddenElements() const override { return _hiddenElements; }
    Rx::Observable<TutorialHudElements> highlightedElements() const override { return _highlightedElements; }
    Rx::Observable<IdList> highlightedSlots() const override;
    Rx::Observable<IdList> highlightedConsumables() const override { return _highlightedConsumables; }
    Rx::Observable<ConditionList> highlightedConditions() const override { return _highlightedConditions; }
    Rx::Observable<IdList> highlightedUnits() const override { return _highlightedUnits; }
    Rx::Observable<bool> isServedEventHighlighted() const override { return _isServedEventHighlighted; }
    CustomerSlotHighlight GetCustomerSlotHighlights(int32_t slotIndex) const override;
    const std::string& tutorialMessageTemplate() const override { return _messageTemplate; }
    Base::Disposable TapOnBackKey(std::function<void()> tap) override;
    bool TryBackKeyTap() override;
    Rx::ReadOnlyProperty<bool> debugInfoEnabled() const override { return _debugInfoEnabled; }
    // Gives 0 for a player who never had coins held, and adds no entry.
    int32_t GetCoinsInHold(int32_t playerIndex) const override { return _coinsInHold.GetValueOrDefault(playerIndex); }

    bool mergeAnimEnabled() const override { return _mergeAnim.enabled; }
    MergeAnimInfo mergeAnimInfo() const override { return _mergeAnim.info; }
    bool sellAnimEnabled() const override { return _sellAnim.enabled; }
    SellAnimInfo sellAnimInfo() const override { return _sellAnim.info; }
    bool genericAnimEnabled() const override { return _genericAnim.enabled; }
    GenericAnimInfo genericAnimInfo() const override { return _genericAnim.info; }
    bool tapAnimEnabled() const override { return _tapAnim.enabled; }
    TapAnimInfo tapAnimInfo() const override { return _tapAnim.info; }

    void RegisterCoinsPosition(Engine::Vector3 position) override { _coinsPosition = position; }
    Engine::Vector3 coinsPosition() const override { return _coinsPosition; }
    void RegisterConsumablePosition(Engine::Vector3 position, int32_t index) override;
    std::optional<Engine::Vector3> GetConsumablePosition(int32_t index) const override;
    void RegisterFinalCollectionBezierPoints(CubicMiddlePoints points) override { _finalCollectionPoints = points; }
    CubicMiddlePoints finalCollectionBezierPoints() const override { return _finalCollectionPoints; }
    void RegisterCharacterIndicatorScreenPositions(std::vector<Engine::Vector2> positions) override;
    const std::vector<Engine::Vector2>& characterIndicatorScreenPositions() const override { return _indicators; }

    // Stays 1 until another scale is set. A freeze is reported apart, by isTimeFreezed, and does
    // not alter this value.
    float desiredTimeScale() const override { return _cheatedTimeScale; }
    void SetDesiredTimeScale(float timeScale) override;

    // Holds nest, so independent callers may overlap: with two handles out, disposing one takes
    // the count from 2 to 1 and time stays frozen.
    Base::Disposable FreezeTime() override { return Hold(_freeTimeCounter); }
    Base::Disposable LockTutorials() override { return Hold(_tutorialLockCount); }
    Base::Disposable HighlightBoard() override { return Hold(_boardHighlights); }
    bool isTimeFreezed() const override { return *_freeTimeCounter > 0; }
    bool isTutorialLocked() const override { return *_tutorialLockCount > 0; }
    // A dialog masks the highlight without touching the count, so it returns on closing if a
    // handle is still held.
    bool boardHighlighted() const override { return *_boardHighlights > 0 && !_dialogExists.value(); }

private:
    /// Shared with the handles, which may outlive the hub.
    using Counter = std::shared_ptr<int32_t>;

    // The flag is kept apart from the info so that a guide can be switched off, or put away by a
    // dialog, and come back with the same slots.
    template <class Info>
    struct Guide {
        bool enabled = false;
        Info info;
    };

    /// What a dialog has put away.
    struct Stash {
        // The generic guide has no place here, so OnDialog leaves it as it is. The defaults are
        // the blank state that OnDialog applies when a dialog opens.
        bool mergeAnim = false;
        bool sellAnim = false;
        bool tapAnim = false;
        TutorialHudElements elements{};
        ConditionList conditions;
    };

    // Stores first and notifies second, so listeners read the new value; an equal value is
    // announced as well. A braced list takes no part in deducing T, which then comes from the
    // field alone and lets callers write {true, {fromSlot, toSlot}}.
    template <class T>
    void Change(T& field, T value) {
        field = std::move(value);
        _changed.OnNext();
    }

    void OnDialog(bool exists);
    void Track(Base::Set<int32_t>& set, const Rx::Observable<int32_t>& added, const Rx::Observable<int32_t>& removed);
    void EndStreamsOnDispose();
    Base::Disposable Hold(const Counter& counter);

    Rx::BehaviorSubject<Rx::Unit> _changed;
    Rx::Property<bool> _dialogExists;
    // Filled while a dialog is open and blank otherwise.
    Stash _stash;

    Rx::Property<TutorialHudElements> _hiddenElements;
    Rx::Property<TutorialHudElements> _highlightedElements;
    Rx::Property<IdList> _highlightedSlots;
    Rx::Property<IdList> _highlightedConsumables;
    Rx::Property<IdList> _highlightedUnits;
    Rx::Property<ConditionList> _highlightedConditions;
    Base::Map<int32_t, CustomerSlotHighlight> _highlightedCustomerSlots;
    // False until the constructor's source first reports that no dialog is open.
    bool _isCustomerHighlightEnabled = false;
    Rx::Property<bool> _isServedEventHighlighted;
    Rx::Property<int32_t> _powerupArrowIndex{-1};
    Rx::Property<bool> _debugInfoEnabled;
    std::string _messageTemplate;
    /// Shared with the handles, which may outlive the hub.
    std::shared_ptr<std::vector<std::shared_ptr<const std::function<void()>>>> _backKeyTaps =
        std::make_shared<std::vector<std::shared_ptr<const std::function<void()>>>>();

    Rx::Property<bool> _mergeLocked;
    // This list and the next two are written before _mergeLocked is set, both on locking and on
    // unlocking, so its observers do not meet stale ids.
    IdList _mergeableSlotIds;
    IdList _targetSlotIds;
    IdList _usableConsumableSlotIds;

    bool _isSlotDragging = false;
    Rx::Property<bool> _isDropAcceptable;
    // Kept by Track from enter and exit events. Being a set, it needs one exit even after a
    // repeated enter.
    Base::Set<int32_t> _customersUnderMouse;
    Base::Set<int32_t> _customersCanAcceptSell;

    Guide<MergeAnimInfo> _mergeAnim;
    Guide<SellAnimInfo> _sellAnim;
    Guide<GenericAnimInfo> _genericAnim;
    Guide<TapAnimInfo> _tapAnim;

    Base::Map<int32_t, int32_t> _coinsInHold;
    // make_shared<int32_t>() starts the count at zero, so the hub begins with nothing frozen; the
    // next two counters start the same way.
    Counter _freeTimeCounter = std::make_shared<int32_t>();
    Counter _tutorialLockCount = std::make_shared<int32_t>();
    Counter _boardHighlights = std::make_shared<int32_t>();
    float _cheatedTimeScale = 1;

    Engine::Vector3 _coinsPosition;
    // Keyed by the consumable's index; registering an index again replaces its position.
    Base::Map<int32_t, Engine::Vector3> _consumablePositions;
    CubicMiddlePoints _finalCollectionPoints;
    std::vector<Engine::Vector2> _indicators;
};

}  // namespace Qev::Qaz::Gameplay
