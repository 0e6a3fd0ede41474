/*
 * Plays whole matches through the app, from loading to the result, and checks what they show, how
 * they end and what they leave behind. Most tests start a match with the fixture's helpers, act on
 * it by keys, taps, drags or resolved services, and then wait for the played task to finish. Only
 * one match may exist at a time, so tests that load several dispose each before the next. Several
 * compare the scenes, root objects and dialog hooks from before and after to find leftovers.
 */
#include "app/shell/generic_dialog.h"
#include "app/shell/status/loading.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/device/application.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "foundation/pooling/scene_object_pool.h"
#include "graphics/postprocess/post_process_manager.h"
#include "match/play/end_of_match.h"
#include "match/presentation/board/customer_slots.h"
#include "match/presentation/board/customer_view.h"
#include "match/simulation/lockstep/loops.h"
#include "support/bot/bot.h"
#include "support/driver/shipped_text.h"
#include "support/play/play_fixture.h"
#include "support/stage/stage_fixture.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using namespace Qev::Qaz::Gameplay;
using testing::Contains;
using testing::HasSubstr;
using testing::SizeIs;

class MatchPlay : public PlayTest {
protected:
    /// What a match must leave as it found it.
    auto Surroundings() {
        std::vector<std::string> objects;
        for (const Engine::SceneObject* object : app.stage().rootObjects()) {
            // Objects that belong to no scene are left out, as are names starting with ZZZ_ below,
            // so neither can make two snapshots differ.
            if (object->scene()) objects.push_back(object->name());
        }
        std::erase_if(objects, [](const std::string& name) { return name.starts_with("ZZZ_"); });
        return std::tuple(objects, app.stage().scenes().size(), root->backButtonStack().size(), isErrorHookTaken(),
                          Views::GamePlayContainerPleaseDeleteMe::IsReady());
    }

    std::string Failure() const {
        // Any other error, or none, gives a fixed text, so a comparison with the expected message
        // fails readably.
        const auto* failure = Base::ErrorAs<GameplayException>(played->error());
        return failure ? failure->message() : "no gameplay exception";
    }

    int dialogCount() const { return root->foregroundDialogs()->Count(); }

    /// An ordinary start, but for a mission that is played in other scenes.
    Parameters InScenes(const char* levelDesign, const char* environment) {
        Parameters parameters = ParametersOf("bakery_01");
        // Swaps the mission pointer for the fixture's own mission while keeping the usual one to
        // copy its region. The returned parameters point into the fixture, and another call
        // overwrites the same mission.
        const MissionRef& usual = *std::exchange(parameters.simulationParameters.missionRef, &_elsewhere);
        _elsewhere.regionRef = usual.regionRef;
        _elsewhere.ldSceneName = levelDesign;
        _elsewhere.sceneName = environment;
        return parameters;
    }

private:
    MissionRef _elsewhere;
};

/// Gives every command as the gesture that a player would make.
class Hands final : public IGameplayController {
public:
    // The app and the world are kept by reference and must outlive this object. The two functions
    // turn a slot or place number into a spot on the screen at the moment the gesture is made.
    Hands(AppDriver& app, std::function<Spot(int32_t)> slot, std::function<Spot(int32_t)> customer,
          const IReadOnlyWorld& world)
        : _app(app), _slot(std::move(slot)), _customer(std::move(customer)), _world(world) {}

    // Only stores the gesture. There is room for one, so a second command before Act replaces the
    // first.
    void Merge(int32_t from, int32_t to) override {
        _gesture = [=, this] { _app.Drag(_slot(from), _slot(to), 2); };
    }
    void OfferCustomerItem(int32_t place, int32_t itemId) override {
        // The item's slot is looked up now, while the bot's view of the world still holds; the
        // item must be on the board.
        const int32_t from = _world.TryFindSlotByUnitId(itemId)->id;
        _gesture = [=, this] { _app.Drag(_slot(from), _customer(place), 4); };
    }
    void TapWareSlot(int32_t slotId) override {
        _gesture = [=, this] { _app.Tap(_slot(slotId)); };
    }
    // The bot is not expected to give the commands from here on, so any of them fails the test.
    void UseConsumable(int32_t, int32_t) override { ADD_FAILURE(); }
    void SetPause(bool) override { ADD_FAILURE(); }
    void SkipCompletion() override { ADD_FAILURE(); }
    void Restart() override { ADD_FAILURE(); }
    void Abandon() override { ADD_FAILURE(); }

