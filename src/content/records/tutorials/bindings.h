#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// Decides when a tutorial match is played.
struct ContextTutorialRef : EntityRef {};

/// Ties a tutorial match to a mission.
struct MissionTutorialBaseRef : ContextTutorialRef {
    const MissionRef* missionRef = nullptr;
    const GameplayTutorialStepRef* gameplayTutorialRef = nullptr;
};

/// Starting the mission plays the step while it is unfinished.
struct MissionTutorialRef : MissionTutorialBaseRef {};

/// Like a mission tutorial, but also starts by itself once its mission is next.
struct MissionAutostartRef : MissionTutorialBaseRef {};

/// Offers a step to players rated `mmr` or more.
struct MmrTutorialRef : ContextTutorialRef {
    int64_t mmr = 0;
    const GameplayTutorialStepRef* stepRef = nullptr;
};

}  // namespace Vyx::Portable::Reference
