#include "backend/device/device_commands.h"

#include <algorithm>
#include <array>

#include "backend/device/device_progress.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using Qaz::Portable::GameState;
using Qaz::Portable::InventoryGiveReport;
using Qaz::Portable::IPlayerMatchmakingRules;
using Qaz::Portable::IStoreRules;
using Qaz::Portable::ITutorialRules;
using Qaz::Portable::QuestSlotState;
using Qaz::Portable::UpgradeCustomerErrorCode;
using Qaz::Portable::UpgradeDecorErrorCode;

template <class T>
const T& RecordOf(IPlayRules& rules, const DeviceChange& change) {
    return rules.reference().Get<T>(change.record);
}

bool Never(IPlayRules&, const GameState&, const DeviceChange&) { return false; }

/// The backend's stock of every consumable, which what it gives after the change does not come before it again.
void NoteStocks(const GameState& backend, const IReference& reference, DeviceChange& change) {
    for (const ConsumableRef* consumable : reference.GetAll<ConsumableRef>())
        change.servedStocks.Set(consumable->id, backend.consumables.GetValueOrDefault(consumable->id, 0));
}

/// Whether the change was made on the quest day that the state holds. A later day may hand out the same quest in the
/// same slot, which the change never touched.
bool IsOfTheQuestDay(IPlayRules& rules, const DeviceChange& change) {
    // The game's own quests of a day before the backend's are of no day that the state's quests are of.
    if (change.isBeforeTheBackendsQuests) return false;
    // Nor is a claim of a quest that the backend has replaced since in its slot.
    if (change.isOfAQuestReplacedSince) return false;
    const auto& quests = rules.gameState().quests;
    const std::optional<Base::DateTime>& day = change.claimedDay ? change.claimedDay : change.questDay;
    return day ? *day == quests.lastQuestsResetTime : quests.lastQuestsResetTime <= change.time;
}

/// The daily quest slot that the change names, while it holds the change's quest of the change's quest day.
const QuestSlotState* DailySlotOf(IPlayRules& rules, const DeviceChange& change) {
    if (!IsOfTheQuestDay(rules, change)) return nullptr;
    for (const auto& slot : rules.gameState().quests.activeQuests) {
        if (slot->slotIndex == change.amount && slot->questId.ToString() == change.record) return slot.get();
    }
    return nullptr;
}

/// Of a claim among the quests that the game handed out: where the backend's rules have handed out their own for the
/// claim's day since, its slot holds one of those, or the same quest made anew, which the claim never touched. The
/// claimed quest is laid in its slot again, made, as the player claimed it, and the day's claims stand as they did.
void LayTheGamesQuest(IPlayRules& rules, const DeviceChange& change) {
    const DailyQuestRef* quest = rules.reference().Find<DailyQuestRef>(change.record);
    if (!quest) return;
    for (const auto& slot : rules.gameState().quests.activeQuests) {
        if (slot->slotIndex != change.amount || slot->isRewardClaimed) continue;
        if (slot->questId.ToString() != change.record || slot->questProgress < quest->count)
            *slot = {.questId = change.record, .slotIndex = slot->slotIndex, .questProgress = quest->count};
    }
}

/// The story quest that the change names, in whichever slot it is given: slots are numbered anew where the days that
/// gave it are made again.
const QuestSlotState* StorySlotOf(IPlayRules& rules, const DeviceChange& change) {
    for (const auto& slot : rules.gameState().quests.activeStoryQuests) {
        if (slot->questId.ToString() == change.record) return slot.get();
    }
    return nullptr;
}

/// Whether the backend's own time has moved past the one that the change was kept against: the backend has made the
/// change since, by whatever way. Changes kept without that time are weighed by their own, as earlier versions did.
bool HasMovedPast(Base::DateTime served, Base::DateTime current, const DeviceChange& change) {
    return change.since ? served > *change.since : change.time <= current;
}

const PersistentRef& PersistentOf(IPlayRules& rules, const DeviceChange& change) {
    return Base::Deref(RecordOf<MissionRegionRef>(rules, change).persistentRewardRef);
}

/// Why a quest's claim is refused: the quest is given, and not finished; or it is not given, as `whyNotGiven` says.
std::optional<std::string_view> WhyNotClaimed(const QuestSlotState* slot, IPlayRules& rules,
                                              std::string_view whyNotGiven) {
    if (!slot) return whyNotGiven;
    if (slot->questProgress < rules.reference().Get<DailyQuestRef>(slot->questId).count)
        return "LID_DEVICE_WHY_UNFINISHED";
    return std::nullopt;
}

/// Its amounts added to those of `sum`, in the order that they first came.
template <class Value>
void AddTo(Base::Map<EntityRefId, Value>& sum, const Base::Map<EntityRefId, Value>& items) {
    for (const auto& [id, amount] : items) sum.Set(id, sum.GetValueOrDefault(id, Value{}) + amount);
}

