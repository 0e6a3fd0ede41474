#pragma once

#include "app/shell/generic_dialog.h"
#include "app/shell/overlays.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/root_view_model.h"
#include "foundation/di/container.h"
#include "foundation/preferences/local_client_prefs.h"
#include "match/play/contract/gameplay.h"
#include "match/play/scene_loader.h"
#include "match/presentation/sound/ui_sounds.h"
#include "meta/screens/goals/goals.h"
#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::Gameplay {

/// Tells the analytics heartbeat where the player is; the meta game's composition supplies it.
struct SetCurrentDisplay : std::function<void(const std::string& displayName)> {};

/// What the application and the meta game lend to every match.
struct GameplayServices {
    std::shared_ptr<UI::IRootViewModel> rootViewModel;
    GameplayOptimizationParameters optimizationParameters;
    Engine::Handle<Engine::Canvas> uiCanvas;
    std::shared_ptr<Qev::Reference::IReference> reference;
    std::shared_ptr<Vyx::Localization::ILocalization> localization;
    std::shared_ptr<Vyx::SoundManager::ISoundManager> soundManager;
    std::shared_ptr<Vyx::SoundManager::IMusicPlayer> musicPlayer;
    std::shared_ptr<IPersistentSettings> persistentSettings;
    std::shared_ptr<IRootEngineUnhandledExceptionHook> unhandledExceptionHook;
    std::shared_ptr<Portable::IGameAnalytics> gameAnalytics;
    SetCurrentDisplay setCurrentDisplay;
    std::shared_ptr<IGamePlayAds> gamePlayAds;
    std::shared_ptr<ICrashReporter> crashReporter;
    UI::Meta::ShowGenericDialogViewModel showGenericDialog;
    std::shared_ptr<Jub::Meta::Model::IGameplayMeta> metaModel;
    std::shared_ptr<UI::Meta::IItemViewModelFactory> viewModelFactory;
    UI::Meta::ShowLocalizedTextHint showLocalizedTextHint;
    std::shared_ptr<ILocalClientPrefs> clientPrefs;
    std::shared_ptr<UI::BackButtonHandler> backButtonHandler;
    std::shared_ptr<GameplaySceneLoader> sceneLoader;
    UI::Meta::MissionConditionItemViewModelFactoryDelegate conditionItemVMFactory;
    /// In milliseconds.
    int dialogCloseTimeout = 0;
    /// False when the game plays offline from what it carries, so that an error is never put down to the network.
    bool reachesServers = true;
};

/// Loads the scenes of a match and opens a fresh scope for it. Disposing the factory ends the match that is loaded.
class GameplayFactoryAsync final : public IGameplayFactoryAsync, public WithCompositeDisposable {
public:
    explicit GameplayFactoryAsync(GameplayServices services);

    /// Fails while another match is loaded.
    Async::Task<std::shared_ptr<IGameplay>> LoadGameplay(GameplayStartupParameters parameters) override;

private:
    std::shared_ptr<Vyx::DI::IScope> OpenScope(const GameplayStartupParameters& parameters,
                                               const std::shared_ptr<Game::Views::IGameplaySceneHandle>& scenes);

    GameplayServices _services;
    Vyx::DI::Container _container;
    Async::CancellationToken _lifetime;
    std::shared_ptr<IGameplay> _currentGameplay;
};

}  // namespace Qev::Qaz::Gameplay
