/*
 * Turns game events into progress on the quest held in a slot. The quest record's concrete type
 * picks the receiver: match quests react when a match ends, meta quests to an upgrade, a spend or
 * an acquired access. Match quests measure the match through the `Count` overloads, which a small
 * wrapper class makes reachable through one virtual interface. Receivers keep no count of their
 * own; they send amounts to the quest rules in `playRules`, which store them in the slot. The
 * records and rules they refer to must outlive them.
 */
#include "rules/progress/quest_trackers.h"

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

/// What a counter may look at.
struct FinishedMatch {
    // These are borrowed for one `GetCount` call. The struct is built as a temporary there and
    // must not be kept.
    const MatchContext& context;
    const GameResultForPlayerPayload& result;
    const IReference& reference;

    const EndGamePlayerStats& stats() const { return Base::Deref(result.stats); }
    const GameStatisticsForPlayer& statistics() const { return Base::Deref(stats().statistics); }
};

// Adds up the amounts whose id the predicate accepts: with a:3 and b:2, accepting only a gives 3.
// An empty map gives 0.
template <class Amount, class Predicate>
int SumWhere(const Base::Map<EntityRefId, Amount>& amounts, Predicate counts) {
    int sum = 0;
    for (const auto& [id, amount] : amounts) {
        // Each amount is narrowed to int first. The wrapping add keeps an overflowing sum from
        // being undefined behaviour.
        if (counts(id)) sum = Base::WrappingAdd(sum, static_cast<int>(amount));
    }
    return sum;
}

// The walk goes over the amounts, not the records, so a record listed twice still counts once. An
// empty list gives 0.
template <class Record>
int SumOf(const ItemMap& amounts, const std::vector<const Record*>& records) {
    return SumWhere(amounts, [&](const EntityRefId& id) {
        // Null entries in the list are passed over and match no id.
        return std::ranges::any_of(records, [&](const Record* record) { return record && record->id == id; });
    });
}

int Count(const GameplayTaskCollectCoinsRef&, const FinishedMatch& match) {
    return match.statistics().maxCoinsCollected;
}

// Gives the same number as the plain coin task. The difference is in `renewResultsAfterGameplay`:
// after matches of 30 and 50 coins the plain quest stands at 80 and this one at 50, if the target
// allows it.
int Count(const GameplayTaskCollectCoinsInOneMissionRef&, const FinishedMatch& match) {
    return match.statistics().maxCoinsCollected;
}

int Count(const GameplayTaskCollectConcreteCollectiblesRef& task, const FinishedMatch& match) {
    return SumOf(match.statistics().collectedCollectibles, task.collectibles);
}

int Count(const GameplayTaskEarnTipsRef&, const FinishedMatch& match) { return match.stats().tips; }

// Reads the entry of exactly this tier; merges noted under a higher tier do not count.
int Count(const GameplayTaskMergeToTierRef& task, const FinishedMatch& match) {
    return match.statistics().mergedItemsTear2Count.GetValueOrDefault(task.tier);
}

// The bound is inclusive: with a `minTier` of 3, sold wares of tier 3 and 4 count and those of
// tier 2 do not.
int Count(const GameplayTaskSellTierRef& task, const FinishedMatch& match) {
    return SumWhere(match.statistics().soldItems,
                    [&](const EntityRefId& id) { return match.reference.Get<WareRef>(id).tier >= task.minTier; });
}

int Count(const GameplayTaskSellWareCategoryRef& task, const FinishedMatch& match) {
    return SumWhere(match.statistics().soldItems, [&](const EntityRefId& id) {
        const WareRef* ware = match.reference.Find<WareRef>(id);
        // `Find` gives a pointer, so a sold id without a ware record is left out of the sum.
        return ware && ware->category == task.category;
    });
}

// The single item goes in as a list of one, so that `SumOf` also covers a null item, which counts
// nothing.
int Count(const GameplayTaskSellWareItemRef& task, const FinishedMatch& match) {
    return SumOf(match.statistics().soldItems, std::vector{task.item});
}

int Count(const GameplayTaskSellWareQualityItemRef& task, const FinishedMatch& match) {
    return SumOf(match.statistics().soldQualities, task.qualityRefs);
}

