#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// One analytics event that marks progress in a tutorial.
struct GameplayTutorialAnalyticsSignalRef : EntityRef {
    /// The tutorial.
    Text str1;
    /// The step.
    Text str2;
};

/// The signals that every match of one mission sends when it starts and ends.
struct TutorialMissionAnalyticsSignalsRef : EntityRef {
    const GameplayTutorialAnalyticsSignalRef* startSignal = nullptr;
    const GameplayTutorialAnalyticsSignalRef* endSignal = nullptr;
    const MissionRef* missionRef = nullptr;
};

}  // namespace Vyx::Portable::Reference
