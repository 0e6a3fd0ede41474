#include "support/play/play_fixture.h"

#include "content/records/records.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "foundation/json/model.h"
#include "match/presentation/board/ware_slots.h"
#include "meta/flow/support/gameplay_meta.h"
#include "meta/screens/decor/registration.h"
#include "meta/screens/goals/registration.h"
#include "rules/matchmaking/player_matchmaking.h"
#include "services/sdk/crash_reporter.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using namespace Qev::Qaz;
using namespace Vyx::SoundManager;

using SoundLog = std::shared_ptr<std::vector<std::string>>;

// Calls its log before it hands a play or a new instance on to the wrapped effect, so the note is
// there even if the real effect throws.
class LoggedEffect final : public ISoundEffect {
public:
    LoggedEffect(std::shared_ptr<ISoundEffect> effect, std::function<void()> log)
        : _effect(std::move(effect)), _log(std::move(log)) {}

    void Play(Engine::Vector3 position) override {
        _log();
        _effect->Play(position);
    }
    std::shared_ptr<ISoundEffectInstance> SpawnInstance() override {
        // An instance is noted when it is spawned, whether or not it is started later.
        _log();
        return _effect->SpawnInstance();
    }
    void Dispose() override { _effect->Dispose(); }

private:
    std::shared_ptr<ISoundEffect> _effect;
    std::function<void()> _log;
};

/// Passes everything on to the real sound manager, and notes what is played.
class LoggedAudio final : public ISoundManager, public IMusicPlayer {
public:
    explicit LoggedAudio(SoundLog log) : _log(std::move(log)) {}

    std::shared_ptr<ISoundEffect> GetEffect(const std::string& id) override {
        const auto effect = _real->GetEffect(id);
        // An id without an effect stays null, so the match sees the same answer as from the real
        // manager. The log is captured as a shared pointer, which lets an effect outlive this
        // object and still write to it.
        return effect ? std::make_shared<LoggedEffect>(effect, [log = _log, id] { log->push_back(id); }) : nullptr;
    }
    std::shared_ptr<ISoundEffectInstance> GetEffectInstance(const std::string& id) override {
        return _real->GetEffectInstance(id);
    }
    void SetupListener(Engine::AudioListener& listener) override { _real->SetupListener(listener); }
    float VolumeMusic() const override { return _real->VolumeMusic(); }
    void SetVolumeMusic(float volume) override { _real->SetVolumeMusic(volume); }
    float VolumeSounds() const override { return _real->VolumeSounds(); }
    void SetVolumeSounds(float volume) override { _real->SetVolumeSounds(volume); }
    void PauseSoundSystem(float fade, std::optional<AudioType> type) override { _real->PauseSoundSystem(fade, type); }
    void ResumeSoundSystem(float fade, std::optional<AudioType> type) override { _real->ResumeSoundSystem(fade, type); }
    void UnloadUnusedAssets() override { _real->UnloadUnusedAssets(); }

    // Music is only noted, not passed to the real manager; the flag is ignored.
    void Play(const std::string& musicId, bool) override { _log->push_back(musicId); }
    void Stop() override { _log->push_back("stop music"); }

private:
    std::shared_ptr<ISoundManager> _real = SoundManager::Instance();
    SoundLog _log;
};

/// Marks every tutorial that comes unasked as passed, so that none stops the clock under a test.
void PassTutorials(ILocalClientPrefs& prefs, const Qev::Reference::IReference& reference) {
    // The key is the prefix followed by the record's id, so a record "abc" sets "passed_abc". This
    // must happen before a match reads the preferences.
    const auto pass = [&](const auto& records) {
        for (const auto* record : records) prefs.SetBool("passed_" + record->id.ToString(), true);
    };
    pass(reference.GetAll<Play::WareMechanicsTutorialRef>());
    pass(reference.GetAll<Play::EffectMechanicsTutorialRef>());
    pass(reference.GetAll<Play::MissionGoalTutorialRef>());
    pass(reference.GetAll<Play::GameplayConditionTutorialBaseRef>());
}

}  // namespace