// The customer needs the category among its own. Amounts are added once per customer id, however
// many categories it has.
int Count(const GameplayTaskServeCustomerCategoryRef& task, const FinishedMatch& match) {
    return SumWhere(match.statistics().servedCustomers, [&](const EntityRefId& id) {
        return Base::Contains(match.reference.Get<CustomerRef>(id).categories, task.customerCategory);
    });
}

int Count(const GameplayTaskServeCustomersRef&, const FinishedMatch& match) {
    return SumWhere(match.statistics().servedCustomers, [](const EntityRefId&) { return true; });
}

int Count(const GameplayTaskUseConsumableRef& task, const FinishedMatch& match) {
    return SumOf(match.statistics().usedConsumables, std::vector{task.consumable});
}

int Count(const GameplayTaskKillHarmfulRef&, const FinishedMatch& match) {
    return match.statistics().destroyHarmfulEffectUseCount;
}

int Count(const GameplayTaskSummonBuildingRef&, const FinishedMatch& match) {
    return match.statistics().totalItemsSummoned;
}

int Count(const GameplayTaskThroneHealthRef&, const FinishedMatch&) { return 0; }

// `Pvp` takes in every flow except `Code`, so a new flow mode would count as `Pvp` without a
// change here.
bool Admits(GameplayTaskTakePlaceMode mode, MatchmakingFlowMode flow) {
    switch (mode) {
        case GameplayTaskTakePlaceMode::Any: return true;
        case GameplayTaskTakePlaceMode::Pvp: return flow != MatchmakingFlowMode::Code;
        case GameplayTaskTakePlaceMode::Code: return flow == MatchmakingFlowMode::Code;
    }
    // Reached for a value outside the three modes. With no default case in the switch, a compiler
    // can still warn about an unhandled mode.
    throw Base::ArgumentException("Unknown GameplayTaskTakePlaceMode " + Base::ToText(mode));
}

// Gives 1 or 0, so the quest counts matches. The place comes from the win flag alone: a winner is
// 1, anyone else 2. With `requiredPlaces` of {1}, a lost match gives 0; an empty list accepts both
// places.
int Count(const GameplayTaskTakePlaceRef& task, const FinishedMatch& match) {
    if (!Admits(task.mode, match.context.mode)) return 0;
    const int place = match.result.isWin ? 1 : 2;
    return task.requiredPlaces.empty() || Base::Contains(task.requiredPlaces, place) ? 1 : 0;
}

// Ties a record type to its `Count` overload. The overload is picked at compile time, so a listed
// task type that no overload accepts fails to build.
template <class Task>
class GameplayTask final : public IGameplayTask {
public:
    GameplayTask(const Task& task, const IReference& reference) : _task(task), _reference(reference) {}

    int GetCount(const MatchContext& matchContext, const GameResultForPlayerPayload& result) const override {
        return Count(_task, FinishedMatch{matchContext, result, _reference});
    }

    bool renewResultsAfterGameplay() const override {
        // Decided by the type alone. A new task that should keep its best match has to be named
        // here, or its matches are summed.
        return std::is_same_v<Task, GameplayTaskCollectCoinsInOneMissionRef>;
    }

private:
    const Task& _task;
    const IReference& _reference;
};

// Tries the types from left to right and wraps the first that fits. If one record type derived
// from another, the derived one would have to be listed first. A null task fits none and gives
// null.
template <class Task, class... Others>
std::unique_ptr<IGameplayTask> CounterAmong(const DailyQuestTaskGameplayRef* task, const IReference& reference) {
    if (const auto* match = dynamic_cast<const Task*>(task)) {
        return std::make_unique<GameplayTask<Task>>(*match, reference);
    }
    // The `if constexpr` ends the recursion at the last type; a plain `if` would still need a call
    // with no type left, which does not compile.
    if constexpr (sizeof...(Others) > 0) return CounterAmong<Others...>(task, reference);
    return nullptr;
}

// Being `[[noreturn]]`, it lets callers end on it without returning a value. A null record is
// reported as "null".
[[noreturn]] void ThrowNoTracker(const char* kind, const EntityRef* record) {
    throw Base::Exception(Base::Format("Cannot find suitable quest task tracker for {0} {1}", kind,
                                       record ? record->id.ToString() : "null"));
}