    /// A gesture runs frames, so it waits until the bot has finished looking at the world.
    void Act() {
        // The gesture is taken out before it runs, so it is made once, and Act does nothing when
        // no command came.
        if (const auto gesture = std::exchange(_gesture, nullptr)) gesture();
    }

private:
    AppDriver& _app;
    std::function<Spot(int32_t)> _slot;
    std::function<Spot(int32_t)> _customer;
    const IReadOnlyWorld& _world;
    std::function<void()> _gesture;
};

TEST_F(MatchPlay, AMissionIsWonByHandAndAnotherFollowsWithNothingLeftOver) {
    // Frames of 100 ms make 10 frames a second, the average expected in the result below.
    app.frameLength = 100ms;
    const auto before = Surroundings();
    const Parameters parameters = ParametersOf("bakery_01");
    Start(parameters);
    EXPECT_EQ(gameplay->Play(), *played);
    EXPECT_THAT(displays, testing::ElementsAre("bakery_01")) << "the heartbeat reports the mission";

    Hands hands(app, Slot, Customer, world());
    Bot bot(hands, *parameters.simulationParameters.configRef, {.paceMS = 600});
    // The time limit ends the loop if the bot never wins, and AwaitEnd then decides the test. In
    // each round the bot only chooses a move; the gesture follows, and then a frame lets the match
    // go on.
    while (state().phase != WorldPhase::Finished && app.time() < 300) {
        root->CloseAllDialogs();
        bot.Play(world());
        hands.Act();
        app.Frames();
    }
    const double finishedAt = app.time();
    ASSERT_TRUE(AwaitEnd());
    EXPECT_GE(app.time() - finishedAt, parameters.simulationParameters.configRef->minDelayBeforeExitGameplay);

    const GameplayResult result = played->Result();
    EXPECT_TRUE(result.resultRecords.at(0)->isWin);
    EXPECT_FALSE(result.resultsKnownAtStart);
    EXPECT_NE(result.lastFrame, nullptr);
    EXPECT_NEAR(result.fps.avg, 10, 0.1);
    EXPECT_THAT(sounds(), Contains("music music_match"));
    EXPECT_THAT(*heard, Contains("stop music"));
    EXPECT_EQ(root->background().value(), nullptr);

    // Two frames pass before the comparison, so that removals which take effect at a frame's end
    // are finished.
    gameplay->Dispose();
    app.Frames(2);
    EXPECT_EQ(Surroundings(), before);
    EXPECT_THROW((void)gameplay->Play(), Base::ObjectDisposedException);

    Start("harbour_01");
    EXPECT_EQ(state().slots.count(), 30);
    // A second load is refused while a match is running, even for a mission that was played
    // before.
    EXPECT_THAT([&] { Load(parameters); },
                testing::ThrowsMessage<Base::Exception>(HasSubstr("Gameplay already running")));
}

TEST_F(MatchPlay, ALoadLetsGoOfWhatTheLastMatchAloneHeld) {
    // The weak pointer watches the texture without keeping it alive, while the shared pointer
    // holds the clip. The texture has to be in memory at this point, or its absence after the load
    // would prove nothing.
    const std::weak_ptr<Engine::Texture2D> leftOver = Engine::Texture2D::Find("art/shops/harbour_room");
    const std::shared_ptr<Engine::AudioClip> kept = Engine::Resources::Load<Engine::AudioClip>("pick");
    ASSERT_FALSE(leftOver.expired());
    ASSERT_NE(kept, nullptr);
    Start("bakery_01");
    EXPECT_TRUE(leftOver.expired());
    // The same clip object must come back: a resource still in use is neither unloaded nor loaded
    // again.
    EXPECT_EQ(Engine::Resources::Load<Engine::AudioClip>("pick"), kept);
}

