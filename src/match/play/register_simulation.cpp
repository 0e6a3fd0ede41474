/*
 * Tells the container of a match how to build its simulation, clock and input. Moves and cheats go
 * into one ClientInputHistory, which WorldSimulationLoop is given to read, along with a publisher
 * for the states. That publisher shares its holder with the WorldProperty that the presentation
 * watches. The parts of the simulation come from a single FullSimulation per scope. Objects are
 * made on first use, and only an offline match gets a clock, so another simulation type fails when
 * the clock is resolved and not while registering.
 */
#include "base/yaml/reader.h"
#include "content/records/records.h"
#include "engine/assets/resources.h"
#include "foundation/di/factories.h"
#include "foundation/json/content/game_codecs.h"
#include "match/play/gameplay_registrator.h"
#include "match/presentation/scene_handle.h"
#include "match/simulation/diagnostics/spawn_monitor.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "match/simulation/lockstep/loops.h"
#include "match/simulation/lockstep/offline_results.h"
#include "match/simulation/mission_conditions.h"

namespace Qev::Qaz::Gameplay {
namespace {

using namespace Vyx::DI;
using Qev::Reference::IReference;

// At 25 ms a frame there are 40 frames in a second, and the timeout below, 15 s, spans 600 of
// them.
constexpr int32_t FrameLengthMS = 25;
constexpr int32_t DisconnectionTimeoutMS = 15000;

GameplayStartupParameters ParametersOf(IScope& scope) { return scope.Resolve<GameplayStartupParameters>(); }

// Sizes both the inputs of the first step and the input history, so that the two agree on the
// number of players.
int32_t PlayerCountOf(IScope& scope) { return Base::Count(ParametersOf(scope).simulationParameters.players); }

void RequireOffline(const GameplayStartupParameters& parameters) {
    if (parameters.simulationType != SimuationType::Offline) throw Base::NotImplementedException();
}

MissionCompletionParams LoadCompletionParams(const std::string& path) {
    const auto found = Engine::Resources::Locate(path, {".yaml"});
    // ThrowMissing must not return, since the result is dereferenced right after it.
    if (!found) Engine::Resources::ThrowMissing(path);
    return Base::Yaml::Reader().Read<MissionCompletionParams>(Base::Yaml::ParseFile(found->file));
}

FullSimulation MakeSimulation(IScope& scope) {
    const auto factory = scope.Resolve<FullSimulationFactory>();
    const auto parameters = ParametersOf(scope);
    const auto level = scope.Resolve<LevelData>();
    return factory->Create(parameters.simulationParameters, level, scope.Resolve<IReference>());
}

/// Every simulator has run once before anyone sees the state.
std::shared_ptr<WorldStateHolder> MakeStateHolder(IScope& scope) {
    const int32_t now = scope.Resolve<IClock>()->currentTimeMS();
    const auto simulation = scope.Resolve<FullSimulation>();
    const auto state = simulation.initialWorldStateFactory->Create(now);
    // The step works on the state in place, and the holder is given that same object afterwards.
    // The inputs are made for the player count, so a match of two gets FrameInputs(2).
    simulation.worldSimulation->AdvanceWorldState(state, 0, FrameInputs(PlayerCountOf(scope)));
    return std::make_shared<WorldStateHolder>(state, simulation.worldFactory);
}

std::shared_ptr<WorldUpdateLoop> MakeUpdateLoop(IScope& scope) {
    // This loop gets the clock by its control interface, while WorldSimulationLoop gets it as
    // IClock. Both lead to the one Clock_Offline of the scope, so they go by the same time.
    const auto clock = scope.Resolve<IClockControl>();
    const auto simulationLoop = scope.Resolve<IClientSimulationLoop>();
    const auto hook = scope.Resolve<IRootEngineUnhandledExceptionHook>();
    return std::make_shared<WorldUpdateLoop>(
        clock, simulationLoop, hook, [] { return true; }, DisconnectionTimeoutMS);
}

std::shared_ptr<IGameResultForPlayerReceiver> MakeResultReceiver(IScope& scope) {
    const auto parameters = ParametersOf(scope);
    // With rewards given in the parameters any simulation type is accepted here; without them only
    // Offline passes and anything else throws. The same receiver is built either way.
    if (parameters.fakeRewards.empty()) RequireOffline(parameters);
    const auto world = scope.Resolve<WorldProperty>();
    return std::make_shared<FakeGameResultForPlayerReceiver>(parameters, world, *scope.Resolve<IReference>());
}

void RegisterInput(IScopeConfiguration& match) {
    match
        .Register<IClockControl>([](IScope& scope) {
            RequireOffline(ParametersOf(scope));
            return std::make_shared<Clock_Offline>(FrameLengthMS);
        })
        .ReuseScope();
    // The alias hands out the object that IClockControl already owns, so ExternallyOwned keeps the
    // scope from disposing it a second time.
    match.Register<IClock>(Alias<IClockControl>).ReuseScope().ExternallyOwned();
    match
        .Register<ClientInputHistory>([](IScope& scope) {
            const auto clock = scope.Resolve<IClock>();
            return std::make_shared<ClientInputHistory>(clock, PlayerCountOf(scope));
        })
        .ReuseScope();
    match.Register<IClientInputController>(Alias<ClientInputHistory>).ReuseScope();
    match.Register<IClientInputHistory>(Alias<ClientInputHistory>).ReuseScope();
    match
        .Register<IGameplayController>([](IScope& scope) {
            const auto input = scope.Resolve<IClientInputController>();
            const int32_t selfIndex = ParametersOf(scope).selfIndex;
            return std::make_shared<GameplayController>(input, selfIndex, scope.Resolve<IClock>());
        })
        .ReuseScope();
    match
        .Register<IGameplayCheats>([](IScope& scope) {
            const auto input = scope.Resolve<IClientInputController>();
            return std::make_shared<GameplayCheats>(input, ParametersOf(scope).selfIndex);
        })
        .ReuseScope();
}

// Registers one member of FullSimulation under the type it points to, with T deduced from the
// member pointer. The registration is returned so that the caller can still decide on ownership.
template <class T>
auto& RegisterPart(IScopeConfiguration& match, std::shared_ptr<T> FullSimulation::*part) {
    return match.Register<T>([part](IScope& scope) { return scope.Resolve<FullSimulation>().*part; }).ReuseScope();
}

void RegisterWorld(IScopeConfiguration& match) {
    match
        .Register<IClientSimulationLoop>(
            Construct<WorldSimulationLoop, IClock, FullSimulation, IClientInputHistory, IWorldStatePublisher>)
        .ReuseScope();
    match.Register<WorldUpdateLoop>(MakeUpdateLoop).ReuseScope();
    match.Register<IWorldUpdateLoop>(Alias<WorldUpdateLoop>).ReuseScope().ExternallyOwned();
    match.Register<IWorldUpdateStatus>(Alias<WorldUpdateLoop>).ReuseScope().ExternallyOwned();

    match.Register<IWorldStateHolder>(MakeStateHolder).ReuseScope();
    // The property belongs to the holder, so the publisher, which is built on the same holder,
    // reaches everyone who watches it.
    match.Register<WorldProperty>([](IScope& scope) { return scope.Resolve<IWorldStateHolder>()->world(); })
        .ReuseScope();
    match.Register<IWorldStatePublisher>(Construct<WorldStatePublisher, IWorldStateHolder>).ReuseScope();
    match.Register<IGameResultForPlayerReceiver>(MakeResultReceiver).ReuseScope();
    match
        .Register<std::shared_ptr<WorldState>>(
            "debugOverrideInitial",
            [](IScope&) -> std::shared_ptr<WorldState> { throw Base::NotImplementedException(); })
        .ReuseScope();

    // One per scope is essential: otherwise each RegisterPart would resolve a simulation of its
    // own, and the state factory, the world simulation and the level manager would no longer
    // belong together.
    match.Register<FullSimulation>(MakeSimulation).ReuseScope();
    RegisterPart(match, &FullSimulation::initialWorldStateFactory).ExternallyOwned();
    RegisterPart(match, &FullSimulation::worldSimulation).ExternallyOwned();
    // Unlike the two parts above, the level manager is the scope's own as well as the simulation's. It has nothing to
    // dispose, so being released by both costs it nothing.
    RegisterPart(match, &FullSimulation::levelManager);
    match.Register<FullSimulationFactory>(
        [](IScope&) { return std::make_shared<FullSimulationFactory>(LoadCompletionParams); });
}

}  // namespace

void GameplayRegistrator::RegisterSimulation(IScopeConfiguration& match) {
    RegisterInput(match);
    RegisterWorld(match);
    // The level comes from the loaded scene, so the scene handle has to be in the scope before the
    // simulation is resolved. Simulation and views then work with the same level.
    match
        .Register<LevelData>(
            [](IScope& scope) { return scope.Resolve<Game::Views::IGameplaySceneHandle>()->levelData(); })
        .ReuseScope();
    // The first record is taken and further ones are ignored, so the reference must hold at least
    // one.
    match
        .Register<const GameConfigRef*>(
            [](IScope& scope) { return Base::At(scope.Resolve<IReference>()->GetAll<GameConfigRef>(), 0); })
        .ReuseScope();
    match
        .Register<IGameplayConditionChecker>([](IScope& scope) {
            return std::make_shared<GameplayConditionChecker>(
                Base::Deref(ParametersOf(scope).simulationParameters.missionRef));
        })
        .ReuseScope();
    match.Register<JSON::IJSON>([](IScope& scope) { return JSON::MakeContentCodec(scope.Resolve<IReference>()); })
        .ReuseScope();
    RegisterFactory<UnitsSpawnsMonitorAndLogServiceFactory, UnitsSpawnsMonitorAndLogService, WorldProperty>(match);
}

}  // namespace Qev::Qaz::Gameplay
