#pragma once

#include "app/shell/overlays.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/root_view_model.h"
#include "app/shell/widgets.h"
#include "match/hud/names.h"
#include "match/play/contract/delegates.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "meta/screens/goals/goals.h"
#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::UI::Game {

/// The pause menu. The match stands still for as long as this lives.
class GameplaySettingsViewModel final : public RootDialogViewModel {
public:
    using Switch = std::shared_ptr<GameplaySettingsSwitchViewModel>;

    GameplaySettingsViewModel(bool isReplay, const MissionRef& mission, const GameplayConfigRef& config,
                              std::shared_ptr<IGameplayController> controller,
                              std::shared_ptr<IPersistentSettings> settings, ExitFromGame exitFromGame,
                              UI::Meta::ItemFactoryPtr itemFactory,
                              std::shared_ptr<Jub::Meta::Model::IGameplayMeta> meta,
                              UI::Meta::ShowLocalizedTextHint showHint);

    Rx::Command<> exit() const { return _exit; }
    Rx::Command<> restart() const { return _restart; }
    // Both commands can always be executed, so that a refusal can explain itself.
    Rx::Observable<bool> canExit() const { return Rx::Return(_canExit); }
    Rx::Observable<bool> isEnableRestart() const { return Rx::Return(_isEnableRestart); }
    SelectionListPtr<UI::Meta::ItemPtr> startPrice() const { return _startPrice; }
    /// The player has chosen to leave. It is for whoever opened the menu to act on that.
    Rx::ReadOnlyProperty<bool> missionAborted() const { return _missionAborted; }
    /// The player has chosen to start the day again, which may be done. Whoever opened the menu asks first, since
    /// a new try takes a life, and then calls `StartAgain`.
    bool restartChosen() const { return _restartChosen; }
    /// The player has chosen to leave a day that may not be left, as a lesson's. Whoever opened the menu asks instead
    /// whether to close the game, the one way out of such a day.
    bool closeChosen() const { return _closeChosen; }
    /// Pays for a new try and ends this one.
    void StartAgain();

    Switch musicToggle() const { return _musicToggle; }
    Switch soundToggle() const { return _soundToggle; }
    /// On for 30 frames a second, off for 60.
    Switch fpsToggle() const { return _fpsToggle; }

private:
    void Exit();
    void Restart();
    /// The id of the hint that says why the mission cannot start again, if it cannot.
    std::optional<std::string> RestartRefusal() const;

    const MissionRef& _mission;
    const GameplayConfigRef& _config;
    std::shared_ptr<IGameplayController> _controller;
    std::shared_ptr<Jub::Meta::Model::IGameplayMeta> _meta;
    UI::Meta::ShowLocalizedTextHint _showHint;
    bool _canExit;
    bool _isEnableRestart;
    bool _isClosing = false;
    bool _restartChosen = false;
    bool _closeChosen = false;
    Rx::Command<> _exit;
    Rx::Command<> _restart;
    Rx::Property<bool> _missionAborted;
    SelectionListPtr<UI::Meta::ItemPtr> _startPrice;
    Switch _musicToggle;
    Switch _soundToggle;
    Switch _fpsToggle;
};

/// Opens the pause menu of a match, one at a time, and carries out the player's wish to leave or to start again.
class PauseMenuFlow final : public WithCompositeDisposable {
public:
    struct Services {
        WorldProperty world;
        std::shared_ptr<IHudModel> hud;
        std::shared_ptr<IRootViewModel> root;
        std::shared_ptr<IGameplayController> controller;
        std::function<std::shared_ptr<GameplaySettingsViewModel>()> makeMenu;
        /// Holds the tutorial, if there is one, until the result is disposed.
        std::function<Base::Disposable()> pauseTutorial;
        UI::Meta::ShowAbortMissionConfirmation confirmAbort;
        UI::Meta::ShowRestartMissionConfirmation confirmRestart;
        UI::Meta::ShowCloseMissionConfirmation confirmClose;
        /// Holds a press of the close button that must wait until the day's result has been kept.
        std::shared_ptr<BackButtonHandler> backButton;
        /// Leaving or starting again costs no life, so there is nothing to confirm.
        bool livesWasInfiniteOnStart = false;
    };

    explicit PauseMenuFlow(Services services) : _services(std::move(services)) {}

    /// Does nothing while the menu or the close button's question is open, or once the match is over. The menu goes
    /// with the token, or with this.
    Async::Task<> Show(Async::CancellationToken token);
    /// The back key during the day opens the menu. On a lesson's notice it goes on as a tap does. Over a lesson's
    /// other words, which it may not take away and under which the menu would lead nowhere, it asks what the close
    /// button asks, so that the keys alone always lead out.
    void GoBack();
    /// Until the result is disposed, the window's close button asks first while the day would cost a life, as
    /// leaving does. The question takes the place of the menu and of its own questions, and "Keep going" goes back to
    /// the day. Asked again while it asks, it closes. Once the day is over, a press waits for its result to be kept;
    /// one that waited as the day before was started again is answered in this one.
    Base::Disposable AnswerCloseButton();

private:
    bool AnswerClose();
    /// Asks whether to close the game, unless something asks already or the day is over.
    void AskToClose();
    Async::Task<> AskBeforeClosing();

    Services _services;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
    /// Ends the menu, or what it asks, that is open.
    std::optional<Async::CancellationTokenSource> _shown;
    bool _isOpen = false;
    bool _isAskingToClose = false;
};

}  // namespace Qev::Qaz::UI::Game