/// The quest that a tracker feeds.
struct TrackedQuest {
    // Shared with the saved state, so the slot stays valid for the tracker even after it has been
    // taken out of its list.
    std::shared_ptr<QuestSlotState> slot;
    IPlayRules& playRules;

    void Add(int64_t progress) const { playRules.quests().AddQuestProgress(*slot, progress); }
    void RaiseTo(int64_t progress) const { playRules.quests().SetQuestProgress(*slot, progress); }
};

// Feeds each match's count into the quest, either added to the progress or as a new best, as the
// task demands.
class GameplayQuestTrackerSimpleTask final : public EventReceiverBase {
public:
    GameplayQuestTrackerSimpleTask(TrackedQuest quest, const DailyQuestGameplaySimpleRef& record)
        : _quest(std::move(quest)), _task(GetGameplayTaskTracker(record.gameplayTask, _quest.playRules.reference())) {}

    void OnGameplayFinished(const MatchContext& matchContext, const GameResultForPlayerPayload& result) override {
        const int count = _task->GetCount(matchContext, result);
        if (_task->renewResultsAfterGameplay()) {
            _quest.RaiseTo(count);
        } else {
            _quest.Add(count);
        }
    }

private:
    // Must stay declared before `_task`, whose initializer reads `_quest.playRules` after the
    // constructor's parameter has been moved from.
    TrackedQuest _quest;
    std::unique_ptr<IGameplayTask> _task;
};

// Counts matches in which all tasks reach their thresholds together. With thresholds 5 and 2, a
// match of 6 and 2 adds 1, while 9 and 1 adds nothing, and nothing carries over to the next match.
class GameplayQuestTrackerCompositeTask final : public EventReceiverBase {
public:
    GameplayQuestTrackerCompositeTask(TrackedQuest quest, const DailyQuestGameplayCompositeRef& record)
        : _quest(std::move(quest)) {
        for (const auto& [task, threshold] : record.gameplayTasks) {
            _tasks.emplace_back(GetGameplayTaskTracker(task, _quest.playRules.reference()), threshold);
        }
    }

    void OnGameplayFinished(const MatchContext& matchContext, const GameResultForPlayerPayload& result) override {
        for (const auto& [task, threshold] : _tasks) {
            // Reaching the threshold exactly is enough. The first task that falls short ends the
            // check.
            if (task->GetCount(matchContext, result) < threshold) return;
        }
        _quest.Add(1);
    }

private:
    TrackedQuest _quest;
    std::vector<std::pair<std::unique_ptr<IGameplayTask>, int64_t>> _tasks;
};

// Shared storage for the meta trackers. Each subclass overrides the one event it needs and adds to
// the quest from there.
template <class Task>
class MetaQuestTracker : public EventReceiverBase {
public:
    MetaQuestTracker(TrackedQuest quest, const Task& task) : _quest(std::move(quest)), _task(task) {}

protected:
    TrackedQuest _quest;
    const Task& _task;
};

class MetaQuestCustomerUpgrade final : public MetaQuestTracker<MetaTaskCustomerUpgradeRef> {
public:
    using MetaQuestTracker::MetaQuestTracker;

    void OnCustomerUpgrade(const CustomerRef& customerRef) override {
        // A task without a customer accepts an upgrade of any customer.
        if (!_task.customer || _task.customer->id == customerRef.id) _quest.Add(1);
    }
};

class MetaQuestDecorUpgrade final : public MetaQuestTracker<MetaTaskDecorUpgradeRef> {
public:
    using MetaQuestTracker::MetaQuestTracker;

    void OnDecorUpgrade(const DecorRef& decorRef) override {
        // The list may name the decor itself or its info record, and an empty list accepts every
        // decor. One upgrade adds 1 even if both ids are listed.
        const bool counts = _task.decor.empty() || Base::Contains(_task.decor, decorRef.id) ||
                            Base::Contains(_task.decor, Base::Deref(decorRef.info).id);
        if (counts) _quest.Add(1);
    }
};

class MetaQuestSpendCurrency final : public MetaQuestTracker<MetaTaskSpendCurrencyRef> {
public:
    using MetaQuestTracker::MetaQuestTracker;

