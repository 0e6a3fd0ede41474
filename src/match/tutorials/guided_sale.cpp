/*
 * Leads the player by hand through a merge and a sale. GuideMergeAndSale waits for a pair that
 * makes something from a customer's order, has the derived class show the merge, then waits for a
 * possible sale and has that shown too. The Begin functions set lock, message, highlights,
 * animation and pause; the derived classes decide when each is undone. BasicsTutorial explains the
 * customer first and closes with messages, while AdvancedTutorial reports configurable analytics
 * signals and ends by pointing at the served event.
 */
#include "match/tutorials/guided_sale.h"

#include "content/records/records.h"
#include "match/simulation/state/events.h"

namespace Qev::Qaz::Game {
namespace {

using Order = std::vector<CustomerOrderPart>;

bool Wants(const Order& order, const WareRef* wareRef) {
    // The null test matters because a ware may have no merge result and an order part may name no
    // ware; without it the two nulls would match.
    return wareRef && std::ranges::count(order, wareRef, &CustomerOrderPart::itemWareRef) > 0;
}

/// The earliest slot that has a partner with which it merges into a wanted ware, and its earliest partner.
std::optional<SlotMerge> FindPair(const IReadOnlyWorld& world, const Order& order) {
    for (const auto& [id, slot] : world.state().slots) {
        const auto& ware = slot->wareState;
        if (!ware || !Wants(order, ware->wareRef->mergeResult)) continue;
        const FieldSlot* partner = FindSlotWith(world, [&](const WareState& other) {
            // Partners are recognised by a common merge result. The id test keeps a ware from
            // being its own partner.
            return other.id != ware->id && other.wareRef->mergeResult == ware->wareRef->mergeResult;
        });
        if (partner) return SlotMerge{id, partner->id};
    }
    return std::nullopt;
}

/// The clock stops for the sale, so someone must take the ware: the followed customer, or else another.
std::optional<SellAnimInfo> FindSale(const IReadOnlyWorld& world, const Order& order, int32_t followed) {
    for (const auto& [id, slot] : world.state().slots) {
        const auto& ware = slot->wareState;
        if (!ware || !Wants(order, ware->wareRef)) continue;
        // The followed customer has priority only for the ware at hand. If another customer can
        // take the ware in an earlier slot, that sale wins over a later slot that the followed
        // customer would accept.
        if (world.CanSell(followed, ware->id)) return SellAnimInfo{id, followed};
        for (int32_t place = 0; place < std::ssize(world.state().customerSlots); ++place) {
            if (world.CanSell(place, ware->id)) return SellAnimInfo{id, place};
        }
    }
    return std::nullopt;
}

bool HasServedEvent(const IReadOnlyWorld& world) {
    for (const auto& [id, event] : world.state().events) {
        // The state keeps its events behind a common base type, so the kind is found by a cast
        // that yields null for the others.
        if (dynamic_cast<const CustomerServedEvent*>(event.get())) return true;
    }
    return false;
}

}  // namespace

Task<> GuidedSaleTutorial::GuideMergeAndSale(int32_t customerSlotIndex, CancellationToken ct) {
    // A copy, because the customer's slot may change during the waits below, while both searches
    // must keep to the same order.
    const Order order = world().state().customerSlots[customerSlotIndex].buyingData->desiredItemsData;
    const SlotMerge merge = co_await UntilFound([&](const IReadOnlyWorld& now) { return FindPair(now, order); }, ct);
    // Lifts the lock that stood while no pair was available; ShowMerge then sets its own, limited
    // to this pair.
    hud().UnlockMerge();
    co_await ShowMerge(merge, ct);
    const auto findSale = [&](const IReadOnlyWorld& now) {
        // While a drag is under way no sale is reported, so the guide does not lock and pause in
        // the middle of the player's own move.
        return isDragInFlight() ? std::nullopt : FindSale(now, order, customerSlotIndex);
    };
    const SellAnimInfo sale = co_await UntilFound(findSale, ct);
    co_await ShowSell(sale, ct);
}

Task<int32_t> GuidedSaleTutorial::AwaitingCustomer(CancellationToken ct) {
    return UntilFound([](const IReadOnlyWorld& now) { return FindAwaitingCustomer(now); }, ct);
}

Task<> GuidedSaleTutorial::CustomerServed(CancellationToken ct) const { return Until(HasServedEvent, ct); }

void GuidedSaleTutorial::BeginMergeGuide(SlotMerge merge, const std::string& message) const {
    // Only the pair found is opened for merging, so the merge that ends the wait in ShowMerge is
    // the one being shown.
    hud().LockConcreteMerge(merge.fromSlotId, merge.toSlotId);
    ShowMessage(message);
    hud().HighlightSlots({merge.fromSlotId, merge.toSlotId});
    hud().ShowMergeAnim(merge.fromSlotId, merge.toSlotId);
    Pause();
}

void GuidedSaleTutorial::EndMergeGuide() const {
    HideMessage();
    hud().HighlightSlots({});
    hud().HideMergeAnim();
    hud().UnlockMerge();
    Unpause();
}

void GuidedSaleTutorial::BeginSaleGuide(SellAnimInfo sale, const std::string& message) const {
    hud().LockMerge({sale.itemSlotId});
    ShowMessage(message);
    hud().HighlightSlots({sale.itemSlotId});
    hud().SetCustomerSlotHighlighted(sale.customerSlotIndex, CustomerSlotHighlight::Contents);
    hud().ShowSellAnim(sale.itemSlotId, sale.customerSlotIndex);
    Pause();
}

// Leaves the message, the lock and the pause in place, because the two tutorials release these at
// different moments. ShowSell has to do so itself.
void GuidedSaleTutorial::HideSaleGuide(SellAnimInfo sale) const {
    hud().HighlightSlots({});
    hud().SetCustomerSlotHighlighted(sale.customerSlotIndex, CustomerSlotHighlight::None);
    hud().HideSellAnim();
}

Task<> BasicsTutorial::ShowSteps(CancellationToken ct) {
    // Locked before the delay and before queueing, so the player cannot use up the wares ahead of
    // the explanation.
    hud().LockMerge();
    co_await SimSeconds(_stepRef.startDelay, ct);
    co_await Enqueue([=, this] { return CombinedStepSequence(ct); }, ct);
}

Task<> BasicsTutorial::CombinedStepSequence(CancellationToken ct) {
    int32_t customer = co_await AwaitingCustomer(ct);
    co_await ExplainCustomer(customer, CustomerSlotHighlight::Timer, _stepRef.timerPrefab, ct);
    LogTutorialEvent("orders", "bubble_time");
    co_await ExplainCustomer(customer, CustomerSlotHighlight::Items, _stepRef.desiredPrefab, ct);
    LogTutorialEvent("orders", "bubble_order");

    if (_stepRef.mergeDelay > 0) co_await SimSeconds(_stepRef.mergeDelay, ct);
    // Simulated time ran on during the delay, so the customer just explained may have left. The
    // guide then follows the next one who waits, without repeating the explanations.
    if (!world().state().customerSlots[customer].isAwaiting()) customer = co_await AwaitingCustomer(ct);
    co_await GuideMergeAndSale(customer, ct);

    co_await ShowClosingMessage(_stepRef.finalPrefab, TutorialHudElements::None, ct);
    co_await ShowClosingMessage(_stepRef.customerCountPrefab, TutorialHudElements::CustomerCount, ct);
}

Task<> BasicsTutorial::ShowMerge(SlotMerge merge, CancellationToken ct) {
    BeginMergeGuide(merge, _stepRef.mergePrefab);
    co_await AllowedMerge(ct);
    EndMergeGuide();
    LogTutorialEvent("merge", "merge_success");
}

Task<> BasicsTutorial::ShowSell(SellAnimInfo sale, CancellationToken ct) {
    BeginSaleGuide(sale, _stepRef.sellPrefab);
    co_await AllowedSale(ct);
    // The match has to run again before the wait below, since the served event comes out of the
    // simulation.
    Unpause();
    HideMessage();
    HideSaleGuide(sale);
    co_await CustomerServed(ct);
    co_await SimSeconds(1, ct);
    // Merging stays locked through the serving and the extra second, so the board does not change
    // while the player watches the result.
    hud().UnlockMerge();
}

Task<> BasicsTutorial::ShowClosingMessage(std::string message, TutorialHudElements pointsAt, CancellationToken ct) {
    // An empty message switches off the whole step, including its pause and its tap.
    if (message.empty()) co_return;
    const bool points = pointsAt != TutorialHudElements::None;
    // A drag still under way is allowed to finish before the board is locked.
    co_await DragEnded(ct);
    hud().LockMerge();
    Pause();
    ShowMessage(message);
    if (points) hud().SetElementsHighlighted(pointsAt, true);
    co_await Tap(ct);
    HideMessage();
    if (points) hud().SetElementsHighlighted(pointsAt, false);
    hud().UnlockMerge();
    Unpause();
}

Task<> AdvancedTutorial::ShowSteps(CancellationToken ct) {
    // Even the start delay runs inside the queued step, so the lock and the delay begin only when
    // this tutorial's turn comes. BasicsTutorial does both before queueing.
    co_await Enqueue([=, this] { return CombinedStepSequence(ct); }, ct);
}

Task<> AdvancedTutorial::CombinedStepSequence(CancellationToken ct) {
    hud().LockMerge();
    co_await SimSeconds(_stepRef.startDelay, ct);
    const int32_t customer = co_await AwaitingCustomer(ct);
    co_await GuideMergeAndSale(customer, ct);
    co_await ShowFinish(ct);
}

Task<> AdvancedTutorial::ShowMerge(SlotMerge merge, CancellationToken ct) {
    BeginMergeGuide(merge, _stepRef.mergePrefab);
    co_await AllowedMerge(ct);
    HandleAnalyticsSignal(_stepRef.mergeAnalyticsSignal);
    EndMergeGuide();
}

Task<> AdvancedTutorial::ShowSell(SellAnimInfo sale, CancellationToken ct) {
    BeginSaleGuide(sale, _stepRef.sellPrefab);
    co_await AllowedSale(ct);
    HideSaleGuide(sale);
    Unpause();
    co_await CustomerServed(ct);
    // The message stays until the customer has been served, though the match is already running;
    // BasicsTutorial hides it right after the sale.
    HideMessage();
    HandleAnalyticsSignal(_stepRef.sellAnalyticsSignal);
    const int32_t waitEndMS = world().state().timestampSimMS + _stepRef.finalMessageDelayMS;
    // The limit itself does not count as past: from 12000 with a delay of 1500, the wait ends at
    // the first timestamp above 13500.
    co_await Until([&](const IReadOnlyWorld& now) { return now.state().timestampSimMS > waitEndMS; }, ct);
    hud().UnlockMerge();
}

Task<> AdvancedTutorial::ShowFinish(CancellationToken ct) {
    // Without a message the final analytics signal is not sent either.
    if (_stepRef.finalPrefab.empty()) co_return;
    co_await DragEnded(ct);
    hud().SetServedEventHighlighted(true);
    hud().LockMerge();
    Pause();
    ShowMessage(_stepRef.finalPrefab);
    co_await Tap(ct);
    HandleAnalyticsSignal(_stepRef.finalAnalyticsSignal);
    HideMessage();
    hud().SetServedEventHighlighted(false);
    hud().UnlockMerge();
    Unpause();
}

void AdvancedTutorial::HandleAnalyticsSignal(const GameplayTutorialAnalyticsSignalRef* signalRef) const {
    // A signal is optional in the record; null logs nothing.
    if (signalRef) LogTutorialEvent(signalRef->str1, signalRef->str2);
}

}  // namespace Qev::Qaz::Game
