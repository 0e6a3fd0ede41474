/*
 * Wires up the services of one simulation and returns the ones a caller needs to run it. Create
 * prepares the class seeds, lets SimulationRegistrator list factories for a named scope, opens
 * that scope and resolves the services from it. Objects are built when something first asks for
 * them, and the scope shares them among their users. MakeWorldSimulation fixes the order in which
 * the simulators run, and the factory object holds on to the scope until it is destroyed.
 */
#include "match/simulation/full_simulation.h"

#include "content/database/required.h"
#include "content/records/shop_records.h"
#include "foundation/di/container.h"
#include "match/simulation/customers/customer_behaviour.h"
#include "match/simulation/customers/customer_queue.h"
#include "match/simulation/effects/effect_simulator.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/end_game.h"
#include "match/simulation/lockstep/cheat_applicator.h"
#include "match/simulation/world/placement_rules.h"
#include "match/simulation/world/simulators.h"
#include "match/simulation/world/world.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Qev::Reference::IReference;
using Vyx::DI::Construct;
using Vyx::DI::IScope;
using Vyx::DI::IScopeConfiguration;

// Registration and opening must use the same name, or the opened scope would not be the one that
// was filled.
constexpr auto ScopeName = "Simulation";

/// Lists what the scope of a simulation contains.
class SimulationRegistrator {
public:
    // Keeps references to the parameters and to the mission and configuration they point to, so
    // these must outlive what is built from them. The pointer to the content is moved into its
    // member, and _firstConfig is then read through the member, not through the emptied argument.
    SimulationRegistrator(IScopeConfiguration& scope, const SimulationParameters& parameters,
                          std::shared_ptr<const IReference> reference)
        : _scope(scope),
          _parameters(parameters),
          _reference(std::move(reference)),
          _mission(Base::Deref(parameters.missionRef)),
          _config(Base::Deref(parameters.configRef)),
          _firstConfig(*Base::At(Base::Deref(_reference).GetAll<GameplayConfigRef>(), 0)) {}

    // Mostly registers factories without running them. The loader of the completion parameters is
    // the exception: it is called here, with the name from the first configuration.
    void RegisterSimulation(const LevelData& levelData,
                            const FullSimulationFactory::CompletionParamsLoader& loadCompletionParams) {
        RegisterWorld(levelData);
        RegisterMatchRules(loadCompletionParams(_firstConfig.completionParams));
        RegisterPlain<Simulator_ValidateNonSerializedFields, Simulator_Events, Simulator_DeliverItems,
                      Simulator_TransitionItems, Simulator_UnitModifiers, Simulator_Timer, Simulator_UnitLifecycle,
                      Simulator_Stats, Simulator_Spawners>();
        Register<IWorldSimulation>(&MakeWorldSimulation);
    }

private:
    template <class TService>
    void Register(auto factory) {
        // ReuseScope gives one object per service and scope, so the simulators that ask for the
        // level manager, for example, share a single one.
        _scope.Register<TService>(std::move(factory)).ReuseScope();
    }

    template <class... TServices>
    void RegisterPlain() {
        (Register<TServices>(Construct<TServices>), ...);
    }

    /// Registers a `TClass` that is made from `arguments` and then from the services `TNeeds`.
    template <class TService, class TClass, class... TNeeds>
    void RegisterAs(auto... arguments) {
        // Captures by value, because the registrator is gone by the time the factory runs. Large
        // or shared records are therefore passed in as std::cref, which copies only the reference.
        Register<TService>([=]([[maybe_unused]] IScope& scope) {
            // The needed services are resolved at this point, which builds them first if they do
            // not exist yet. Services must therefore not need each other in a circle.
            return std::make_shared<TClass>(arguments..., scope.Resolve<TNeeds>()...);
        });
    }

    template <class TClass, class... TNeeds>
    void RegisterOwn(auto... arguments) {
        // The class is its own service type, for simulators that are asked for by their concrete
        // class.
        RegisterAs<TClass, TClass, TNeeds...>(std::move(arguments)...);
    }

    void RegisterWorld(const LevelData& levelData) {
        // levelData is passed without std::cref, so the factory holds its own copy, while the
        // mission stays a reference.
        RegisterAs<ILevelManager, LevelManager>(levelData, std::cref(_mission));
        RegisterAs<IExpressionEvaluator, ExpressionEvaluator>(_parameters);
        RegisterAs<IPlacementRulesResolver, PlacementRulesResolver>();
        RegisterAs<IInitialWorldStateFactory, InitialWorldStateFactory, ILevelManager, IExpressionEvaluator>(
            _parameters);
        // The input applicator gets the WorldFactory from the scope, the same one that Create
        // returns.
        RegisterAs<IWorldInputApplicator, WorldCheatInputApplicator, WorldFactory>(_parameters);
        // Written out by hand because the service is a function wrapped in an object, not a class
        // made from its needs. The pointers to the configuration and mission are captured in place
        // of this, which would dangle later.
        Register<WorldFactory>([reference = _reference, config = &_config, mission = &_mission](IScope& scope) {
            auto level = scope.Resolve<ILevelManager>();
            auto evaluator = scope.Resolve<IExpressionEvaluator>();
            auto placement = scope.Resolve<IPlacementRulesResolver>();
            // Worlds made by this function share the level, evaluator and placement rules; only
            // the state differs from call to call.
            return WorldFactory([=](std::shared_ptr<WorldState> state) {
                return std::make_shared<World>(std::move(state), level, *config, evaluator, reference, *mission,
                                               placement);
            });
        });
    }

