/*
 * Sets up a match in two stages. Create fills a WorldState with what needs no world: the clock,
 * the players with their spawners, the result entries and the customer slots. The first Simulate
 * on that state then works through the world to add the units, the field slots, the wares, the
 * consumables and the global effects. The stages meet in the state: its presetComplete flag tells
 * whether the second one has run, and its creation timestamp seeds the player units and the random
 * wares.
 */
#include "match/simulation/initial_world.h"

#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/math/umath.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

namespace UMathf = EngineFree::UMathf;

// Player units and slot units both start at this strength.
constexpr SpawnParameters BaseStrength{.level = 1, .tier = 1};
constexpr std::string_view HarmfulTag = "harmful";

}  // namespace

InitialWorldStateFactory::InitialWorldStateFactory(SimulationParameters parameters,
                                                   std::shared_ptr<const ILevelManager> levelManager,
                                                   std::shared_ptr<IExpressionEvaluator> evaluator)
    : _parameters(std::move(parameters)), _levelManager(std::move(levelManager)), _evaluator(std::move(evaluator)) {}

std::shared_ptr<WorldState> InitialWorldStateFactory::Create(int32_t creationTimestamp) const {
    auto state = std::make_shared<WorldState>();
    state->timestampSimMS = creationTimestamp;
    state->timestampCreatedMS = creationTimestamp;
    // Pushing in index order keeps players[i].index equal to i, so the same number also finds the
    // player's entry in the parameters.
    for (int32_t i = 0; i < Base::Count(_parameters.players); ++i) state->players.push_back(CreatePlayer(i));
    // Sized from the players, so it has to come after the loop that adds them.
    state->gameplayResults.results.assign(state->players.size(), GameplayResults::None);
    state->customerSlots.resize(_levelManager->CustomerSlotCount());
    state->customerQueueActive = true;
    state->phase = WorldPhase::Active;
    return state;
}

// The player's unitId stays unset here, because a unit can only be made through the world.
// CreatePlayerUnits fills it in.
PlayerState InitialWorldStateFactory::CreatePlayer(int32_t playerIndex) const {
    PlayerState player;
    player.index = playerIndex;
    player.teamIndex = static_cast<uint8_t>(playerIndex);
    player.coins = Base::Deref(_parameters.configRef).startCoins;
    // Spawners keep the order of spawnerLevels. Later inputs address a spawner by its position in
    // this list.
    for (const auto& [record, level] : _parameters.players[playerIndex].spawnerLevels) {
        player.spawners.push_back(CreateSpawner(playerIndex, Base::Deref(record), level));
    }
    return player;
}

// Evaluates the record's formulas once for this player and stores plain numbers. Only the weight
// formulas are given the spawner's level as a parameter.
WareSpawnerState InitialWorldStateFactory::CreateSpawner(int32_t playerIndex, const WareSpawnerRef& record,
                                                         int32_t level) const {
    const auto evaluate = [&](const std::string& formula) { return _evaluator->Eval(playerIndex, formula); };
    // Adding a half first makes the conversion round to the nearest number: 2.6 goes in as 3.1 and
    // 2.4 as 2.9.
    const auto rounded = [&](const std::string& formula) { return Base::ToInt32(evaluate(formula) + 0.5f); };
    // Fills two parallel lists: weights[i] belongs to options[i], so neither may be sorted or
    // filtered alone.
    const auto weigh = [&](const auto& formulas, auto& options, std::vector<int32_t>& weights) {
        for (const auto& [option, formula] : formulas) {
            options.push_back(option);
            weights.push_back(
                Base::ToInt32(_evaluator->Eval(playerIndex, formula, CompileEvaluationParameters(level))));
        }
    };

    WareSpawnerState spawner;
    // Keeps a pointer to the record, not a copy, so the record has to outlive the state.
    spawner.spawnerRef = &record;
    spawner.spawnerEnabled = true;
    weigh(record.categoryWeights, spawner.wareCategoriesToSpawn, spawner.wareCategoriesWeightsToSpawn);
    weigh(record.tierWeights, spawner.tiersToSpawn, spawner.tierWeights);
    weigh(record.harmfulWeights, spawner.harmfulItemOption, spawner.harmfulItemWeights);
    // Without harmful weights there is no option to pick from, so the chance keeps its default and
    // its formula is not evaluated.
    if (!record.harmfulWeights.empty()) spawner.harmfulItemChance = FixedPoint(evaluate(record.harmfulChance));

    const float itemsPerTick = evaluate(record.itemsPerTick);
    // Splits the rate into a whole part and a chance for one more item: 2.25 gives 2 items and a
    // chance of 0.25.
    spawner.itemsPerTick = UMathf::FloorToInt(itemsPerTick);
    spawner.additionalItemChance = FixedPoint(itemsPerTick - UMathf::Floor(itemsPerTick));
    spawner.maxTicks = UMathf::FloorToInt(evaluate(record.maxTicks));
    spawner.rndTuneUpWhenSlotsFilled = rounded(record.rndTuneUpWhenSlotsFilled);
    spawner.rndTuneUpMin = rounded(record.rndTuneUpMin);
    spawner.rndTuneUpStep = rounded(record.rndTuneUpStep);
    spawner.rndTuneDownStep = rounded(record.rndTuneDownStep);
    return spawner;
}

