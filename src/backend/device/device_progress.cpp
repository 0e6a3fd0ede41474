#include "backend/device/device_progress.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <span>
#include <unordered_set>

#include "base/frame_loop.h"
#include "base/md5.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/folders.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"
#include "rules/registration.h"
#include "rules/saved_state_check.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using Qaz::Portable::GameState;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

// Past the logging macros, which the shipped game leaves out: what becomes of the player's changes must be found.
void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

std::string Describe(const DeviceChange& change) {
    return Base::Format("{0} {1} of {2}", change.command, change.record, change.time.ToString());
}

/// Whether the content lacks the record of the change, or an item that it exchanges: no reason of the rule's can be
/// weighed without it.
bool IsRecordGone(IPlayRules& rules, const DeviceChange& change) {
    const auto isGone = [&](const EntityRefId& id) { return !rules.reference().Find<EntityRef>(id); };
    return (!change.record.empty() && isGone(change.record)) ||
           std::ranges::any_of(change.items, [&](const auto& item) { return isGone(item.first); });
}

/// The plain reason that a change is refused, as a localization id.
std::string WhyRefused(const KeptCommand& command, IPlayRules& rules, const DeviceChange& change) {
    if (IsRecordGone(rules, change)) return "LID_DEVICE_WHY_GONE";
    if (command.whyRefused) {
        if (const std::optional<std::string_view> why = command.whyRefused(rules, change)) return std::string(*why);
    }
    return "LID_DEVICE_WHY_REFUSED";
}

/// Of the consumables whose stock the change noted (`DeviceChange::servedStocks`), what the backend's state holds
/// more, or less, than then.
ItemMap GivenSince(const GameState& served, const DeviceChange& change) {
    ItemMap given;
    for (const auto& [id, was] : change.servedStocks) {
        if (const int64_t added = served.consumables.GetValueOrDefault(id, 0) - was; added != 0) given.Set(id, added);
    }
    return given;
}

/// Moves the stocks by `given`, taken away (`sign` -1) or added back (1): added back, no stock falls below none.
void MoveStocks(GameState& state, const ItemMap& given, int sign) {
    for (const auto& [id, amount] : given) {
        const int64_t moved = state.consumables.GetValueOrDefault(id, 0) + sign * amount;
        state.consumables.Set(id, sign > 0 ? std::max<int64_t>(moved, 0) : moved);
    }
}

std::shared_ptr<GameState> CopyOf(JSON::IJSON& json, const GameState& state) {
    return json.Decode<std::shared_ptr<GameState>>(json.Encode(state));
}

/// The counts of the resources as the state stores them, consumables among them, when the recovery of those that
/// recover by themselves began, the use of the daily items, the wins in each region, and the progress of each daily
/// quest.
struct Counts {
    ItemMap resources;
    Base::Map<EntityRefId, Base::DateTime> recoveries;
    Base::Map<EntityRefId, Qaz::Portable::DailyItemState> dailyItems;
    Base::Map<EntityRefId, int> regions;
    Base::Map<EntityRefId, int64_t> quests;

    Counts(IPlayRules& rules) : dailyItems(rules.gameState().dailyItems), regions(rules.gameState().regions) {
        for (const auto& [id, resource] : rules.gameState().persistent) {
            const auto* record = rules.reference().Find<PersistentRef>(id);
            if (!record) continue;
            resources.Add(id, resource.count);
            if (record->interval >= 1) recoveries.Set(id, resource.startTime);
        }
        for (const auto& [id, count] : rules.gameState().consumables) resources.Add(id, count);
        for (const auto& slot : rules.gameState().quests.activeQuests) quests.Set(slot->questId, slot->questProgress);
    }

    /// Adds to `days` what has changed since, and the quests' progress where it still counts.
    void AddChanges(IPlayRules& rules, FoldedDays& days, bool isQuestsCounted) const {
        const Counts now(rules);
        for (const auto& [id, progress] : now.quests) {
            const auto* was = quests.Find(id);
            if (isQuestsCounted && was && progress != *was)
                days.quests.Set(id, days.quests.GetValueOrDefault(id, 0) + progress - *was);
        }
        for (const auto& [id, count] : now.resources) {
            if (const int64_t added = count - resources.GetValueOrDefault(id, 0); added != 0)
                days.takings.Set(id, days.takings.GetValueOrDefault(id, 0) + added);
        }
        for (const auto& [id, start] : now.recoveries) {
            if (const auto* was = recoveries.Find(id); !was || *was != start) days.collected.Set(id, start);
        }
        for (const auto& [id, use] : now.dailyItems) {
            const auto* was = dailyItems.Find(id);
            if (!was || was->lastConsumeTime != use.lastConsumeTime || was->consumedCount != use.consumedCount)
                days.dailyItems.Set(id, use);
        }
        for (const auto& [id, wins] : now.regions) {
            if (const int added = wins - regions.GetValueOrDefault(id, 0); added != 0)
                days.regions.Set(id, days.regions.GetValueOrDefault(id, 0) + added);
        }
    }
};

/// What the state holds of each resource and consumable, as it stores them.
ItemMap HeldIn(const GameState& state) {
    ItemMap held;
    for (const auto& [id, resource] : state.persistent) held[id] += resource.count;
    for (const auto& [id, count] : state.consumables) held[id] += count;
    return held;
}

/// The latest instant that the rules count from where the change plays: its own, or the day of the quests that folded
/// days lay.
Base::DateTime LatestInstantOf(const DeviceChange& change) {
    if (!change.days || !change.days->dailyQuests) return change.time;
    return std::max(change.time, change.days->dailyQuests->day);
}

/// The daily quests by slot.
std::vector<EntityRefId> QuestsOf(const Qaz::Portable::QuestsState& quests) {
    std::vector<EntityRefId> ids;
    for (const auto& slot : quests.activeQuests) ids.push_back(slot->questId);
    return ids;
}

/// The places of the daily quests that are claimed.
std::vector<int> ClaimedOf(const Qaz::Portable::QuestsState& quests) {
    std::vector<int> claimed;
    for (size_t slot = 0; slot < quests.activeQuests.size(); ++slot) {
        if (quests.activeQuests[slot]->isRewardClaimed) claimed.push_back(static_cast<int>(slot));
    }
    return claimed;
}

/// Of folded days that lay their quests: where the backend holds still, in the same slot and on their day, a quest that
/// they lay and that it held as they were folded, what it counted towards it since, and its claim, as of another
/// device's, stand over what they lay.
void KeepWhatTheBackendCountedSince(IPlayRules& rules, const FoldedQuests& laid,
                                    const Qaz::Portable::QuestsState& served) {
    if (served.lastQuestsResetTime != laid.day) return;
    for (const auto& then : laid.counted) {
        const auto isThen = [&](const auto& slot) {
            return slot->slotIndex == then->slotIndex && slot->questId == then->questId;
        };
        const auto now = std::ranges::find_if(served.activeQuests, isThen);
        const auto& quests = rules.gameState().quests.activeQuests;
        const auto held = std::ranges::find_if(quests, isThen);
        if (now == served.activeQuests.end() || held == quests.end()) continue;
        if (const int64_t since = (*now)->questProgress - then->questProgress; since > 0)
            rules.quests().AddQuestProgress(**held, since);
        if ((*now)->isRewardClaimed && !then->isRewardClaimed) (*held)->isRewardClaimed = true;
    }
}

