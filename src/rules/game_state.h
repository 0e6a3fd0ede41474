#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/simulation/contract/time_bounds.h"
#include "rules/behaviour_tree/behaviour_tree_rules.h"
#include "rules/rules_fwd.h"
#include "rules/time/periods.h"

// The names and the order of the fields in this file are the format of the save file and of the session reply.
namespace Qev::Qaz::Portable {

/// The player's nickname and how often it may still change.
struct PlayerState {
    std::string nickName;
    int nicknameChangesRemaining = 0;
    int totalNicknameChangeCount = 0;
};

/// The rating and the match counters.
struct PlayerGameplayState {
    int64_t score = 0;
    int64_t bestScoreEver = 0;
    int totalWinCount = 0;
    int matchNum = 0;
    int totalLoseCount = 0;
    int losesInRow = 0;
    int winsInRow = 0;
};

/// What the last match paid, and how many matches ended on its day.
struct MatchReward {
    Base::DateTime dayTime;
    int receivedRewards = 0;
    /// Absent before the first match and once they have been doubled.
    std::optional<ItemMap> lastReceivedRewards;
    int lastReceivedMMR = 0;
};

/// The finished tutorial steps, and the counters that pace the reminder.
struct TutorialState {
    std::vector<EntityRefId> finishedTutorials;
    Base::DateTime finishTime;
    int failsTillTrigger = 0;
    int gamesTillReminder = 0;
};

/// One offer's purchase counters and its current window.
struct OfferState : IPeriodState {
    Base::DateTime activateTime;
    Base::DateTime startTime;
    int purchased = 0;
    int totalPurchases = 0;
    int periodPurchases = 0;
    bool purchaseLimitReached = false;
    std::optional<TimeBounds> bounds;
    bool active = false;

    const std::optional<TimeBounds>& GetBounds() const override { return bounds; }
    void SetBounds(const TimeBounds& value) override { bounds = value; }
    bool IsActive() const override { return active; }
    void SetActive(bool value) override { active = value; }
};

/// Every offer that has ever opened for the player.
struct OffersState {
    std::vector<EntityRefId> history;
    /// Entries are never removed, so pointers to them last as long as the state.
    Base::Map<EntityRefId, OfferState> active;
    std::vector<EntityRefId> passedByConditions;
};

/// A quest in a daily slot, or a story quest under its running number.
struct QuestSlotState {
    EntityRefId questId;
    int slotIndex = 0;
    int64_t questProgress = 0;
    bool isRewardClaimed = false;
};

/// Shared, because trackers and screens outlive the removal of a claimed story quest.
using QuestSlots = std::vector<std::shared_ptr<QuestSlotState>>;

/// The daily and the story quests.
struct QuestsState {
    QuestSlots activeQuests;
    QuestSlots activeStoryQuests;
    std::vector<EntityRefId> completedStoryQuests;
    bool isQuestReplaceUsed = false;
    int storyQuestsCount = 0;
    Base::DateTime lastQuestsResetTime;
};

/// One entry of the exchanger's history.
struct ExchangerHistoryState {
    Base::DateTime createTime;
    int64_t count = 0;
    int64_t cost = 0;
};

/// Saved and loaded, but changed by no rule.
struct ExchangerState {
    Base::DateTime timeNextRequest;
    Base::DateTime timeLastEpicRequest;
    Base::DateTime lastDonationTime;
    Base::Map<std::string, ExchangerHistoryState> history;
};

/// Rewarded-video counters.
struct CvaState {
    Base::DateTime firstConsumeTime;
    int count = 0;
};

/// The finished story dialogs, in order.
struct DialogsState {
    std::vector<EntityRefId> finished;
};

/// One player's line in a match result, as the backend reports it.
struct PlayerMatchResultForPlayer {
    std::string playerId;
    std::string nickname;
    int place = 0;
    EntityRefId scooterRefId;
    int mmrOld = 0;
    int mmrDelta = 0;
    bool hasFinished = false;
    bool hasAbandoned = false;
};

/// A match's result, as the backend reports it.
struct PlayerMatchResult {
    int64_t finishTimestamp = 0;
    std::optional<PlayerMatchResultForPlayer> selfPlayer;
    std::vector<PlayerMatchResultForPlayer> otherPlayers;
};

/// One of the latest matches; its result arrives later, if at all.
struct PlayerMatchRecord {
    std::string raceId;
    std::string binaryVersionXYZ;
    Base::DateTime creationTime;
    std::optional<PlayerMatchResult> result;

    bool HasResult() const { return result.has_value(); }
};

/// A resource's stored count, and when its current run of recovery began (the Unix epoch: not yet).
struct PersistentState {
    int64_t count = 0;
    Base::DateTime startTime;
};

/// How much of a daily item was consumed on the day of its last use.
struct DailyItemState {
    Base::DateTime lastConsumeTime;
    int64_t consumedCount = 0;
};

/// One real-money purchase, in cents.
struct PaymentData {
    Base::DateTime paymentDate;
    int64_t amount = 0;
    /// The store's, where it named one: a delivery of it again is not given again.
    std::string transactionId;
};

/// The relationship with one customer.
struct CustomerState {
    int relationshipPoints = 0;
    int relationshipLevel = 0;
};

/// The relationships with all customers met so far.
struct CustomersState {
    Base::Map<EntityRefId, CustomerState> items;
};

/// Developer settings for a session's clock.
struct SessionPreferencesData {
    bool cheatTrustDeviceTimeUsed = false;
    int64_t cheatTrustDeviceTimeOffsetTicks = 0;
    bool cheatDisableOnlyRealPlayersRule = false;
};

/// A chest that is being unlocked. The game state holds none.
struct ChestSlotState {
    Base::DateTime unlockStartTime;
    EntityRefId chestRefId;
};

/// Everything that is saved about one player. Only the rules change it.
///
/// A plain copy would share the quest slots with the original: copy a state by encoding and decoding it.
struct GameState {
    std::optional<std::string> version;
    Base::DateTime creationTime;
    Base::DateTime lastSessionStartTime;
    Base::DateTime lastRequestTime;
    /// Seconds played up to `lastSessionStartTime`.
    int64_t totalTimeInGame = 0;
    /// In cents.
    int64_t totalMoneySpent = 0;
    PlayerState player;
    std::optional<std::string> uniqueNickname;
    PlayerGameplayState playerGameplay;
    MatchReward matchRewards;
    TutorialState tutorial;
    OffersState offers;
    QuestsState quests;
    ExchangerState exchanger;
    CvaState cva;
    Base::DateTime lastAfkRewardsConsumeTime;
    DialogsState dialogs;
    std::vector<PlayerMatchRecord> matchRecords;
    Base::Map<EntityRefId, PersistentState> persistent;
    Base::Map<EntityRefId, DailyItemState> dailyItems;
    std::optional<std::vector<PaymentData>> payments;
    CustomersState customers;
    Base::Map<EntityRefId, int> accesses;
    /// Level by decor.
    Base::Map<EntityRefId, int> decors;
    ItemMap consumables;
    SessionPreferencesData sessionPreferencesData;
    /// Lives are unlimited until then.
    Base::DateTime immortalityStamp;
    BehaviourTree::Portable::BehaviourTreeState behaviourTreeState;
    /// Wins by region.
    Base::Map<EntityRefId, int> regions;
};

}  // namespace Qev::Qaz::Portable