    void OnSpendCurrency(const EntityRefId& entityRefId, int64_t count) override {
        // Progress is the amount spent, not the number of purchases: one spend of 250 adds 250.
        if (entityRefId == _task.currency) _quest.Add(count);
    }
};

class MetaTaskUnlockCustomers final : public MetaQuestTracker<MetaTaskUnlockCustomersRef> {
public:
    using MetaQuestTracker::MetaQuestTracker;

    void OnAccessAcquired(const AccessRef& access) override {
        // One access can open several customers, so the quest grows by the number that require it:
        // three customers add 3, none adds 0. Records are compared by address, so `access` has to
        // be the same object the customers point to.
        _quest.Add(std::ranges::count(_quest.playRules.customers().GetListOfCustomers(), &access,
                                      [](const CustomerRef* customer) { return customer->requiredAccess; }));
    }
};

// Only one branch runs, so `quest` is moved from once. A null task fails all the casts and ends in
// the throw.
std::unique_ptr<IEventReceiver> GetMetaQuestTracker(TrackedQuest quest, const DailyQuestTaskMetaRef* task) {
    if (const auto* upgrade = dynamic_cast<const MetaTaskCustomerUpgradeRef*>(task)) {
        return std::make_unique<MetaQuestCustomerUpgrade>(std::move(quest), *upgrade);
    }
    if (const auto* upgrade = dynamic_cast<const MetaTaskDecorUpgradeRef*>(task)) {
        return std::make_unique<MetaQuestDecorUpgrade>(std::move(quest), *upgrade);
    }
    if (const auto* spend = dynamic_cast<const MetaTaskSpendCurrencyRef*>(task)) {
        return std::make_unique<MetaQuestSpendCurrency>(std::move(quest), *spend);
    }
    if (const auto* unlock = dynamic_cast<const MetaTaskUnlockCustomersRef*>(task)) {
        return std::make_unique<MetaTaskUnlockCustomers>(std::move(quest), *unlock);
    }
    ThrowNoTracker("meta task", task);
}

}  // namespace

// Also called by the tracker classes above, which see it through the header's declaration. A new
// task record needs a `Count` overload and a place in this list.
std::unique_ptr<IGameplayTask> GetGameplayTaskTracker(const DailyQuestTaskGameplayRef* task,
                                                      const IReference& reference) {
    auto counter =
        CounterAmong<GameplayTaskCollectCoinsRef, GameplayTaskCollectCoinsInOneMissionRef,
                     GameplayTaskCollectConcreteCollectiblesRef, GameplayTaskEarnTipsRef, GameplayTaskMergeToTierRef,
                     GameplayTaskSellTierRef, GameplayTaskSellWareCategoryRef, GameplayTaskSellWareItemRef,
                     GameplayTaskSellWareQualityItemRef, GameplayTaskServeCustomerCategoryRef,
                     GameplayTaskServeCustomersRef, GameplayTaskUseConsumableRef, GameplayTaskKillHarmfulRef,
                     GameplayTaskSummonBuildingRef, GameplayTaskTakePlaceRef, GameplayTaskThroneHealthRef>(task,
                                                                                                           reference);
    if (!counter) ThrowNoTracker("gameplay task", task);
    return counter;
}

std::unique_ptr<IEventReceiver> GetQuestTaskTracker(std::shared_ptr<QuestSlotState> slot, IPlayRules& playRules) {
    // The record must be fetched before the next line moves `slot` away. The quest id is read
    // once, so a slot given another quest needs a new tracker.
    const auto& record = playRules.reference().Get<DailyQuestRef>(Base::Deref(slot).questId);
    const TrackedQuest quest{std::move(slot), playRules};
    // `quest` is const, so each tracker receives a copy that shares the slot.
    if (const auto* meta = record.As<DailyQuestMetaRef>()) return GetMetaQuestTracker(quest, meta->metaTask);
    if (const auto* simple = record.As<DailyQuestGameplaySimpleRef>()) {
        return std::make_unique<GameplayQuestTrackerSimpleTask>(quest, *simple);
    }
    if (const auto* composite = record.As<DailyQuestGameplayCompositeRef>()) {
        return std::make_unique<GameplayQuestTrackerCompositeTask>(quest, *composite);
    }
    ThrowNoTracker("quest", &record);
}

}  // namespace Qev::Qaz::Portable