/// Whether the two lie on one day of the device's, as the matches of the day are counted.
bool IsOfTheSameDay(Base::DateTime one, Base::DateTime other) {
    return one.ToLocalTime().date() == other.ToLocalTime().date();
}

/// What folded days give and take over the state, by how the state keeps each.
struct FoldedTakings {
    ItemMap given, taken, consumables, recovering;

    FoldedTakings(IPlayRules& rules, const FoldedDays& days) {
        // What the content no longer has is left out at this start, and not refused: the days stay kept whole, and
        // add it again at a start whose content has it.
        for (const auto& [id, amount] : days.takings) {
            if (!rules.reference().Find<EntityRef>(id)) continue;
            const auto* resource = rules.reference().Find<PersistentRef>(id);
            // The days' stock of a consumable is what they left it at, past its cap where a match reported more: it
            // is moved by what they added, not given again through the cap.
            if (rules.reference().Find<ConsumableRef>(id)) {
                consumables.Set(
                    id, rules.consumables().GetConsumableCount(rules.reference().Get<ConsumableRef>(id)) + amount);
            } else if (resource && resource->interval >= 1) {
                // As the state stores it, beside its timer: what has recovered since is counted from that.
                recovering.Set(id, amount);
            } else {
                (amount > 0 ? given : taken).Add(id, std::abs(amount));
            }
        }
    }

    /// Whether they spent more than the state holds.
    bool IsOverspent(IPlayRules& rules) const {
        bool isOverspent = !rules.inventory().CanTake(taken);
        for (const auto& [id, count] : consumables) isOverspent = isOverspent || count < 0;
        return isOverspent;
    }
};

/// `isLaid` tells whether their quests may be laid over the state's: not where the backend never held them.
void ApplyFoldedDays(IPlayRules& rules, const FoldedDays& days, bool isLaid) {
    const auto isKnown = [&](const EntityRefId& id) { return rules.reference().Find<EntityRef>(id) != nullptr; };
    const FoldedTakings takings(rules, days);
    const auto& [given, taken, consumables, recovering] = takings;
    // Refused before anything is made, so that a refusal leaves the state as it was.
    if (takings.IsOverspent(rules)) throw Base::InvalidOperationException("The days spent more than the state has");
    rules.inventory().Give(given);
    rules.inventory().Take(taken);
    rules.consumables().UpdateBalance(consumables);
    GameState& state = rules.gameState();
    // What recovers by itself is whole again in time, so a state that holds less than the days spent holds none.
    for (const auto& [id, amount] : recovering) {
        state.persistent.TryAdd(id, {0, rules.timeOperations().MinValue()});
        auto& stored = state.persistent.At(id).count;
        stored = std::max<int64_t>(stored + amount, 0);
    }
    for (const auto& [id, wins] : days.regions) state.regions.Set(id, state.regions.GetValueOrDefault(id, 0) + wins);
    IPlayerMatchmakingRules& matches = rules.playerMatchmaking();
    const int64_t score = matches.GetScore();
    matches.SetScore(std::max<int64_t>(score + days.ratingPeak, 0));
    matches.SetScore(std::max<int64_t>(score + days.rating, 0));
    auto& counters = state.playerGameplay;
    counters.totalWinCount += days.wins;
    counters.totalLoseCount += days.losses;
    counters.matchNum += days.days;
    if (days.run != 0) {
        // A run that all of them made goes on from the one before them.
        const bool isWhole = days.wins == 0 || days.losses == 0;
        counters.winsInRow = days.run > 0 ? days.run + (isWhole ? counters.winsInRow : 0) : 0;
        counters.losesInRow = days.run < 0 ? -days.run + (isWhole ? counters.losesInRow : 0) : 0;
    }
    for (const auto& [id, delta] : days.reputation) {
        const auto* customer = rules.reference().Find<CustomerRef>(id);
        if (!customer) continue;
        const PointBounds* bounds = days.reputationBounds.Find(id);
        const int points = rules.customers().GetRelationshipPoints(*customer);
        const int target = bounds ? std::clamp(points + delta, bounds->low, bounds->high) : points + delta;
        rules.customers().ChangeRelationshipPoints(*customer, target - points);
    }
    if (const auto& quests = days.dailyQuests; isLaid && days.IsOverQuestsOf(state.quests.lastQuestsResetTime)) {
        state.quests.activeQuests.clear();
        // A quest that the content no longer has leaves its slot empty, as the game mends a state that holds one: the
        // rules draw another there, and every later rule could not count it.
        for (const auto& slot : quests->slots) {
            if (rules.reference().Find<DailyQuestRef>(slot->questId))
                state.quests.activeQuests.push_back(std::make_shared<QuestSlotState>(*slot));
        }
        state.quests.lastQuestsResetTime = quests->day;
        state.quests.isQuestReplaceUsed = quests->isReplaceUsed;
    } else {
        for (const auto& [id, progress] : days.quests) {
            for (const auto& slot : state.quests.activeQuests) {
                if (slot->questId == id) rules.quests().AddQuestProgress(*slot, progress);
            }
        }
    }
    for (const auto& [id, at] : days.collected) {
        if (const auto* resource = rules.reference().Find<PersistentRef>(id)) {
            rules.persistent().ResetTime(*resource);
            state.persistent.At(id).startTime = std::min(at, rules.timeContext().utcTime());
        }
    }
    for (const auto& [id, use] : days.dailyItems) {
        if (isKnown(id)) state.dailyItems.Set(id, use);
    }
    if (days.isOverflowOnTake) rules.lives().SetWasOverflowOnTake(*days.isOverflowOnTake);
    if (days.dayTime) {
        // As each of them counted among the matches of its local day.
        auto& matches = state.matchRewards;
        if (!IsOfTheSameDay(matches.dayTime, *days.dayTime)) matches.receivedRewards = 0;
        matches.dayTime = std::min(*days.dayTime, rules.timeContext().utcTime());
        matches.receivedRewards += days.matchesOfTheDay;
    }
    if (days.tipsAt) state.lastAfkRewardsConsumeTime = std::min(*days.tipsAt, rules.timeContext().utcTime());
    ITutorialRules& tutorial = rules.tutorial();
    if (days.isReminderShown) {
        tutorial.RegisterReminderShow();
    } else if (days.isFailCountReset) {
        // A win counts the losses anew, and a game.
        tutorial.RegisterWin();
        ++state.tutorial.gamesTillReminder;
    }
    state.tutorial.gamesTillReminder -= days.games;
    state.tutorial.failsTillTrigger -= days.fails;
}

