/*
 * Keeps the daily and story quest slots in the saved state and moves them from roll or grant
 * through progress to claim. The constructor fills missing daily slots, attaches a tracker to
 * every slot and then resets the day if it is over. Trackers call back into `AddQuestProgress` and
 * `SetQuestProgress`, which clamp to the quest's target, and claims compare the stored progress
 * with that target. A tracker is bound to the quest its slot held when it was made, so giving a
 * slot another quest must be followed by `UpdateQuestsTracking`.
 */
#include "rules/progress/quests.h"

#include "base/text.h"
#include "rules/economy/drop_roll.h"
#include "rules/progress/quest_trackers.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

using QuestRefs = std::vector<const DailyQuestRef*>;

// Two zero bounds suit every level. Otherwise the lower bound is included and the upper is not: 5
// and 10 suit levels 5 to 9.
bool SuitsLevel(const DailyQuestRef& quest, int level) {
    return (quest.missionMin == 0 && quest.missionMax == 0) || (quest.missionMin <= level && level < quest.missionMax);
}

std::vector<std::string> TagsOf(const QuestRefs& quests) {
    std::vector<std::string> tags;
    for (const DailyQuestRef* quest : quests) {
        // Empty tags are left out, because otherwise one untagged quest would exclude all other
        // untagged ones.
        if (!quest->tag.empty()) tags.push_back(quest->tag);
    }
    return tags;
}

std::string SlotInfo(int questSlot) { return Base::Format("questSlot: {0}", questSlot); }

