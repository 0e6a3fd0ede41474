#include "meta/tutorials/reward_tutorials.h"

#include <algorithm>

#include "content/records/records.h"

namespace Qev::Jub::Meta::Tutorial {
namespace {

using enum MainMenuTab;

bool CanClaim(const Guide& guide, const MissionRegionRef& region) {
    return guide.meta().missions().CanClaimRegionPersistentReward(region) ==
           CanClaimRegionPersistentRewardCheckFlags::NoError;
}

std::vector<StepPtr> QuestSteps(const DailyQuestRef& quest, const ClaimQuestRewardTutorialRef& messages,
                                const Guide& guide) {
    return MakeSteps({
        guide.AskForTab(Quests, messages.openScreenMessagePrefab, TutorialEvent{"quests", "tap_quests"}),
        {.run = guide.Showing({.highlights = {Elements::DailyQuest(quest)},
                               .message = messages.claimRewardMessagePrefab,
                               .whenLeft = TutorialEvent{"quests", "tap_claim"}})},
    });
}

/// Names the shop whose farewell is due, from the claim of its takings until the player has tapped the farewell away,
/// so that a start after one that ended as it showed goes back to it.
std::string FarewellDueKey(const TutorialMetaStepRef& step) { return "farewell_due_" + step.id.ToString(); }

std::vector<StepPtr> RegionRewardSteps(const MissionRegionRef& region, const ClaimRegionRewardTutorialRef& messages,
                                       const TutorialMetaStepRef& stepRef, const Guide& guide) {
    const Prompt claim{.highlights = {Elements::RegionsListDialog(), Elements::RegionIncomeClaimButton(region)},
                       .message = messages.claimRewardMessagePrefab,
                       .whenLeft = TutorialEvent{"regions", "claim_afk_reward"}};
    const auto farewellOn = [&](UIElementId highlight, Gate visible) {
        TutorialStep::Parts once = guide.Notice({.highlights = {std::move(highlight)},
                                                 .message = messages.finalMessagePrefab,
                                                 .whenLeft = TutorialEvent{"regions", "tap_continue"}},
                                                std::move(visible));
        once.run = [guide, key = FarewellDueKey(stepRef), id = region.id.ToString(), run = once.run] {
            guide.prefs().SetString(key, id);
            return run();
        };
        return once;
    };
    const auto canClaim = [guide, &region] { return CanClaim(guide, region); };
    // The map is asked for while the takings wait there. Once they are paid, as before a start that ended at the
    // farewell, only the farewell is left, and it comes where the player is, beside the map's tab.
    return MakeSteps({
        OnlyWhile(canClaim,
                  guide.AskForTab(Regions, messages.openScreenMessagePrefab, TutorialEvent{"regions", "tap_regions"})),
        {.active = canClaim, .run = guide.Showing(claim)},
        OnlyWhile([guide] { return !guide.IsOn(Regions); },
                  farewellOn(Elements::BottomBarTab(Regions), guide.NotOverlapped())),
        farewellOn(Elements::Region(region), nullptr),
    });
}

/// Set while the closing dialog is due, so that a start after one that ended as it showed goes straight back to it.
std::string ClosingDialogDueKey(const TutorialMetaStepRef& step) { return "closing_dialog_due_" + step.id.ToString(); }

// The lesson is over once the player has closed its closing dialog. The dialogs' task ends cancelled when the program's
// end or a restart took it away, and then the lesson is not finished: the next start tells it again.
Async::Task<> FinishAfterClosingDialog(Guide guide, const DialogRef* dialog, const TutorialMetaStepRef* step) {
    guide.prefs().SetBool(ClosingDialogDueKey(*step), true);
    co_await guide.story().ShowStoryDialog(*dialog);
    guide.Finish(*step);
    guide.prefs().SetBool(ClosingDialogDueKey(*step), false);
}

std::vector<StepPtr> SwitchRegionSteps(const MissionRegionRef& region, const SwitchRegionTutorialRef& messages,
                                       const TutorialMetaStepRef& stepRef, const Guide& guide) {
    // Where the game ended as the closing dialog was due, the lesson goes straight back to it.
    const bool isDue = guide.prefs().GetBool(ClosingDialogDueKey(stepRef));
    const auto sawRegions = std::make_shared<bool>(isDue);
    const Prompt select{.highlights = {Elements::RegionsListDialog(), Elements::RegionHand(region)},
                        .message = messages.selectRegionMessagePrefab,
                        .whenLeft = TutorialEvent{"regions2", "tap_next_region"}};
    const auto showRegions = [guide, select, sawRegions] {
        *sawRegions = true;
        guide.Log({"regions2", "tap_regions2"});
        return guide.Show(select);
    };
    const auto finish = [guide, &messages, &stepRef] {
        FinishAfterClosingDialog(guide, &Base::Deref(messages.endTutorialDialogueRef), &stepRef).Forget();
        return Base::Disposable();
    };
    return MakeSteps({
        OnlyWhile([sawRegions] { return !*sawRegions; }, guide.AskForTab(Regions, messages.openScreenMessagePrefab)),
        {.active = [guide, isDue] { return !isDue && guide.IsOn(Regions); }, .run = showRegions},
        {.run = finish},
    });
}

}  // namespace

ClaimQuestRewardTutorialSequence::ClaimQuestRewardTutorialSequence(Gate isActive, const DailyQuestRef& quest,
                                                                   const ClaimQuestRewardTutorialRef& messages,
                                                                   const Guide& guide)
    : TutorialStepSequence(std::move(isActive), QuestSteps(quest, messages, guide)) {}

bool MetaTutorial_ClaimQuestReward::IsActive() const {
    return _guide.IsUnlocked(_stepRef.tabRef) && !_guide.HasFinished(_stepRef) && FindQuestToClaim() &&
           _guide.IsLandingFree();
}

Base::Disposable MetaTutorial_ClaimQuestReward::Run(const Rx::Observable<>& update) {
    const DailyQuestRef& quest = Base::Deref(FindQuestToClaim());
    return ClaimQuestRewardTutorialSequence({}, quest, Base::Deref(_stepRef.tutorialRef), _guide).Run(update);
}

const DailyQuestRef* MetaTutorial_ClaimQuestReward::FindQuestToClaim() const {
    IQuestsModel& quests = _guide.meta().quests();
    for (const QuestSlotPtr& slot : quests.currentDailyQuestStates()) {
        const auto quest = quests.GetDailyQuestModel(slot);
        if (quest->isCompleted() && !quest->isClaimed()) return &quest->questRef();
    }
    return nullptr;
}

ClaimRegionRewardTutorialSequence::ClaimRegionRewardTutorialSequence(Gate isActive, const MissionRegionRef& region,
                                                                     const ClaimRegionRewardTutorialRef& messages,
                                                                     const TutorialMetaStepRef& stepRef,
                                                                     const Guide& guide)
    : TutorialStepSequence(std::move(isActive), RegionRewardSteps(region, messages, stepRef, guide)) {}

bool MetaTutorial_ClaimRegionReward::IsActive() const {
    return _guide.IsUnlocked(_stepRef.tabRef) && !_guide.HasFinished(_stepRef) && (_step || FindRegion()) &&
           _guide.IsLandingFree();
}

// The farewell comes after the takings have been paid: the lesson is over only once the player has tapped it away.
Base::Disposable MetaTutorial_ClaimRegionReward::Run(const Rx::Observable<>& update) {
    if (!_step) {
        _step = std::make_shared<ClaimRegionRewardTutorialSequence>(
            Gate(), Base::Deref(FindRegion()), Base::Deref(_stepRef.tutorialRef), _stepRef, _guide);
    }
    const auto finish = [this] {
        _guide.Finish(_stepRef);
        _guide.prefs().SetString(FarewellDueKey(_stepRef), "");
    };
    return Base::Disposable::Combine({_step->Run(update), _guide.OnTapToContinue(finish)});
}

const MissionRegionRef* MetaTutorial_ClaimRegionReward::FindRegion() const {
    const std::string due = _guide.prefs().GetString(FarewellDueKey(_stepRef));
    for (const MissionRegionRef* region : _guide.meta().missions().GetAllRegions()) {
        if (!due.empty() && region->id.ToString() == due) return region;
    }
    return FindRegionToClaim();
}

const MissionRegionRef* MetaTutorial_ClaimRegionReward::FindRegionToClaim() const {
    for (const MissionRegionRef* region : _guide.meta().missions().GetAllRegions()) {
        if (CanClaim(_guide, *region)) return region;
    }
    return nullptr;
}

SwitchRegionTutorialSequence::SwitchRegionTutorialSequence(Gate isActive, const MissionRegionRef& region,
                                                           const SwitchRegionTutorialRef& messages,
                                                           const TutorialMetaStepRef& stepRef, const Guide& guide)
    : TutorialStepSequence(std::move(isActive), SwitchRegionSteps(region, messages, stepRef, guide)) {}

bool MetaTutorial_SwitchRegion::IsActive() const {
    const IMissionsModel& missions = _guide.meta().missions();
    const auto isOpen = [&missions](const MissionRegionRef* region) { return missions.IsUnlocked(*region); };
    return !_guide.HasFinished(_stepRef) && std::ranges::count_if(missions.GetAllRegions(), isOpen) >= 2 &&
           !_guide.story().IsDialogsToShowExists();
}

Base::Disposable MetaTutorial_SwitchRegion::Run(const Rx::Observable<>& update) {
    _guide.Log({"regions2", "region2_start"});
    const MissionRegionRef& region = _guide.meta().missions().GetSelectedRegion();
    return SwitchRegionTutorialSequence({}, region, Base::Deref(_stepRef.tutorialRef), _stepRef, _guide).Run(update);
}

}  // namespace Qev::Jub::Meta::Tutorial