/// What a day's end moves of the game, and days folded into one.
constexpr Moves MovesOfDays =
    Moves::Days | Moves::Resources | Moves::Consumables | Moves::Customers | Moves::Regions | Moves::Quests;

/// What each kind of change adds to the counts that a fold keeps.
std::optional<FoldedDays> FoldsToNothing(IPlayRules&, const DeviceChange&) { return FoldedDays{}; }

/// A claim folds with the quest and the slot that it claimed, and what it gave.
std::optional<FoldedDays> FoldOfClaim(IPlayRules& rules, const DeviceChange& change) {
    ItemMap rewards;
    for (const auto& [id, amount] : RecordOf<DailyQuestRef>(rules, change).rewards) rewards.Add(id, amount);
    return FoldedDays{.claims = {{.slot = change.amount, .quest = EntityRefId(change.record), .rewards = rewards}}};
}

std::optional<FoldedDays> FoldOfDay(IPlayRules& rules, const DeviceChange& change) {
    const auto& result = Base::Deref(change.result);
    // A mission won for the first time gave what it gives once.
    if (result.isWin && !rules.missions().IsFinished(rules.reference().Get<MissionRef>(result.playedMission)))
        return std::nullopt;
    const int64_t rating = Base::Deref(change.match).challengeId ? 0 : result.mmrDelta;
    FoldedDays day{.days = 1,
                   .wins = result.isWin ? 1 : 0,
                   .losses = result.isWin ? 0 : 1,
                   .run = result.isWin ? 1 : -1,
                   .rating = rating,
                   .ratingPeak = std::max<int64_t>(rating, 0),
                   .dayTime = rules.timeContext().utcTime(),
                   .matchesOfTheDay = 1};
    if (!result.stats) return day;
    day.reputation = result.stats->reputationChanges;
    // The day holds the points within the level's, which no run of days changes.
    for (const auto& [id, delta] : day.reputation) {
        if (const auto* customer = rules.reference().Find<CustomerRef>(id))
            day.reputationBounds.Set(id, {0, rules.customers().GetNextRelationshipPoints(*customer)});
    }
    return day;
}

/// What a purchase may give.
std::vector<EntityRefId> MayGive(const StoreItemSoftCurrencyRef& pack) {
    std::vector<EntityRefId> items;
    for (const auto& [id, amount] : pack.reward) items.push_back(id);
    return items;
}

std::vector<EntityRefId> MayGive(const StoreItemChestRef& chest) {
    const ChestDropRef& drop = Base::Deref(Base::Deref(chest.reward).dropRef);
    std::vector<EntityRefId> items;
    for (const CurrencyRef* currency : {drop.currency1, drop.currency2}) {
        if (currency) items.push_back(currency->id);
    }
    for (const auto& [id, amount] : drop.fixedReward) items.push_back(id);
    return items;
}