/// Hands the frame loop's errors to a match while that asks for them.
class PlayTest::ErrorHook final : public IRootEngineUnhandledExceptionHook {
public:
    void SetUnhandledExceptionsHook(Hook hook) override {
        Base::FrameLoop& loop = Base::FrameLoop::Current();
        // The test's hook goes back first, so a second call replaces the match's hook instead of
        // wrapping it. The exchange also empties the field, which is what marks the hook as not
        // taken.
        if (_ofTheTest) loop.SetUnhandledExceptionHook(std::exchange(_ofTheTest, nullptr));
        if (!hook) return;
        // Installing returns the hook that was there before, and that is kept both to be called
        // and to be put back.
        _ofTheTest = loop.SetUnhandledExceptionHook([this, hook](const std::exception_ptr& error) {
            // Both hear of the error, the test's hook first, so a match that handles errors does
            // not hide them from the test.
            _ofTheTest(error);
            hook(Base::MessageOf(error), Base::Describe(error));
        });
    }

    bool isTaken() const { return _ofTheTest != nullptr; }

private:
    Base::FrameLoop::ExceptionHook _ofTheTest;
};

void PlayTest::Compose(Vyx::DI::IScopeConfiguration& configuration) {
    UI::Meta::RegisterGoalScreens(configuration);
    UI::Meta::RegisterDecorScreens(configuration);
}

void PlayTest::SetUp() {
    // At this length the 100 ms of a step are worth four frames.
    app.frameLength = 25ms;
    Open();
    // Needs the scope that opening has just made, and comes before any match can start.
    PassTutorials(*Resolve<ILocalClientPrefs>(), meta->reference());
    // One object serves as sound manager and music player, so effects and music land in a single
    // list in the order they were played.
    const auto audio = std::make_shared<LoggedAudio>(heard);
    const auto analytics = Resolve<Portable::IGameAnalytics>();
    _errorHook = std::make_shared<ErrorHook>();
    backKey = std::make_shared<UI::BackButtonHandler>(root, [] { return Async::Task<>(); });
    factory = std::make_shared<Play::GameplayFactoryAsync>(Play::GameplayServices{
        .rootViewModel = root,
        .optimizationParameters = optimization,
        .uiCanvas = layer->GetComponentInParent<Engine::Canvas>(),
        .reference = Resolve<Qev::Reference::IReference>(),
        .localization = localization,
        .soundManager = audio,
        .musicPlayer = audio,
        .persistentSettings = std::make_shared<PersistentSettings>(),
        .unhandledExceptionHook = _errorHook,
        .gameAnalytics = matchAnalytics ? matchAnalytics : analytics,
        .setCurrentDisplay = {[this](const std::string& display) { displays.push_back(display); }},
        .gamePlayAds = std::make_shared<Play::GamePlayReviveAdsMock>(),
        .crashReporter = std::make_shared<CrashReporterWrapper_Mock>(),
        .showGenericDialog = Resolve<UI::Meta::ShowGenericDialogViewModel>(),
        .metaModel = std::make_shared<Meta::GameplayMeta>(meta),
        .viewModelFactory = Resolve<UI::Meta::IItemViewModelFactory>(),
        .showLocalizedTextHint = Resolve<UI::Meta::ShowLocalizedTextHint>(),
        .clientPrefs = Resolve<ILocalClientPrefs>(),
        .backButtonHandler = backKey,
        .sceneLoader = std::make_shared<Play::GameplaySceneLoader>(Resolve<Views::ShopBackgroundViewFactory>()),
        .conditionItemVMFactory = Resolve<UI::Meta::MissionConditionItemViewModelFactoryDelegate>(),
        .dialogCloseTimeout = 3000,
        // As the shipped game, which plays offline.
        .reachesServers = false,
    });
}

void PlayTest::TearDown() {
    // The factory is null if set-up stopped before making it, and tear-down still runs then.
    if (factory) factory->Dispose();
}

bool PlayTest::isErrorHookTaken() const { return _errorHook->isTaken(); }

PlayTest::Parameters PlayTest::ParametersOf(const char* missionId) const {
    const auto& mission = Get<Play::MissionRef>(missionId);
    const auto context = std::make_shared<Play::MatchContext>(Play::MatchContext{.matchId = "test"});
    const Play::StartGameContext request{.MatchContext = context};
    // Runs the same matchmaking rule as a real start, with this one player and the current rules
    // as its only entry.
    const auto start = Portable::PlayerMatchmakingRules::ProcessStartMatch(mission.id, {{request, *rules}});
    // The level file is read and decoded anew at each call; the mission's scene name then picks
    // its one level from the map.
    const auto levels = Resolve<Qev::JSON::IJSON>()->Decode<Base::Map<std::string, Play::LevelData>>(
        Engine::Resources::LoadText(rules->configRef().gameplayConfig->levelDataFilePath).value());
    return {.simulationParameters = Play::ExtractSimulationParameters(start, rules->reference()),
            .systemConfig = rules->configRef().systemConfigRef,
            .levelData = levels.At(mission.ldSceneName),
            .matchContext = context};
}

