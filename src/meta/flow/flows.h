#pragma once

// The ways into the meta game, into a mission and back.

#include <functional>
#include <memory>
#include <string>

#include "base/async/task.h"
#include "base/rx/observable.h"
#include "foundation/di/container.h"
#include "meta/screens/results/result_dialogs.h"
#include "meta/screens/starters/starters.h"

namespace Qev::Qaz::Meta {

/// What outlasts the soft restarts.
struct MetaRunState {
    bool isMetaStarted = false;
    bool isSoftRestart = false;
};

/// The last step of loading: starts the meta game's services, then a tutorial match or the main menu.
struct StartMeta : std::function<Async::Task<>(Rx::Observer<std::string> progress)> {
    using function::function;
};

/// True if the next mission has a tutorial that starts by itself, and that has now been started.
struct TryAutoStartTutorialForNextMission : std::function<bool()> {
    using function::function;
};

struct StartTutorialGameplay : std::function<void(const Vyx::Portable::Reference::MissionRef&,
                                                  const Vyx::Portable::Reference::GameplayTutorialStepRef&)> {
    using function::function;
};

/// Puts up a new landing screen.
struct ShowMainMenu : std::function<void(UI::Meta::MissionResultDialogCallback)> {
    using function::function;
};

struct ShowGameResultsAfterReplay
    : std::function<void(const Game::Simulation::GameplayStartupParameters&, const Gameplay::GameplayResult&)> {
    using function::function;
};

/// Replays are not shown in this game: both fail as not implemented.
struct ShowReplay : std::function<void(const std::string& raceId)> {
    using function::function;
};
struct ShowReplayFromChat : std::function<void(const std::string& raceId, const std::string& observedPlayerId)> {
    using function::function;
};

/// Needs a `ShowMatchmakingView`; without one it ends in the error dialog.
struct StartChallengeMatch : std::function<void(std::shared_ptr<Portable::ChallengeId>)> {
    using function::function;
};

/// Registers the delegates above, `StartMission`, `ShowMissionLoadingScreen` and `ShowEndGameDefaultFlow`.
void RegisterFlows(Vyx::DI::IScopeConfiguration& meta, const std::shared_ptr<MetaRunState>& run);

}  // namespace Qev::Qaz::Meta