/// A store purchase paid with what only the device has, which the backend refuses. A chest rolls as the meta game
/// rolled it, at the instant of the purchase.
template <class Item, InventoryGiveReport (IStoreRules::*buy)(const Item&)>
constexpr KeptCommand StorePurchase(std::string_view name) {
    return {
        .name = name,
        .isThere = &Never,
        .apply = [](IPlayRules& rules,
                    const DeviceChange& change) { (rules.store().*buy)(RecordOf<Item>(rules, change)); },
        .note = &NoteStocks,
        .lidWhat = "LID_DEVICE_STORE_PURCHASE",
        .moves = Moves::Resources | Moves::Consumables | Moves::Quests,
        // What it took and gave the fold sees as it is made, where that is all resources and consumables, as it is
        // in a shop that sells coins and chests of coins: a player who buys daily keeps the file small.
        .fold = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<Protocol::FoldedDays> {
            const auto isCounted = [&](const EntityRefId& id) {
                return rules.reference().Find<PersistentRef>(id) || rules.reference().Find<ConsumableRef>(id);
            };
            if (!std::ranges::all_of(MayGive(RecordOf<Item>(rules, change)), isCounted)) return std::nullopt;
            return Protocol::FoldedDays{};
        },
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            if (!rules.inventory().CanTake(RecordOf<Item>(rules, change).price)) return "LID_DEVICE_WHY_PRICE";
            return std::nullopt;
        },
    };
}

/// A change that no protocol command makes, and that adds nothing to the state but what every change carries.
constexpr KeptCommand Note(std::string_view name) {
    return {
        .name = name,
        .isThere = &Never,
        .apply = [](IPlayRules&, const DeviceChange&) {},
        .lidWhat = "LID_DEVICE_DAYS",
        .fold = &FoldsToNothing,
        .isNote = true,
    };
}

