#pragma once

#include "meta/tutorials/guide.h"

namespace Qev::Jub::Meta::Tutorial {

/// Leads to the quests tab and to one quest's reward.
class ClaimQuestRewardTutorialSequence final : public TutorialStepSequence {
public:
    ClaimQuestRewardTutorialSequence(Gate isActive, const DailyQuestRef& quest,
                                     const ClaimQuestRewardTutorialRef& messages, const Guide& guide);
};

/// Runs while a daily quest waits to be claimed. The rules finish it at the first claim.
class MetaTutorial_ClaimQuestReward final : public LandingTutorial<ClaimQuestRewardStepRef> {
public:
    using LandingTutorial::LandingTutorial;

    bool IsActive() const override;
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    const DailyQuestRef* FindQuestToClaim() const;
};

/// Leads to the regions tab and to one region's reward, and ends with a message.
class ClaimRegionRewardTutorialSequence final : public TutorialStepSequence {
public:
    ClaimRegionRewardTutorialSequence(Gate isActive, const MissionRegionRef& region,
                                      const ClaimRegionRewardTutorialRef& messages, const TutorialMetaStepRef& stepRef,
                                      const Guide& guide);
};

/// Starts when a region's reward is ready, and stays with that region until the player taps its farewell away, also
/// across an end of the program.
class MetaTutorial_ClaimRegionReward final : public LandingTutorial<ClaimRegionRewardStepRef> {
public:
    using LandingTutorial::LandingTutorial;

    bool IsActive() const override;
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    /// The region whose farewell is due, or else one whose reward is ready.
    const MissionRegionRef* FindRegion() const;
    const MissionRegionRef* FindRegionToClaim() const;

    StepPtr _step;
};

/// Leads to a region on the regions tab. Leaving that tab plays a story dialog and finishes `stepRef`.
class SwitchRegionTutorialSequence final : public TutorialStepSequence {
public:
    SwitchRegionTutorialSequence(Gate isActive, const MissionRegionRef& region, const SwitchRegionTutorialRef& messages,
                                 const TutorialMetaStepRef& stepRef, const Guide& guide);
};

struct SwitchRegionTutorialSequenceFactory
    : std::function<std::shared_ptr<SwitchRegionTutorialSequence>(
          Gate isActive, const MissionRegionRef&, const SwitchRegionTutorialRef&, const TutorialMetaStepRef&)> {
    using function::function;
};

/// Starts once a second region is open.
class MetaTutorial_SwitchRegion final : public LandingTutorial<SwitchRegionStepRef> {
public:
    using LandingTutorial::LandingTutorial;

    bool IsActive() const override;
    Base::Disposable Run(const Rx::Observable<>& update) override;
};

}  // namespace Qev::Jub::Meta::Tutorial
