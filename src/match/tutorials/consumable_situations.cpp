/*
 * Spots moments when a mirror, cookie or shuffler would help, and walks the player through using
 * it. A search over the read-only world yields a Use, which pairs a consumable slot with a target,
 * or nothing. The Check methods run that search while the shared locker is free; the action
 * methods pass it to Teach, which takes the lock, searches again when its queued step begins and
 * then runs the matching guide. Each guide pauses the match, waits for its consumable slot to be
 * used and then undoes what it showed. FollowUses records what the player used, so that a known
 * consumable gets no lesson.
 */
#include "base/scoped_disposable.h"
#include "content/records/records.h"
#include "match/tutorials/situations.h"

namespace Qev::Qaz::Game {
namespace {

using Use = ConsumableTutorialsHandler::Use;
using Wares = std::vector<const WareState*>;

struct Stock {
    int32_t playerIndex = 0;
    int32_t slot = 0;
};

/// The first stock of the consumable, provided that the board would let it be dragged now.
std::optional<Stock> FindConsumable(const IReadOnlyWorld& world, const ConsumableRef* consumable) {
    // Outside the Active phase every search in this file comes up empty, since each of them starts
    // by asking for a stock.
    if (world.state().phase != WorldPhase::Active) return std::nullopt;
    for (int32_t player = 0; player < std::ssize(world.players()); ++player) {
        const auto& stocks = world.players()[player].consumables;
        for (int32_t slot = 0; slot < std::ssize(stocks); ++slot) {
            const ConsumableState& stock = stocks[slot];
            if (stock.consumable != consumable || stock.count <= 0) continue;
            // The cooldown is in seconds and the timestamps in milliseconds. With a cooldown of 5
            // and a last use at 12000, the stock is ready from 17000 on and still refused at
            // 16999.
            const float readyAtMs = consumable->cooldown * 1000 + static_cast<float>(stock.timestampUsedMs);
            // A matching stock that is still cooling down ends the whole search; later slots with
            // the same consumable are not tried.
            if (readyAtMs > static_cast<float>(world.state().timestampSimMS)) return std::nullopt;
            return Stock{player, slot};
        }
    }
    return std::nullopt;
}

int32_t CountWares(const IReadOnlyWorld& world, const WareRef* wareRef) {
    int32_t count = 0;
    // The comparison adds one or zero. Wares outside the slots are counted too, so a caller that
    // needs one on the board must check that itself.
    for (const auto& [id, ware] : world.state().wareItems) count += ware->wareRef == wareRef;
    return count;
}

/// The only ware of its kind, when a second one would make what the order lacks.
const FieldSlot* FindSlotToMirror(const IReadOnlyWorld& world, const CustomerOrderPart& part) {
    // A copy cannot help a part that is already provided, that names no ware, or whose ware has no
    // source to be made from.
    if (part.isProvided || !part.itemWareRef || !part.itemWareRef->source) return nullptr;
    const WareRef* source = part.itemWareRef->source;
    // Say the order wants B, which is made from A. One A and no B passes; a B in the world could
    // already serve the order, and two A could be merged without the mirror.
    if (CountWares(world, part.itemWareRef) > 0 || CountWares(world, source) != 1) return nullptr;
    // The single source counted above may lie off the board, so the result can still be null here.
    return FindSlotWith(world, [&](const WareState& ware) { return ware.wareRef == source && IsOnBoard(world, ware); });
}

std::optional<Use> FindMirrorApplicationPossibility(const MirrorUseTutorialRef& tutorialRef,
                                                    const IReadOnlyWorld& world) {
    const auto stock = FindConsumable(world, tutorialRef.consumable);
    // The second ware needs an empty building slot to stand in, so a full board gives no occasion
    // for the mirror.
    if (!stock || world.GetEmptyBuildingSlots().empty()) return std::nullopt;
    for (const CustomerSlotState& place : world.state().customerSlots) {
        // Keep this test ahead of the loop below, which dereferences buyingData without checking
        // it.
        if (place.customerBehaviorMode != CustomerBehaviourMode::AwaitingService) continue;
        for (const CustomerOrderPart& part : place.buyingData->desiredItemsData) {
            // The first customer slot and the first part of its order that fit decide the target,
            // which is the id of a field slot.
            if (const FieldSlot* slot = FindSlotToMirror(world, part)) return Use{stock->slot, slot->id};
        }
    }
    return std::nullopt;
}

std::optional<Use> FindCookieApplicationPossibility(const CookieUseTutorialRef& tutorialRef,
                                                    const IReadOnlyWorld& world) {
    const auto stock = FindConsumable(world, tutorialRef.consumable);
    if (!stock) return std::nullopt;
    const auto customer = FindAwaitingCustomer(world, [](const CustomerSlotState& place) {
        // The zero test guards the division. The comparison is strict: 10 of 20 elapsed gives 0.5
        // and does not match, 11 of 20 gives 0.55 and does.
        return place.thresholdTime != FixedPoint() && (place.elapsedTime / place.thresholdTime).ToFloat() > 0.5f;
    });
    if (!customer) return std::nullopt;
    // The target here is the index of a customer slot, not a field slot id as in the other two
    // searches, and GuideCookie reads it that way.
    return Use{stock->slot, *customer};
}

bool HasCustomersToServe(const WorldState& state) {
    // Customers who are still in the incoming queue count as well, so a moment with nobody at the
    // slots does not rule the shuffler out.
    return !state.customerQueue.incoming.empty() ||
           std::ranges::any_of(state.customerSlots, &CustomerSlotState::isAwaiting);
}

bool HasWareToSell(const IReadOnlyWorld& world, const Wares& wares) {
    for (const WareState* ware : wares) {
        for (int32_t place = 0; place < std::ssize(world.state().customerSlots); ++place) {
            if (world.CanSell(place, ware->id)) return true;
        }
    }
    return false;
}

bool HasWaresToMerge(const IReadOnlyWorld& world, const Wares& wares, int32_t playerIndex) {
    for (size_t from = 0; from < wares.size(); ++from) {
        // Starting after `from` keeps a ware from being paired with itself and visits each pair
        // once: three wares give 0-1, 0-2 and 1-2.
        for (size_t to = from + 1; to < wares.size(); ++to) {
            if (world.CanMerge(playerIndex, wares[from]->slotId, wares[to]->slotId)) return true;
        }
    }
    return false;
}

}  // namespace

ConsumableTutorialsHandler::ConsumableTutorialsHandler(TutorialServices services,
                                                       std::shared_ptr<TutorialExecutionLocker> locker)
    : SituationHandler(std::move(services), std::move(locker)) {}

Base::Disposable ConsumableTutorialsHandler::FollowUses() {
    // The callback holds `this`, so the subscription must end before the handler is destroyed. It
    // stores the consumable rather than the slot, because Teach asks about consumables.
    return callbacks().onConsumableUsedFromSlot.Subscribe([this](int32_t slot) {
        const auto& stocks = Base::At(world().players(), services().selfPlayerIndex).consumables;
        _used.push_back(Base::At(stocks, slot).consumable);
    });
}

// Collects candidate wares in the member _possibleWares and calls the board stuck when there are
// enough of them but none can be sold or merged. Filling that member is why this search, and
// CheckShufflerCondition with it, cannot be const.
std::optional<Use> ConsumableTutorialsHandler::FindShufflerApplicationPossibility(
    const ShufflerUseTutorialRef& tutorialRef, const IReadOnlyWorld& world) {
    const auto stock = FindConsumable(world, tutorialRef.consumable);
    if (!stock || !HasCustomersToServe(world.state())) return std::nullopt;

    for (const auto& [id, ware] : world.state().wareItems) {
        const UnitState& unit = world.GetUnit(id);
        if (ware->isInSlot && unit.behaviour != UnitBehaviourFlags::Immovable && unit.activity == UnitActivity::Alive) {
            _possibleWares.push_back(ware.get());
        }
    }
    // The cheap count comes first and spares the nested searches on a sparse board. With a minimum
    // of 6, five wares are never stuck, even if none of them fits another.
    const bool isStuck = std::ssize(_possibleWares) >= tutorialRef.minWaresOnField &&
                         !HasWareToSell(world, _possibleWares) &&
                         !HasWaresToMerge(world, _possibleWares, stock->playerIndex);
    // The list holds raw pointers into the world's wares, so it is emptied on every path before
    // returning; the next search also relies on finding it empty.
    _possibleWares.clear();
    if (!isStuck) return std::nullopt;

    const auto team = world.players()[stock->playerIndex].teamIndex;
    // The target slot comes from the tutorial record, not from the search: its index is turned
    // into a slot id for the team of the stock's owner.
    return Use{stock->slot, world.levelManager().SlotIndexToId(team, tutorialRef.toSlotIndex)};
}

bool ConsumableTutorialsHandler::CheckMirrorCondition(const MirrorUseTutorialRef& tutorialRef,
                                                      const IReadOnlyWorld& world) const {
    // The locker is asked first, so the world is not searched while another lesson holds it.
    return !_locker->isLocked() && FindMirrorApplicationPossibility(tutorialRef, world);
}

bool ConsumableTutorialsHandler::CheckCookieCondition(const CookieUseTutorialRef& tutorialRef,
                                                      const IReadOnlyWorld& world) const {
    return !_locker->isLocked() && FindCookieApplicationPossibility(tutorialRef, world);
}

bool ConsumableTutorialsHandler::CheckShufflerCondition(const ShufflerUseTutorialRef& tutorialRef,
                                                        const IReadOnlyWorld& world) {
    return !_locker->isLocked() && FindShufflerApplicationPossibility(tutorialRef, world);
}

Task<bool> ConsumableTutorialsHandler::MirrorTutorialAction(const MirrorUseTutorialRef& tutorialRef,
                                                            CancellationToken ct) {
    // The finder refers to tutorialRef and reads world() afresh on each call, so the record must
    // outlive the returned task. The other two actions work the same way.
    return Teach(
        tutorialRef.consumable, [&] { return FindMirrorApplicationPossibility(tutorialRef, world()); },
        &ConsumableTutorialsHandler::GuideMirror, tutorialRef.messagePrefab, ct);
}

Task<bool> ConsumableTutorialsHandler::CookieTutorialAction(const CookieUseTutorialRef& tutorialRef,
                                                            CancellationToken ct) {
    return Teach(
        tutorialRef.consumable, [&] { return FindCookieApplicationPossibility(tutorialRef, world()); },
        &ConsumableTutorialsHandler::GuideCookie, tutorialRef.messagePrefab, ct);
}

Task<bool> ConsumableTutorialsHandler::ShufflerTutorialAction(const ShufflerUseTutorialRef& tutorialRef,
                                                              CancellationToken ct) {
    return Teach(
        tutorialRef.consumable, [&] { return FindShufflerApplicationPossibility(tutorialRef, world()); },
        &ConsumableTutorialsHandler::GuideShuffler, tutorialRef.messagePrefab, ct);
}

Task<bool> ConsumableTutorialsHandler::Teach(const ConsumableRef* consumable, FindUse find, Guide guide,
                                             std::string message, CancellationToken ct) {
    // Locked before the step is queued, so that the Check methods refuse new situations while this
    // one waits for its turn.
    _locker->Lock();
    std::optional<Use> use;
    bool isKnown = false;
    // The step writes to `use` and `isKnown` by reference. That holds because they live in this
    // coroutine, which awaits the step before reading them.
    const auto step = [&] {
        // A player who has just used it well needs no lesson, and would be held up by one.
        isKnown = WasUsed(consumable);
        // The situation that led here may have passed while the step was queued, so the search
        // runs again and the guide gets a fresh slot and target.
        use = isKnown ? std::nullopt : find();
        return use ? (this->*guide)(*use, message, ct) : Async::CompletedTask();
    };
    co_await Enqueue(step, ct);
    // True when the lesson was given or was not needed; false when the situation was gone by the
    // time the step ran.
    co_return use.has_value() || isKnown;
}

Task<> ConsumableTutorialsHandler::GuideMirror(Use use, std::string message, CancellationToken ct) {
    ShowMessage(message);
    hud().HighlightSlots({use.target});
    hud().HighlightConsumables({use.consumableSlot});
    hud().ShowConsumableToWareAnim(use.consumableSlot, use.target);
    // The lock is given the two ends of the drag being taught, the target slot and the consumable
    // slot, and stays until that use has happened.
    hud().LockMerge({use.target}, SlotPermission::All, {use.consumableSlot});
    LogTutorialEvent("mirror", "mirror_start");
    Pause();
    co_await Used(use.consumableSlot, ct);
    LogTutorialEvent("mirror", "mirror_usage_successful");
    hud().UnlockMerge();
    hud().HighlightSlots({});
    EndGuide();
}

Task<> ConsumableTutorialsHandler::GuideCookie(Use use, std::string message, CancellationToken ct) {
    ShowMessage(message);
    hud().SetCustomerSlotHighlighted(use.target, CustomerSlotHighlight::Contents);
    hud().HighlightConsumables({use.consumableSlot});
    hud().ShowConsumableToCustomerAnim(use.consumableSlot, use.target);
    // No field slot is passed, because the cookie goes to a customer.
    hud().LockMerge({}, SlotPermission::All, {use.consumableSlot});
    Pause();
    LogTutorialEvent("cookie", "cookie_start");
    co_await Used(use.consumableSlot, ct);
    LogTutorialEvent("cookie", "cookie_usage_success");
    hud().UnlockMerge();
    hud().SetCustomerSlotHighlighted(use.target, CustomerSlotHighlight::None);
    EndGuide();
}

Task<> ConsumableTutorialsHandler::GuideShuffler(Use use, std::string message, CancellationToken ct) {
    IdList allSlots;
    for (const auto& [id, slot] : world().state().slots) allSlots.push_back(id);

    ShowMessage(message);
    hud().HighlightConsumables({use.consumableSlot});
    hud().HighlightSlots(allSlots);
    // Every slot is passed with Drop, where the other two guides pass All.
    hud().LockMerge(allSlots, SlotPermission::Drop, {use.consumableSlot});
    Pause();
    hud().ShowConsumableToWareAnim(use.consumableSlot, use.target);
    {
        // The highlight lasts as long as this block, so it ends right after the use and also if
        // the wait is left by an exception.
        const Base::ScopedDisposable boardHighlight(services().hudModel->HighlightBoard());
        LogTutorialEvent("randomizer", "randomizer_start");
        co_await Used(use.consumableSlot, ct);
        LogTutorialEvent("randomizer", "randomizer_usage_success");
    }
    hud().UnlockMerge();
    hud().HighlightSlots({});
    EndGuide();
}

Task<> ConsumableTutorialsHandler::Used(int32_t consumableSlot, CancellationToken ct) const {
    // The slot is captured by value because the filter is still in use after this function has
    // returned its task.
    const auto isTaught = [consumableSlot](int32_t used) { return used == consumableSlot; };
    return Async::FirstValue(callbacks().onConsumableUsedFromSlot.Where(isTaught), ct);
}

// Undoes what all three guides set up alike. Each guide must itself lift the merge lock and clear
// its slot or customer highlight before calling this.
void ConsumableTutorialsHandler::EndGuide() const {
    hud().HideGenericAnim();
    hud().HighlightConsumables({});
    HideMessage();
    Unpause();
}

}  // namespace Qev::Qaz::Game
