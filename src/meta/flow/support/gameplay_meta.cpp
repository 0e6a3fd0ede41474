/*
 * Passes a match's questions on to the missions and the tutorial of the meta model.
 */
#include "meta/flow/support/gameplay_meta.h"

#include "content/records/records.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::Meta {

bool GameplayMeta::CanLeave(const MissionRef& mission) const {
    // A mission that belongs to no tutorial step can be left; otherwise its step decides.
    const auto* step = _meta->tutorial().FindGameplayStepForMission(mission);
    return !step || step->allowLeave;
}

bool GameplayMeta::IsUnlocked(const MissionRef& mission) const { return _meta->missions().IsUnlocked(mission); }

bool GameplayMeta::CanPayStartPrice(const MissionRef& mission) const {
    return _meta->missions().CanPayStartPrice(mission);
}

// Checks neither the lock nor the price here; IsUnlocked and CanPayStartPrice answer those
// separately.
void GameplayMeta::HandleStart(const MissionRef& mission) { _meta->missions().HandleMissionStart(mission); }

}  // namespace Qev::Qaz::Meta