TEST_F(MatchPlay, TheBackKeyAndPOpenOnePauseMenuThatStopsTheMatch) {
    StartEmpty();
    for (const Engine::Key key : {Engine::Key::Escape, Engine::Key::P}) {
        app.PressKey(key);
        // A second key press while the menu is opening must not open another one, so the count
        // stays at 1.
        app.PressKey(Engine::Key::P);
        Settle();
        EXPECT_EQ(dialogCount(), 1);
        EXPECT_EQ(app.timeScale(), 0);
        // The simulation's own clock is compared across a Settle, which shows that the match
        // really stands still and not only that the time scale is zero.
        const int32_t pausedAt = state().timestampSimMS;
        Settle();
        EXPECT_EQ(state().timestampSimMS, pausedAt);

        app.PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_EQ(dialogCount(), 0);
        EXPECT_GT(state().timestampSimMS, pausedAt);
    }
}

TEST_F(MatchPlay, LeavingFromThePauseMenuAbandonsTheMatchOnceThatIsConfirmed) {
    StartEmpty("bakery_04");
    app.PressKey(Engine::Key::P);
    Settle();
    app.Tap("Leave");
    // Leaving only asks for confirmation, so the match must still be running a second later. It
    // ends after the second button.
    EXPECT_FALSE(AwaitEnd(1s));
    app.Tap("GiveUp");
    ASSERT_TRUE(AwaitEnd(600ms));
    EXPECT_TRUE(played->Result().resultRecords.at(0)->abandoned);
    EXPECT_FALSE(played->Result().resultRecords.at(0)->isWin);
    EXPECT_FALSE(played->Result().resultRecords.at(0)->restartRequired);
}

// The finished day takes no more moves, so the ware goes back to its slot as soon as the day is over.
TEST_F(MatchPlay, ADragInProgressWhenTheDayEndsIsLetGoWithoutAMove) {
    StartEmpty("bakery_04");
    // Two equal wares lie under the drag, so letting go over slot 1 could merge them if the move
    // were still accepted.
    Put("wheat", 0);
    Put("wheat", 1);
    const auto hud = Match<IHudModel>();
    app.Press(Slot(0));
    app.MovePointer(Engine::Vector2::Lerp(Slot(0).point(), Slot(1).point(), 0.5f));
    app.MovePointer(Slot(1));
    ASSERT_TRUE(hud->isSlotDragging());

    Cheat([](auto& cheats) { cheats.WinRace(); });
    ASSERT_NE(state().phase, WorldPhase::Active);
    // The drag has to end with the day itself, before the pointer is released; the release that
    // follows must then change nothing.
    EXPECT_FALSE(hud->isSlotDragging());
    app.Release();
    Step();
    EXPECT_EQ(WareIn(0), "wheat");
    EXPECT_EQ(WareIn(1), "wheat");
}

TEST_F(MatchPlay, ARestartLeavesAtOnceWithAResultThatAsksForAnotherGo) {
    StartEmpty("bakery_04");
    Match<IGameplayController>()->Restart();
    ASSERT_TRUE(AwaitEnd(600ms));
    const GameResultForPlayerPayload& record = *played->Result().resultRecords.at(0);
    // A restart counts as abandoned as well; restartRequired is what tells it from leaving through
    // the pause menu, where it is false.
    EXPECT_TRUE(record.restartRequired);
    EXPECT_TRUE(record.abandoned);
    EXPECT_FALSE(record.isWin);
}

