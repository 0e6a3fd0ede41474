#include "match/hud/menus/pause_menu.h"

#include "base/scoped_disposable.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "meta/models/meta_model.h"

namespace Qev::Qaz::UI::Game {

namespace {

constexpr int SavingFps = 30;
constexpr int FullFps = 60;

}  // namespace

GameplaySettingsViewModel::GameplaySettingsViewModel(bool isReplay, const MissionRef& mission,
                                                     const GameplayConfigRef& config,
                                                     std::shared_ptr<IGameplayController> controller,
                                                     std::shared_ptr<IPersistentSettings> settings,
                                                     ExitFromGame exitFromGame, UI::Meta::ItemFactoryPtr itemFactory,
                                                     std::shared_ptr<Jub::Meta::Model::IGameplayMeta> meta,
                                                     UI::Meta::ShowLocalizedTextHint showHint)
    : _mission(mission),
      _config(config),
      _controller(std::move(controller)),
      _meta(std::move(meta)),
      _showHint(std::move(showHint)),
      _canExit(_meta->CanLeave(mission)),
      _isEnableRestart(!RestartRefusal()) {
    _startPrice =
        Add(UI::Meta::ToPriceCards(Rx::Return<Portable::ItemMap>(mission.startPrice), std::move(itemFactory)));

    const Rx::Property<bool> savesFrames(settings->fps().value() == SavingFps);
    savesFrames.Subscribe([fps = settings->fps()](bool saves) { fps.Set(saves ? SavingFps : FullFps); }).AddTo(*this);
    _musicToggle = Add(std::make_shared<GameplaySettingsSwitchViewModel>(settings->music()));
    _soundToggle = Add(std::make_shared<GameplaySettingsSwitchViewModel>(settings->sound()));
    _fpsToggle = Add(std::make_shared<GameplaySettingsSwitchViewModel>(savesFrames));

    // The buttons stay on the screen while the menu closes, and a second tap must not be paid for again.
    close().Subscribe([this] { _isClosing = true; }).AddTo(*this);
    const auto connect = [&](const Rx::Command<>& command, void (GameplaySettingsViewModel::*act)()) {
        command.Where([this] { return !_isClosing; })
            .Subscribe([this, act, isReplay, exitFromGame] {
                if (!isReplay) return (this->*act)();
                exitFromGame();
                close().Execute();
            })
            .AddTo(*this);
    };
    connect(_exit, &GameplaySettingsViewModel::Exit);
    connect(_restart, &GameplaySettingsViewModel::Restart);

    _controller->SetPause(true);
    OnDispose([this] { _controller->SetPause(false); });
}

void GameplaySettingsViewModel::Exit() {
    if (_meta->CanLeave(_mission))
        _missionAborted.Set(true);
    else
        _closeChosen = true;
    close().Execute();
}

void GameplaySettingsViewModel::Restart() {
    if (const auto refusal = RestartRefusal()) return _showHint(*refusal);
    _restartChosen = true;
    close().Execute();
}

void GameplaySettingsViewModel::StartAgain() {
    _meta->HandleStart(_mission);
    _controller->Restart();
}

std::optional<std::string> GameplaySettingsViewModel::RestartRefusal() const {
    if (!_meta->CanLeave(_mission)) return _config.lidCantLeaveMission;
    if (!_meta->IsUnlocked(_mission)) return _config.lidCantRestartMission;
    // A start takes a life as well as the price.
    if (!_meta->CanPayStartPrice(_mission) || !_meta->metaModel()->lives().CanTakeLife())
        return _config.lidCantPayPriceForRestart;
    return std::nullopt;
}

Async::Task<> PauseMenuFlow::Show(Async::CancellationToken token) {
    // While the close button's question is up, it is the one question: the menu would only come back after it.
    if (_isOpen || _isAskingToClose || _services.world.value()->isAllFinished()) co_return;
    _isOpen = true;
    const auto end = Async::CancellationTokenSource::Linked({token, _lifetime});
    _shown = end;
    const Base::ScopedDisposable freeze(_services.hud->FreezeTime());
    const Base::ScopedDisposable open(Base::Disposable::Create([this] {
        _isOpen = false;
        _shown.reset();
    }));
    const Base::ScopedDisposable tutorialPause(_services.pauseTutorial());

    const std::shared_ptr<GameplaySettingsViewModel> menu = _services.makeMenu();
    co_await ShowAndDispose(_services.root, menu, end.token());
    if (end.token().IsCancellationRequested()) co_return;
    if (menu->restartChosen()) {
        const auto startAgain = [menu] { menu->StartAgain(); };
        if (_services.livesWasInfiniteOnStart) co_return startAgain();
        co_await _services.confirmRestart(startAgain, end.token());
    } else if (menu->missionAborted().value()) {
        if (_services.livesWasInfiniteOnStart) co_return _services.controller->Abandon();
        co_await _services.confirmAbort(end.token());
    } else if (menu->closeChosen()) {
        co_await AskBeforeClosing();
    }
}

// A notice asks only to be read, so the key goes on from it as a tap does, as in the menu; over a lesson's other words,
// which it may not send away, it asks whether to close.
void PauseMenuFlow::GoBack() {
    if (_services.hud->tutorialMessageTemplate().empty()) return Show({}).Forget();
    if (_services.hud->TryBackKeyTap()) return;
    AskToClose();
}

void PauseMenuFlow::AskToClose() {
    if (_isOpen || _isAskingToClose || _services.world.value()->isAllFinished()) return;
    AskBeforeClosing().Forget();
}

Base::Disposable PauseMenuFlow::AnswerCloseButton() {
    Base::Disposable answering = Engine::Application::OnCloseRequest([this] { return AnswerClose(); });
    // A press that waited as the day before ended, to be started again, is answered as a press in this day would be.
    if (_services.backButton && _services.backButton->TakeDeferredClose()) Engine::Application::RequestClose();
    return answering;
}

bool PauseMenuFlow::AnswerClose() {
    // A day that is over counts only once its result has been kept, after the last of it has been shown: closing now
    // would lose it. The press waits for the result.
    if (_services.world.value()->isAllFinished()) {
        if (!_services.backButton) return false;
        _services.backButton->DeferClose();
        return true;
    }
    // With no life at stake there is nothing to ask.
    if (_isAskingToClose || _services.livesWasInfiniteOnStart) return false;
    AskBeforeClosing().Forget();
    // The question takes the place of the menu and of what the menu asks, so that "Keep going" goes back to the day.
    if (const std::optional<Async::CancellationTokenSource> shown = _shown) shown->Cancel();
    return true;
}

Async::Task<> PauseMenuFlow::AskBeforeClosing() {
    _isAskingToClose = true;
    const Base::ScopedDisposable asking(Base::Disposable::Create([this] { _isAskingToClose = false; }));
    const Base::ScopedDisposable freeze(_services.hud->FreezeTime());
    const Base::ScopedDisposable tutorialPause(_services.pauseTutorial());
    co_await _services.confirmClose(_lifetime);
}

}  // namespace Qev::Qaz::UI::Game