/// Every command that the device keeps, one entry each: what keeps a change, plays it again and tells of it reads
/// it here.
constexpr std::array Table{
    KeptCommand{
        .name = "UpgradeDecor",
        .isThere =
            [](IPlayRules& rules, const GameState&, const DeviceChange& change) {
                return rules.decor().GetLevel(RecordOf<DecorRef>(rules, change)) >= change.amount;
            },
        .apply = [](IPlayRules& rules,
                    const DeviceChange& change) { rules.decor().Upgrade(RecordOf<DecorRef>(rules, change)); },
        .lidWhat = "LID_DEVICE_DECOR",
        .moves = Moves::Resources | Moves::Decor | Moves::Quests,
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            switch (rules.decor().CanUpgrade(RecordOf<DecorRef>(rules, change))) {
                case UpgradeDecorErrorCode::CantPayPrice: return "LID_DEVICE_WHY_PRICE";
                case UpgradeDecorErrorCode::NotUnlocked: return "LID_DEVICE_WHY_LOCKED";
                default: return std::nullopt;
            }
        },
    },
    KeptCommand{
        .name = "UpgradeRelationshipLevel",
        .isThere =
            [](IPlayRules& rules, const GameState&, const DeviceChange& change) {
                return rules.customers().GetRelationshipLevel(RecordOf<CustomerRef>(rules, change)) >= change.amount;
            },
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                rules.customers().UpgradeRelationshipLevel(RecordOf<CustomerRef>(rules, change));
            },
        .lidWhat = "LID_DEVICE_RELATIONSHIP_LEVEL",
        .moves = Moves::Resources | Moves::Customers | Moves::Quests,
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            switch (rules.customers().CanUpgradeRelationshipLevel(RecordOf<CustomerRef>(rules, change))) {
                case UpgradeCustomerErrorCode::CantPayPrice: return "LID_DEVICE_WHY_PRICE";
                case UpgradeCustomerErrorCode::NotUnlocked: return "LID_DEVICE_WHY_LOCKED";
                default: return std::nullopt;
            }
        },
    },
    KeptCommand{
        .name = "Customers_ChangeRelationshipPoints",
        .isThere = &Never,
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                rules.customers().ChangeRelationshipPoints(RecordOf<CustomerRef>(rules, change),
                                                           static_cast<int>(change.amount));
            },
        .lidWhat = "LID_DEVICE_RELATIONSHIP_POINTS",
        .moves = Moves::Customers | Moves::Quests,
        // Held within the level's points, as a day's are.
        .fold = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<Protocol::FoldedDays> {
            const CustomerRef& customer = RecordOf<CustomerRef>(rules, change);
            return Protocol::FoldedDays{
                .reputation = {{customer.id, static_cast<int32_t>(change.amount)}},
                .reputationBounds = {{customer.id, {0, rules.customers().GetNextRelationshipPoints(customer)}}}};
        },
    },
    KeptCommand{
        .name = "FinishDialog",
        .isThere =
            [](IPlayRules& rules, const GameState&, const DeviceChange& change) {
                return rules.dialogs().IsFinished(RecordOf<DialogRef>(rules, change));
            },
        .apply = [](IPlayRules& rules,
                    const DeviceChange& change) { rules.dialogs().Finish(RecordOf<DialogRef>(rules, change)); },
        .lidWhat = "LID_DEVICE_DIALOG",
        .moves = Moves::Resources | Moves::Consumables | Moves::Quests,
    },
    KeptCommand{
        .name = "HandleMissionStart",
        .isThere = &Never,
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                rules.missions().HandleMissionStart(RecordOf<MissionRef>(rules, change));
            },
        .lidWhat = "LID_DEVICE_MISSION_START",
        .moves = Moves::Resources | Moves::Quests,
        .fold = &FoldsToNothing,
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            const MissionRef& mission = RecordOf<MissionRef>(rules, change);
            if (!rules.missions().IsUnlocked(mission)) return "LID_DEVICE_WHY_LOCKED";
            // A life is paid for a start, as its price is.
            if (!rules.missions().CanPayStartPrice(mission) || !rules.lives().CanTakeLife())
                return "LID_DEVICE_WHY_PRICE";
            return std::nullopt;
        },
    },
    KeptCommand{
        .name = "ApplyEndGameResults",
        .isThere =
            [](IPlayRules& rules, const GameState&, const DeviceChange& change) {
                return !rules.playerMatchmaking().FindMatchRecords({Base::Deref(change.match).matchId}).empty();
            },
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                const MatchContext& match = Base::Deref(change.match);
                const auto& result = Base::Deref(change.result);
                // The rule refuses a score below none only once it has given the day's takings and stocks and kept its
                // record: refused before, the day adds nothing while it waits.
                IPlayerMatchmakingRules& matches = rules.playerMatchmaking();
                if (!match.challengeId && matches.GetScore() + result.mmrDelta < 0)
                    throw Base::InvalidOperationException("Matchmaking score must be non-negative");
                matches.ApplyEndGameResults(match, result);
            },
        .note = &NoteStocks,
        .lidWhat = "LID_DEVICE_DAY",
        .moves = MovesOfDays,
        .fold = &FoldOfDay,
        .isDay = true,
    },
    // Of the day before it, which is made again first.
    KeptCommand{
        .name = "DoubleLastMatchRewardsCva",
        .isThere = &Never,
        .apply = [](IPlayRules& rules, const DeviceChange&) { rules.cva().DoubleLastMatchRewards(); },
        .lidWhat = "LID_DEVICE_DOUBLED_TAKINGS",
        .moves = Moves::Resources | Moves::Consumables | Moves::Quests,
        .fold = &FoldsToNothing,
    },
    KeptCommand{
        .name = "ClaimRegionPersistentReward",
        .isThere =
            [](IPlayRules& rules, const GameState& served, const DeviceChange& change) {
                const PersistentRef& resource = PersistentOf(rules, change);
                const auto& recorded = served.persistent;
                const Base::DateTime start =
                    recorded.ContainsKey(resource.id) ? recorded.At(resource.id).startTime : Base::DateTime();
                return HasMovedPast(start, rules.persistent().GetStartTime(resource), change);
            },
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                rules.missions().ClaimRegionPersistentReward(RecordOf<MissionRegionRef>(rules, change));
            },
        .mark = [](const GameState& served, const IReference& reference,
                   const DeviceChange& change) -> std::optional<Base::DateTime> {
            const auto& region = reference.Get<MissionRegionRef>(change.record);
            const EntityRefId& id = Base::Deref(region.persistentRewardRef).id;
            return served.persistent.ContainsKey(id) ? served.persistent.At(id).startTime : Base::DateTime();
        },
        .lidWhat = "LID_DEVICE_REGION_REWARD",
        .moves = Moves::Resources | Moves::Quests,
        // What it gave the fold sees as it is given.
        .fold = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<Protocol::FoldedDays> {
            return Protocol::FoldedDays{.collected = {{PersistentOf(rules, change).id, change.time}}};
        },
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            using enum Qaz::Portable::CanClaimRegionPersistentRewardCheckFlags;
            switch (rules.missions().CanClaimRegionPersistentReward(RecordOf<MissionRegionRef>(rules, change))) {
                case RegionLocked: return "LID_DEVICE_WHY_LOCKED";
                case TimerStillActive: return "LID_DEVICE_WHY_NOT_DUE";
                case NoError: break;
            }
            return std::nullopt;
        },
    },
    KeptCommand{
        .name = "CollectAfkRewards",
        .isThere =
            [](IPlayRules& rules, const GameState& served, const DeviceChange& change) {
                return HasMovedPast(served.lastAfkRewardsConsumeTime, rules.gameState().lastAfkRewardsConsumeTime,
                                    change);
            },
        .apply = [](IPlayRules& rules, const DeviceChange& change) { rules.afkRewards().Consume(change.amount != 0); },
        .mark = [](const GameState& served, const IReference&, const DeviceChange&) -> std::optional<Base::DateTime> {
            return served.lastAfkRewardsConsumeTime;
        },
        .lidWhat = "LID_DEVICE_TIP_JAR",
        .moves = Moves::Resources | Moves::Consumables | Moves::Quests,
        // The tip jar's sources were emptied, as a region's income is when it is collected.
        .fold = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<Protocol::FoldedDays> {
            Protocol::FoldedDays days{.tipsAt = change.time};
            for (const AfkRewardRef* reward : rules.afkRewards().afkRewardRefs())
                days.collected.Set(Base::Deref(reward).id, change.time);
            return days;
        },
    },
    // A claim of progress that only the device has, which the backend refuses.
    KeptCommand{
        .name = "QuestsClaimDailyQuestReward",
        .isThere =
            [](IPlayRules& rules, const GameState&, const DeviceChange& change) {
                if (change.isSettledOnTheBackend) return true;
                // Held on unclaimed where the replayed days drew it, the quest is claimed on the backend by the same
                // draw, where another device's claim stands for the player's.
                const QuestSlotState* slot = DailySlotOf(rules, change);
                return slot && (slot->isRewardClaimed || change.isClaimedOnTheBackend);
            },
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                if (!IsOfTheQuestDay(rules, change)) {
                    // The backend has handed out the quests of a later day since the claim, and never paid for it.
                    rules.inventory().Give(RecordOf<DailyQuestRef>(rules, change).rewards);
                    return;
                }
                if (change.isOfTheGamesQuests) LayTheGamesQuest(rules, change);
                if (!DailySlotOf(rules, change)) throw Base::InvalidOperationException("The quest has left its slot");
                rules.quests().ClaimRewardForDailyQuest(static_cast<int>(change.amount));
            },
        .note = &NoteStocks,
        .lidWhat = "LID_DEVICE_QUEST_REWARD",
        .moves = Moves::Resources | Moves::Consumables | Moves::Quests,
        // Its rewards the fold sees as they are given, and the claim in the quests that the days leave.
        .fold = &FoldOfClaim,
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            // A claim of an earlier quest day is paid as it stands.
            if (!IsOfTheQuestDay(rules, change)) return std::nullopt;
            return WhyNotClaimed(DailySlotOf(rules, change), rules, "LID_DEVICE_WHY_QUEST_GONE");
        },
        .isDailyQuestClaim = true,
    },
    KeptCommand{
        .name = "QuestsClaimStoryQuestReward",
        .isThere =
            [](IPlayRules& rules, const GameState&, const DeviceChange& change) {
                return rules.quests().IsStoryQuestCompleted(RecordOf<DailyQuestRef>(rules, change));
            },
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                const QuestSlotState* slot = StorySlotOf(rules, change);
                if (!slot) throw Base::InvalidOperationException("The story quest is not given");
                rules.quests().ClaimRewardForStoryQuest(slot->slotIndex);
            },
        .note = &NoteStocks,
        .lidWhat = "LID_DEVICE_QUEST_REWARD",
        .moves = Moves::Resources | Moves::Consumables | Moves::Quests,
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            // A story quest stays given until it is claimed, which the claim is not yet: one of those that it gives
            // later.
            return WhyNotClaimed(StorySlotOf(rules, change), rules, "LID_DEVICE_WHY_STORY_NOT_GIVEN");
        },
    },
    // That the backend took the word of a purchase given: what it gave is in the backend's state, and its transaction
    // is remembered with the progress on the device, should the backend's state not name it.
    KeptCommand{
        .name = "ConsumeInAppNotification",
        .isThere = [](IPlayRules& rules, const GameState&,
                      const DeviceChange& change) { return rules.iap().IsGiven(change.record); },
        .apply = [](IPlayRules& rules, const DeviceChange& change) { rules.iap().RememberGiven(change.record); },
        .lidWhat = "LID_DEVICE_PURCHASE",
        .moves = Moves::Resources | Moves::Consumables,
        .isPurchase = true,
    },
    // Of currency that only the device has, which the backend refuses.
    KeptCommand{
        .name = "Exchange",
        .isThere = &Never,
        .apply = [](IPlayRules& rules, const DeviceChange& change) { rules.exchange().Exchange(change.items); },
        .lidWhat = "LID_DEVICE_EXCHANGE",
        .moves = Moves::Resources | Moves::Quests,
        // What it gave and took the fold sees as it is made.
        .fold = &FoldsToNothing,
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            if (!rules.exchange().CanExchange(change.items, true)) return "LID_DEVICE_WHY_PRICE";
            return std::nullopt;
        },
    },
    // Store purchases paid with what the device has earned, which a backend without it refuses.
    StorePurchase<StoreItemChestRef, &IStoreRules::BuyChest>("BuyChest"),
    StorePurchase<StoreItemSoftCurrencyRef, &IStoreRules::BuyScPack>("BuyScPack"),
    KeptCommand{
        .name = "PurchaseLives",
        .isThere = &Never,
        .apply = [](IPlayRules& rules,
                    const DeviceChange& change) { rules.lives().PurchaseLives(static_cast<int>(change.amount)); },
        .lidWhat = "LID_DEVICE_LIVES",
        .moves = Moves::Resources,
        // What it took and the life it bought, with the lives' timer, the fold sees as it is made.
        .fold = &FoldsToNothing,
        .whyRefused = [](IPlayRules& rules, const DeviceChange&) -> std::optional<std::string_view> {
            if (!rules.inventory().CanTake(Base::Deref(rules.configRef().livesRef).price))
                return "LID_DEVICE_WHY_PRICE";
            return std::nullopt;
        },
    },
    KeptCommand{
        .name = "RegisterWin",
        .isThere = &Never,
        .apply = [](IPlayRules& rules, const DeviceChange&) { rules.tutorial().RegisterWin(); },
        .lidWhat = "LID_DEVICE_REMINDER",
        .fold = [](IPlayRules&, const DeviceChange&) -> std::optional<Protocol::FoldedDays> {
            return Protocol::FoldedDays{.isFailCountReset = true, .games = 1};
        },
    },
    KeptCommand{
        .name = "RegisterFail",
        .isThere = &Never,
        .apply = [](IPlayRules& rules, const DeviceChange&) { rules.tutorial().RegisterFail(); },
        .lidWhat = "LID_DEVICE_REMINDER",
        .fold = [](IPlayRules&, const DeviceChange&) -> std::optional<Protocol::FoldedDays> {
            return Protocol::FoldedDays{.games = 1, .fails = 1};
        },
    },
    KeptCommand{
        .name = "RegisterReminderShow",
        .isThere = &Never,
        .apply = [](IPlayRules& rules, const DeviceChange&) { rules.tutorial().RegisterReminderShow(); },
        .lidWhat = "LID_DEVICE_REMINDER",
        .fold = [](IPlayRules&, const DeviceChange&) -> std::optional<Protocol::FoldedDays> {
            return Protocol::FoldedDays{.isReminderShown = true};
        },
    },
    KeptCommand{
        .name = "FoldedDays",
        .isThere = &Never,
        .apply =
            [](IPlayRules& rules, const DeviceChange& change) {
                ApplyFoldedDays(rules, Base::Deref(change.days), !change.isBeforeTheBackendsQuests);
            },
        .lidWhat = "LID_DEVICE_DAYS",
        .moves = MovesOfDays,
        .fold = [](IPlayRules&, const DeviceChange& change) -> std::optional<Protocol::FoldedDays> {
            return Base::Deref(change.days);
        },
        .whyRefused = [](IPlayRules& rules, const DeviceChange& change) -> std::optional<std::string_view> {
            if (FoldedTakings(rules, Base::Deref(change.days)).IsOverspent(rules)) return "LID_DEVICE_WHY_PRICE";
            return std::nullopt;
        },
    },
    // Of a claim of the backend's daily quest that the backend holds claimed by another device's claim, which stands
    // for the player's, the note names the quest, its slot and day: the quest stays claimed in its slot where the
    // replayed days hold it on unclaimed on that day, and nothing is paid again.
    [] {
        KeptCommand note = Note("PlayedOnTheBackend");
        note.apply = [](IPlayRules& rules, const DeviceChange& change) {
            if (change.record.empty() || !IsOfTheQuestDay(rules, change)) return;
            for (const auto& slot : rules.gameState().quests.activeQuests) {
                if (slot->slotIndex == change.amount && slot->questId.ToString() == change.record)
                    slot->isRewardClaimed = true;
            }
        };
        return note;
    }(),
    Note("SessionStart"),
    [] {
        KeptCommand note = Note("NewQuestDay");
        note.isOverEarlier = true;
        return note;
    }(),
    [] {
        KeptCommand note = Note("QuestReplaced");
        note.apply = [](IPlayRules& rules, const DeviceChange& change) {
            auto& quests = rules.gameState().quests;
            // Drawn anew: nothing of it is made, nor claimed.
            for (const auto& slot : quests.activeQuests) {
                if (slot->slotIndex == change.amount && rules.reference().Find<DailyQuestRef>(change.record))
                    *slot = {.questId = change.record, .slotIndex = slot->slotIndex};
            }
            // It spent the replacement of its day, which days folded before it lay as they left it; a later day has its
            // own.
            if (change.questDay && quests.lastQuestsResetTime <= *change.questDay) quests.isQuestReplaceUsed = true;
        };
        note.moves = Moves::Quests;
        note.isOverEarlier = true;
        note.isDailyQuestDraw = true;
        return note;
    }(),
};

