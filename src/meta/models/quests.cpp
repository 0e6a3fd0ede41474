/*
 * Gives the screens a model for each quest slot and keeps the rules and the backend in step when
 * quests are claimed, replaced or reset. A change is made in the rules first, then sent as a
 * command, and `Commit` watches that command and raises the change event, so subscribers already
 * read the new state. The slot models share their slot's state with the rules and are cached by
 * slot, so a screen gets the same model until the slot's quest changes. A check on every frame
 * performs the daily reset.
 */
#include "meta/models/quests.h"

#include "base/format.h"
#include "content/records/meta/quests.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

// `IQuestModel` is a virtual base here and in the daily and story interfaces, so a final class has
// just one of it, and the getters below implement it for both sides. Without that, the interface's
// own copy would stay abstract.
class QuestModel : public FeatureModel, public virtual IQuestModel {
public:
    // The quest and its rewards are fixed at construction, while progress and the claimed mark are
    // read from the slot on each call. A slot that gets another quest therefore needs a new model,
    // which `Refresh` makes.
    QuestModel(ContextPtr context, QuestSlotPtr questState, const DailyQuestRef& questRef)
        : FeatureModel(std::move(context)), _questState(std::move(questState)), _questRef(questRef) {
        for (const auto& [id, count] : questRef.rewards) _rewards.push_back({&rules().reference().Get(id), count});
    }

    int slotIndex() const override { return _questState->slotIndex; }
    const DailyQuestRef& questRef() const override { return _questRef; }
    int64_t questProgress() const override { return _questState->questProgress; }
    // Progress may pass the target: with a count of 10, 9 is not done, while 10 and 12 are.
    bool isConditionDone() const override { return questProgress() >= _questRef.count; }
    bool isCompleted() const override { return isConditionDone() && !isClaimed(); }
    bool isClaimed() const override { return _questState->isRewardClaimed; }
    bool isQuestReplaceUsed() const override { return rules().quests().IsQuestReplaceUsed(); }
    const std::vector<SingleReward>& rewards() const override { return _rewards; }

private:
    QuestSlotPtr _questState;
    const DailyQuestRef& _questRef;
    std::vector<SingleReward> _rewards;
};

class DailyQuestModel final : public QuestModel, public IDailyQuestModel {
public:
    using QuestModel::QuestModel;

    int CanClaimReward() const override {
        return static_cast<int>(rules().quests().CanClaimRewardForDailyQuest(slotIndex()));
    }
    // The added second keeps a countdown cut to whole seconds from reading zero early: with 0.4
    // seconds left it gets 1.4 and shows 1.
    Base::TimeSpan GetTimeLeftForQuestsReset() const override {
        return rules().quests().GetTimeLeftForQuestsReset() + std::chrono::seconds(1);
    }
    bool WillReset() const override { return isClaimed(); }

    void GrapReward() override {
        if (CanClaimReward() != 0) return;
        rules().quests().ClaimRewardForDailyQuest(slotIndex());
        _context->Commit(protocol().QuestsClaimDailyQuestReward(slotIndex()));
    }

    // This model goes on describing the quest that it was built with. To show the replacement, a
    // screen has to ask `GetDailyQuestModel` again.
    void ResetQuest() override {
        rules().quests().ReplaceQuest(slotIndex());
        _context->Commit(protocol().QuestsReplaceDailyQuest(slotIndex()));
    }
};

// The status lives only in this object and is neither saved nor sent. It starts as Active, becomes
// CompleteAwait on the claim, and Completed when the screen calls `CompleteClaim`.
class StoryQuest final : public QuestModel, public StoryQuestModel {
public:
    using QuestModel::QuestModel;

    Status status() const override { return _status; }
    int CanClaimReward() const override {
        return static_cast<int>(rules().quests().CanClaimRewardForStoryQuest(slotIndex()));
    }

    void GrapReward() override {
        if (CanClaimReward() != 0) return;
        rules().quests().ClaimRewardForStoryQuest(slotIndex());
        // Set before `Commit`, whose event would otherwise reach subscribers while the status
        // still says Active.
        _status = Status::CompleteAwait;
        _context->Commit(protocol().QuestsClaimStoryQuestReward(slotIndex()));
    }

    // Sends no command, as the claim itself was sent by `GrapReward`; only the showing of it ends
    // here.
    void CompleteClaim() override {
        _status = Status::Completed;
        _context->NotifyChanged();
    }

private:
    Status _status = Status::Active;
};

