/*
 * Runs the meta tutorials as one prioritised sequence, driven by every update and by changes of
 * the on/off switch. Two of the steps show no prompt: they log an event and hand back an empty
 * disposable. The last step watches three of the others and reports when all of them are finished.
 */
#include "meta/tutorials/tutorial_model.h"

#include <algorithm>

#include "content/records/records.h"
#include "meta/tutorials/mission_tutorials.h"
#include "meta/tutorials/reward_tutorials.h"
#include "meta/tutorials/upgrade_tutorials.h"

namespace Qev::Jub::Meta::Tutorial {

Base::Disposable MetaTutorial_OpenMeta::Run(const Rx::Observable<>&) {
    _guide.Log({"meta", "enter_meta"});
    _guide.Finish(_stepRef);
    return {};
}

TutorialChecklistPseudostep::TutorialChecklistPseudostep(Guide guide, std::vector<const TutorialMetaStepRef*> watched)
    : _guide(std::move(guide)), _watched(std::move(watched)) {
    // If everything was finished before this object existed, the list is emptied, so a later start
    // of the program does not log the completion again.
    if (AreAllFinished()) _watched.clear();
}

// all_of is true for an empty range, so without the first test a cleared list would count as
// finished and the step would stay active.
bool TutorialChecklistPseudostep::IsActive() const { return !_watched.empty() && AreAllFinished(); }

Base::Disposable TutorialChecklistPseudostep::Run(const Rx::Observable<>&) {
    _guide.Log({"tutorial", "tutorial_completed"});
    // Emptying the list turns IsActive false for the rest of this object's life, which limits the
    // event to one.
    _watched.clear();
    return {};
}

bool TutorialChecklistPseudostep::AreAllFinished() const {
    return std::ranges::all_of(_watched, [this](const auto* step) { return _guide.HasFinished(Base::Deref(step)); });
}

}  // namespace Qev::Jub::Meta::Tutorial

namespace Qev::Qaz::UI::Meta {

using namespace Jub::Meta::Tutorial;

MetaTutorialModel::MetaTutorialModel(const Guide& guide) {
    const TutorialConfigRef& config = guide.meta().tutorial().configRef();
    // Only these three steps decide the completion event, so other tutorials may still be
    // unfinished when it is logged.
    const std::vector<const TutorialMetaStepRef*> checklist = {config.upgradeDecorStep, config.claimQuestRewardStep,
                                                               config.claimRegionRewardStep};
    // The decor tutorial is disposed before the run, so that shutting down does not count as leaving its last prompt.
    const std::vector<StepPtr> tutorials = {
        std::make_shared<MetaTutorial_OpenMeta>(Base::Deref(config.openMetaStep), guide),
        Add(std::make_shared<MetaTutorial_UpgradeDecor>(Base::Deref(config.upgradeDecorStep), guide)),
        std::make_shared<MetaTutorial_StartMissions>(Base::Deref(config.startMissionStep), guide),
        std::make_shared<MetaTutorial_ClaimQuestReward>(Base::Deref(config.claimQuestRewardStep), guide),
        std::make_shared<MetaTutorial_ClaimRegionReward>(Base::Deref(config.claimRegionRewardStep), guide),
        std::make_shared<MetaTutorial_SwitchRegion>(Base::Deref(config.switchRegionStep), guide),
        std::make_shared<TutorialChecklistPseudostep>(guide, checklist),
    };
    // A new shop's fanfare opens only over a screen free of prompts, and a prompt would stand over it.
    const Gate isEnabled = [enabled = _enabled, guide] { return enabled.value() && !guide.IsANewShopDue(); };
    const StepPtr whileEnabled = std::make_shared<TutorialStepSequence>(isEnabled, tutorials);
    // Merging in the switch's changes lets SetEnabled act within its own call, not at the next
    // update.
    const Rx::Observable<> update = Rx::MergeSignals(Rx::EveryUpdate(), _enabled.Changes()).StartWith();
    Add(TutorialStepSequence({whileEnabled}).Run(update));
}

}  // namespace Qev::Qaz::UI::Meta