/// Whether the backend holds the claim's quest in its slot, claimed or not.
bool IsHeldByTheBackend(const Qaz::Portable::QuestsState& served, const FoldedClaim& claim, bool isClaimed) {
    return std::ranges::any_of(served.activeQuests, [&](const auto& slot) {
        return slot->slotIndex == claim.slot && slot->questId == claim.quest && slot->isRewardClaimed == isClaimed;
    });
}

/// Whether the backend, on its quest day `servedDay`, may hold in a slot another quest of the same name than it held
/// there unclaimed on the day `since`: drawn again, the quest left the slot since and was drawn there once more. Its
/// reset draws only over a claimed quest, so that a quest held on unclaimed leaves its slot by a claim, which, as
/// another device's, stands for the player's, or by a replacement: unless a start saw it gone (`isSeenGone`) or the
/// replacement of the backend's day is spent, and not by the player's in another slot (`isReplacedElsewhere`), the
/// quest of that name that it holds claimed is the player's, however many of its days went by.
bool IsDrawnAgainSince(const Qaz::Portable::QuestsState& served, Base::DateTime servedDay, Base::DateTime since,
                       bool isSeenGone = false, bool isReplacedElsewhere = false) {
    if (servedDay.date() <= since.date()) return false;
    return isSeenGone || (served.isQuestReplaceUsed && !isReplacedElsewhere);
}

/// Whether the backend holds the quest of the claim claimed in the claim's slot.
bool IsClaimedInItsSlot(const Qaz::Portable::QuestsState& served, const DeviceChange& claim) {
    return std::ranges::any_of(served.activeQuests, [&](const auto& slot) {
        return slot->slotIndex == claim.amount && slot->questId.ToString() == claim.record && slot->isRewardClaimed;
    });
}

/// Of the claim at `index` among the changes, whether the game may have drawn its quest in its slot again where the
/// player saw it, on the backend's quest day (`servedDay`), on which another device claimed the backend's quest there:
/// a later claim of the slot, on an earlier day, let the game's resets draw over it, and the player played on that day.
/// A backend that took every command held the game's draw then, which that claim is of, paid beside the player's.
bool IsDrawnAgainWhereShown(const std::vector<DeviceChange>& changes, size_t index, Base::DateTime servedDay) {
    const DeviceChange& claim = changes[index];
    const auto isClaimedAgain = [&](const DeviceChange& later) {
        const KeptCommand* command = KeptCommands::Find(later.command);
        return command && command->isDailyQuestClaim && later.amount == claim.amount && later.questDay &&
               *later.questDay < servedDay;
    };
    const auto isOfTheDay = [&](const DeviceChange& change) { return change.questDay == servedDay; };
    return std::any_of(changes.begin() + static_cast<std::ptrdiff_t>(index) + 1, changes.end(), isClaimedAgain) &&
           std::ranges::any_of(changes, isOfTheDay);
}

/// Whether the backend's claimed quest of the claim's slot is the one that the claim is of, as it held it unclaimed at
/// `claim.day`: on a later day (`servedDay`), one of the same name that it claimed since may be another, drawn there
/// again, where a backend that had taken the claim would have drawn another in its place at its reset.
bool IsClaimedByTheBackend(const Qaz::Portable::QuestsState& served, Base::DateTime servedDay,
                           const FoldedClaim& claim) {
    return IsHeldByTheBackend(served, claim, true) && (!claim.day || !IsDrawnAgainSince(served, servedDay, *claim.day));
}

/// Of a claim of the backend's daily quest, notes how the backend serves its slot on its quest day (`servedDay`), and
/// gives whether it holds the quest claimed there as drawn again since a start last found it unclaimed there: a
/// backend that had taken the claim would have drawn another in its place at its reset, and the claim is another. Its
/// reset comes only on a day after the claim's own, as the replay weighs it: on that day, to which the game moved on
/// by itself, the backend held the quest on unclaimed, and its claim of it there, as another device's, is the player's,
/// which it would have refused. Taken so, it is noted as if seen unclaimed on that day (`seenUnclaimed`).
bool IsClaimedAsDrawnAgain(DeviceChange& claim, const Qaz::Portable::QuestsState& served, Base::DateTime servedDay,
                           std::optional<int64_t> replacedIn) {
    const auto held =
        std::ranges::find(served.activeQuests, claim.amount, [](const auto& slot) { return slot->slotIndex; });
    if (held == served.activeQuests.end()) return false;
    if ((*held)->questId.ToString() != claim.record) {
        if (!claim.seenGone) claim.seenGone = servedDay;
        return false;
    }
    if (!(*held)->isRewardClaimed) {
        if (claim.seenUnclaimed && !claim.seenGone) claim.seenUnclaimed = std::max(*claim.seenUnclaimed, servedDay);
        return false;
    }
    const std::optional<Base::DateTime>& day = claim.claimedDay ? claim.claimedDay : claim.questDay;
    // Once taken for the player's, the backend's claim of that draw stands for it: on a later day of the backend's,
    // where its reset drew over the quest, a quest of its name claimed there again is another device's of another
    // draw, and the replacement of that day may be of another slot.
    if (!claim.seenUnclaimed || claim.seenClaimed) return false;
    if (IsDrawnAgainSince(served, servedDay, std::max(*claim.seenUnclaimed, day.value_or(*claim.seenUnclaimed)),
                          claim.seenGone.has_value(), replacedIn && *replacedIn != claim.amount)) {
        // Drawn again, the claimed quest left the slot in between, as later starts weigh it whatever the backend's
        // day's replacement says then.
        if (!claim.seenGone) claim.seenGone = servedDay;
        return true;
    }
    // Taken for the player's, the backend's claim stays so at every later start of its day: no reset comes within it,
    // and no replacement draws over a claimed quest, so that one spent there later is another slot's.
    if (!claim.seenGone) claim.seenUnclaimed = std::max(*claim.seenUnclaimed, servedDay);
    return false;
}

/// The days with the claims that the backend may pay yet, of quests that it holds on unclaimed in their slots on its
/// quest day as it served it (`servedDay`), at which they are of its quest still: a claim of one that it holds claimed
/// since, as of another device, is taken out with what it gave, and one of a quest that it replaced, or claimed as
/// drawn there again, stands for good. The same days where nothing changes.
std::shared_ptr<FoldedDays> ClaimsAsTheBackendHoldsThem(const std::shared_ptr<FoldedDays>& days,
                                                        const Qaz::Portable::QuestsState& served,
                                                        Base::DateTime servedDay) {
    const auto isPayable = [&](const FoldedClaim& claim) { return IsHeldByTheBackend(served, claim, false); };
    if (std::ranges::all_of(days->claims,
                            [&](const FoldedClaim& claim) { return isPayable(claim) && claim.day == servedDay; }))
        return days;
    auto held = std::make_shared<FoldedDays>(*days);
    for (const FoldedClaim& claim : days->claims) {
        if (!IsClaimedByTheBackend(served, servedDay, claim)) continue;
        for (const auto& [id, amount] : claim.rewards)
            held->takings.Set(id, held->takings.GetValueOrDefault(id, 0) - amount);
    }
    std::erase_if(held->claims, [&](const FoldedClaim& claim) { return !isPayable(claim); });
    for (FoldedClaim& claim : held->claims) claim.day = servedDay;
    return held;
}

