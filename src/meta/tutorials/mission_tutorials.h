#pragma once

#include "meta/tutorials/guide.h"

namespace Qev::Jub::Meta::Tutorial {

/// Leads to the start button of a mission. Without a life to pay, it says so once and waits.
class StartMissionTutorialSequence final : public TutorialStepSequence {
public:
    StartMissionTutorialSequence(Gate isActive, const MissionRef& mission, const StartMissionTutorialRef& messages,
                                 const Guide& guide);
};

/// Runs whenever one of its missions is the next in its region. It is never finished.
class MetaTutorial_StartMissions final : public LandingTutorial<StartMissionStepRef> {
public:
    using LandingTutorial::LandingTutorial;

    bool IsActive() const override { return FindRelevantMission() && _guide.IsLandingFree(); }
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    const MissionRef* FindRelevantMission() const;
};

/// Starts the first open mission whose match tutorial starts by itself and is unfinished.
class MetaTutorial_MissionAutostart final : public ITutorialStep {
public:
    MetaTutorial_MissionAutostart(std::shared_ptr<IMetaModel> meta, StartMission missionStarter)
        : _meta(std::move(meta)), _missionStarter(std::move(missionStarter)) {}

    bool IsActive() const override { return FindMissionToStart() != nullptr; }
    Base::Disposable Run(const Rx::Observable<>& update) override;

private:
    const MissionRef* FindMissionToStart() const;

    std::shared_ptr<IMetaModel> _meta;
    StartMission _missionStarter;
};

struct MetaTutorial_MissionAutostartFactory : std::function<StepPtr()> {
    using function::function;
};

}  // namespace Qev::Jub::Meta::Tutorial
