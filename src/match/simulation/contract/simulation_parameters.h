#pragma once

#include "content/database/reference.h"
#include "content/records/records_fwd.h"
#include "match/simulation/contract/match_contract.h"

namespace Qev::Qaz::Portable::Shared {

/// One customer of a prepared queue.
struct QueuedCustomerData {
    std::string customerRefIdString;
    /// Empty for the common quality.
    std::string itemQualityIdString;
    int32_t customerLevel = 0;
    int32_t itemCategoryIndex = 0;
    int32_t itemTier = 0;
};

/// A prepared queue that a cheat can put in place of the mission's.
struct CustomerQueueData {
    std::vector<QueuedCustomerData> customers;
};

/// What one player brings into a match. The order of the maps is the order of the player's spawners and consumables.
struct SimulationPlayerParameters {
    std::string nickName;
    int64_t MMR = 0;
    Base::Map<const Vyx::Portable::Reference::CustomerRef*, int32_t> activeCustomers;
    Base::Map<const Vyx::Portable::Reference::WareSpawnerRef*, int32_t> spawnerLevels;
    Base::Map<const Vyx::Portable::Reference::DecorRef*, int32_t> decorLevels;
    Base::Map<const Vyx::Portable::Reference::ConsumableRef*, int32_t> consumables;
    std::vector<const Vyx::Portable::Reference::EffectRef*> globalEffects;
    const Vyx::Portable::Reference::UnitRef* unitRef = nullptr;
    bool livesWasInfiniteOnStart = false;
};

/// What a simulation is built from.
struct SimulationParameters {
    std::shared_ptr<MatchContext> matchContext;
    std::vector<SimulationPlayerParameters> players;
    const Vyx::Portable::Reference::MissionRef* missionRef = nullptr;
    /// The mission that the result is credited to, when that is not the one played.
    const Vyx::Portable::Reference::MissionRef* originalLevelRef = nullptr;
    const Vyx::Portable::Reference::GameplayConfigRef* configRef = nullptr;
    Base::Map<std::string, CustomerQueueData> queuePresets;
};

}  // namespace Qev::Qaz::Portable::Shared

namespace Qev::Qaz::Game::Simulation {

/// Looks up every record that the start context names by id; throws when one is missing or of another class.
Portable::Shared::SimulationParameters ExtractSimulationParameters(const Portable::Shared::StartMatchContext& context,
                                                                   const Qev::Reference::IReference& reference);

}  // namespace Qev::Qaz::Game::Simulation
