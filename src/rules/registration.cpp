/*
 * Tells the reflection layer about the saved game state, the rules' answers, the client events and
 * the weekdays. RegisterRulesTypes is the way in: it first runs the registrations of the content
 * records and the match contract, then the four local groups, and last the packets. The lists are
 * kept by hand beside the C++ declarations, so a member added to a type is not described until it
 * is added here too.
 */
#include "rules/registration.h"

#include "base/reflection/describe.h"
#include "content/records/registration.h"
#include "match/simulation/contract/registration.h"
#include "rules/client_events.h"
#include "rules/game_analytics.h"
#include "rules/matchmaking/server_matchmaking.h"
#include "rules/play_rules.h"

namespace Qev::Qaz::Portable {
namespace {

constexpr auto ns = "Qev.Qaz.Portable";

void DescribeGameState() {
    using BehaviourTree::Portable::BehaviourTreeState;
    // This state belongs to another namespace than the rest of the group, hence the scope written
    // out in place of ns.
    DESCRIBE_STRUCT("Qev.BehaviourTree.Portable", BehaviourTreeState).FIELDS(ids);
    DESCRIBE_STRUCT(ns, PlayerState).FIELDS(nickName, nicknameChangesRemaining, totalNicknameChangeCount);
    DESCRIBE_STRUCT(ns, PlayerGameplayState)
        .FIELDS(score, bestScoreEver, totalWinCount, matchNum, totalLoseCount, losesInRow, winsInRow);
    DESCRIBE_STRUCT(ns, MatchReward).FIELDS(dayTime, receivedRewards, lastReceivedRewards, lastReceivedMMR);
    // The last two are counters that may be negative; the check of saved states bounds them on
    // both sides of zero.
    DESCRIBE_STRUCT(ns, TutorialState).FIELDS(finishedTutorials, finishTime, failsTillTrigger, gamesTillReminder);
    DESCRIBE_STRUCT(ns, OfferState)
        .FIELDS(activateTime, startTime, purchased, totalPurchases, periodPurchases, purchaseLimitReached, bounds,
                active);
    DESCRIBE_STRUCT(ns, OffersState).FIELDS(history, active, passedByConditions);
    // Slots are held through shared pointers, unlike most of the state's parts. A saved list may
    // contain a null one, which SavedStateCheck::Mend removes before it reads any slot.
    DESCRIBE_CLASS(ns, QuestSlotState).FIELDS(questId, slotIndex, questProgress, isRewardClaimed);
    DESCRIBE_STRUCT(ns, QuestsState)
        .FIELDS(activeQuests, activeStoryQuests, completedStoryQuests, isQuestReplaceUsed, storyQuestsCount,
                lastQuestsResetTime);
    DESCRIBE_STRUCT(ns, ExchangerHistoryState).FIELDS(createTime, count, cost);
    DESCRIBE_STRUCT(ns, ExchangerState).FIELDS(timeNextRequest, timeLastEpicRequest, lastDonationTime, history);
    DESCRIBE_STRUCT(ns, CvaState).FIELDS(firstConsumeTime, count);
    DESCRIBE_STRUCT(ns, DialogsState).FIELDS(finished);
    DESCRIBE_STRUCT(ns, PlayerMatchResultForPlayer)
        .FIELDS(playerId, nickname, place, scooterRefId, mmrOld, mmrDelta, hasFinished, hasAbandoned);
    DESCRIBE_STRUCT(ns, PlayerMatchResult).FIELDS(finishTimestamp, selfPlayer, otherPlayers);
    // Serves two uses: the state keeps these records in matchRecords, and
    // GetPlayerMatchRecordsPayload sends them to the client.
    DESCRIBE_STRUCT(ns, PlayerMatchRecord).FIELDS(raceId, binaryVersionXYZ, creationTime, result);
    DESCRIBE_STRUCT(ns, PersistentState).FIELDS(count, startTime);
    DESCRIBE_STRUCT(ns, DailyItemState).FIELDS(lastConsumeTime, consumedCount);
    DESCRIBE_STRUCT(ns, PaymentData).FIELDS(paymentDate, amount, transactionId);
    DESCRIBE_STRUCT(ns, CustomerState).FIELDS(relationshipPoints, relationshipLevel);
    DESCRIBE_STRUCT(ns, CustomersState).FIELDS(items);
    DESCRIBE_STRUCT(ns, SessionPreferencesData)
        .FIELDS(cheatTrustDeviceTimeUsed, cheatTrustDeviceTimeOffsetTicks, cheatDisableOnlyRealPlayersRule);
    DESCRIBE_STRUCT(ns, ChestSlotState).FIELDS(unlockStartTime, chestRefId);
    // Being listed here does not get a field checked after loading. SavedStateCheck names the
    // members it mends one by one, so a new member with ids, counts or times is left as it was
    // saved until it is named there as well.
    DESCRIBE_CLASS(ns, GameState)
        .FIELDS(version, creationTime, lastSessionStartTime, lastRequestTime, totalTimeInGame, totalMoneySpent, player,
                uniqueNickname, playerGameplay, matchRewards, tutorial, offers, quests, exchanger, cva,
                lastAfkRewardsConsumeTime, dialogs, matchRecords, persistent, dailyItems, payments, customers, accesses,
                decors, consumables, sessionPreferencesData, immortalityStamp, behaviourTreeState, regions);
}

void DescribeAnswers() {
    // Travels to the client as the result of ChangePlayerNamePayload, so the constants matter
    // beyond the rules.
    DESCRIBE_ENUM(ns, NicknameChangeError)
        .CONSTANTS(None, TooShort, TooLong, ProhibitedWords, ProhibitedSymbols, Whitespaces, AlreadyChanged, TheSame,
                   TooLowLevel);
    DESCRIBE_ENUM(ns, UpgradeCustomerErrorCode)
        .CONSTANTS(None, NotUnlocked, NotEnoughRelationshipPoints, AlreadyMaxLevel, CantPayPrice);
    DESCRIBE_ENUM(ns, UpgradeDecorErrorCode).CONSTANTS(None, NotUnlocked, AlreadyMaxLevel, CantPayPrice);
    DESCRIBE_ENUM(ns, GameAnalyticsEndGameStatus).CONSTANTS(Win, Lost, Leave, Restart);
    DESCRIBE_ENUM(ns, AnalyticIAPType).CONSTANTS(LTO, OTO, Pack, BattlePass);
    DESCRIBE_CLASS(ns, PlayerProfile).FIELDS(nickname);
    DESCRIBE_CLASS(ns, PlayerProfileCard).FIELDS(cardRefId, cardLevel);
    DESCRIBE_CLASS(ns, MatchmakingPlayerInfo).FIELDS(MMR);
    DESCRIBE_CLASS(ns, ChallengeMatchmakingSession);
}

void DescribeClientEvents() {
    using namespace ClientEvents;
    // The events have a nested namespace in C++, and the scope follows it.
    // ReportClientEventParameters holds its event through a pointer to ClientEvent, the type
    // described without fields below.
    constexpr auto scope = "Qev.Qaz.Portable.ClientEvents";
    DESCRIBE_ENUM(scope, AbortReason).CONSTANTS(Unknown, ServerUnreachable, Disconnected, GameplayError);
    DESCRIBE_CLASS(scope, ClientEvent);
    // The region is listed here alone; the three events that follow do not name it.
    DESCRIBE_CLASS(scope, MatchEvent).FIELDS(region);
    DESCRIBE_CLASS(scope, MatchStartingEvent).Json();
    DESCRIBE_CLASS(scope, MatchEndedEvent).Json();
    DESCRIBE_CLASS(scope, MatchAbortedEvent).Json().FIELDS(reason, code, gameplayAddress);
}

/// The days as the calendar names them, so that the rules' enum queries can place a day in the week.
void DescribeCalendar() {
    using Base::DayOfWeek;
    // The scope is System because .NET calls this enum System.DayOfWeek, whose week also begins
    // with Sunday.
    DESCRIBE_ENUM("System", DayOfWeek).CONSTANTS(Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday);
}

}  // namespace

void RegisterRulesTypes() {
    RegisterContentRecordsTypes();
    RegisterMatchContractTypes();
    DescribeGameState();
    DescribeAnswers();
    DescribeClientEvents();
    DescribeCalendar();
    Vyx::Portable::Datapackets::RegisterPacketTypes();
}

}  // namespace Qev::Qaz::Portable
