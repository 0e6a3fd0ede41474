/*
 * Implements the waits, marks and world lookups that tutorials are composed of. A script enqueues
 * a step, which starts in its turn once no drag is in flight; inside it, the script awaits taps,
 * merges, sales, simulated time or a state of the world. Each wait is a filtered stream reduced to
 * its first value and ends early when the token is cancelled. The free functions at the end only
 * read the world passed to them.
 */
#include "match/tutorials/tutorial.h"

namespace Qev::Qaz::Game {
namespace {

// The id `a` gives the key `passed_a`. Changing the prefix would make players go through all their
// passed tutorials again.
std::string GetPrefsKey(const std::string& id) { return "passed_" + id; }

Task<> UntilNoDrag(std::shared_ptr<IHudModel> hud, CancellationToken ct) {
    // A loop, because a new drag can begin during the extra frame awaited below.
    while (hud->isSlotDragging()) {
        co_await Async::FirstValue(hud->changed().Where([hud] { return !hud->isSlotDragging(); }), ct);
        // The end of a drag is announced before its drop is decided, which a lock must not change.
        co_await Async::NextFrame(ct);
    }
}

/// A step that began under a moving finger would lock the board and take the ware out of the player's hand, so it
/// waits until the drag in flight has ended.
Task<> AfterTheDrag(std::shared_ptr<IHudModel> hud, ITutorialQueue::Step step, CancellationToken ct) {
    co_await UntilNoDrag(hud, ct);
    co_await step();
}

}  // namespace

void TutorialScript::LogTutorialEvent(const std::string& tutorialId, const std::string& stepId) const {
    _services.analytics->LogTutorialEvent(tutorialId, stepId);
}

bool TutorialScript::IsPassed(const std::string& id) const { return _services.prefs->GetBool(GetPrefsKey(id)); }

void TutorialScript::MarkPassed(const std::string& id) const { _services.prefs->SetBool(GetPrefsKey(id), true); }

Task<> TutorialScript::Enqueue(ITutorialQueue::Step step, CancellationToken ct) const {
    // The token is tested when the turn comes, not when the step is enqueued, so a step cancelled
    // while waiting in line never begins.
    const Task<> queued = _services.queue->Enqueue([step = std::move(step), hud = _services.hudModel, ct] {
        return ct.IsCancellationRequested() ? Async::FromCanceled() : AfterTheDrag(hud, step, ct);
    });
    // Lets the caller stop waiting on cancellation even if earlier steps still hold the queue.
    return Async::WithCancellation(queued, ct);
}

Task<> TutorialScript::DragEnded(CancellationToken ct) const { return UntilNoDrag(_services.hudModel, ct); }

Task<> TutorialScript::Until(WorldTest test, CancellationToken ct) const {
    // The test is moved into the predicate because the stream goes on using it after this method
    // has returned.
    const auto passes = [test = std::move(test)](const WorldPtr& now) { return test(*now); };
    return Async::FirstValue(_services.world.Where(passes).AsUnit(), ct);
}

Task<> TutorialScript::SimSeconds(float seconds, CancellationToken ct) const {
    const auto span = Base::TimeSpan::FromSeconds(seconds);
    return Async::FirstValue(GameplayTutorialUtility::OnSimTimePassed(_services.world, span), ct);
}

Task<> TutorialScript::Tap(CancellationToken ct) const {
    return Async::FirstValue(callbacks().onTapToContinuePressed, ct);
}

Task<SlotMerge> TutorialScript::AllowedMerge(CancellationToken ct) const {
    // A merge that the world refuses is passed over and the wait goes on. The world is read when
    // the merge arrives, not when the wait begins.
    const auto isAllowed = [this](const SlotMerge& merge) {
        return world().CanMerge(_services.selfPlayerIndex, merge.fromSlotId, merge.toSlotId);
    };
    return Async::FirstValue(callbacks().onSlotMerge.Where(isAllowed), ct);
}

Task<> TutorialScript::AllowedSale(CancellationToken ct, std::optional<int32_t> wareId) const {
    const auto isAllowed = [this, wareId](const ItemSell& sale) {
        // Without a `wareId` the second condition lets every ware through.
        return world().CanSell(sale.customerSlotIndex, sale.wareId) && (!wareId || sale.wareId == wareId);
    };
    return Async::FirstValue(callbacks().onItemSell.Where(isAllowed), ct);
}

Task<> TutorialScript::ExplainCustomer(int32_t customerSlotIndex, CustomerSlotHighlight part, std::string message,
                                       CancellationToken ct) {
    // Returns before `Pause`, so that each pause taken here is matched by the `Unpause` at the
    // end.
    if (message.empty()) co_return;
    Pause();
    hud().SetCustomerSlotHighlighted(customerSlotIndex, part);
    ShowMessage(message);
    co_await Tap(ct);
    HideMessage();
    hud().SetCustomerSlotHighlighted(customerSlotIndex, CustomerSlotHighlight::None);
    Unpause();
}

std::optional<int32_t> FindAwaitingCustomer(const IReadOnlyWorld& world,
                                            const std::function<bool(const CustomerSlotState&)>& test) {
    const auto& places = world.state().customerSlots;
    for (int32_t index = 0; index < std::ssize(places); ++index) {
        const CustomerSlotState& place = places[index];
        // An empty `test` accepts every awaiting customer; calling it would throw, so it is
        // checked first.
        if (place.customerBehaviorMode == CustomerBehaviourMode::AwaitingService && (!test || test(place)))
            return index;
    }
    return std::nullopt;
}

// Empty slots are skipped without calling `test`, which must not be empty itself. The result
// points into the state of `world` and is good only while that state lives.
const FieldSlot* FindSlotWith(const IReadOnlyWorld& world, const std::function<bool(const WareState&)>& test) {
    for (const auto& [id, slot] : world.state().slots) {
        if (slot->wareState && test(*slot->wareState)) return slot.get();
    }
    return nullptr;
}

IdList SlotsOfWares(const IReadOnlyWorld& world, const std::function<bool(const WareState&)>& test) {
    IdList slotIds;
    // Takes each ware's slot id as it stands, even for a ware in flight; a caller who minds can
    // use `IsOnBoard` in `test`.
    for (const auto& [id, ware] : world.state().wareItems) {
        if (test(*ware)) slotIds.push_back(ware->slotId);
    }
    return slotIds;
}

bool IsOnBoard(const IReadOnlyWorld& world, const WareState& ware) {
    if (!ware.isInSlot) return false;
    const auto& occupant = world.GetSlot(ware.slotId).wareState;
    // The slot must agree with the ware. If ware 7 still names slot 3 but slot 3 now holds ware 9,
    // ware 7 is not on the board.
    return occupant && occupant->id == ware.id && world.GetUnit(ware.id).HasHealth();
}

}  // namespace Qev::Qaz::Game