    void RegisterMatchRules(MissionCompletionParams timings) {
        // The helpers take their arguments by value, so without std::cref the whole record would
        // be copied into the factory.
        const auto config = std::cref(_config);
        const auto mission = std::cref(_mission);
        RegisterOwn<Simulator_Initializer>(_parameters, std::cref(_firstConfig));
        RegisterOwn<Simulator_LoadCustomerQueue>(_parameters);
        RegisterAs<IEffectSimulatorResolver, EffectSimulatorResolver>();
        RegisterOwn<Simulator_Effects, IEffectSimulatorResolver>();
        // Required is evaluated during registration, not when the provider is built, so a missing
        // value would show up here.
        RegisterAs<ICustomerRulesInteractionsProvider, CustomerRulesInteractionsProvider>(
            config, std::cref(Required(_mission, &MissionRef::missionRules)));
        RegisterOwn<Simulator_CustomerBehaviour, ICustomerRulesInteractionsProvider>(config, mission);
        RegisterOwn<Simulator_PlayerStatistics>(config);
        // The condition services are also made right now, and the factory keeps what the call
        // returns.
        RegisterOwn<Simulator_MissionConditions>(mission, MakeMissionConditionServices());
        RegisterAs<IGameplayConditionChecker, GameplayConditionChecker>(mission);
        // Gets the first configuration, unlike the simulators above that take the match's own, and
        // the timings that were loaded from it.
        RegisterOwn<Simulator_EndGame, IGameplayConditionChecker>(std::cref(_firstConfig), timings);
    }

    static std::shared_ptr<IWorldSimulation> MakeWorldSimulation(IScope& scope) {
        // The order of a step. Much depends on it, such as which events the statistics see.
        std::vector<std::shared_ptr<ISimulator>> simulators{scope.Resolve<Simulator_Initializer>(),
                                                            scope.Resolve<Simulator_LoadCustomerQueue>(),
                                                            scope.Resolve<Simulator_Events>(),
                                                            scope.Resolve<Simulator_DeliverItems>(),
                                                            scope.Resolve<Simulator_TransitionItems>(),
                                                            scope.Resolve<Simulator_UnitModifiers>(),
                                                            scope.Resolve<Simulator_Timer>(),
                                                            scope.Resolve<Simulator_UnitLifecycle>(),
                                                            scope.Resolve<Simulator_Effects>(),
                                                            scope.Resolve<Simulator_CustomerBehaviour>(),
                                                            scope.Resolve<Simulator_PlayerStatistics>(),
                                                            scope.Resolve<Simulator_EndGame>(),
                                                            scope.Resolve<Simulator_Stats>(),
                                                            scope.Resolve<Simulator_Spawners>(),
                                                            scope.Resolve<Simulator_MissionConditions>()};
        auto worldFactory = scope.Resolve<WorldFactory>();
        // Handed over on its own and not in the list, so its place in a step is up to
        // WorldSimulation.
        auto validation = scope.Resolve<Simulator_ValidateNonSerializedFields>();
        auto inputApplicator = scope.Resolve<IWorldInputApplicator>();
        return std::make_shared<WorldSimulation>(worldFactory, validation, inputApplicator, std::move(simulators));
    }

    IScopeConfiguration& _scope;
    const SimulationParameters& _parameters;
    // Must stay declared above _firstConfig: members are initialized in the order of their
    // declaration, and _firstConfig is looked up through this pointer.
    std::shared_ptr<const IReference> _reference;
    const MissionRef& _mission;
    const GameplayConfigRef& _config;
    /// The slot unit and the end of the match come from the content's first configuration, all else from the match's.
    const GameplayConfigRef& _firstConfig;
};

}  // namespace

// The loader is only stored here and runs again with each call of Create.
FullSimulationFactory::FullSimulationFactory(CompletionParamsLoader loadCompletionParams)
    : _loadCompletionParams(std::move(loadCompletionParams)) {}

// The scope is disposed with the factory and not with the FullSimulation that Create returned.
FullSimulationFactory::~FullSimulationFactory() { _scope.Dispose(); }

FullSimulation FullSimulationFactory::Create(const SimulationParameters& simParameters, const LevelData& levelData,
                                             std::shared_ptr<const IReference> reference) {
    // Done before anything is registered or built, so the seeds are ready for the first id that is
    // drawn.
    TypesCache::EnsureCacheIsInitialized();
    Vyx::DI::Container container;
    // The registrator is a temporary that lives for this statement only, which is why its
    // factories must not refer back to it. The scope has to be filled before it is opened below.
    SimulationRegistrator(container.Scope(ScopeName), simParameters, std::move(reference))
        .RegisterSimulation(levelData, _loadCompletionParams);

    const auto scope = container.OpenScope(ScopeName);
    // The container ends with this function, while the scope is kept in the member for as long as
    // the factory needs it.
    _scope.Set(scope);
    // Resolving the world simulation builds all the simulators in its list. The factory and level
    // manager returned beside it are the very objects those services use, thanks to the reuse
    // within the scope.
    return {scope->Resolve<IInitialWorldStateFactory>(), scope->Resolve<IWorldSimulation>(),
            scope->Resolve<WorldFactory>(), scope->Resolve<ILevelManager>()};
}

}  // namespace Qev::Qaz::Game::Simulation
