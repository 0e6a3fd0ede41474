/*
 * Teaches that wares can have a better quality than the common one. WareEnchantmentTutorial
 * follows the player from the first charge through a full set and the merge that enchants, up to
 * the sale of that ware, and marks itself passed only then. CustomerRequestQualityTutorial waits
 * for a customer who asks for such a quality, explains the order and reminds the player of the
 * charges. Both wait for the world outside the tutorial queue and enter it only to show a message.
 */
#include "match/tutorials/quality_tutorials.h"

namespace Qev::Qaz::Game {
namespace {

constexpr const char* EnchantmentMarkId = "id_gameplay_tutorial_enchanting";

bool IsBetterThanCommon(const IReadOnlyWorld& world, const WareQualityRef* quality) {
    // Quality is compared by identity with the world's default, not by rank; a missing quality
    // counts as common.
    return quality && quality != world.defaultWareQuality();
}

const FieldSlot* FindEnchantedSlot(const IReadOnlyWorld& world) {
    return FindSlotWith(world, [&](const WareState& ware) { return IsBetterThanCommon(world, ware.wareQualityRef); });
}

int32_t WareIdIn(const IReadOnlyWorld& world, int32_t slotId) {
    const auto& ware = world.GetSlot(slotId).wareState;
    // Zero stands for an empty slot, so a ware that leaves its slot shows up as a changed id.
    return ware ? ware->id : 0;
}

/// True until the world has made the merge: while both wares stand where they stood.
std::function<bool(const IReadOnlyWorld&)> IsPending(const IReadOnlyWorld& world, const SlotMerge& merge) {
    // The ids are taken now and kept by value. If wares 7 and 9 were there, the result turns false
    // as soon as either slot holds another ware or none.
    return [merge, from = WareIdIn(world, merge.fromSlotId),
            to = WareIdIn(world, merge.toSlotId)](const IReadOnlyWorld& now) {
        return WareIdIn(now, merge.fromSlotId) == from && WareIdIn(now, merge.toSlotId) == to;
    };
}

std::optional<int32_t> FindRareWareRequester(const IReadOnlyWorld& world) {
    return FindAwaitingCustomer(world, [&](const CustomerSlotState& place) {
        return std::ranges::any_of(place.buyingData->desiredItemsData, [&](const CustomerOrderPart& part) {
            return IsBetterThanCommon(world, part.requiredQuality);
        });
    });
}

}  // namespace

Task<> WareEnchantmentTutorial::ShowSteps(CancellationToken ct) {
    if (IsPassed(EnchantmentMarkId)) co_return;

    co_await Until([](const IReadOnlyWorld& now) { return now.chargesCount() > 0; }, ct);
    co_await Enqueue([=, this] { return ShowTutorialMessageAndAwaitTap(_stepRef.chargeStartMessagePrefab, true, ct); },
                     ct);
    co_await Until([this](const IReadOnlyWorld& now) { return now.chargesCount() >= _enchantmentChargesCount; }, ct);
    co_await Enqueue([=, this] { return ShowTutorialMessageAndAwaitTap(_stepRef.chargeFullMessagePrefab, true, ct); },
                     ct);

    // The ids must be read right after the await, before the world carries out the merge; later
    // they would describe its result.
    const auto isMerging = IsPending(world(), co_await AllowedMerge(ct));
    hud().LockMerge();
    co_await SimSeconds(_stepRef.afterMergeDelay, ct);
    // Either outcome ends the wait: an enchanted ware appears, or the merge is over without one.
    co_await Until([&](const IReadOnlyWorld& now) { return FindEnchantedSlot(now) || !isMerging(now); }, ct);
    if (!FindEnchantedSlot(world())) {
        // The merge made no enchanted ware (a pest ate the ware, or the charges were spent already), and nothing else
        // can while no ware moves: the player plays on until one appears.
        hud().UnlockMerge();
        co_await Until([](const IReadOnlyWorld& now) { return FindEnchantedSlot(now) != nullptr; }, ct);
        hud().LockMerge();
    }
    const FieldSlot slot = *FindEnchantedSlot(world());
    // The id is kept because the player may move the ware to another slot before selling it.
    const int32_t enchantedWareId = slot.wareState->id;
    hud().HighlightSlots({slot.id});
    co_await Enqueue(
        [=, this] { return ShowTutorialMessageAndAwaitTap(_stepRef.itemEnchantedMessagePrefab, false, ct); }, ct);
    hud().HighlightSlots({});
    // Needed even though the message step unlocks too: with an empty message that step returns
    // early, and the lock set after the merge would remain.
    hud().UnlockMerge();

    // Only the sale of this very ware completes the tutorial; other sales leave it waiting.
    co_await AllowedSale(ct, enchantedWareId);
    LogTutorialEvent("enchanted", "enchanted_sell_success");
    MarkPassed(EnchantmentMarkId);
}

Task<> WareEnchantmentTutorial::ShowTutorialMessageAndAwaitTap(std::string message, bool highlightCharges,
                                                               CancellationToken ct) {
    // Returns before anything is locked or paused, so an empty message leaves no trace.
    if (message.empty()) co_return;
    Pause();
    hud().LockMerge();
    ShowMessage(message);
    if (highlightCharges) hud().SetElementsHighlighted(TutorialHudElements::EnchantCharges, true);
    co_await Tap(ct);
    if (highlightCharges) hud().SetElementsHighlighted(TutorialHudElements::EnchantCharges, false);
    HideMessage();
    hud().UnlockMerge();
    Unpause();
}

Task<> CustomerRequestQualityTutorial::ShowSteps(CancellationToken ct) {
    const int32_t customer = co_await UntilFound(&FindRareWareRequester, ct);
    co_await Enqueue(
        [&] { return ExplainCustomer(customer, CustomerSlotHighlight::Items, _stepRef.showBubbleMessagePrefab, ct); },
        ct);
    co_await Enqueue([=, this] { return ShowEnchantmentRemindCharges(ct); }, ct);
}

Task<> CustomerRequestQualityTutorial::ShowEnchantmentRemindCharges(CancellationToken ct) {
    if (_stepRef.showChargesMessagePrefab.empty()) co_return;
    Pause();
    hud().SetElementsHighlighted(TutorialHudElements::EnchantCharges, true);
    ShowMessage(_stepRef.showChargesMessagePrefab);
    co_await Tap(ct);
    HideMessage();
    hud().SetElementsHighlighted(TutorialHudElements::EnchantCharges, false);
    Unpause();
}

}  // namespace Qev::Qaz::Game