// _mission refers to a record reached through the member _parameters, which is declared first and
// so is already filled. The config is held by reference and must outlive this object.
Simulator_Initializer::Simulator_Initializer(SimulationParameters parameters, const GameplayConfigRef& config)
    : _parameters(std::move(parameters)), _mission(Base::Deref(_parameters.missionRef)), _config(config) {}

void Simulator_Initializer::Simulate(IWorld& world, FixedPoint) {
    // Reads the old flag and sets it in one go, so later steps return here. The flag lives in the
    // state, so one initializer can set up several states.
    if (std::exchange(world.state().presetComplete, true)) return;
    // The order matters: global effects target the unit ids made first, wares go into slots that
    // must exist, and the fixed wares take their places before the random ones are rolled.
    CreatePlayerUnits(world);
    CreateSlots(world);
    PlaceFixedWares(world);
    PlaceRandomWares(world);
    HandOutConsumables(world);
    CastGlobalEffects(world);
}

void Simulator_Initializer::CreatePlayerUnits(IWorld& world) const {
    WorldState& state = world.state();
    for (PlayerState& player : state.players) {
        const UnitRef* unitRef = Base::At(_parameters.players, player.index).unitRef;
        // The seed depends only on the player index, the creation time and the number of players,
        // so the same start gives the same units.
        const int32_t seed = CombineSeed32(player.index, state.timestampCreatedMS, Base::Count(state.players));
        player.unitId = world.CreateUnit(unitRef, player.index, seed, 0, BaseStrength).id;
    }
}

void Simulator_Initializer::CreateSlots(IWorld& world) const {
    for (const LevelData::WareSlotPoint& point : world.levelManager().slots()) {
        // The slot id is passed where player units pass their seed. The unit and the FieldSlot
        // both receive the position, and the slot refers to its unit by id.
        UnitState& unit = world.CreateUnit(_config.slotUnitRef, point.teamIndex, point.id, 0, BaseStrength);
        unit.position = point.position;
        world.state().slots.Add(point.id, std::make_shared<FieldSlot>(FieldSlot{
                                              .id = point.id, .unitId = unit.id, .position = point.position}));
    }
}

void Simulator_Initializer::PlaceFixedWares(IWorld& world) const {
    // The ware and slot lists are parallel: ware i goes into slot id i, so the second list must be
    // at least as long.
    for (int32_t i = 0; i < _mission.concreteWareRefs.count(); ++i) {
        const WareRef& ware = Base::Deref(_mission.concreteWareRefs[i]);
        // Only wares tagged as harmful bring their spawn effect along; for the others it is null.
        const EffectRef* spawnEffect = Base::Contains(ware.tags, HarmfulTag) ? ware.spawnEffectRef : nullptr;
        world.CreateWareInSlot(0, _mission.concreteWareSlotIds[i], &ware, world.defaultWareQuality(), {spawnEffect});
    }
}

void Simulator_Initializer::PlaceRandomWares(IWorld& world) const {
    const int32_t seed = world.state().timestampCreatedMS;
    const int32_t count = Range(_mission.initialWareCountMin, _mission.initialWareCountMax, seed);
    // Leaves before any weight formula is evaluated.
    if (count <= 0) return;

    std::vector<int32_t> tierWeights;
    for (const auto& formula : _mission.initialWareTierWeights) {
        // Weights are evaluated for player 0 and must line up with initialWareTiers by index.
        tierWeights.push_back(Base::ToInt32(world.evaluator().Eval(0, formula)));
    }
    const auto& categories = _mission.initialWareCategories;
    for (int32_t i = 0; i < count; ++i) {
        // Mixing i into the seed gives each ware its own category draw while the sequence stays
        // repeatable.
        const WareCategoryRef& category = Base::Deref(categories[Range(0, categories.count(), CombineSeed32(seed, i))]);
        const auto roll = world.RollNextRandomWareItem(0, category.wares, _mission.initialWareTiers, tierWeights);
        // A roll may come back empty. That ware is then skipped without another try, so count is
        // an upper limit.
        if (roll) world.CreateWareInSlot(0, roll->slotId, roll->wareRef, world.defaultWareQuality(), {});
    }
}

void Simulator_Initializer::HandOutConsumables(IWorld& world) const {
    for (const PlayerState& player : world.players()) {
        for (const auto& [consumable, count] : _parameters.players[player.index].consumables) {
            world.AddConsumable(player.index, consumable, count);
        }
    }
}

void Simulator_Initializer::CastGlobalEffects(IWorld& world) const {
    for (const PlayerState& player : world.players()) {
        const auto& effects = _parameters.players[player.index].globalEffects;
        for (int32_t i = 0; i < Base::Count(effects); ++i) {
            // The target is the player's own unit, so both vectors are zero. The index i goes into
            // the cast context, which tells repeated effects of one player apart.
            ResolveEffectOnTarget(world, effects[i], player.unitId, FVector2::zero(), FVector2::zero(),
                                  CreateCastContext(effects[i], player.unitId, player.index, EffectTrigger::Global, i));
        }
    }
}

}  // namespace Qev::Qaz::Game::Simulation