static_assert(KeptCommands::Flaw(Table).empty());

/// The entry of that name, which the table must hold for the game to build.
consteval const KeptCommand& Entry(std::string_view name) {
    for (const KeptCommand& command : Table) {
        if (command.name == name) return command;
    }
    throw Base::InvalidOperationException("No kept command is named so");
}

}  // namespace

namespace KeptCommands {

const KeptCommand& ApplyEndGameResults = Entry("ApplyEndGameResults");
const KeptCommand& BuyChest = Entry("BuyChest");
const KeptCommand& BuyScPack = Entry("BuyScPack");
const KeptCommand& ClaimRegionPersistentReward = Entry("ClaimRegionPersistentReward");
const KeptCommand& CollectAfkRewards = Entry("CollectAfkRewards");
const KeptCommand& Customers_ChangeRelationshipPoints = Entry("Customers_ChangeRelationshipPoints");
const KeptCommand& DoubleLastMatchRewardsCva = Entry("DoubleLastMatchRewardsCva");
const KeptCommand& Exchange = Entry("Exchange");
const KeptCommand& FinishDialog = Entry("FinishDialog");
const KeptCommand& HandleMissionStart = Entry("HandleMissionStart");
const KeptCommand& PurchaseLives = Entry("PurchaseLives");
const KeptCommand& QuestsClaimDailyQuestReward = Entry("QuestsClaimDailyQuestReward");
const KeptCommand& QuestsClaimStoryQuestReward = Entry("QuestsClaimStoryQuestReward");
const KeptCommand& RegisterFail = Entry("RegisterFail");
const KeptCommand& RegisterReminderShow = Entry("RegisterReminderShow");
const KeptCommand& RegisterWin = Entry("RegisterWin");
const KeptCommand& UpgradeDecor = Entry("UpgradeDecor");
const KeptCommand& UpgradeRelationshipLevel = Entry("UpgradeRelationshipLevel");
const KeptCommand& FoldedDays = Entry("FoldedDays");
const KeptCommand& PlayedOnTheBackend = Entry("PlayedOnTheBackend");
const KeptCommand& NewQuestDay = Entry("NewQuestDay");
const KeptCommand& QuestReplaced = Entry("QuestReplaced");
const KeptCommand& SessionStart = Entry("SessionStart");

std::span<const KeptCommand> All() { return Table; }

const KeptCommand* Find(std::string_view name) {
    const auto found = std::ranges::find(Table, name, &KeptCommand::name);
    return found == Table.end() ? nullptr : &*found;
}

}  // namespace KeptCommands

