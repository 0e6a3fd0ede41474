/*
 * Answers whether the conditions of a story dialog hold at the moment of asking. Records that need
 * just the meta model share MetaModelCondition, whose Holds passes them to the IsMet overload for
 * their type; the two that need a cache or the screen state have classes of their own.
 * MakeMetaStoryConditions puts one tester for each record type into a single registry.
 */
#include "app/shell/meta/story_conditions.h"

#include "content/records/records.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::UI {
namespace {

using namespace Vyx::Portable::Reference;
using Jub::Meta::Model::IMetaModel;

// An empty list of dialogs counts as met.
bool IsMet(const DialogConditionDialogsFinishedRef& condition, const IMetaModel& meta) {
    const auto isFinished = [&](const DialogRef* dialog) { return meta.dialogs().IsFinished(Base::Deref(dialog)); };
    return std::ranges::all_of(condition.dialogs, isFinished);
}

bool IsMet(const DialogConditionMissionFinishedRef& condition, const IMetaModel& meta) {
    return meta.missions().IsFinished(Base::Deref(condition.missionRef));
}

// The level is inclusive and is asked for only once the character is unlocked: a condition of
// level 3 holds at 3 and 4, not at 2.
bool IsMet(const DialogConditionCharacterUnlockedRef& condition, const IMetaModel& meta) {
    const CustomerRef& customer = Base::Deref(condition.customerRef);
    return meta.customers().IsUnlocked(customer) && meta.customers().GetRelationshipLevel(customer) >= condition.level;
}

bool IsMet(const DialogConditionQuestCompletedRef& condition, const IMetaModel& meta) {
    return meta.quests().IsStoryQuestCompleted(Base::Deref(condition.questRef));
}

// Without an upgrade, level 1 or above will do; with an upgrade of level 3, it takes level 3 or
// above.
bool IsMet(const DialogConditionDecorRef& condition, const IMetaModel& meta) {
    const int needed = condition.upgradeRef ? condition.upgradeRef->level : 1;
    return meta.decor().GetCurrentLevel(Base::Deref(condition.decorRef)) >= needed;
}

template <class... Records>
void RegisterEach(StoryDialogConditions& conditions, const std::shared_ptr<IMetaModel>& meta) {
    (conditions.Register<Records>(std::make_shared<MetaModelCondition<Records>>(meta)), ...);
}

}  // namespace

template <class Record>
bool MetaModelCondition<Record>::Holds(const Record& condition) {
    return IsMet(condition, *_meta);
}

// Holds is defined in this file, next to the local IsMet overloads, so the types that other files
// use are instantiated here; a further type used elsewhere needs its own line. The remaining ones
// arise from RegisterEach.
template class MetaModelCondition<DialogConditionDialogsFinishedRef>;
template class MetaModelCondition<DialogConditionMissionFinishedRef>;

namespace Meta {

bool ConditionAllDecorsOfRegion::Holds(const DialogConditionAllDecorsOfRegionRef& condition) {
    const MissionRegionRef* region = &Base::Deref(condition.regionRef);
    const std::vector<const DecorRef*>* decors = _decorsOfRegion.Find(region);
    // Regions are told apart by address. Just the list is kept; whether its items are complete is
    // asked afresh at each test. An empty list counts as complete.
    if (!decors) decors = &_decorsOfRegion.Add(region, _meta->decor().GetListOfItems(region));
    const auto isComplete = [this](const DecorRef* decor) { return _meta->decor().IsMaxLevelReached(*decor); };
    return std::ranges::all_of(*decors, isComplete);
}

bool ConditionPageActive::Holds(const DialogConditionPageActiveRef& condition) {
    const bool isCovered = _uiModel->IsElementHidden(UIElementIdFactory::LandingScreen()) ||
                           _root->isDialogSequence().value() || _root->foregroundDialogs()->Count() > 0 ||
                           _root->backgroundDialogs()->Count() > 0;
    // The tab's text must equal the page name exactly.
    return !isCovered && _uiModel->GetSelectedBottomTab() == condition.pageName;
}

std::shared_ptr<IStoryDialogConditions> MakeMetaStoryConditions(const std::shared_ptr<IMetaModel>& meta,
                                                                std::shared_ptr<IMetaUIModel> uiModel,
                                                                std::shared_ptr<IRootViewModel> root) {
    const auto conditions = std::make_shared<StoryDialogConditions>();
    RegisterEach<DialogConditionDialogsFinishedRef, DialogConditionMissionFinishedRef,
                 DialogConditionCharacterUnlockedRef, DialogConditionQuestCompletedRef, DialogConditionDecorRef>(
        *conditions, meta);
    conditions->Register<DialogConditionAllDecorsOfRegionRef>(std::make_shared<ConditionAllDecorsOfRegion>(meta));
    conditions->Register<DialogConditionPageActiveRef>(
        std::make_shared<ConditionPageActive>(std::move(uiModel), std::move(root)));
    return conditions;
}

}  // namespace Meta
}  // namespace Qev::Qaz::UI