/// The daily quests as they stand, apart from the state, which changes its slots in place.
std::shared_ptr<FoldedQuests> FoldedQuestsOf(const Qaz::Portable::QuestsState& quests) {
    auto folded = std::make_shared<FoldedQuests>(
        FoldedQuests{.day = quests.lastQuestsResetTime, .isReplaceUsed = quests.isQuestReplaceUsed});
    for (const auto& slot : quests.activeQuests)
        folded->slots.push_back(std::make_shared<Qaz::Portable::QuestSlotState>(*slot));
    return folded;
}

}  // namespace

void RegisterDeviceProgressTypes() {
    Qaz::Portable::RegisterRulesTypes();
    constexpr auto ns = "Qev.Jub.Meta.Protocol";
    DESCRIBE_STRUCT(ns, PointBounds).FIELDS(low, high);
    DESCRIBE_STRUCT(ns, FoldedQuests).FIELDS(slots, day, isReplaceUsed, served, counted);
    DESCRIBE_STRUCT(ns, FoldedClaim).FIELDS(slot, quest, rewards, day);
    DESCRIBE_STRUCT(ns, FoldedDays)
        .FIELDS(days, wins, losses, run, takings, regions, rating, ratingPeak, reputation, reputationBounds, tipsAt,
                isReminderShown, isFailCountReset, games, fails, quests, collected, dailyItems, isOverflowOnTake,
                dayTime, matchesOfTheDay, begun, dailyQuests, claims);
    DESCRIBE_STRUCT(ns, DeviceChange)
        .FIELDS(command, time, begun, questDay, claimedDay, isOfTheGamesQuests, servedQuestDay, servedQuests,
                servedClaimed, servedDay, since, started, startedAgain, played, record, amount, replaced, items, match,
                result, servedStocks, days, refusedSince, refusedSinceServed, refusals, seenUnclaimed, seenGone,
                seenClaimed, seenReplaced);
    DESCRIBE_STRUCT(ns, DeviceProgressFile).FIELDS(changes);
    RegisterKeptNoticeTypes();
}

DeviceProgress::DeviceProgress(std::shared_ptr<JSON::IJSON> json, std::shared_ptr<JSON::IJSON> keptLines,
                               PlayRulesFactory playRulesFactory)
    : _json(std::move(json)),
      _keptLines(std::move(keptLines)),
      _playRulesFactory(std::move(playRulesFactory)),
      _notices(_json) {
    RegisterDeviceProgressTypes();
}

fs::path DeviceProgress::FilePath() const {
    // The id comes from the backend: as a name of a file it could lead anywhere.
    return Engine::Folders::persistentData() / (std::string(FileKey) + "_" + Base::Md5Hex(_playerId));
}

void DeviceProgress::Served(const GameState& state) { _raw = CopyOf(*_json, state); }

void DeviceProgress::ReplayOver(const std::string& playerId, std::shared_ptr<GameState> state,
                                std::shared_ptr<const IReference> reference, Base::DateTime now) {
    _playerId = playerId;
    _started = now;
    _state = std::move(state);
    _reference = std::move(reference);
    if (!_raw) _raw = CopyOf(*_json, *_state);
    _notices.BeginStart(playerId);
    _file = std::make_unique<KeptFile>(_keptLines, _notices, FilePath());
    _purchases = std::make_unique<RememberedPurchases>(_json, _notices, FilePath());
    bool isChanged = false;
    _session = {};
    _wasOverflowOnTake = false;
    _changes = _file->Read(isChanged);
    // A clock set back may begin the session at the instant at which earlier ones began, which are other sessions.
    _startedAgain = 0;
    for (const DeviceChange& change : _changes) {
        if (change.started == now) _startedAgain = std::max(_startedAgain, change.startedAgain + 1);
    }
    // The rules count from the state's times at their making, as a day from the last quest reset, and a clock far
    // ahead may have written one at the end of the calendar, which leaves them no day to count. What lies after every
    // instant that the changes are played at, and after now, is brought back to the last of them first, as the game
    // brings it back to now once they are played; the rest the changes are played over as the backend wrote it. A
    // change stamped further ahead than any rule counts was not made by a clock that the game played by.
    Base::DateTime latest = now;
    for (const DeviceChange& change : _changes) {
        if (change.time - now <= Qaz::Portable::SavedStateCheck::Reach) latest = std::max(latest, change.time);
    }
    for (const std::string& note : Qaz::Portable::SavedStateCheck::BringTimesBack(*_state, latest))
        Warn("The game state of the session was written by a clock ahead of the server's: " + note);
    _served = CopyOf(*_json, *_state);
    _allowed.Clear();
    _keptLow.Clear();
    _days = std::make_unique<KeptQuestDays>(_changes, _state, _raw, _reference, _playRulesFactory);
    _servedDay = _raw->quests.lastQuestsResetTime;
    std::vector<DeviceChange> keptAgain = _days->GoOnFromTheKeptQuestDay(_file->isLossTold());
    isChanged = isChanged || !keptAgain.empty();
    std::ranges::move(keptAgain, std::back_inserter(_changes));
    // A state without quests has them handed out by the first rules made over it: as of the backend's quest day, the
    // same at each start of that day, and not as of the oldest change, whose day would then pass for the state's, nor
    // as of a now behind it, by a clock that is behind at this start. What they stamp after now is brought back.
    if (_state->quests.activeQuests.empty()) _playRulesFactory(_state, _raw->quests.lastQuestsResetTime, _reference);
    std::vector<DeviceChange> kept, purchases;
    std::vector<std::optional<FoldedDays>> folding;
    for (DeviceChange& change : _changes) {
        const KeptCommand& command = Base::Deref(KeptCommands::Find(change.command));
        if (command.isPurchase) {
            purchases.push_back(std::move(change));
            continue;
        }
        // Else it would stay for good where the backend takes all that the player does, and nothing is folded. The
        // first replacement in a slot that the state was put back to the quest before it plays, or the slot would hold
        // that quest.
        if (command.isOverEarlier && kept.empty() &&
            !_days->IsPutBackBy(static_cast<size_t>(&change - _changes.data()))) {
            isChanged = true;
            continue;
        }
        const std::string before = _json->Encode(change);
        std::optional<FoldedDays> folded;
        const bool isKept = Replay(change, now, folded);
        NoteKeptLow();
        if (isKept) {
            isChanged = isChanged || _json->Encode(change) != before;
            kept.push_back(std::move(change));
            folding.push_back(std::move(folded));
        } else {
            isChanged = true;
        }
    }
    _changes = std::move(kept);
    // Where no kept change came to the backend's own day, the start hands it out, here and not by its rules over what
    // the backend did on it, and is kept, so that later starts draw the same at its instant.
    _days->HandOutTheOwnDay(now);
    // The changes that the quests went back to the kept day for are all dropped, as the backend has them since: the
    // quests stand as it serves them, or the start's rules would hand out its day again over what it did on it, a
    // quest claimed or the replacement spent.
    if (_changes.empty() && _raw->quests.lastQuestsResetTime != _servedDay) {
        _raw->quests.lastQuestsResetTime = _servedDay;
        _state->quests = CopyOf(*_json, *_served)->quests;
    }
    bool isRememberedAnew = false;
    std::vector<Qaz::Portable::PaymentData> remembered = _purchases->Read(isRememberedAnew);
    if (_ofAnotherGame > 0) {
        // All that the player did in the game before: one notice tells of it.
        Warn(Base::Format("The server's state was begun anew since {0} of the changes that the device kept",
                          _ofAnotherGame));
        _notices.Tell(
            {.kind = DeviceNotice::Kind::Dropped, .lidWhy = "LID_DEVICE_WHY_NEW_GAME", .count = _ofAnotherGame});
        _ofAnotherGame = 0;
    }
    // What was lost is told before the files that no longer hold it are written.
    _notices.Store(_file->ReadDigest());
    RememberPurchases(now, purchases, std::move(remembered), isRememberedAnew);
    isChanged = isChanged || !purchases.empty();
    // The backend's state is weighed at its now, as the meta game's is once all are played.
    const std::vector<std::string> servedAhead = Qaz::Portable::SavedStateCheck::BringTimesBack(*_served, now);
    // But its rules hand out a new day by the quest day that it holds, as its own clock wrote it: brought back, a
    // command after midnight would be judged over a new day's quests and replacement, which a backend whose clock wrote
    // its day ahead hands out only once that day has passed. No rule counts a day from one further ahead than that.
    if (_servedDay - now <= Qaz::Portable::SavedStateCheck::Reach) _served->quests.lastQuestsResetTime = _servedDay;
    const bool isSetAside = isChanged;
    isChanged = Fold(folding) || isChanged;
    if (isChanged) {
        try {
            _file->WriteAgain(_changes);
            if (isSetAside) _file->PruneAsides();
        } catch (const Base::Exception& failure) {
            // What is dropped now is dropped again at the next start.
            Warn("The changes that the device keeps cannot be written again: " + failure.message());
        }
    }
    const bool isDayHandedOut = _days->isDayHandedOut();
    _days.reset();
    KeepTheStart(now, servedAhead, isDayHandedOut);
}

