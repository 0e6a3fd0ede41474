#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/offline/offline_server_protocol.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {

/// What a run of days that the device has kept long still adds to a session's state, once they are folded into one:
/// their counts, their rating, the relationship points of their customers, and what they added to the player's
/// resources, consumables among them, and regions as they were played. Resources that recover by themselves, as lives,
/// are counted as the state stores them, with when their recovery began after the last of them: those bought beyond
/// the limit stay, and the timer runs as it ran. A day that won a mission for the first time and the latest days, whose
/// match records the state keeps, are never folded. The relationship points that a run of days leaves a customer with
/// lie within these, whatever they began at: each day moves them and holds them within the level's, so the run moves
/// them by the sum of its days and holds them within bounds of its own.
struct PointBounds {
    int32_t low = 0;
    int32_t high = 0;
};

/// The daily quests as a run of days left them: what their claims and the quests handed out for them made, which no sum
/// of progress says.
struct FoldedQuests {
    Qaz::Portable::QuestSlots slots;
    /// When they were handed out, as the state keeps it.
    Base::DateTime day;
    bool isReplaceUsed = false;
    /// The backend's own daily quests by slot, as the last of the days' sessions found them: where it holds another
    /// since, which no replacement that the changes keep drew, one that they know nothing of replaced it, as another
    /// device's, and the slot holds the backend's. Empty where earlier versions folded the days.
    std::vector<EntityRefId> served;
    /// The backend's own slots as the days were folded, where it held the quests of their day then: the progress that
    /// they lay counted on from what it held. What it counted since towards a quest that it holds still in the same
    /// slot on that day, as of another device's days, stands beside theirs. Empty where it held another day's quests,
    /// or earlier versions folded the days.
    Qaz::Portable::QuestSlots counted;
};

/// A claim among folded days of one of the backend's own quests, which it held on unclaimed in the slot as they were
/// folded, with what the claim gave: where another device claims that quest on the backend since, its claim stands
/// for the player's, as for a claim kept apart, which is then there already.
struct FoldedClaim {
    int64_t slot = 0;
    EntityRefId quest;
    ItemMap rewards;
    /// The backend's quest day, as it served it, at the last start that found it holding the quest unclaimed in the
    /// slot: the claim is of the quest that it drew there then, which its resets hold on unclaimed. Claimed on a later
    /// day, the quest may be one that it drew there again since, with no start between to see it leave the slot, and
    /// that claim is another. Absent where earlier versions folded the claim, which a claim on any day stands for.
    std::optional<Base::DateTime> day;
};

struct FoldedDays {
    int days = 0;
    int wins = 0;
    int losses = 0;
    /// The wins (above zero) or losses (below) in a row that the last of them ended with.
    int run = 0;
    /// By resource or consumable, what they added, less what they spent.
    ItemMap takings;
    /// By region, the wins that they added.
    Base::Map<EntityRefId, int> regions;
    int64_t rating = 0;
    /// The highest that the rating rose above where it began.
    int64_t ratingPeak = 0;
    Base::Map<EntityRefId, int32_t> reputation;
    /// By customer, where the points end, for the sum of `reputation`; without them, as earlier versions folded, the
    /// sum is added as it is.
    Base::Map<EntityRefId, PointBounds> reputationBounds;
    /// When the last of them was played, and how many of them were played on its local day, which count among the
    /// matches of that day.
    std::optional<Base::DateTime> dayTime;
    int matchesOfTheDay = 0;
    /// The start of the session of the first of them, where the game handed out the quests of its day in place of
    /// those claimed before.
    std::optional<Base::DateTime> begun;
    /// When the tip jar was emptied last among them.
    std::optional<Base::DateTime> tipsAt;
    /// By persistent resource that recovers by itself, as a region's income or the lives, when its recovery began
    /// after the last of them that moved it.
    Base::Map<EntityRefId, Base::DateTime> collected;
    /// By daily item, how it was used on the day of its last use among them, as the state keeps it.
    Base::Map<EntityRefId, Qaz::Portable::DailyItemState> dailyItems;
    /// Whether the last life that they took at a day's start was taken beyond the limit, so that the day's end, which
    /// may come after them, gives it back. Absent where none of them changed it.
    std::optional<bool> isOverflowOnTake;
    /// The tutorial's reminder: whether it was shown, or its losses counted anew after a win, and the games and losses
    /// counted after that.
    bool isReminderShown = false;
    bool isFailCountReset = false;
    int games = 0;
    int fails = 0;
    /// By daily quest, the progress that they added to the quests that still counted when they were folded: it counts
    /// while the quest is given, as the backend has handed out no others since.
    Base::Map<EntityRefId, int64_t> quests;
    /// The daily quests as the last of them left them. They stand in for `quests` over a state whose quests are of
    /// their day or an earlier one; over the quests of a later day, which the backend has handed out since, the
    /// progress counts as it does without them. Absent where earlier versions folded the days.
    std::shared_ptr<FoldedQuests> dailyQuests;
    /// The claims among them that the backend may pay yet. Empty where earlier versions folded the days.
    std::vector<FoldedClaim> claims;

