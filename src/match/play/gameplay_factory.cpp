/*
 * Brings up one match at a time and prepares its teardown. Loading waits a frame, loads the
 * scenes, opens a dependency scope filled with the lent services, and asks that scope for the
 * gameplay. What must be undone afterwards is collected in one bundle, which is passed to the
 * gameplay. _currentGameplay marks that a match is loaded: it is set at the end of loading and
 * cleared by the bundle.
 */
#include "match/play/gameplay_factory.h"

#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"
#include "match/play/gameplay_registrator.h"
#include "match/play/match_services.h"
#include "match/presentation/board/view_factories.h"

namespace Qev::Qaz::Gameplay {
namespace {

using Game::Views::GamePlayContainerPleaseDeleteMe;

constexpr auto ScopeKey = "gameplayScope";

/// Offers each value under its own type, without handing it over.
template <class... Values>
void Lend(Vyx::DI::IConfigurableScope& scope, const Values&... values) {
    (scope.SetContext<Values>(values).ExternallyOwned(), ...);
}

}  // namespace

GameplayFactoryAsync::GameplayFactoryAsync(GameplayServices services)
    : _services(std::move(services)), _lifetime(Async::TokenOf(*this)) {
    GameplayRegistrator::RegisterGameplay(_container.Scope(ScopeKey));
    OnDispose([this] {
        // The local copy keeps the gameplay alive through its own Dispose, even if the release
        // bundle sets _currentGameplay to null meanwhile.
        if (const auto gameplay = _currentGameplay) gameplay->Dispose();
    });
}

std::shared_ptr<Vyx::DI::IScope> GameplayFactoryAsync::OpenScope(
    const GameplayStartupParameters& parameters, const std::shared_ptr<Game::Views::IGameplaySceneHandle>& scenes) {
    const auto scope = _container.OpenScope(ScopeKey);
    const GameplayServices& lent = _services;
    Lend(*scope, lent.rootViewModel, parameters, lent.optimizationParameters, lent.reference, lent.localization,
         lent.soundManager, lent.musicPlayer, lent.unhandledExceptionHook, lent.persistentSettings, lent.gameAnalytics,
         lent.setCurrentDisplay, lent.gamePlayAds, lent.metaModel, lent.viewModelFactory, lent.showLocalizedTextHint,
         lent.clientPrefs, scenes, lent.showGenericDialog, lent.backButtonHandler, lent.conditionItemVMFactory);
    // Plain types such as int and bool do not tell what a value is for, so these also carry a
    // name; ShowFailure, for one, asks for the bool "ReachesServers".
    scope->SetContext<Engine::Handle<Engine::Canvas>>("UICanvas", lent.uiCanvas).ExternallyOwned();
    scope->SetContext<int>("DialogCloseTimeout", lent.dialogCloseTimeout).ExternallyOwned();
    scope->SetContext<bool>("ReachesServers", lent.reachesServers).ExternallyOwned();
    return scope;
}

// The parameters come by value, so the coroutine frame owns them and the references passed on
// below stay valid across both waits.
Async::Task<std::shared_ptr<IGameplay>> GameplayFactoryAsync::LoadGameplay(GameplayStartupParameters parameters) {
    if (_currentGameplay) throw Base::InvalidOperationException("Gameplay already running");

    // The rest keeps the main thread busy, so first let a loading screen be drawn.
    co_await Async::NextFrame(_lifetime);
    const auto scenes = co_await _services.sceneLoader->LoadScene(
        &Base::Deref(parameters.simulationParameters.missionRef), parameters.levelData, _services.crashReporter);
    // The previous match's pictures and sounds that the new scenes do not use again.
    Engine::Resources::UnloadUnusedAssets();
    const auto scope = OpenScope(parameters, scenes);
    GamePlayContainerPleaseDeleteMe::SetDIScope(scope);

    const auto release = std::make_shared<Base::CompositeDisposable>();
    release->OnDispose([] { GamePlayContainerPleaseDeleteMe::SetDIScope(nullptr); });
    release->Add(scope);
    release->Add(scenes);
    // Held weakly, so that the bundle neither keeps the factory alive nor touches it once it is
    // gone.
    release->OnDispose([weak = std::weak_ptr(SharedFrom(this))] {
        if (const auto factory = weak.lock()) factory->_currentGameplay = nullptr;
    });

    scope->Resolve<Game::Views::IGameplayViewPreallocator>()->Preallocate();
    // The scope yields a delegate, and calling it with the bundle builds the gameplay.
    _currentGameplay = scope->Resolve<GameplayFactory>()(release);
    co_return _currentGameplay;
}

}  // namespace Qev::Qaz::Gameplay