void DeviceProgress::KeepTheStart(Base::DateTime now, const std::vector<std::string>& servedAhead,
                                  bool isDayHandedOut) {
    // The meta game brings the times back to now once the changes are played, also where this session keeps nothing:
    // what the changes stamped by a clock ahead is brought back so at every later start, before what came after.
    // What the backend's own clock wrote ahead, the first kept change of a session brings back at later starts, to
    // that session's start; where none began by now, as those of a session by a server's clock that ran ahead, each
    // later start would bring it back to its own now, and a timer that runs from it, as the tips', would begin anew at
    // every start.
    const bool isBroughtBackByAChange = std::ranges::any_of(
        _changes, [&](const DeviceChange& change) { return change.started.value_or(change.time) <= now; });
    const bool isServedAhead =
        !isBroughtBackByAChange && !Qaz::Portable::SavedStateCheck::BringTimesBack(*CopyOf(*_json, *_raw), now).empty();
    if (_changes.empty() && !isServedAhead) return;
    const std::shared_ptr<GameState> started = CopyOf(*_json, *_state);
    const bool isBroughtBack =
        isServedAhead || Qaz::Portable::SavedStateCheck::BringTimesBack(*started, now) != servedAhead;
    // Its rules hand out a new day's quests in place of those that the changes claimed, drawn at now: a later start
    // would draw others at its own now, or none by a clock behind.
    _playRulesFactory(started, now, _reference);
    if (!isBroughtBack && !isDayHandedOut && QuestsOf(started->quests) == QuestsOf(_state->quests)) return;
    try {
        Keep(KeptCommands::SessionStart, {.time = now, .started = now});
    } catch (const Base::Exception& failure) {
        Warn(
            "The start, whose now brings back what the kept changes stamped or hands out new quests, cannot be kept: " +
            failure.message());
    }
}

void DeviceProgress::RememberPurchases(Base::DateTime now, const std::vector<DeviceChange>& kept,
                                       std::vector<Qaz::Portable::PaymentData> remembered, bool isRewritten) {
    const size_t read = remembered.size();
    for (const DeviceChange& change : kept)
        remembered.push_back({.paymentDate = change.time, .transactionId = change.record});
    // Those that the backend's state names need no memory of the device's.
    std::unordered_set<std::string> named;
    for (const auto& payment : _raw->payments.value_or(std::vector<Qaz::Portable::PaymentData>()))
        named.insert(payment.transactionId);
    std::erase_if(remembered, [&](const auto& purchase) { return named.contains(purchase.transactionId); });
    RememberedPurchases::ForgetTheOldest(remembered);
    // The rules count the day at their making: they are made only for what they make, over a copy, so that a new
    // day's quests that they hand out are the start's to keep or not (`KeepTheStart`).
    if (!remembered.empty()) {
        const std::shared_ptr<GameState> given = CopyOf(*_json, *_state);
        _playRulesFactory(given, now, _reference)->iap().RememberGiven(remembered);
        _state->payments = std::move(given->payments);
    }
    try {
        if (!kept.empty() || remembered.size() != read || isRewritten) _purchases->KeepOnly(remembered);
        if (isRewritten) {
            for (const auto& purchase : remembered) named.insert(purchase.transactionId);
            _purchases->PruneAsides([&](const std::string& transaction) { return named.contains(transaction); });
        }
    } catch (const Base::Exception& failure) {
        Warn("The purchases that the device remembers cannot be written: " + failure.message());
        // Those that earlier versions kept stay among the changes.
        _changes.insert(_changes.end(), kept.begin(), kept.end());
    }
}

void DeviceProgress::RememberPurchase(const std::string& transaction, Base::DateTime at) {
    if (!_purchases) throw Base::InvalidOperationException("No session has been started");
    _purchases->Remember(transaction, at);
}

