/*
 * Gathers drag and customer input, guides, highlights, merge locks and held coins in one place and
 * tells listeners when they change. Plain fields are changed first and announced through _changed
 * afterwards, while Rx properties notify their own observers. An open dialog suppresses guides and
 * highlights in two ways: OnDialog moves some aside and later puts them back, and others are
 * masked when read. Counted holds and back-key entries are undone by the handles returned for
 * them.
 */
#include "match/play/hub/hud_controller.h"

namespace Qev::Qaz::Gameplay {
namespace {

// Touches just the given bits: with 0101 set, clearing 0001 leaves 0100, and setting 0010 gives
// 0111.
void SetFlags(const Rx::Property<TutorialHudElements>& set, TutorialHudElements flags, bool value) {
    set.Set(value ? set.value() | flags : set.value() & ~flags);
}

}  // namespace

Rx::Observable<bool> HUDModelExtensions::ObserveElementsHighlighted(const IHudModel& hud, TutorialHudElements flags) {
    return hud.highlightedElements().Select([flags](TutorialHudElements set) { return HasFlag(set, flags); });
}

// One hidden flag among those asked for is enough: asking for A and B while B is hidden gives
// false.
Rx::Observable<bool> HUDModelExtensions::ObserveElementsVisible(const IHudModel& hud, TutorialHudElements flags) {
    return hud.hiddenElements().Select(
        [flags](TutorialHudElements set) { return (set & flags) == TutorialHudElements::None; });
}

HudController::HudController(const Rx::Observable<bool>& dialogExists) {
    dialogExists.Subscribe([this](bool exists) { OnDialog(exists); }).AddTo(*this);
    onDropAcceptableMode.Subscribe(_isDropAcceptable.Setter()).AddTo(*this);
    onBeginDrag.Subscribe([this] { Change(_isSlotDragging, true); }).AddTo(*this);
    onEndDrag.Subscribe([this] { Change(_isSlotDragging, false); }).AddTo(*this);
    Track(_customersUnderMouse, onCustomerMouseEnter, onCustomerMouseExit);
    Track(_customersCanAcceptSell, OnCustomerHighlightOn, OnCustomerHighlightOff);
    EndStreamsOnDispose();
}

void HudController::Track(Base::Set<int32_t>& set, const Rx::Observable<int32_t>& added,
                          const Rx::Observable<int32_t>& removed) {
    // Do updates the set before the notice goes out, so a listener that reads it sees the new
    // state. Entering 2, entering 3 and leaving 2 gives {3} and three notices.
    added.Do([&set](int32_t index) { set.Add(index); })
        .Merge(removed.Do([&set](int32_t index) { set.Remove(index); }))
        .Subscribe([this] { _changed.OnNext(); })
        .AddTo(*this);
}

void HudController::EndStreamsOnDispose() {
    const auto own = [this](const auto&... streams) { (streams.AddTo(*this), ...); };
    // A new subject has to be added to this list to end with the hub.
    own(onBeginDrag, onEndDrag, onDrag, onDropAcceptableMode, onTap, onSlotBeforeMerge, onSlotMerge, onItemSell,
        onPowerupButtonPressed, onTapToContinuePressed, onAbilityPressed, onCustomerMouseEnter, onCustomerMouseExit,
        OnCustomerHighlightOn, OnCustomerHighlightOff, onConsumableTap, onConsumableSelected, onConsumableUsedFromSlot);
    own(_changed, _mergeLocked, _isDropAcceptable);
}

// Opening a dialog saves the current guides and blanks them; closing it puts the saved ones back.
// A tap guide that is on goes off, waits in _stash as true, and comes on again with its slot,
// since the info is left alone here. The calls must alternate, or a second true would overwrite
// the stash with blanks.
void HudController::OnDialog(bool exists) {
    const Stash shown{_mergeAnim.enabled, _sellAnim.enabled, _tapAnim.enabled, _highlightedElements.value(),
                      _highlightedConditions.value()};
    // Taken before the next statement overwrites _stash; on closing, the saved guides would
    // otherwise be gone.
    const Stash next = exists ? Stash() : _stash;
    _stash = exists ? shown : Stash();

    _mergeAnim.enabled = next.mergeAnim;
    _sellAnim.enabled = next.sellAnim;
    _tapAnim.enabled = next.tapAnim;
    // Customer highlights are masked in their getter instead of saved, so those set during a
    // dialog show once it closes.
    _isCustomerHighlightEnabled = !exists;
    _highlightedElements.Set(next.elements);
    _highlightedConditions.Set(next.conditions);
    _dialogExists.Set(exists);
    _changed.OnNext();
}

Base::Disposable HudController::Hold(const Counter& counter) {
    ++*counter;
    _changed.OnNext();
    // The handle owns a share of the counter and can use it after the hub is gone.
    return Base::Disposable::Create([counter, changed = _changed] {
        --*counter;
        changed.OnNext();
    });
}

Base::Disposable HudController::TapOnBackKey(std::function<void()> tap) {
    // Two std::function objects cannot be compared, so the shared pointer serves as the entry's
    // identity. Handles can thus be disposed in any order, and the same tap added twice makes two
    // entries.
    const auto entry = std::make_shared<const std::function<void()>>(std::move(tap));
    _backKeyTaps->push_back(entry);
    return Base::Disposable::Create([taps = std::weak_ptr(_backKeyTaps), entry] {
        if (const auto held = taps.lock()) std::erase(*held, entry);
    });
}

// Runs the newest tap and leaves older ones waiting. False tells the caller that no tap took the
// key.
bool HudController::TryBackKeyTap() {
    if (_backKeyTaps->empty()) return false;
    // Held, since the tap may take its message away, and with it its entry.
    const auto newest = _backKeyTaps->back();
    (*newest)();
    return true;
}

void HudController::SetElementsHidden(TutorialHudElements elements, bool hidden) {
    SetFlags(_hiddenElements, elements, hidden);
}

void HudController::SetElementsHighlighted(TutorialHudElements elements, bool value) {
    SetFlags(_highlightedElements, elements, value);
}

void HudController::SetMissionConditionsHighlighted(ConditionList conditions) {
    _highlightedConditions.Set(std::move(conditions));
}

// The list stays in _highlightedSlots during a dialog; observers get an empty one until it closes.
Rx::Observable<IdList> HudController::highlightedSlots() const {
    return _highlightedSlots.CombineLatest(
        _dialogExists, [](const IdList& slots, bool dialogExists) { return dialogExists ? IdList() : slots; });
}

void HudController::SetCustomerSlotHighlighted(int32_t slotIndex, CustomerSlotHighlight value) {
    Change(_highlightedCustomerSlots[slotIndex], value);
}

CustomerSlotHighlight HudController::GetCustomerSlotHighlights(int32_t slotIndex) const {
    if (!_isCustomerHighlightEnabled) return CustomerSlotHighlight::None;
    return _highlightedCustomerSlots.GetValueOrDefault(slotIndex);
}

void HudController::LockMerge(const IdList& exceptSlotIds, SlotPermission mode, const IdList& consumableSlotIds) {
    // With slot 3 and Drag alone, the source list is {3} and the target list is empty. Both are
    // filled before the lock is set, so that an observer of mergeLocked reads the new ones.
    _mergeableSlotIds = HasFlag(mode, SlotPermission::Drag) ? exceptSlotIds : IdList();
    _targetSlotIds = HasFlag(mode, SlotPermission::Drop) ? exceptSlotIds : IdList();
    _usableConsumableSlotIds = consumableSlotIds;
    _mergeLocked.Set(true);
}

void HudController::LockConcreteMerge(int32_t sourceSlotId, int32_t targetSlotId) {
    // The guide shows one way round, but the board merges twins either way, and so does a lesson.
    _mergeableSlotIds = {sourceSlotId, targetSlotId};
    _targetSlotIds = _mergeableSlotIds;
    _mergeLocked.Set(true);
}

void HudController::UnlockMerge() {
    _mergeableSlotIds.clear();
    _targetSlotIds.clear();
    _usableConsumableSlotIds.clear();
    _mergeLocked.Set(false);
}

void HudController::ShowSellAnim(int32_t fromSlot, int32_t toCustomerSlot) {
    Change(_sellAnim, {true, {fromSlot, toCustomerSlot}});
}

void HudController::ShowConsumableToWareAnim(int32_t consumableSlotId, int32_t wareSlotId) {
    using enum AnimationSlotType;
    // Both consumable guides share _genericAnim, so the later call replaces the earlier, and the
    // slot types tell what the ids refer to.
    Change(_genericAnim, {true, {consumableSlotId, Consumable, wareSlotId, Ware}});
}

void HudController::ShowConsumableToCustomerAnim(int32_t consumableSlotId, int32_t customerSlotId) {
    using enum AnimationSlotType;
    Change(_genericAnim, {true, {consumableSlotId, Consumable, customerSlotId, Customer}});
}

void HudController::HoldCoins(int32_t playerIndex, int32_t amount) {
    // WrappingAdd gives overflow a defined result. A player without an entry counts as 0: holding
    // 50, holding 20 and releasing 50 leaves 20.
    Change(_coinsInHold[playerIndex], Base::WrappingAdd(GetCoinsInHold(playerIndex), amount));
}

void HudController::ReleaseCoins(int32_t playerIndex, int32_t amount) { HoldCoins(playerIndex, -amount); }

void HudController::RegisterConsumablePosition(Engine::Vector3 position, int32_t index) {
    _consumablePositions.Set(index, position);
}

std::optional<Engine::Vector3> HudController::GetConsumablePosition(int32_t index) const {
    // An index that was never registered gives nullopt, which cannot be mistaken for a real
    // position at the origin.
    const Engine::Vector3* position = _consumablePositions.Find(index);
    return position ? std::optional(*position) : std::nullopt;
}

void HudController::RegisterCharacterIndicatorScreenPositions(std::vector<Engine::Vector2> positions) {
    _indicators = std::move(positions);
}

void HudController::SetDesiredTimeScale(float timeScale) {
    // Change would announce an equal value too, so the test spares listeners an empty notice.
    if (timeScale != _cheatedTimeScale) Change(_cheatedTimeScale, timeScale);
}

}  // namespace Qev::Qaz::Gameplay
