/*
 * Decides when the tutorials of a ware on the board may show, and plays them: a plain message, a
 * guide to tapping one ware, and a guide to feeding a ripe ware with a cheap one. What pauses the
 * game goes through Enqueue, while the waits for the board to reach some state run outside it. The
 * board can change during a wait, so wares are kept by id or searched for again afterwards, never
 * held by pointer across one.
 */
#include "content/records/records.h"
#include "match/simulation/math/random_helper.h"
#include "match/simulation/state/effect_kinds.h"
#include "match/tutorials/situations.h"

namespace Qev::Qaz::Game {
namespace {

// Goes by the order of the map and does not ask whether the ware is on the board; a caller that
// cares puts that into the test. The pointer is borrowed from the world.
const WareState* FirstWare(const IReadOnlyWorld& world, const std::function<bool(const WareState&)>& test) {
    for (const auto& [id, ware] : world.state().wareItems) {
        if (test(*ware)) return ware.get();
    }
    return nullptr;
}

// The threshold is a number of intervals, not a time: 6 elapsed at an interval of 2 gives 3, which
// is ripe for a threshold of 3 but not of 4. A zero interval is ruled out before the division.
bool IsRipe(const UnitState& tornado, const TornadoTutorialRef& tutorialRef) {
    return std::ranges::any_of(tornado.effects, [&](const auto& effect) {
        const auto* counter = dynamic_cast<const PersistentOnTargetEffect*>(effect.get());
        return counter && counter->effectRef == tutorialRef.counterEffect && counter->interval != FixedPoint() &&
               (counter->elapsedTime / counter->interval).ToFloat() >= tutorialRef.threshold;
    });
}

}  // namespace

bool WareConditionTutorialHandler::CheckWareOnBoardCondition(const WareOnBoardConditionTutorialRef& tutorialRef,
                                                             const IReadOnlyWorld& world) {
    return FindSlotWith(world, [&](const WareState& ware) { return ware.wareRef == tutorialRef.wareRef; }) != nullptr;
}

bool WareConditionTutorialHandler::LockableCheckWareOnBoardCondition(const WareOnBoardConditionTutorialRef& tutorialRef,
                                                                     const IReadOnlyWorld& world) const {
    return !_locker->isLocked() && CheckWareOnBoardCondition(tutorialRef, world);
}

// Compares base sell prices and settles ties by a seeded draw, so the same world and seed give the
// same slot. With prices 5, 3, 3 and draws 0.2, 0.9, 0.4 the third ware wins. Returns -1 if no
// common ware is in a slot.
int32_t WareConditionTutorialHandler::FindCheapestWareSlotId(const IReadOnlyWorld& world, int64_t seed) {
    namespace Random = Portable::RandomHelper;
    int32_t cheapest = -1;
    std::pair<FixedPoint, FixedPoint> lowest;
    int64_t candidate = 0;
    for (const auto& [id, ware] : world.state().wareItems) {
        if (!ware->isInSlot || std::ranges::count(ware->wareRef->tags, "commonWare") == 0) continue;
        const std::pair key(world.GetBaseSellPrice(*ware),
                            Random::Range(FixedPoint(), FixedPoint(1), Random::CombineSeed(seed, candidate++)));
        // Until a first ware is taken, lowest holds no real key, so that ware must pass without
        // being compared.
        if (cheapest >= 0 && key >= lowest) continue;
        cheapest = ware->slotId;
        lowest = key;
    }
    return cheapest;
}

Task<> WareConditionTutorialHandler::SimpleWareTutorialAction(const WareOnBoardConditionTutorialRef* tutorialRef,
                                                              CancellationToken ct) {
    const auto isRelevant = [&](const WareState& ware) { return ware.wareRef == tutorialRef->wareRef; };
    // The slots are gathered when the queue runs the message, not when it is queued, so the
    // highlight fits the board of that moment.
    co_await Enqueue(
        [&] { return DisplayTutorialMessage(tutorialRef->messagePrefab, SlotsOfWares(world(), isRelevant), ct); }, ct);
}

Task<> WareConditionTutorialHandler::DisplayTutorialMessage(std::string message, IdList slotIds, CancellationToken ct) {
    if (message.empty()) co_return;
    hud().HighlightSlots(slotIds);
    ShowMessage(message);
    hud().LockMerge();
    Pause();
    co_await Tap(ct);
    hud().UnlockMerge();
    HideMessage();
    Unpause();
    hud().HighlightSlots({});
}

const WareState* WareConditionTutorialHandler::FindWare(int32_t wareId) const {
    const auto* found = world().state().wareItems.Find(wareId);
    return found ? found->get() : nullptr;
}

// Also ends when the ware is gone, as it would otherwise wait for good; callers must look the ware
// up again. The condition outlives this call, so it holds the id by value.
Task<> WareConditionTutorialHandler::LandedOrGone(int32_t wareId, CancellationToken ct) const {
    return Until([this, wareId](const IReadOnlyWorld&) { return !FindWare(wareId) || FindWare(wareId)->isInSlot; }, ct);
}

Task<bool> WareConditionTutorialHandler::GremlinTutorialAction(const GremlinTutorialRef* tutorialRef,
                                                               CancellationToken ct) {
    co_await SimpleWareTutorialAction(tutorialRef, ct);
    const auto* first = FirstWare(world(), [&](const WareState& ware) { return ware.wareRef == tutorialRef->wareRef; });
    if (!first) co_return true;

    // The id is kept because the ware may vanish during the waits below.
    const int32_t gremlinId = first->id;
    const auto askForTaps = [&] {
        const WareState* gremlin = FindWare(gremlinId);
        if (!gremlin) return Async::CompletedTask();
        return DisplayTutorialMessage(tutorialRef->clickGremlinTutorialMessagePrefab, {gremlin->slotId}, ct);
    };
    co_await LandedOrGone(gremlinId, ct);
    co_await Enqueue(askForTaps, ct);
    co_await GuideTaps(gremlinId, ct);
    co_return true;
}

// Follows the ware until it is gone. If it moves from slot 4 to 7, hasLeft ends the wait, the
// animation is hidden, and the next round shows it on 7.
Task<> WareConditionTutorialHandler::GuideTaps(int32_t wareId, CancellationToken ct) {
    while (true) {
        co_await LandedOrGone(wareId, ct);
        if (!FindWare(wareId)) co_return;

        const int32_t slotId = FindWare(wareId)->slotId;
        const auto hasLeft = [&](const IReadOnlyWorld&) {
            const WareState* ware = FindWare(wareId);
            return !ware || !ware->isInSlot || ware->slotId != slotId;
        };
        hud().ShowMergeAnim(slotId, slotId);
        co_await Until(hasLeft, ct);
        hud().HideMergeAnim();
    }
}

std::optional<SlotMerge> WareConditionTutorialHandler::FindFeeding(const TornadoTutorialRef& tutorialRef) const {
    const IReadOnlyWorld& now = world();
    if (now.state().phase != WorldPhase::Active) return std::nullopt;
    const WareState* tornado = FirstWare(now, [&](const WareState& ware) {
        return ware.wareRef == tutorialRef.wareRef && IsOnBoard(now, ware) && IsRipe(now.GetUnit(ware.id), tutorialRef);
    });
    if (!tornado) return std::nullopt;

    // The seed is the simulation time, so a later call may pick another of several equally cheap
    // wares.
    const int32_t feedSlotId = FindCheapestWareSlotId(now, now.state().timestampSimMS);
    if (feedSlotId < 0) return std::nullopt;
    // The clock stops for this drag, so it must be one that the board takes.
    const auto& feed = now.GetSlot(feedSlotId).wareState;
    if (!feed || now.GetUnit(feed->id).Has(UnitBehaviourFlags::Immovable)) return std::nullopt;
    if (!now.CanMerge(services().selfPlayerIndex, feedSlotId, tornado->slotId)) return std::nullopt;
    return SlotMerge{feedSlotId, tornado->slotId};
}

Task<bool> WareConditionTutorialHandler::TornadoTutorialAction(const TornadoTutorialRef* tutorialRef,
                                                               CancellationToken ct) {
    co_await SimpleWareTutorialAction(tutorialRef, ct);
    std::optional<SlotMerge> feeding;
    // Searches again when its turn in the queue comes, as the feeding that ended the wait may no
    // longer be possible. If none is found, feeding stays empty and the loop waits anew.
    const auto step = [&] {
        feeding = FindFeeding(*tutorialRef);
        return feeding ? GuideFeeding(*feeding, tutorialRef->howToFeedMessage, ct) : Async::CompletedTask();
    };
    while (!feeding) {
        co_await Until([&](const IReadOnlyWorld&) { return FindFeeding(*tutorialRef).has_value(); }, ct);
        co_await Enqueue(step, ct);
    }
    co_return true;
}

Task<> WareConditionTutorialHandler::GuideFeeding(SlotMerge feeding, std::string message, CancellationToken ct) {
    hud().HighlightSlots({feeding.toSlotId, feeding.fromSlotId});
    hud().ShowMergeAnim(feeding.fromSlotId, feeding.toSlotId);
    ShowMessage(message);
    hud().LockMerge({feeding.fromSlotId, feeding.toSlotId});
    Pause();
    // Only the merge shown to the player ends the pause; another one does not count.
    const auto fed = callbacks().onSlotMerge.Where([feeding](const SlotMerge& merge) { return merge == feeding; });
    co_await Async::FirstValue(fed, ct);
    hud().HighlightSlots({});
    hud().HideMergeAnim();
    hud().UnlockMerge();
    HideMessage();
    Unpause();
}

}  // namespace Qev::Qaz::Game