bool DeviceProgress::Replay(DeviceChange& change, Base::DateTime now, std::optional<FoldedDays>& folded) {
    GameState& state = *_state;
    const KeptCommand& command = Base::Deref(KeptCommands::Find(change.command));
    if (_days->IsOfAnotherGame(change)) {
        // What the player did of it is told, and not what the device noted beside it.
        if (!command.isNote) ++_ofAnotherGame;
        return false;
    }
    // Counting from further ahead than any rule counts, it was not made by a clock that the game played by, and rules
    // made at its instant, or over the quests that it lays, would leave the state at a day that no later rule can count
    // from: it is refused before any are.
    if (const Base::DateTime latest = LatestInstantOf(change); latest - now > Qaz::Portable::SavedStateCheck::Reach) {
        const std::shared_ptr<IPlayRules> rules = _playRulesFactory(CopyOf(*_json, *_state), now, _reference);
        return Wait(command, change, *rules,
                    Qaz::Portable::UnreachableTimeException(
                        Base::Format("The change counts from {0:o}, further ahead than any rule counts", latest)),
                    now);
    }
    // Its rule counts at its own instant, over the backend's times as it wrote them, and what it stamps after the
    // backend's now is brought back once all are played.
    const Base::DateTime at = std::min(change.time, now);
    // The meta game made its rules at each session's start, which handed out that day's quests then: the rules of
    // the change's instant would hand out others. Folded days begin where the first of them did.
    // Those of a session that found the backend holding no quests the backend never made: what it did on its own day
    // stands over the day that they hand out.
    const std::optional<KeptQuestDays::Noted>& notedFirst = _days->Note(change);
    const bool isOverNoQuests = notedFirst && notedFirst->session == change.session() && notedFirst->quests.empty() &&
                                !_raw->quests.activeQuests.empty();
    if (change.started && change.session() != _session) {
        _days->LayTheClaimsFound(change);
        for (const std::optional<Base::DateTime>& begun :
             {change.days ? change.days->begun : std::nullopt, change.started}) {
            if (begun && *begun <= change.time) _days->RulesOverTheState(*begun, isOverNoQuests);
        }
        _days->ClaimAfterTheStart(change);
    }
    // A change of an earlier quest day counted towards that day's quests, which the server has replaced since; one of a
    // session that found the backend holding none, towards those that the game handed out, which the backend never
    // holds once it hands out its own, whatever the days and the names say. A day that a clock behind brought back
    // before the backend's, while the backend's stayed as the session noted it, names the backend's quests. A change
    // that its session made after midnight is weighed by the day that it moves to, as every later start weighs it. Of a
    // later day of the backend's, a slot that holds the quest that the session found there holds it still: the reset
    // replaces only the quests that the backend saw claimed, and the change counted towards it. So does a slot whose
    // quest a replacement that the backend took after the change drew, which the changes after it keep.
    const std::optional<KeptQuestDays::Noted>& noted = _days->Note(change);
    const Base::DateTime servedDay = _raw->quests.lastQuestsResetTime;
    const bool isNoted = noted && noted->session == change.session();
    const bool isServedAsNoted = isNoted && noted->day >= servedDay;
    const bool isOfOtherQuests = isNoted && noted->quests.empty() && !_raw->quests.activeQuests.empty();
    const bool isBeforeTheStatesDay = at < state.quests.lastQuestsResetTime;
    // The changes play in place, in order.
    const auto index = static_cast<size_t>(&change - _changes.data());
    _days->LayWhereFound(index, change);
    // By slot, the progress that the change leaves as it was, where it does not count.
    std::vector<std::optional<int64_t>> dailyProgress;
    for (const auto& slot : state.quests.activeQuests) dailyProgress.push_back(slot->questProgress);
    // Of which quest: one that the change's rules draw in a slot begins anew.
    const std::vector<EntityRefId> counted = QuestsOf(state.quests);
    // As the change found them, after its rules.
    std::vector<EntityRefId> found;
    std::vector<bool> wasClaimed;
    // Of folded days, whether they lay the quests of their day over the state's, which are of that day or an earlier
    // one.
    bool isLaid = false;
    const Base::DateTime questDay = state.quests.lastQuestsResetTime;
    const std::shared_ptr<IPlayRules> rules = _days->RulesOverTheState(change.time);
    // Of the sessions that found the backend holding none, only the last saw its rules hand out their own, and only
    // where they are of its day: the quests that the game handed out in those before, or on an earlier day, are of
    // earlier days, whatever days the clocks wrote for them and the replay brings the state's back to. Such a change
    // made after midnight stays of the day of the quests that it counted towards, which the backend never held.
    change.isBeforeTheBackendsQuests = isOfOtherQuests && _days->IsBeforeTheBackendsQuests(change);
    if (!change.isBeforeTheBackendsQuests) _days->GoOnFromMidnight(change, questDay);
    const bool isOfEarlierQuests =
        change.questDay ? isOfOtherQuests || (*change.questDay < servedDay && !isServedAsNoted) : isBeforeTheStatesDay;
    const auto& servedSlots = _raw->quests.activeQuests;
    change.isOfAQuestReplacedSince = _days->IsClaimOfAQuestReplacedSince(index);
    change.isSettledOnTheBackend = _days->IsClaimSettledOnTheBackend(index);
    change.isClaimedOnTheBackend = false;
    if (command.isDailyQuestClaim && !change.isOfTheGamesQuests) {
        if (IsClaimedAsDrawnAgain(change, _raw->quests, _days->servedDay(), _days->replacedOnTheBackendsDay()))
            change.isOfAQuestReplacedSince = true;
        else
            change.isClaimedOnTheBackend = change.seenUnclaimed && IsClaimedInItsSlot(_raw->quests, change) &&
                                           !IsDrawnAgainWhereShown(_changes, index, _days->servedDay());
        if (change.isClaimedOnTheBackend && !change.seenClaimed) change.seenClaimed = _days->servedDay();
        if (_days->IsClaimOfAQuestReplacedAfter(index) && !change.seenReplaced)
            change.seenReplaced = _days->servedDay();
    }
    for (size_t slot = 0; slot < dailyProgress.size(); ++slot) {
        const bool isNotedHere =
            isNoted && !isOfOtherQuests && slot < noted->quests.size() && slot < servedSlots.size();
        const bool isHeldStill =
            isNotedHere && (servedSlots[slot]->questId == noted->quests[slot] || _days->IsReplacedAfter(index, slot) ||
                            _days->IsLaidAfterTheDay(servedSlots[slot]->slotIndex));
        // Of the backend's own day too, a slot that holds another quest than the session found there, which no
        // replacement kept after the change drew: the backend replaced that one since, and the change counted towards
        // it, as at every later day.
        if (isNotedHere && !isHeldStill) continue;
        if (!isOfEarlierQuests || (change.questDay && isHeldStill)) dailyProgress[slot].reset();
    }
    const std::vector<size_t> asServed = _days->ReplacedUnderTheDays(change, index);
    rules->lives().SetWasOverflowOnTake(_wasOverflowOnTake);
    try {
        if (command.isThere(*rules, *_raw, change)) {
            Warn("The server's state has the change that the device kept already: " + Describe(change));
            // It came there by another command than the device's, which never sent it: the time played up to it is
            // the device's still, counted here and kept as a note that folds with the days about it. The note of a
            // daily quest's claim that the backend has not settled names the claimed quest, its slot and day, kept
            // where no time was played too: later starts still know that the player claimed that draw there, which
            // the rules of the days after it draw over: the note lays it claimed in its slot, as the backend holds it,
            // at this start as at every later one.
            const bool isClaimNoted = command.isDailyQuestClaim && !change.isSettledOnTheBackend;
            if (change.played == 0 && !isClaimNoted) return false;
            state.totalTimeInGame += change.played;
            DeviceChange note{.command = std::string(KeptCommands::PlayedOnTheBackend.name), .time = change.time};
            note.begun = change.begun;
            note.questDay = change.questDay;
            note.servedQuestDay = change.servedQuestDay;
            note.servedQuests = std::move(change.servedQuests);
            note.servedClaimed = std::move(change.servedClaimed);
            note.servedDay = change.servedDay;
            note.started = change.started;
            note.startedAgain = change.startedAgain;
            note.played = change.played;
            if (isClaimNoted) {
                note.record = change.record;
                note.amount = change.amount;
                note.claimedDay = change.claimedDay;
                note.seenUnclaimed = change.seenUnclaimed;
                note.seenClaimed = change.seenClaimed;
                KeptCommands::PlayedOnTheBackend.apply(*rules, note);
            }
            change = std::move(note);
            folded = FoldedDays{};
            return true;
        }
        // What it moves of the timers, as they are brought back for it, a fold keeps.
        const Counts before(*rules);
        // The meta game played it over a state whose times its start had brought back to that start's now: what a
        // clock ahead stamped later is brought back so before the first change of each session plays again, and the
        // later ones see what the earlier ones stamped. A change that the server has already leaves the server's own
        // times alone. Of a change kept without its start, the start is not known, and its own instant stands for it.
        // Folded days were played from the start of the first of their sessions, which brought the times back to it:
        // brought back to the start of the last, a quest day that a clock ahead wrote before them would pass for one
        // after the day of the quests that they left, which would then not stand.
        std::optional<Base::DateTime> start = change.started;
        if (change.days && change.days->begun && start && *change.days->begun < *start) start = change.days->begun;
        if (!change.started || change.session() != _session)
            Qaz::Portable::SavedStateCheck::BringTimesBack(state, start.value_or(change.time));
        _session = change.session();
        // Another device's claim on the backend of a quest that folded days claimed stands for theirs.
        if (change.days) change.days = ClaimsAsTheBackendHoldsThem(change.days, _raw->quests, _days->servedDay());
        // What it adds to the quests that still count is folded with it; those of earlier days are made again. A fold
        // keeps the claims of the backend's own quests that it holds on unclaimed, which it may pay yet.
        if (command.fold) folded = command.fold(*rules, change);
        // A claim that the start read so stays whole: later starts read it again by its line (`seenReplaced`).
        if (folded && _days->IsClaimOfAQuestReplacedAfter(index)) folded.reset();
        if (folded) {
            const bool isOfTheBackendsDay = change.days || (isNoted && change.questDay == noted->day);
            std::erase_if(folded->claims, [&](const FoldedClaim& claim) {
                return !isOfTheBackendsDay || !IsHeldByTheBackend(_raw->quests, claim, false);
            });
            for (FoldedClaim& claim : folded->claims) claim.day = _days->servedDay();
        }
        // What the backend has given of the consumables since the change was kept came after it.
        const ItemMap givenSince = GivenSince(*_raw, change);
        MoveStocks(state, givenSince, -1);
        found = QuestsOf(state.quests);
        for (const auto& slot : state.quests.activeQuests) wasClaimed.push_back(slot->isRewardClaimed);
        isLaid = change.days && !change.isBeforeTheBackendsQuests &&
                 change.days->IsOverQuestsOf(state.quests.lastQuestsResetTime);
        try {
            if (_days->IsLaidInItsSlot(change, index)) command.apply(*rules, change);
            // A quest that the content no longer has stays out of what follows, as the start mended it out of the
            // state that the backend served.
            const auto isKnown = [&](const Qaz::Portable::QuestSlotState& slot) {
                return rules->reference().Find<DailyQuestRef>(slot.questId.ToString()) != nullptr;
            };
            // Where one that the changes know nothing of replaced the quest that the days found, as another device's,
            // the quest that it drew stands, as the backend holds it.
            for (const size_t slot : asServed) {
                if (isLaid && slot < state.quests.activeQuests.size() && isKnown(*servedSlots[slot]))
                    *state.quests.activeQuests[slot] = *servedSlots[slot];
            }
            if (isLaid) KeepWhatTheBackendCountedSince(*rules, *change.days->dailyQuests, _raw->quests);
            // Where their day is the backend's own, a replacement that it spent on it, as another device's, stays
            // spent: the backend would refuse another.
            if (isLaid && _days->IsReplaceUsedOnTheBackendsDay(change.days->dailyQuests->day))
                state.quests.isQuestReplaceUsed = true;
            // A replacement draws its quest anew, with nothing made of it: what the backend counted towards it since,
            // as of another device's days, and a claim of it that the backend took, stand.
            if (const Qaz::Portable::QuestSlotState* drawn = _days->DrawnInItsSlot(change, index);
                drawn && isKnown(*drawn) && !_days->LaysAfterItsDay(change, *drawn)) {
                const Qaz::Portable::QuestSlotState laid = _days->AsDrawn(index, *drawn);
                for (const auto& slot : state.quests.activeQuests) {
                    if (slot->slotIndex == drawn->slotIndex) *slot = laid;
                }
            }
        } catch (const Base::Exception&) {
            MoveStocks(state, givenSince, 1);
            throw;
        }
        MoveStocks(state, givenSince, 1);
        // A fold adds its own.
        if (folded && !change.days) {
            before.AddChanges(*rules, *folded, !isOfEarlierQuests);
            if (rules->lives().wasOverflowOnTake() != _wasOverflowOnTake)
                folded->isOverflowOnTake = rules->lives().wasOverflowOnTake();
        }
        _wasOverflowOnTake = rules->lives().wasOverflowOnTake();
    } catch (const Base::Exception& refusal) {
        // What the state refused it did not add.
        folded.reset();
        return Wait(command, change, *rules, refusal, now);
    }
    // Of the quests that it left in their slots: one that it drew anew in a slot begins anew, and one that it claimed
    // is as it claimed it. Folded days that lay the quests of their day keep the progress that they lay, which is what
    // counted of their days when they were folded, with what the backend counted since; over a later day's quests they
    // add none.
    for (size_t slot = 0; slot < dailyProgress.size() && slot < state.quests.activeQuests.size(); ++slot) {
        const auto& left = *state.quests.activeQuests[slot];
        if (dailyProgress[slot] &&
            (change.days ? !isLaid
                         : (found.at(slot) == left.questId && wasClaimed.at(slot) == left.isRewardClaimed &&
                            counted.at(slot) == left.questId)))
            state.quests.activeQuests[slot]->questProgress = *dailyProgress[slot];
    }
    if (folded) {
        folded->dailyQuests = FoldedQuestsOf(state.quests);
        // As the session of the change found the backend's quests, the last of them once folded.
        if (change.days && change.days->dailyQuests)
            folded->dailyQuests->served = change.days->dailyQuests->served;
        else if (isNoted)
            folded->dailyQuests->served = noted->quests;
        if (_raw->quests.lastQuestsResetTime == state.quests.lastQuestsResetTime)
            folded->dailyQuests->counted = FoldedQuestsOf(_raw->quests)->slots;
    }
    state.totalTimeInGame += change.played;
    if (change.refusedSince || change.refusedSinceServed) {
        change.refusedSince.reset();
        change.refusedSinceServed.reset();
        change.refusals = 0;
    }
    return true;
}

