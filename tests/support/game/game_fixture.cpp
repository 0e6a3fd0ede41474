/*
 * Starts, ends and restarts the whole game within one test. Launch makes the driver and then the
 * game, and Quit takes them down in reverse; the other ways to open or end the game build on these
 * two. The temporary folders belong to the fixture and not to the driver, so saved files carry
 * over from one launch to the next.
 */
#include "support/game/game_fixture.h"

#include "app/root/controllers.h"
#include "app/root/root_main.h"
#include "backend/offline/offline_save_storage.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "rules/game_state.h"

#include <csignal>

namespace Testing {

using namespace Qev::Qaz;
using namespace Qev::Jub::Meta::Model;

void GameTest::Launch() {
    Quit();
    app.emplace(windowWidth, windowHeight, _folders.root() / folderName);
    const auto properties = std::make_shared<RuntimeGameProperties>(*RootMain::LoadRuntimeGameProperties());
    // Runs before StartGame, so the game starts with the changed properties.
    Configure(*properties);
    _game = StartGame(properties);
}

void GameTest::Open() {
    Launch();
    WaitForMeta();
}

void GameTest::OpenMenu() {
    Open();
    // Only the first call in a test goes through this: it finishes the tutorials and then
    // restarts, so the menu comes up as for a returning player.
    if (!std::exchange(_isIntroduced, true)) {
        FinishIntroductions();
        Open();
    }
    app->WaitFor("LandingScreen");
    Settle();
}

void GameTest::FinishIntroductions() {
    ITutorialModel& tutorial = meta().tutorial();
    for (const auto* step : meta().reference().GetAll<GameplayTutorialStepRef>()) {
        if (!tutorial.HasFinishedGameplayStep(*step)) tutorial.FinishGameplayStep(*step);
    }
    for (const auto* step : meta().reference().GetAll<TutorialMetaStepRef>()) {
        if (!tutorial.HasFinishedMetaStep(*step)) tutorial.FinishMetaStep(*step);
    }
    Settle();
}

// Does nothing when no program runs, so Launch and the destructor can call it freely. The game is
// disposed while the engine is still there, and the driver goes last.
void GameTest::Quit() {
    if (!app) return;
    Engine::Application::NotifyQuit();
    std::exchange(_game, {}).Dispose();
    app.reset();
}

namespace {

// The handler is a plain function pointer and can capture nothing, hence a variable out here, of
// the type that the standard lets a handler write.
volatile std::sig_atomic_t deliveredSignal = 0;

}  // namespace

void GameTest::Terminate(int signal) {
    struct sigaction taking {};
    struct sigaction previous {};
    taking.sa_handler = [](int delivered) { deliveredSignal = delivered; };
    sigemptyset(&taking.sa_mask);
    deliveredSignal = 0;
    sigaction(signal, &taking, &previous);
    // In the calling thread raise returns only after the handler has run, so the flag can be
    // checked without waiting. The previous handler is back before the check can throw.
    std::raise(signal);
    sigaction(signal, &previous, nullptr);
    if (deliveredSignal != signal) throw Base::InvalidOperationException("The signal did not arrive.");
    Engine::Application::Quit();
    Quit();
}

// Copies the files first, lets the program end normally, then puts the copy in place of whatever
// that end wrote. The copy lies beside the original, as in x and x.killed, so a rename can swap it
// in.
void GameTest::Kill() {
    const std::filesystem::path disk = _folders.root();
    const std::filesystem::path atTheKill = disk.parent_path() / (disk.filename().string() + ".killed");
    std::filesystem::remove_all(atTheKill);
    std::filesystem::copy(disk, atTheKill, std::filesystem::copy_options::recursive);
    // Whatever the end would write is lost with the process.
    Quit();
    std::filesystem::remove_all(disk);
    std::filesystem::rename(atTheKill, disk);
    // Preferences are reloaded to match the files just put back.
    Engine::Preferences::Reload();
}

// The first launch supplies the JSON service and the region's id for editing the save; the second
// makes the game start from the edited save.
void GameTest::OpenMenuAfterWins(int wins) {
    OpenMenu();
    Qev::Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<Qev::JSON::IJSON>());
    const auto state = storage.Load();
    state->regions.Set(meta().missions().GetSelectedRegion().id, wins);
    storage.Save(*state);
    OpenMenu();
}

void GameTest::WaitForMeta() {
    if (!app->AdvanceUntil([this] { return metaScope() != nullptr; })) {
        throw Base::TimeoutException("The meta game has not loaded.");
    }
}

// At the default frame length this is 60 frames.
void GameTest::Settle() { app->Advance(std::chrono::milliseconds(600)); }

void GameTest::Shot(const std::string& name) {
    // Without the variable nothing is drawn at all, so runs stay quick.
    if (const char* folder = std::getenv("TILLHOUSE_SCREENSHOTS")) {
        app->SaveScreenshot(std::filesystem::path(folder) / (name + ".png"));
    }
}

Vyx::DI::IScope& GameTest::rootScope() const {
    return Base::Deref(Engine::Stage::Current().FindComponent<RootMain>()).scope();
}

std::shared_ptr<Vyx::DI::IScope> GameTest::metaScope() const { return rootScope().Resolve<IRootController>()->meta(); }

}  // namespace Testing
