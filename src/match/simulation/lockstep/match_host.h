#pragma once

#include <functional>

#include "base/errors.h"
#include "match/simulation/contract/simulation_parameters.h"
#include "match/simulation/level.h"

// What the lockstep loop takes from the application that hosts it.

namespace Qev::Qaz {

/// Lets a running match take over the application's handling of unhandled exceptions.
class IRootEngineUnhandledExceptionHook {
public:
    using Hook = std::function<void(const std::string& message, const std::string& stackTrace)>;

    virtual ~IRootEngineUnhandledExceptionHook() = default;

    /// An empty hook restores the default handling.
    virtual void SetUnhandledExceptionsHook(Hook hook) = 0;
};

}  // namespace Qev::Qaz

namespace Qev::Qaz::Game::Simulation {

/// The failure of a match. It carries the stack trace of the error that it reports, not its own.
class GameplayException : public Base::Exception {
public:
    explicit GameplayException(std::string message, std::string stackTrace = {})
        : Exception(std::move(message)), _stackTrace(std::move(stackTrace)) {}

    const std::string& StackTrace() const { return _stackTrace; }
    std::string ToString() const override { return typeName() + ": " + message() + "\n" + _stackTrace; }

private:
    std::string _stackTrace;
};

/// Where the simulation runs. Only `Offline` is supported.
enum class SimuationType { Offline, ServerAuth, Replay };

/// Everything that a match is started with.
struct GameplayStartupParameters {
    SimuationType simulationType = SimuationType::Offline;
    /// The local player's index in `simulationParameters.players`.
    int32_t selfIndex = 0;
    SimulationParameters simulationParameters;
    /// Added up into the rewards of an offline result.
    std::vector<Base::Map<EntityRefId, int64_t>> fakeRewards;
    std::vector<uint8_t> debugInitialWorldStateOverrideSerialized;
    /// The tutorial step that this match plays, if any.
    const GameplayTutorialStepRef* tutorialGameplayRef = nullptr;
    const SystemConfigRef* systemConfig = nullptr;
    LevelData levelData;
    std::shared_ptr<MatchContext> matchContext;
};

}  // namespace Qev::Qaz::Game::Simulation