bool DeviceProgress::Wait(const KeptCommand& command, DeviceChange& change, IPlayRules& rules,
                          const Base::Exception& refusal, Base::DateTime now) {
    const Base::DateTime today = Base::UtcNow();
    if (!change.refusedSince) change.refusedSince = today;
    // A change that an earlier version kept waiting has waited from now by this clock.
    if (!change.refusedSinceServed) change.refusedSinceServed = now;
    ++change.refusals;
    const Base::TimeSpan waiting = Base::TimeSpan::FromDays(WaitingDays);
    // Each start reads two clocks, of which either may be wrong: the wait is counted from the later of the two at the
    // first refusal to the earlier of the two now. Neither a clock behind then nor one ahead now lengthens it, so no
    // clock wrong at one start, nor two each wrong at a start of their own, drops the change early; a clock that is
    // always wrong only delays it.
    const Base::TimeSpan waited = std::min(today, now) - std::max(*change.refusedSince, *change.refusedSinceServed);
    const bool isForGood = waited > waiting;
    Warn(
        Base::Format("The server's state does not allow the change that the device kept, {0}, which {1} after {2} "
                     "starts that refused it: {3}",
                     Describe(change), isForGood ? "is dropped" : "waits", change.refusals, refusal.message()));
    _notices.Tell({.kind = isForGood ? DeviceNotice::Kind::Dropped : DeviceNotice::Kind::Waiting,
                   .command = change.command,
                   .lidWhy = WhyRefused(command, rules, change)});
    return !isForGood;
}