// A lesson's words hold the day: under them the back key neither pauses the day nor sends them away, but asks whether
// to close the game, their one way out, and a second press answers that as "Keep going" does.
TEST_F(MatchPlay, UnderALessonsWordsTheBackKeyAsksWhetherToCloseTheGame) {
    TemporaryAssets assets;
    assets.Write("templates/Tutorials/Welcome.yaml", "ReflectiveView: {}");
    StartEmpty();
    Match<IHudController>()->SetTutorialMessageTemplate("Welcome");
    app.PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_TRUE(app.IsShown("AbortMissionConfirmation"));
    EXPECT_EQ(dialogCount(), 1);
    app.PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_EQ(dialogCount(), 0);
    // The second press closes the question without asking the application to quit, and the
    // lesson's words stay.
    EXPECT_FALSE(Engine::Application::isQuitRequested());
    EXPECT_EQ(Match<IHudModel>()->tutorialMessageTemplate(), "Welcome");

    // An empty template name takes the words away, and the back key opens the pause menu again.
    Match<IHudController>()->SetTutorialMessageTemplate("");
    app.PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_TRUE(app.IsShown("GameplaySettings"));
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(MatchPlay, AFailingObserverShowsOneDialogWhoseButtonFailsThePlay) {
    StartEmpty();
    int shown = 0;
    // Counts how often the exception property takes on a dialog, so a dialog that replaced the
    // first would be noticed as well.
    const auto counting = root->exceptions().WhereTrue().Subscribe([&] { ++shown; });
    // Skip(1) passes over the world that is delivered on subscribing and Take(1) ends after the
    // next one, so each observer throws once, during an update.
    Match<WorldProperty>().Skip(1).Take(1).Subscribe([] { throw Base::TimeoutException("The oven is on fire"); });
    app.Frames(2);
    Match<WorldProperty>().Skip(1).Take(1).Subscribe([] { throw Base::Exception("So is the till"); });
    app.Frames(2);
    counting.Dispose();
    Settle();
    EXPECT_THAT(app.TakeErrors(), SizeIs(2));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(app.TextOf("Title"), ShippedText("LID_FATAL_ERROR_HEADER")) << "an offline game blames no network";
    EXPECT_FALSE(played->IsCompleted());

    app.Tap(Base::Deref(app.Find("Exceptions").transform().FindDescendant("Buttons")));
    ASSERT_TRUE(AwaitEnd(1s));
    // Both errors share one dialog, and the play fails with the later of the two.
    EXPECT_EQ(Failure(), "So is the till");
    EXPECT_EQ(root->exceptions().value(), nullptr);
    EXPECT_FALSE(isErrorHookTaken());
}

TEST_F(MatchPlay, OnlyAnAbsenceOverTheLimitFailsTheMatch) {
    // The match reads this config through a pointer, so it is declared first and outlives the
    // parameters.
    SystemConfigRef system;
    system.gameSoftRestartAfterDelaySec = 60;
    Parameters parameters = ParametersOf("bakery_01");
    parameters.systemConfig = &system;
    Start(parameters);

    // The limit is 60 and whole seconds count: 60.9 s is still 60 and only opens the pause menu,
    // while 61 s is over the limit and ends the match.
    app.Suspend(60900ms);
    EXPECT_FALSE(AwaitEnd(200ms));
    EXPECT_EQ(dialogCount(), 1) << "the pause menu";
    app.Suspend(61s);
    ASSERT_TRUE(AwaitEnd(200ms));
    EXPECT_EQ(Failure(), "Long delay, we should go to soft restart");
}

TEST_F(MatchPlay, DisposingARunningMatchLeavesNothingAndKeepsTheScreenThatReplacedIt) {
    const auto before = Surroundings();
    Start("harbour_05");
    Put("mouse", 0);
    // The pointer is still down when the match is disposed, so the release comes after there is no
    // match left to take it.
    app.Press(Slot(1));

    const auto next = std::make_shared<Qev::Qaz::UI::LoadingViewModel>();
    root->SetBackground(next);
    gameplay->Dispose();
    EXPECT_TRUE(played->IsCanceled());
    // A match clears only its own background; the one set in the meantime must survive.
    EXPECT_EQ(root->background().value(), next);
    app.Release();
    Settle();
    EXPECT_EQ(Surroundings(), before);

    // A further match starts normally, so the disposed one has not blocked the way for it.
    Start("bakery_01");
    EXPECT_FALSE(played->IsCompleted());
}

TEST_F(MatchPlay, ASceneWithoutACameraRigFailsTheLoadAndTheNextOneWorks) {
    TemporaryAssets assets;
    assets.Write("scenes/Cellar.yaml", "/Floor: {}");
    const Parameters parameters = InScenes("BoardSmall", "Cellar");
    // The floor is all this scene has, so the load throws when it finds no camera rig. The start
    // below shows that the failed attempt does not count as a running match, and a single camera
    // view that nothing of it remains.
    EXPECT_THAT([&] { Load(parameters); }, testing::ThrowsMessage<Base::Exception>(HasSubstr("no camera rig")));

    Start("bakery_01");
    EXPECT_THAT(app.stage().FindComponents<Views::GameplayCameraView>(), SizeIs(1));
    gameplay->Dispose();
}

TEST_F(MatchPlay, AnEnvironmentSceneGivesTheCameraAndItsPostProcessing) {
    TemporaryAssets assets;
    // The level scene holds nothing but a floor, so the camera can come only from the environment
    // scene, which includes BoardSmall without its /Level.
    assets.Write("scenes/Markers.yaml", "/Floor: {}");
    assets.Write("scenes/Evening.yaml", R"(
include: scenes/BoardSmall
remove: [/Level]
/Look: {PostProcessConfiguration: {}, ScenePostProcessSettings: {configuration: ., composer: Lumaro/Post Effect/Compose}}
)");
    gameplay = Load(InScenes("Markers", "Evening"));
    // Resolved for its effect alone; the cameras attached to the post-processing are checked
    // afterwards.
    Match<Views::PostProcessViewController>();

    EXPECT_EQ(app.stage().activeScene().name(), "Evening");
    EXPECT_FALSE(Match<Views::IGameplaySceneHandle>()->boardView());
    EXPECT_THAT(app.Find<Qev::Lumaro::PostProcessManager>("BoardCamera").AttachedCameras(),
                Contains(Match<Views::IGameplaySceneHandle>()->cameraView()->cameraBack()));
    gameplay->Dispose();
    // Both scenes of the match are unloaded with it, the environment as well as the level.
    EXPECT_FALSE(app.stage().FindScene("Markers") || app.stage().FindScene("Evening"));
}

TEST_F(MatchPlay, ALevelSceneThatIsStillLoadedIsPlayedWithoutASecondCopy) {
    const Parameters parameters = ParametersOf("bakery_01");
    const std::string levelDesign = parameters.simulationParameters.missionRef->ldSceneName;
    const auto copies = [&] {
        return std::ranges::count_if(app.stage().scenes(),
                                     [&](const auto& scene) { return scene->name() == levelDesign; });
    };
    // The scene is loaded by hand before the match asks for it, so the load has to adopt this
    // copy. The match then owns it: disposing takes the count from 1 to 0.
    Engine::LoadScene(levelDesign);
    gameplay = Load(parameters);
    EXPECT_EQ(copies(), 1);
    EXPECT_THAT(app.stage().FindComponents<Views::GameplayCameraView>(), SizeIs(1));
    gameplay->Dispose();
    EXPECT_EQ(copies(), 0);
}

TEST_F(MatchPlay, TheFirstWorldThatTheViewsSeeHasItsBoardBuiltButNoTimePassed) {
    gameplay = Load(ParametersOf("bakery_01"));
    const Play::WorldState& first = state();
    // A second initial world, made from the same creation time, gives the state before the board
    // was built. Against it the first world has its preset complete but the same simulation time,
    // so building the board used none.
    const auto fresh = Match<Play::FullSimulation>().initialWorldStateFactory->Create(first.timestampCreatedMS);
    EXPECT_FALSE(fresh->presetComplete);
    EXPECT_TRUE(first.presetComplete);
    EXPECT_EQ(first.slots.count(), Base::Count(Match<Views::IGameplaySceneHandle>()->levelData().buildingPoints));
    EXPECT_EQ(first.timestampSimMS, fresh->timestampSimMS);
    gameplay->Dispose();
}

TEST_F(MatchPlay, AMatchWhoseResultIsKnownAtOnceShowsNothing) {
    gameplay = Load(ParametersOf("bakery_01"));
    const auto results = Match<IGameplayResultsHolder>();
    // Runs the world loop before Play so that abandoning produces a record while nothing is being
    // shown. Disposing the handle stops this run before Play is called.
    const Base::Disposable headStart = Match<IWorldUpdateLoop>()->Run();
    Match<IGameplayController>()->Abandon();
    ASSERT_TRUE(app.AdvanceUntil([&] { return results->gameResults().value()[0] != nullptr; }));
    headStart.Dispose();

    played = gameplay->Play();
    app.Frames();
    // A result that is there beforehand ends the play within a frame, without a last frame picture
    // and without any slot on the screen.
    EXPECT_TRUE(played->Result().resultsKnownAtStart);
    EXPECT_EQ(played->Result().lastFrame, nullptr);
    EXPECT_FALSE(app.IsShown("Slot"));
}

TEST_F(MatchPlay, TheLoadStocksTheSlotTemplateAndEachWareTemplateOnceForEverySlot) {
    struct Case {
        const char* mission;
        bool withSlots;
    };
    for (const auto& [mission, withSlots] : {Case{"bakery_01", true}, {"harbour_01", true}, {"bakery_01", false}}) {
        SCOPED_TRACE(std::string(mission) + (withSlots ? "" : " without slots"));
        Parameters parameters = ParametersOf(mission);
        // Only the level data is emptied; the mission stays the same, so the difference in the
        // counts comes from the slots alone.
        if (!withSlots) parameters.levelData.buildingPoints.clear();
        gameplay = Load(parameters);
        const auto pool = Match<Qev::Pooling::IObjectPoolingStatisticsReporter>();
        const auto slots = static_cast<int32_t>(parameters.levelData.buildingPoints.size());

        // Every ware of the shipped content is drawn by the same template.
        EXPECT_THAT(pool->UsedTemplates(), SizeIs(withSlots ? 2 : 0));
        // Each slot is given one slot view and one ware view, so a board of 30 slots gives 60. No
        // object may be created outside the prewarming, and without slots all counts are zero.
        EXPECT_EQ(pool->GetStatistics().prewarmCreateCount, 2 * slots);
        EXPECT_EQ(pool->GetStatistics().runtimeCreateCount, 0);
        // Disposed inside the loop because the next round's load would otherwise be refused.
        gameplay->Dispose();
    }
}

TEST_F(MatchPlay, AFailureStoredWithAResultWinsOverIt) {
    StartEmpty();
    const GameplayResult early = Match<IGameplayResultsHolder>()->GetGameplayResult();
    // Before the match has ended there is one record for the one player, and it is null.
    EXPECT_THAT(early.resultRecords, testing::ElementsAre(nullptr));
    EXPECT_FALSE(early.resultsKnownAtStart);

    const auto awaiter = Match<GameResultAwaiter>();
    awaiter->SetGamePlayResult(early);
    // The result was stored first and would be valid by itself, yet the play must fail with the
    // exception.
    awaiter->SetException(std::make_exception_ptr(Base::Exception("The cellar is flooded")));
    ASSERT_TRUE(AwaitEnd(1s));
    EXPECT_EQ(Failure(), "The cellar is flooded");
}

TEST_F(MatchPlay, ABackgroundDialogOpenBeforeTheMatchDimsTheBoardHighlightUntilItCloses) {
    const auto dialog =
        std::make_shared<Qev::Qaz::UI::Meta::GenericDialogViewModel>(Resolve<Vyx::Localization::ILocalization>());
    dialog->SetBody(std::string("Fresh bread today"));
    dialog->EnableDefaultCloseButton([] {});
    // The dialog is open before the match is loaded, so the hub has to take in the present state
    // and not only later changes.
    const Async::Task<> shown = root->ShowDialog(dialog, Qev::Qaz::UI::DialogLayer::Background);
    Settle();
    gameplay = Load(ParametersOf("bakery_01"));

    const auto hub = Match<IHudModel>();
    // The highlight is requested while the dialog covers the board: it is remembered but not shown
    // until the dialog has closed.
    const Base::Disposable highlight = hub->HighlightBoard();
    Match<IHudController>()->SetCustomerSlotHighlighted(0, CustomerSlotHighlight::Timer);
    EXPECT_FALSE(hub->boardHighlighted());
    EXPECT_EQ(hub->GetCustomerSlotHighlights(0), CustomerSlotHighlight::None);

    root->CloseAllDialogs();
    ASSERT_TRUE(app.AdvanceUntil([&] { return shown.IsCompleted(); }));
    EXPECT_TRUE(hub->boardHighlighted());
    EXPECT_EQ(hub->GetCustomerSlotHighlights(0), CustomerSlotHighlight::Timer);
    highlight.Dispose();
    gameplay->Dispose();
}

TEST_F(MatchPlay, APooledCustomerViewShowsThePortraitOrTheAnimationOfWhoeverItServesNow) {
    TemporaryAssets assets;
    assets.Write("templates/Customers/Dancer.yaml", "/Body: {SpriteRenderer: {sprite: art/customers/granny}}");
    gameplay = Load(ParametersOf("bakery_01"));
    const auto customer = [](const char* tint, const char* animation) {
        auto made = std::make_unique<CustomerRef>();
        // All three customers have the same portrait, so a missing sprite can only be due to the
        // animation.
        made->portrait = "art/customers/farmer";
        made->spriteTint = tint;
        made->animation = animation;
        return made;
    };
    const auto farmer = customer("#FF000080", "");
    const auto dancer = customer("#FF000080", "Customers/Dancer");
    const auto stranger = customer("not a colour", "");

    const auto makeView = Match<Views::CustomerViewFactory>();
    const Engine::Vector3 place = Match<ILevelManager>()->GetCustomerPosition(1).To<Engine::Vector3>();
    std::set<const Views::CustomerView*> views;
    // Borrows a view for one customer, reads it after a frame and gives it back. The values are
    // copied into the tuple before the release, because the next customer may get the same view.
    const auto show = [&](const CustomerRef& customer) {
        Views::Pooled<Views::ICustomerView> lent = makeView(customer, 1);
        const auto& view = dynamic_cast<const Views::CustomerView&>(*lent.view);
        views.insert(&view);
        app.Frames();
        const Engine::SpriteRenderer& portrait = *view.portraitRenderer;
        // The search includes the portrait's own renderer, so 1 means no animation model and 2
        // means one.
        const auto models = view.portraitRoot->GetComponentsInChildren<Engine::SpriteRenderer>();
        const auto shown =
            std::tuple(portrait.sprite != nullptr, portrait.color, models.size(), view.transform().position() == place);
        lent.release.Dispose();
        return shown;
    };
    // In #FF000080 the last two digits are the alpha: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.5.
    const Engine::Color red(1, 0, 0, 128 / 255.f);
    EXPECT_EQ(show(*farmer), std::tuple(true, red, 1u, true));
    const auto [hasPortrait, tint, renderers, isPlaced] = show(*dancer);
    EXPECT_FALSE(hasPortrait);
    EXPECT_EQ(renderers, 2u) << "the model's under the portrait's";
    EXPECT_TRUE(isPlaced);
    // A tint that cannot be read becomes transparent black, while the sprite is still set. Coming
    // after the dancer, this customer also shows that the model is removed when the view is used
    // again.
    EXPECT_EQ(show(*stranger), std::tuple(true, Engine::Color(0, 0, 0, 0), 1u, true)) << "the model is gone";
    EXPECT_THAT(views, SizeIs(1)) << "one view, from the pool";
    gameplay->Dispose();
}

TEST_F(MatchPlay, OnlyOfflineMatchesCanBePlayed) {
    Parameters parameters = ParametersOf("bakery_01");
    parameters.simulationType = SimuationType::Replay;
    EXPECT_THAT([&] { Begin(parameters); }, testing::ThrowsMessage<Base::Exception>(HasSubstr("not implemented")));
}

TEST_F(MatchPlay, AResultThatTheSimulationDoesNotConfirmExitsAfterASecond) {
    // A result holder that the test fills by hand, so that a result can be announced while the
    // simulation itself goes on. It starts with one empty record.
    struct Announced final : IGameplayResultsHolder {
        Rx::ReadOnlyProperty<GameResultRecords> gameResults() const override { return records; }
        GameplayResult GetGameplayResult() const override { return {}; }
        Rx::Property<GameResultRecords> records{GameResultRecords(1)};
    } results;
    StartEmpty();
    int exits = 0;
    // The controller keeps watching the holder, which is declared earlier and so outlives it. Of
    // the three delays the last, 1 s, is the one that applies here.
    EndGameController controller(results, Match<IWorldStateHolder>(), 0, [&] { ++exits; }, {0s, 5s, 1s});

    results.records.Set({std::make_shared<GameResultForPlayerPayload>()});
    // 950 ms is just short of the second, and 100 ms more passes it; the exit must then have come
    // exactly once.
    app.Advance(950ms);
    EXPECT_EQ(exits, 0);
    app.Advance(100ms);
    EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace Testing