class QuestsRules final : public IQuestsRules, RuleBase {
public:
    QuestsRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics) {
        // The slots must exist before they can be tracked. Tracking comes before the reset because
        // the reset returns early when it is not due and then rebuilds nothing.
        FillEmptyDailySlots(Base::Deref(config().dailyQuestsConfigRef).count);
        UpdateQuestsTracking();
        ResetCompletedDailyQuests();
    }

    const QuestSlots& GetCurrentDailyQuests() const override { return saved().activeQuests; }
    const QuestSlots& GetCurrentStoryQuests() const override { return saved().activeStoryQuests; }
    Base::DateTime GetLastDailyQuestsResetTime() const override { return saved().lastQuestsResetTime; }
    // At exactly zero seconds left the reset is not yet due.
    bool CanResetDailyQuests() const override { return SecondsToReset() < 0; }
    bool IsQuestReplaceUsed() const override { return saved().isQuestReplaceUsed; }

    Base::TimeSpan GetTimeLeftForQuestsReset() const override {
        return time().CreateTimeSpanFromMilliseconds(SecondsToReset() * 1000);
    }

    void ReplaceQuest(int questSlot) override {
        // A used replacement or a slot number out of range is ignored without an error, and
        // nothing is logged.
        if (IsQuestReplaceUsed() || !HasDailySlot(questSlot)) return;
        QuestSlotState& slot = DailySlot(questSlot);
        // The old quest and its progress must be read before `Reroll` overwrites the slot. The
        // reference itself stays good, as it points to the record and not into the slot.
        const DailyQuestRef& oldQuest = QuestOf(slot);
        // A quest without a target is done from the start, and must not report a progress of 0 / 0.
        const float oldProgress =
            oldQuest.count == 0 ? 1.f : static_cast<float>(slot.questProgress) / static_cast<float>(oldQuest.count);
        // The excluded quests include the one being replaced, so its tag, if it has one, cannot
        // come up again at once.
        const DailyQuestRef& newQuest = Reroll(slot, DailyQuestRefs(), 0);
        saved().isQuestReplaceUsed = true;
        _gameAnalytics.LogQuestRefreshEvent(oldQuest.id, oldProgress, newQuest.id, questSlot);
    }

    void ResetCompletedDailyQuests() override {
        if (!CanResetDailyQuests()) return;
        QuestRefs excluded = DailyQuestRefs();
        // Only claimed slots are rolled; an unclaimed quest keeps its progress into the new day.
        // Each new quest joins the excluded ones so that two slots do not end up with the same
        // tag, and the slot index varies the seed between rolls made in the same millisecond.
        for (const auto& slot : saved().activeQuests) {
            if (slot->isRewardClaimed) excluded.push_back(&Reroll(*slot, excluded, slot->slotIndex));
        }
        // Runs even if no slot was claimed, so the next reset moves on and the replacement is
        // available again.
        StartDay();
    }

    CanClaimRewardForDailyQuestCheckFlags CanClaimRewardForDailyQuest(int questSlot) const override {
        using Flags = CanClaimRewardForDailyQuestCheckFlags;
        // The range check has to come first, as `DailySlot` looks the number up by position.
        return HasDailySlot(questSlot) ? CanClaim<Flags>(DailySlot(questSlot)) : Flags::SlotIndexOutOfRange;
    }

    void ClaimRewardForDailyQuest(int questSlot) override {
        RequireNoError("CanClaimRewardForDailyQuest", CanClaimRewardForDailyQuest(questSlot), SlotInfo(questSlot));
        QuestSlotState& slot = DailySlot(questSlot);
        const DailyQuestRef& quest = QuestOf(slot);
        inventory().Give(quest.rewards);
        // The slot stays in the list, marked as claimed, which is what the next reset looks for.
        slot.isRewardClaimed = true;
        _gameAnalytics.LogEcoSourceQuest(quest, quest.rewards);
        // Sent last, so that receivers already find the reward given and the slot claimed.
        _playRules.eventReceiver().OnDailyQuestRewardClaimed(quest);
    }

    CanClaimRewardForStoryQuestCheckFlags CanClaimRewardForStoryQuest(int questSlot) const override {
        using Flags = CanClaimRewardForStoryQuestCheckFlags;
        const std::shared_ptr<QuestSlotState> slot = FindStorySlot(questSlot);
        // Claiming takes the slot out of the list, so asking about the same number again gives
        // `FindQuestFailed`.
        return slot ? CanClaim<Flags>(*slot) : Flags::FindQuestFailed;
    }

    void ClaimRewardForStoryQuest(int questSlot) override {
        RequireNoError("CanClaimRewardForStoryQuest", CanClaimRewardForStoryQuest(questSlot), SlotInfo(questSlot));
        // Holds its own share of the slot, which keeps it alive when it is removed from the list
        // below.
        const std::shared_ptr<QuestSlotState> slot = FindStorySlot(questSlot);
        const DailyQuestRef& quest = QuestOf(*slot);
        inventory().Give(quest.rewards);
        slot->isRewardClaimed = true;
        Base::Remove(saved().activeStoryQuests, slot);
        // This id is what keeps `Give` from granting the same story quest again.
        saved().completedStoryQuests.push_back(quest.id);
        _gameAnalytics.LogEcoSourceQuest(quest, quest.rewards);
    }

    void AddQuestProgress(QuestSlotState& quest, int64_t progress) override {
        // The sum is clamped afterwards: 8 of 10 plus 5 makes 13 and is stored as 10.
        StoreProgress(quest, Base::WrappingAdd(quest.questProgress, progress));
    }

    void SetQuestProgress(QuestSlotState& quest, int64_t progress) override {
        // Keeps the larger value: a stored 40 stays 40 after a match of 25, and 55 replaces it.
        StoreProgress(quest, std::max(quest.questProgress, progress));
    }

    bool IsStoryQuestCompleted(const DailyQuestRef& questRef) const override {
        return Base::Contains(saved().completedStoryQuests, questRef.id);
    }

    bool CanTake(const DailyQuestRef&, int64_t) override { return false; }

    void FillDetailedTakeReport(const DailyQuestRef&, int64_t, IInventoryTakeReporter& reporter) override {
        reporter.NotSupported();
    }

    // Quests share the inventory's storage interface but cannot be paid with: `CanTake` refuses
    // every amount, and a direct call throws.
    void Take(const DailyQuestRef& quest, int64_t count) override {
        throw Base::InvalidOperationException(
            Base::Format("Take operation is restricted for quests! Trying to take a {0} in the amount of {1} pieces",
                         quest.id, count));
    }

    // The amount is ignored, and a quest that is active or completed is skipped, so each story
    // quest is held at most once.
    void Give(const DailyQuestRef& quest, int64_t, IInventoryGiveReporter&) override {
        QuestSlots& story = saved().activeStoryQuests;
        const bool isActive = std::ranges::any_of(story, [&](const auto& slot) { return slot->questId == quest.id; });
        if (isActive || IsStoryQuestCompleted(quest)) return;
        // The counter is raised and never lowered here, so a claimed quest's number is not given
        // out again. With a counter of 4 the new slot gets 5, whatever its position in the list.
        story.push_back(NewSlot(quest, ++saved().storyQuestsCount));
        UpdateQuestsTracking();
    }