bool DeviceProgress::Fold(const std::vector<std::optional<FoldedDays>>& folding) {
    // The newest days stay whole, and with them all that came after the first of them.
    size_t horizon = 0;
    for (size_t index = _changes.size(), whole = 0; index-- > 0;) {
        if (Base::Deref(KeptCommands::Find(_changes[index].command)).isDay && ++whole == WholeDays) {
            horizon = index;
            break;
        }
    }
    // Only a run of them is folded, as what they add may depend on the order of what came between.
    bool isChanged = false;
    std::vector<DeviceChange> kept;
    for (size_t index = 0; index < _changes.size();) {
        size_t end = index;
        FoldedDays days;
        int64_t played = 0;
        for (; end < horizon && folding[end]; ++end) {
            days.Add(*folding[end]);
            played += _changes[end].played;
        }
        if (end - index < 2) {
            kept.push_back(std::move(_changes[index++]));
            continue;
        }
        // The quests of a new day were handed out at the start of its first session: a run that goes on from a day
        // kept before it begins there.
        size_t first = index;
        const std::optional<Base::DateTime> questDay = kept.empty() ? std::nullopt : kept.back().questDay;
        while (questDay && first < end && _changes[first].questDay == questDay) ++first;
        if (first == end) first = index;
        days.begun = folding[first]->begun ? folding[first]->begun : _changes[first].started;
        // The backend's quests that the first of them to note them was kept over, which the state goes on from.
        const auto run = std::span(_changes).subspan(index, end - index);
        const auto noted =
            std::ranges::find_if(run, [](const DeviceChange& change) { return change.servedQuestDay.has_value(); });
        if (noted != run.end() && noted != run.end() - 1) {
            // The changes of the last of their sessions that stay whole after them count by the quests that their
            // session found, as they did before the fold: its first change, among them, noted them.
            const DeviceChange& last = run.back();
            const DeviceChange& lastNoted = *std::ranges::find_if(
                run.rbegin(), run.rend(), [](const DeviceChange& change) { return change.servedQuestDay.has_value(); });
            if (lastNoted.session() == last.session() && end < _changes.size() &&
                _changes[end].session() == last.session() && !_changes[end].servedQuestDay) {
                _changes[end].servedQuestDay = lastNoted.servedQuestDay;
                _changes[end].servedQuests = lastNoted.servedQuests;
                _changes[end].servedClaimed = lastNoted.servedClaimed;
                _changes[end].servedDay = lastNoted.servedDay;
            }
            run.back().servedQuestDay = noted->servedQuestDay;
            run.back().servedQuests = noted->servedQuests;
            run.back().servedClaimed = noted->servedClaimed;
            run.back().servedDay = noted->servedDay;
        }
        DeviceChange fold = std::move(_changes[end - 1]);
        fold.command = KeptCommands::FoldedDays.name;
        fold.record.clear();
        fold.amount = 0;
        fold.replaced.clear();
        fold.since.reset();
        fold.match.reset();
        fold.result.reset();
        fold.servedStocks.Clear();
        fold.days = std::make_shared<FoldedDays>(std::move(days));
        fold.played = played;
        kept.push_back(std::move(fold));
        isChanged = true;
        index = end;
    }
    _changes = std::move(kept);
    return isChanged;
}

/// What the change adds to the resources, consumables and regions of the state, and takes from them.
std::optional<FoldedDays> DeviceProgress::Gives(const std::shared_ptr<GameState>& state, Base::DateTime now,
                                                const std::function<void(IPlayRules&)>& change) const {
    const std::shared_ptr<IPlayRules> rules = _playRulesFactory(state, now, _reference);
    const Counts before(*rules);
    try {
        change(*rules);
    } catch (const Base::Exception&) {
        return std::nullopt;
    }
    FoldedDays given;
    before.AddChanges(*rules, given, false);
    return given;
}

void DeviceProgress::NoteKeptLow(const ItemMap& making) {
    // The commands that the backend takes move both states alike: what differs the kept changes made.
    ItemMap device = HeldIn(*_state);
    for (const auto& [id, moved] : making) device[id] += moved;
    const ItemMap backend = HeldIn(*_served);
    const auto note = [&](const EntityRefId& id, int64_t moved) {
        if (moved < _keptLow.GetValueOrDefault(id, 0)) _keptLow.Set(id, moved);
    };
    for (const auto& [id, count] : device) note(id, count - backend.GetValueOrDefault(id, 0));
    for (const auto& [id, count] : backend) {
        if (!device.ContainsKey(id)) note(id, -count);
    }
}

bool DeviceProgress::BackendAllows(Base::DateTime now, const std::function<void(IPlayRules&)>& change) {
    if (!_served) throw Base::InvalidOperationException("No session has been started");
    auto tried = CopyOf(*_json, *_served);
    const std::optional<FoldedDays> given = Gives(tried, now, change);
    const std::optional<FoldedDays> seen = _state ? Gives(CopyOf(*_json, *_state), now, change) : std::nullopt;
    const auto isTaken = [&] {
        if (!given) return false;
        // What only the device has may change what it gives, as a chest's cookie that comes as coins to a player who
        // holds the most: the backend would give otherwise than the player sees.
        if (seen && (seen->takings != given->takings || seen->regions != given->regions)) return false;
        // The kept changes play again over the backend's state at every later start, after what it takes now: it must
        // leave them as much as they take of it on their way, or an older change would wait for what a later one
        // spent.
        const ItemMap held = HeldIn(*tried);
        return std::ranges::none_of(given->takings, [&](const auto& taken) {
            return taken.second < 0 &&
                   held.GetValueOrDefault(taken.first, 0) + _keptLow.GetValueOrDefault(taken.first, 0) < 0;
        });
    };
    if (!isTaken()) {
        // The device keeps it, and the meta game makes it once this returns: what it takes the kept changes take.
        if (seen) NoteKeptLow(seen->takings);
        return false;
    }
    AllowedChanges::Allowed& allowed = _allowed.Allow(_served, _raw->quests.lastQuestsResetTime);
    if (KeepTheNewQuestDay(now)) allowed.newQuestDay = _changes.size() - 1;
    // The backend has handed out new quests, which the changes kept from now on count towards.
    _raw->quests.lastQuestsResetTime = tried->quests.lastQuestsResetTime;
    _served = std::move(tried);
    return true;
}

