/*
 * Turns the start context of a match, which names its content by id, into parameters that point
 * straight at the records. ExtractSimulationParameters looks up the config and the mission and
 * hands each player to ExtractPlayer. The pointers are borrowed from the reference passed in, so
 * its records have to outlive the parameters.
 */
#include "match/simulation/contract/simulation_parameters.h"

#include "content/records/records.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using namespace Portable::Shared;
using namespace Vyx::Portable::Reference;
using Qev::Reference::IReference;

// Entries are added in the order in which `byId` yields them, because the order of spawners and
// consumables carries meaning for the match.
template <class TRef>
Base::Map<const TRef*, int32_t> KeyedByRecord(const Base::Map<EntityRefId, int32_t>& byId,
                                              const IReference& reference) {
    Base::Map<const TRef*, int32_t> byRecord;
    for (const auto& [id, value] : byId) byRecord.Add(&reference.Get<TRef>(id), value);
    return byRecord;
}

SimulationPlayerParameters ExtractPlayer(const StartMatchSimulationPlayerParameters& source,
                                         const IReference& reference) {
    SimulationPlayerParameters player;
    player.nickName = source.nickName;
    player.MMR = source.MMR;
    player.activeCustomers = KeyedByRecord<CustomerRef>(source.customerLevels, reference);
    player.spawnerLevels = KeyedByRecord<WareSpawnerRef>(source.spawnerLevels, reference);
    player.decorLevels = KeyedByRecord<DecorRef>(source.decorLevels, reference);
    player.consumables = KeyedByRecord<ConsumableRef>(source.consumables, reference);
    for (const EntityRefId& id : source.globalEffects) player.globalEffects.push_back(&reference.Get<EffectRef>(id));
    player.unitRef = &reference.Get<UnitRef>(source.unitRefId);
    player.livesWasInfiniteOnStart = source.livesWasInfiniteOnStart;
    return player;
}

}  // namespace

// Leaves `originalLevelRef` null and `queuePresets` empty, so a caller that needs either sets it
// afterwards. The match context is shared with the start context, not copied.
SimulationParameters ExtractSimulationParameters(const StartMatchContext& context, const IReference& reference) {
    SimulationParameters parameters;
    parameters.matchContext = context.matchContext;
    parameters.configRef = &reference.Get<GameplayConfigRef>(context.configRefId);
    parameters.missionRef = &reference.Get<MissionRef>(context.missionRefId);
    for (const auto& player : context.players) parameters.players.push_back(ExtractPlayer(player, reference));
    return parameters;
}

}  // namespace Qev::Qaz::Game::Simulation