    /// Whether `dailyQuests` stand in for the quests of a state whose quests are handed out at `day`: of their day or
    /// an earlier one. A day that a clock behind brought back to an instant of theirs is no later one.
    bool IsOverQuestsOf(Base::DateTime day) const { return dailyQuests && day.date() <= dailyQuests->day.date(); }

    /// Adds the days that came after these.
    void Add(const FoldedDays& later);
};

/// One change that the player made and a backend could not be told of, as the meta game asked for it.
struct DeviceChange {
    /// The command of the protocol (`KeptCommand::name`).
    std::string command;
    /// When the player made it, by the clock that the meta game read, which follows the backend's: it is played again
    /// at that instant, or at the backend's now where its clock has since fallen behind.
    Base::DateTime time;
    /// The creation time of the backend's game that it was kept over, as the backend wrote it.
    std::optional<Base::DateTime> begun;
    /// When the quests that the player saw were handed out, by the backend or by the game at a new day, as the meta
    /// game's state held them: the state moves on to a new day's quests by itself, however long the backend's stay. A
    /// change counts towards those quests only, and a claim was made among them.
    std::optional<Base::DateTime> questDay;
    /// Of a quest claim, as earlier versions kept it beside `questDay`, which holds the same day: it is read, and no
    /// longer written.
    std::optional<Base::DateTime> claimedDay;
    /// Of a quest claim, whether its session found the backend holding no quests, so that the game handed out its own:
    /// the backend never holds those once its rules hand out quests, whatever their names and days say, and the claim
    /// is of its own quests over theirs. False where earlier versions kept it, which weighed it by its day alone.
    bool isOfTheGamesQuests = false;
    /// Never kept, and set by each replay: whether the change counted towards quests that the game handed out over a
    /// backend that held none, in a session before the one whose command made the backend's rules hand out those that
    /// it holds since. The backend never held them: a claim of them is paid as one of an earlier day, and folded days
    /// lay none of them over the backend's, so that the quests that the game hands out later are drawn over its own.
    bool isBeforeTheBackendsQuests = false;
    /// Never kept, and set by each replay: of a quest claim, whether the backend holds another quest in its slot since,
    /// drawn in place of the one claimed by a command that the changes keep nothing of, as its new day or another
    /// device's replacement, while the other slots go on from the claim's day. The claim is paid as one of an earlier
    /// day, and the slot holds the backend's quest.
    bool isOfAQuestReplacedSince = false;
    /// Never kept, and set by each replay: of a quest claim, whether another device's claim of the same draw, which the
    /// backend paid before its reset drew another quest in the slot, stands for it. It is not paid again.
    bool isSettledOnTheBackend = false;
    /// Never kept, and set by each replay: of a claim of the backend's daily quest, whether the backend holds that
    /// quest claimed in the slot, as another device's claim of the same draw leaves it (`seenUnclaimed`): that claim
    /// stands for the player's, which is not paid again where the replayed days hold the quest unclaimed there.
    bool isClaimedOnTheBackend = false;
    /// Of a claim of the backend's daily quest, the backend's quest day, as it served it, at the last start that found
    /// it holding the quest unclaimed in the slot, while every start since the claim found the quest there: the claim
    /// is of the quest that it drew there then, which its resets hold on unclaimed. Claimed on a later day, the quest
    /// may be one that it drew there again since, with no start between to see it leave, and that claim is another.
    /// So too the day of a start that found it claimed there and took that claim, as another device's, for the
    /// player's: the quest stays claimed in its slot until the backend's next reset. Absent where earlier versions
    /// kept the claim, which a claim of its quest on any day stands for.
    std::optional<Base::DateTime> seenUnclaimed;
    /// The backend's quest day at the first start that found another quest in the claim's slot: the quest claimed
    /// there later, if of the same name, is drawn again, and `seenUnclaimed` moves no more.
    std::optional<Base::DateTime> seenGone;
    /// Of a claim of the backend's daily quest, the backend's quest day at the first start that found the quest
    /// claimed in the claim's slot and took that claim, as another device's of the same draw, for the player's: the
    /// backend paid the claim then, whatever it holds in the slot on its later days, which is never that draw drawn
    /// again. Absent where no start took it so, or earlier versions kept it.
    std::optional<Base::DateTime> seenClaimed;
    /// Of a claim of the backend's daily quest, the backend's quest day at the first start that took the quest that it
    /// found in the claim's slot for another device's replacement of the claimed quest, made on that day after the
    /// last session kept then, which found the claimed one there: until that session the slot held the claimed quest,
    /// over which the game drew its own, and the backend's quest stands in place of the claimed one only. Later
    /// starts read it so too, though the sessions kept since found the replacement's draw there and the backend's
    /// later days give their replacement again. Absent where no start took it so, or earlier versions kept it.
    std::optional<Base::DateTime> seenReplaced;
    /// The backend's own daily quests as the change was kept, by slot, and the day that it handed them out: a backend's
    /// later day that holds the same quests has replaced none of them, as its reset replaces only those that it saw
    /// claimed, and the quests that the device handed out since go on. Absent where earlier versions kept it.
    std::optional<Base::DateTime> servedQuestDay;
    std::vector<EntityRefId> servedQuests;
    /// Of `servedQuests`, the slots, by place, that the backend held claimed, as another device's claims leave them:
    /// the rules of the session's start drew over those. Empty where earlier versions kept it.
    std::vector<int> servedClaimed;
    /// The backend's quest day as it served it at the session's start, beside `servedQuestDay`, which the replay may
    /// have brought back to a day that the changes kept before noted: before the start brought back a day that a clock
    /// ahead wrote, and before the commands that the backend took in the session, whose rules the device plays by its
    /// own clock. Absent where earlier versions kept it.
    std::optional<Base::DateTime> servedDay;
    /// The backend's time that the change is weighed against (`KeptCommand::mark`).
    std::optional<Base::DateTime> since;
    /// The now of the start of the session that it was made in, by the clock of `time`: the meta game played the
    /// session's changes over a state whose times that start had brought back to it. Absent where earlier versions
    /// kept it.
    std::optional<Base::DateTime> started;
    /// Of a session begun at the instant at which sessions whose changes are kept began, as by a clock set back: one
    /// more than the most of those begun there before it, so that each is known apart. None where earlier versions
    /// kept it.
    int startedAgain = 0;
    /// The whole seconds of play that it adds, from the session's start or the change before it in that session, as
    /// a backend that took it would count them; of folded days, all of theirs. Less than none where a backend that
    /// took a later command counted them too.
    int64_t played = 0;
    /// The decor, customer, dialog, mission or region.
    std::string record;
    /// The level that an upgrade reached, the relationship points given, the lives bought, or 1 for a watched video.
    int64_t amount = 0;
    /// Of a replacement of a daily quest, the quest that the backend's slot held before it, in place of which it drew
    /// `record`. Empty where earlier versions kept it.
    std::string replaced;
    /// Of an exchange.
    ItemMap items;
    /// Of a day's end.
    std::shared_ptr<MatchContext> match;
    std::shared_ptr<GameResultForPlayerPayload> result;
    /// Of a change that may give or replace consumables, as a day's end, a chest or a quest's reward: the backend's
    /// own stock of each consumable, as the commands that it took had left it when the change was kept. What the
    /// backend has given of them since came after the change, which plays again over the stocks without it, and it is
    /// added back after: a day's balance, which replaces the stocks, keeps it, and a cookie given below the most that
    /// the player holds stays a cookie. Earlier versions noted only the consumables of a day's balance, or none.
    ItemMap servedStocks;
    /// Of folded days.
    std::shared_ptr<FoldedDays> days;
    /// When a session refused it first, and how many have, which the log tells: it waits for a later one that allows
    /// it.
    std::optional<Base::DateTime> refusedSince;
    /// The same by the clock that the meta game read, which follows the backend's: the wait counts from the later of
    /// the two to the earlier of the clocks now, so that no clock wrong at a start drops the change early.
    std::optional<Base::DateTime> refusedSinceServed;
    int refusals = 0;

    /// The session that it was made in, known by its start and by its place among those begun at that instant.
    using Session = std::pair<std::optional<Base::DateTime>, int>;
    Session session() const { return {started, startedAgain}; }
};

/// The form in which earlier versions kept the changes: one JSON object with all of them.
struct DeviceProgressFile {
    std::vector<DeviceChange> changes;
};

}  // namespace Qev::Jub::Meta::Protocol