bool DeviceProgress::KeepTheNewQuestDay(Base::DateTime now) {
    // A backend that took every command would hand out the quests where the backend's rules do, drawn at that instant:
    // the meta game's rules, which live from the session's start, hand them out only at its next start, drawn then.
    const auto& quests = Base::Deref(_state).quests;
    const bool isClaimed =
        std::ranges::any_of(quests.activeQuests, [](const auto& slot) { return slot->isRewardClaimed; });
    if (!isClaimed || now.date() <= quests.lastQuestsResetTime.date()) return false;
    // A change kept since midnight hands them out at its own instant, as the backend's rules did at its command.
    const DeviceChange::Session session{_started, _startedAgain};
    for (auto change = _changes.rbegin(); change != _changes.rend() && change->session() == session; ++change) {
        if (change->time.date() > quests.lastQuestsResetTime.date()) return false;
    }
    try {
        Keep(KeptCommands::NewQuestDay, {.time = now, .started = _started});
        return true;
    } catch (const Base::Exception& failure) {
        Warn("The instant at which the backend handed out the new day's quests cannot be kept: " + failure.message());
        return false;
    }
}

void DeviceProgress::KeepTheReplacedQuest(Base::DateTime now, int slot) {
    // With nothing kept before it, the backend's own state shows it at the next start.
    AllowedChanges::Allowed* const last = _allowed.Last();
    if (!last || _changes.empty()) return;
    const auto in = [slot](const GameState& state) -> const Qaz::Portable::QuestSlotState* {
        const auto& quests = state.quests.activeQuests;
        const auto found = std::ranges::find(quests, slot, [](const auto& held) { return held->slotIndex; });
        return found == quests.end() ? nullptr : found->get();
    };
    const auto* drawn = in(*_served);
    const auto* replaced = in(Base::Deref(last->before));
    // Only where the backend holds the quests that the player sees: else the game drew its own over claims that the
    // backend never took, and the changes kept hand them out again.
    if (!drawn || !replaced || QuestsOf(_served->quests) != QuestsOf(Base::Deref(_state).quests)) return;
    try {
        // The backend's quests as it holds them since, which the changes after it in the session count towards.
        Keep(KeptCommands::QuestReplaced, {.time = now,
                                           .servedQuestDay = _raw->quests.lastQuestsResetTime,
                                           .servedQuests = QuestsOf(_served->quests),
                                           .servedDay = _servedDay,
                                           .started = _started,
                                           .record = drawn->questId.ToString(),
                                           .amount = slot,
                                           .replaced = replaced->questId.ToString()});
        last->replacedQuest = _changes.size() - 1;
    } catch (const Base::Exception& failure) {
        Warn("The quest that the backend drew in place of one replaced cannot be kept: " + failure.message());
    }
}

void DeviceProgress::NotTaken(uint64_t allowed) {
    // Else the changes kept from now on would be weighed against what the backend never made, as a chest's cookie
    // that their stocks would count as given.
    if (!_allowed.Lost(allowed)) return;
    // Those sent after it were judged against what it made: the state goes back past it as they fail too.
    bool isChanged = false;
    while (std::optional<AllowedChanges::Allowed> last = _allowed.TakeTheLastLost())
        isChanged |= PutBackTheLastAllowed(std::move(*last));
    if (isChanged) {
        try {
            Write();
        } catch (const Base::Exception& failure) {
            Warn("The changes that the device keeps cannot be written again: " + failure.message());
        }
    }
}

bool DeviceProgress::PutBackTheLastAllowed(AllowedChanges::Allowed last) {
    _served = std::move(last.before);
    _raw->quests.lastQuestsResetTime = last.questDay;
    // Nor did its rules hand out the quests, whatever was kept after it: at that instant the changes would hand out a
    // new day's quests where the backend drew none. Its notes go, and the file is written anew: every line plays at its
    // own instant, so that no line added after them could take them back.
    const auto isOf = [&](const std::optional<size_t>& at, const KeptCommand& note) {
        return at && *at < _changes.size() && KeptCommands::Find(_changes[*at].command) == &note;
    };
    bool isChanged = false;
    // Nor did it draw a quest in place of the one replaced, whose note is kept after the new day's.
    if (isOf(last.replacedQuest, KeptCommands::QuestReplaced)) {
        Erase(*last.replacedQuest);
        isChanged = true;
    }
    if (isOf(last.newQuestDay, KeptCommands::NewQuestDay)) {
        Erase(*last.newQuestDay);
        isChanged = true;
    }
    return isChanged;
}

void DeviceProgress::Erase(size_t index) {
    _changes.erase(_changes.begin() + static_cast<std::ptrdiff_t>(index));
    _allowed.Erased(index);
}

int64_t DeviceProgress::NotCounted(Base::DateTime at) {
    const auto note = std::ranges::find_if(_changes | std::views::reverse, [&](const DeviceChange& change) {
        return KeptCommands::Find(change.command) == &KeptCommands::PlayedOnTheBackend && change.time == at;
    });
    if (note == _changes.rend()) return 0;
    const int64_t uncounted = -note->played;
    Erase(static_cast<size_t>(std::next(note).base() - _changes.begin()));
    try {
        Write();
    } catch (const Base::Exception& failure) {
        Warn("The changes that the device keeps cannot be written again: " + failure.message());
    }
    return uncounted;
}

void DeviceProgress::Keep(const KeptCommand& command, DeviceChange change) {
    if (!_state) throw Base::InvalidOperationException("No session has been started");
    // A command that the list of those kept lacks, no later start would play: its change would be kept aside unread.
    if (!KeptCommands::Find(command.name))
        throw Base::InvalidOperationException("No kept command is named " + std::string(command.name));
    NoteKeptLow();
    change.command = command.name;
    change.begun = _raw->creationTime;
    if (change.started == _started) change.startedAgain = _startedAgain;
    // The quests that the player saw, which the backend handed out or the game did at a new day.
    change.questDay = _state->quests.lastQuestsResetTime;
    // A claim among the quests that the game handed out, over a backend that held none at the session's start.
    if (command.isDailyQuestClaim) change.isOfTheGamesQuests = _raw->quests.activeQuests.empty();
    // Of a claim of the backend's quest, the day at which it holds that quest unclaimed in the slot, as it served it:
    // the replay may have gone back from a day that a clock ahead wrote to one that the kept changes noted before, and
    // every later start weighs the claim by the backend's day as served.
    if (command.isDailyQuestClaim && !change.isOfTheGamesQuests) {
        for (const auto& slot : _served->quests.activeQuests) {
            if (slot->slotIndex == change.amount && slot->questId.ToString() == change.record && !slot->isRewardClaimed)
                change.seenUnclaimed = _served->quests.lastQuestsResetTime;
        }
    }
    // The backend's quests, which the first change of each session notes, as later ones of it find them the same.
    if (_changes.empty() || _changes.back().session() != change.session()) {
        change.servedQuestDay = _raw->quests.lastQuestsResetTime;
        change.servedQuests = QuestsOf(_served->quests);
        change.servedClaimed = ClaimedOf(_served->quests);
        change.servedDay = _servedDay;
    }
    if (command.mark) change.since = command.mark(*_raw, *_reference, change);
    if (command.note) command.note(*_served, *_reference, change);
    // What could not be read back would be set aside at the next start.
    const std::string line = _file->Encode(change);
    if (_keptLines->Encode(_keptLines->Decode<DeviceChange>(line)) != line)
        throw Base::InvalidOperationException("The change would not read back as it was kept: " + Describe(change));
    _file->Append(change, _changes);
    _changes.push_back(std::move(change));
}

void DeviceProgress::Write() { Base::Deref(_file).Write(_changes); }

}  // namespace Qev::Jub::Meta::Protocol