std::shared_ptr<Play::IGameplay> PlayTest::Load(const Parameters& parameters) {
    const auto loading = factory->LoadGameplay(parameters);
    // Loading needs frames to get on, so the loop is run here rather than the task being waited
    // for.
    app.AdvanceUntil([&] { return loading.IsCompleted(); });
    return loading.Result();
}

void PlayTest::Begin(const Parameters& parameters) {
    gameplay = Load(parameters);
    played = gameplay->Play();
    app.Frames(2);
    // Play that fails within its first two frames throws here, at the cause, instead of showing up
    // later as a wait that runs out.
    if (played->IsFaulted()) played->Result();
}

void PlayTest::Start(const Parameters& parameters) {
    Begin(parameters);
    const auto hub = Match<Play::IHudModel>();
    const bool hasStarted = app.AdvanceUntil([&] {
        // Closing is repeated at each check because one dialog may be followed by another. The
        // board counts as free only when no dialog is left in front or behind, no tutorial locks
        // the HUD and the pause counter is back at zero.
        root->CloseAllDialogs();
        const bool hasDialog = root->foregroundDialogs()->Count() + root->backgroundDialogs()->Count() > 0;
        return !hasDialog && !hub->isTutorialLocked() && state().pauseCounter == 0;
    });
    ASSERT_TRUE(hasStarted);
    Step();
}

void PlayTest::StartEmpty(const Parameters& parameters) {
    Start(parameters);
    // Spawners are switched off before the wares are removed, or they could fill the board again.
    // The flag is written straight into the state of the first player.
    for (Play::WareSpawnerState& spawner : state().players[0].spawners) spawner.spawnerEnabled = false;
    Cheat([](auto& cheats) { cheats.InstantKillAllWares(); });
    Step();
    // Cleared last, so that the list holds only what the test itself causes.
    heard->clear();
}

bool PlayTest::AwaitEnd(Base::TimeSpan limit) {
    // A failed play also counts as completed; false means that the limit passed first. Play must
    // have begun, since the optional is read unchecked.
    return app.AdvanceUntil([this] { return played->IsCompleted(); }, limit);
}

void PlayTest::Step() { app.Advance(100ms); }

void PlayTest::Cheat(const std::function<void(Play::IGameplayCheats&)>& send) {
    send(*Match<Play::IGameplayCheats>());
    // Commands do not act at once, so each cheat is followed by a step and its effect can be read
    // on return.
    Step();
}

void PlayTest::Put(const char* wareId, int32_t slotId) {
    Cheat([&](auto& cheats) { cheats.SpawnWare(&Get<Play::WareRef>(wareId), slotId); });
}

std::string PlayTest::WareIn(int32_t slotId) {
    const auto& ware = world().GetSlot(slotId).wareState;
    return ware ? ware->wareRef->id.ToString() : "";
}

Views::WareSlotView& PlayTest::SlotView(int32_t slotId) {
    const auto controller = Match<Views::IWorldWareSlotController>()->GetController(slotId);
    // The cast is to a reference, so a controller of another kind throws instead of giving null.
    return dynamic_cast<Views::WareSlotViewController&>(*controller).slotView();
}

Spot PlayTest::At(Engine::Vector3 worldPoint) {
    // The result holds for where the match's main camera stands now; ask again after it moves.
    return Match<Views::IGameplaySceneHandle>()->cameraView()->cameraMain()->WorldToScreenPoint(worldPoint).xy();
}

Spot PlayTest::Slot(int32_t slotId) { return At(world().GetSlot(slotId).position.To<Engine::Vector3>()); }

Spot PlayTest::Customer(int32_t place) {
    return At(world().levelManager().GetCustomerDragAndDropCenter(place).To<Engine::Vector3>());
}

}  // namespace Testing