private:
    static std::shared_ptr<QuestSlotState> NewSlot(const DailyQuestRef& quest, int slotIndex) {
        return std::make_shared<QuestSlotState>(QuestSlotState{quest.id, slotIndex});
    }

    // Gives writable state even to const methods, because the state lives outside this object.
    QuestsState& saved() const { return state().quests; }
    /// The slot is a number from a command, which may be anything.
    bool HasDailySlot(int questSlot) const { return questSlot >= 0 && questSlot < Base::Count(saved().activeQuests); }
    // Looks up by position and expects `HasDailySlot` to have been checked.
    QuestSlotState& DailySlot(int questSlot) const { return *Base::At(saved().activeQuests, questSlot); }
    const DailyQuestRef& QuestOf(const QuestSlotState& slot) const {
        return reference().Get<DailyQuestRef>(slot.questId);
    }

    std::shared_ptr<QuestSlotState> FindStorySlot(int slotIndex) const {
        for (const auto& slot : saved().activeStoryQuests) {
            if (slot->slotIndex == slotIndex) return slot;
        }
        return nullptr;
    }

    QuestRefs DailyQuestRefs() const {
        QuestRefs quests;
        for (const auto& slot : saved().activeQuests) quests.push_back(&QuestOf(*slot));
        return quests;
    }

    // A template because the two flag enums share these names but not their values:
    // `AlreadyClaimed` is 2 for daily quests and 1 for story quests.
    template <class Flags>
    Flags CanClaim(const QuestSlotState& slot) const {
        // A quest with a target of 0 passes at once.
        if (slot.questProgress < QuestOf(slot).count) return Flags::QuestNotFinished;
        return slot.isRewardClaimed ? Flags::AlreadyClaimed : Flags::NoError;
    }

    void StoreProgress(QuestSlotState& slot, int64_t progress) const {
        // Single precision, as the backend clamps it: whole numbers would tell a quest of more than 16777216 finished
        // where the backend does not, and the backend would refuse its claim.
        const auto target = static_cast<float>(QuestOf(slot).count);
        // With a target of 10, 13 is stored as 10 and -3 as 0.
        slot.questProgress = Base::ToInt64(Base::Clamp(static_cast<float>(progress), 0.f, target));
    }

    // Counts down to the midnight that follows the last reset. After a reset on Monday the limit
    // is Tuesday 00:00: Monday 23:59:00 gives 60, and one second past midnight gives -1.
    int64_t SecondsToReset() const {
        const Base::DateTime dayAfter = time().Add(saved().lastQuestsResetTime, time().CreateTimeSpan(24, 0, 0));
        return time().SecondsDifference(time().StartOfDay(dayAfter), Now());
    }

    void StartDay() {
        saved().lastQuestsResetTime = time().EnsureUTC(time().StartOfDay(Now()));
        saved().isQuestReplaceUsed = false;
    }

    /// A new player's first day, or the slots that a state lacks: a slot that was dropped for holding a quest at a
    /// wrong place, or one that the configuration has added. The quests already there keep their places and progress.
    void FillEmptyDailySlots(int slotCount) {
        QuestSlots& slots = saved().activeQuests;
        // Only an empty list starts a new day. When single slots are filled in, the saved reset
        // time stays, so a reset that is due still happens.
        if (slots.empty()) StartDay();
        for (int index = 0; index < slotCount; ++index) {
            // Finds the first slot at or after `index`, relying on the list being ordered by
            // `slotIndex`. With slots 0 and 2, index 1 finds slot 2 and the new slot goes in
            // before it, which keeps the order.
            const auto place =
                std::ranges::find_if(slots, [index](const auto& slot) { return slot->slotIndex >= index; });
            if (place != slots.end() && (*place)->slotIndex == index) continue;
            // The excluded quests are collected anew on each pass, so they include the slots just
            // added.
            const DailyQuestRef& quest = GetRandomQuestRef(index, DailyQuestRefs());
            slots.insert(place, NewSlot(quest, index));
        }
    }

    const DailyQuestRef& Reroll(QuestSlotState& slot, const QuestRefs& excluded, int additionalSeed) {
        const DailyQuestRef& quest = GetRandomQuestRef(additionalSeed, excluded);
        // Overwrites the slot in place: the index stays, the rest starts afresh. Existing trackers
        // share this object but still count for the old quest, hence the rebuild that follows.
        slot = {quest.id, slot.slotIndex};
        UpdateQuestsTracking();
        return quest;
    }

    /// Draws among the quests that suit the player's progress and share no tag with an excluded one.
    const DailyQuestRef& GetRandomQuestRef(int additionalSeed, const QuestRefs& excluded) const {
        const MissionRef* lastFinished = _playRules.missions().GetLastFinishedMission();
        const std::vector<std::string> excludedTags = TagsOf(excluded);
        const QuestRefs candidates = RecordsWhere<DailyQuestRef>(reference(), [&](const DailyQuestRef& quest) {
            // Before the first win the level is 0, which leaves quests without bounds or with a
            // lower bound of 0.
            return SuitsLevel(quest, lastFinished ? lastFinished->order : 0) &&
                   !Base::Contains(excludedTags, quest.tag);
        });
        const int64_t seed = RandomHelper::CombineSeed(time().MillisecondsOfUnixEpoch(Now()), additionalSeed);
        if (const auto* quest = DropRollExt::RollItem(candidates, seed, std::mem_fn(&DailyQuestRef::weight))) {
            return *quest;
        }
        // The number of candidates shows whether the filters left nothing or the roll itself gave
        // no item.
        throw Base::Exception(Base::Format("SuitableQuests: {0}rollItem: null excludedTags:{1}", candidates.size(),
                                           Base::Join(", ", excludedTags)));
    }

    void UpdateQuestsTracking() {
        IEventReceiverRegistry& registry = _playRules.eventReceiverRegistry();
        // Unregistering must come before the clear, which destroys the trackers the registry was
        // given by reference.
        for (const auto& tracker : _eventHandlers) registry.UnregisterReceiver(*tracker);
        _eventHandlers.clear();
        for (const QuestSlots* slots : {&saved().activeQuests, &saved().activeStoryQuests}) {
            for (const auto& slot : *slots) {
                _eventHandlers.push_back(GetQuestTaskTracker(slot, _playRules));
                registry.RegisterReceiver(*_eventHandlers.back());
            }
        }
    }

    IGameAnalytics& _gameAnalytics;
    // Owned here through pointers, so a tracker keeps its address when the vector grows and the
    // registered reference stays valid.
    std::vector<std::unique_ptr<IEventReceiver>> _eventHandlers;
};

}  // namespace

std::unique_ptr<IQuestsRules> MakeQuestsRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<QuestsRules>(playRules, gameAnalytics);
}

}  // namespace Qev::Qaz::Portable