class QuestsModel final : public FeatureModel, public IQuestsModel {
public:
    // `StartWith` makes the first check run inside this constructor, before the first frame. The
    // subscription belongs to the context and captures `this`, so the model has to live until the
    // context is disposed.
    explicit QuestsModel(ContextPtr context) : FeatureModel(std::move(context)) {
        // In the first frame that it is due: the backend resets at its next command, and both must roll at one instant.
        Rx::EveryUpdate().StartWith().Subscribe([this] { ResetIfDue(); }).AddTo(*_context);
    }

    const QuestSlots& currentDailyQuestStates() const override { return rules().quests().GetCurrentDailyQuests(); }
    const QuestSlots& currentStoryQuestStates() const override { return rules().quests().GetCurrentStoryQuests(); }
    Base::DateTime lastDailyQuestsResetTime() const override { return rules().quests().GetLastDailyQuestsResetTime(); }
    bool IsStoryQuestCompleted(const DailyQuestRef& questRef) const override {
        return rules().quests().IsStoryQuestCompleted(questRef);
    }

    std::shared_ptr<IDailyQuestModel> GetDailyQuestModel(const QuestSlotPtr& slotState) override {
        return Refresh(_dailyModelsCache, slotState);
    }

    // The slot is only looked up, not added, so it must be a current story slot or one cached
    // earlier.
    std::shared_ptr<StoryQuestModel> GetStoryQuestModel(const QuestSlotPtr& slotState) override {
        RefreshStoryQuests();
        return _storyModelsCache.At(slotState.get());
    }

    // Refreshing first brings in quests that have just appeared. Claimed ones that have left the
    // rules' list are still found, because nothing removes an entry from the cache.
    std::vector<std::shared_ptr<StoryQuestModel>> cachedStoryQuests() override {
        RefreshStoryQuests();
        std::vector<std::shared_ptr<StoryQuestModel>> models;
        for (const auto& [slot, model] : _storyModelsCache) models.push_back(model);
        return models;
    }

    // The reset time in front tells apart the same quest in the same slot on different days. A
    // story quest has no such part: id `quest_a` in slot 2 gives `quest_a2`.
    std::string GetCurrentDailyQuestUid(const DailyQuestRef& questRef, int slotIndex) const override {
        return lastDailyQuestsResetTime().ToString() + GetCurrentStoryQuestUid(questRef, slotIndex);
    }
    std::string GetCurrentStoryQuestUid(const DailyQuestRef& questRef, int slotIndex) const override {
        return Base::Format("{0}{1}", questRef.id, slotIndex);
    }

private:
    /// Each model keeps its slot alive, so a key is never the address of another.
    template <class Quest>
    using Cache = Base::Map<const QuestSlotState*, std::shared_ptr<Quest>>;

    // Records are compared by address, and a model is built only when the slot is new or its quest
    // differs. Returning the old model otherwise matters for story quests, whose status would fall
    // back to Active in a new one.
    template <class Quest>
    std::shared_ptr<Quest> Refresh(Cache<Quest>& cache, const QuestSlotPtr& slot) {
        const auto& questRef = rules().reference().Get<DailyQuestRef>(Base::Deref(slot).questId);
        const auto* cached = cache.Find(slot.get());
        if (!cached || &(*cached)->questRef() != &questRef) {
            cache.Set(slot.get(), std::make_shared<Quest>(_context, slot, questRef));
        }
        // Looked up afresh, since `cached` may be null or point to the model that was just
        // replaced.
        return cache.At(slot.get());
    }

    void RefreshStoryQuests() {
        for (const QuestSlotPtr& slot : currentStoryQuestStates()) Refresh(_storyModelsCache, slot);
    }

    // Runs on every frame, so it leaves at once, with no command and no event, unless a reset is
    // due.
    void ResetIfDue() const {
        if (!rules().quests().CanResetDailyQuests()) return;
        rules().quests().ResetCompletedDailyQuests();
        _context->Commit(protocol().QuestsResetCompletedDailyQuests());
    }

    Cache<DailyQuestModel> _dailyModelsCache;
    Cache<StoryQuest> _storyModelsCache;
};

}  // namespace

std::unique_ptr<IQuestsModel> MakeQuestsModel(ContextPtr context) {
    return std::make_unique<QuestsModel>(std::move(context));
}

}  // namespace Qev::Jub::Meta::Model