void FoldedDays::Add(const FoldedDays& later) {
    if (later.run != 0) {
        const bool isLaterWhole = later.wins == 0 || later.losses == 0;
        const bool isSameWay = (run > 0 && later.run > 0) || (run < 0 && later.run < 0);
        run = isLaterWhole && isSameWay ? run + later.run : later.run;
    }
    ratingPeak = std::max(ratingPeak, rating + later.ratingPeak);
    rating += later.rating;
    days += later.days;
    wins += later.wins;
    losses += later.losses;
    AddTo(takings, later.takings);
    AddTo(regions, later.regions);
    // Held within the earlier days' bounds, then moved by the later days' and held within theirs: the run's bounds
    // are the earlier ones moved and held so. Days that earlier versions folded without bounds leave none.
    for (const auto& [id, delta] : later.reputation) {
        const PointBounds* after = later.reputationBounds.Find(id);
        PointBounds* before = reputationBounds.Find(id);
        if (!reputation.ContainsKey(id)) {
            if (after) reputationBounds.Set(id, *after);
        } else if (before && after) {
            *before = {std::clamp(before->low + delta, after->low, after->high),
                       std::clamp(before->high + delta, after->low, after->high)};
        } else if (before) {
            reputationBounds.Remove(id);
        }
    }
    AddTo(reputation, later.reputation);
    AddTo(quests, later.quests);
    if (later.dailyQuests) dailyQuests = later.dailyQuests;
    claims.insert(claims.end(), later.claims.begin(), later.claims.end());
    if (later.dayTime) {
        matchesOfTheDay =
            (dayTime && IsOfTheSameDay(*dayTime, *later.dayTime) ? matchesOfTheDay : 0) + later.matchesOfTheDay;
        dayTime = later.dayTime;
    }
    if (later.tipsAt) tipsAt = later.tipsAt;
    for (const auto& [id, at] : later.collected) collected.Set(id, at);
    for (const auto& [id, use] : later.dailyItems) dailyItems.Set(id, use);
    if (later.isOverflowOnTake) isOverflowOnTake = later.isOverflowOnTake;
    if (later.isReminderShown || later.isFailCountReset) {
        isReminderShown = isReminderShown || later.isReminderShown;
        isFailCountReset = true;
        if (later.isReminderShown) games = 0;
        fails = 0;
    }
    games += later.games;
    fails += later.fails;
}

}  // namespace Qev::Jub::Meta::Protocol
