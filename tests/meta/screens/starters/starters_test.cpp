#include "meta/screens/starters/starters.h"

#include "engine/render/texture.h"
#include "meta/screens/starters/registration.h"
#include "rules/game_analytics_dummy.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

/// A match that ends when and how the test says.
class HeldMatch final : public Gameplay::IGameplay {
public:
    // Hands out the task of a source that nobody has completed yet, so a starter awaiting it is
    // held until End or a test sets the outcome.
    Async::Task<GameplayResult> Play() override { return outcome.task(); }
    void Dispose() override { isDisposed = true; }

    // Completes the play with one record. The record is taken by value because the mission and the
    // statistics are filled in here, so a test names just the flags it cares about. Each match
    // ended this way has earned 10 coins.
    void End(GameResultForPlayerPayload record) const {
        record.playedMission = parameters.simulationParameters.missionRef->id;
        record.stats = std::make_shared<EndGamePlayerStats>(EndGamePlayerStats{.coins = 10});
        record.stats->statistics = std::make_shared<GameStatisticsForPlayer>();
        outcome.TrySetResult(GameplayResult{.resultRecords = {std::make_shared<GameResultForPlayerPayload>(record)}});
    }

    GameplayStartupParameters parameters;
    Async::CompletionSource<GameplayResult> outcome;
    bool isDisposed = false;
};

class Host final : public IGameplayFactoryAsync, public IRootExceptionProcessor {
public:
    Async::Task<std::shared_ptr<Gameplay::IGameplay>> LoadGameplay(GameplayStartupParameters parameters) override {
        // The co_return below makes this a coroutine, so the exception travels in the returned
        // task and reaches the starter when it awaits the load.
        if (failsToLoad) throw Base::IOException("No scene");
        matches.push_back(std::make_shared<HeldMatch>());
        matches.back()->parameters = parameters;
        co_return matches.back();
    }
    // Keeps which kind of handling was asked for and drops the exception: "dialog" when a window
    // is wanted, "restart" when not.
    void ProcessException(std::exception_ptr, bool showWindow) override {
        failures.push_back(showWindow ? "dialog" : "restart");
    }
    void SetIgnoreExceptionsPattern(std::string) override {}

    bool failsToLoad = false;
    std::vector<std::shared_ptr<HeldMatch>> matches;
    std::vector<std::string> failures;
};

/// Puts the failures that the starters report among what the host sees.
struct FailureLog final : Portable::GameAnalyticsDummy {
    void LogGameFinished(const std::string& roomId, const std::exception_ptr& error) override {
        events->push_back(roomId + ": " + Base::MessageOf(error));
    }
    // Not owned. It points into the Host, which the fixture keeps for as long as this log, and it
    // must be set before a failure is reported.
    std::vector<std::string>* events = nullptr;
};

class Starters : public Testing::ScreensTest {
protected:
    void SetUp() override {
        analytics->events = &host->failures;
        Open();
    }

    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        using Vyx::DI::RegisterDelegate;
        RegisterMatchStarters(configuration);
        configuration.Register<IGameplayFactoryAsync>([this](auto&) { return host; });
        configuration.Register<IRootExceptionProcessor>([this](auto&) { return host; });
        configuration.Register<IGameAnalytics>([this](auto&) { return analytics; });
        RegisterDelegate<GetLevelDataForTrackRef>(configuration,
                                                  [](auto&&...) { return Game::Simulation::LevelData(); });
        // Counts the covers now up: showing one adds to the count and disposing of its handle
        // takes it off again. Zero after a start means that the cover was lifted.
        RegisterDelegate<ShowMissionLoadingScreen>(configuration, [this](auto&&...) {
            ++covers;
            return Base::Disposable::Create([this] { --covers; });
        });
        // Copies the first record, so the result needs at least one; at(0) throws on an empty
        // list.
        RegisterDelegate<ShowEndGameDefaultFlow>(configuration, [this](auto&&, auto&&, const GameplayResult& result) {
            shown.push_back(*result.resultRecords.at(0));
            missionRewards.push_back(result.missionRewards);
            return Async::CompletedTask();
        });
    }

    void Start() { Resolve<IOfflineGameplayStarter>()->Start(Get<MissionRef>("bakery_01")); }

    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<FailureLog> analytics = std::make_shared<FailureLog>();
    std::vector<GameResultForPlayerPayload> shown;
    std::vector<ItemMap> missionRewards;
    int covers = 0;
};

TEST_F(Starters, ARestartPlaysAgainAndOnlyTheLastResultIsShown) {
    Start();
    EXPECT_TRUE(ui->isGameplayStarted());
    EXPECT_EQ(covers, 0);
    // The restart flag makes the starter dispose of this match and load another with a new match
    // id, without showing the first result.
    host->matches[0]->End({.restartRequired = true});
    ASSERT_EQ(host->matches.size(), 2);
    EXPECT_TRUE(host->matches[0]->isDisposed);
    EXPECT_THAT(host->matches[1]->parameters.matchContext->matchId, StartsWith("offline_"));
    EXPECT_NE(host->matches[0]->parameters.matchContext->matchId, host->matches[1]->parameters.matchContext->matchId);

    host->matches[1]->End({.abandoned = true});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].abandoned);
    EXPECT_EQ(shown[0].rewardsReceived.At("coins"), 10);
    // One payment of 10 on an opening balance of 60. Had the restarted match been paid as well,
    // this would be 80.
    EXPECT_EQ(Saved("coins"), 70);
    EXPECT_FALSE(ui->isGameplayStarted());
}

TEST_F(Starters, BothLetGoOfUnusedPicturesOnceTheirMatchHasLoaded) {
    // The step outlives its match, as a record of the content does.
    GameplayTutorialStepRef step;
    step.id = "lesson";
    for (const bool isTutorial : {false, true}) {
        // A weak pointer, so the test itself does not keep the picture alive. The assertion below
        // shows that something else still holds it before the match starts.
        const std::weak_ptr<Engine::Texture2D> leftOver = Engine::Texture2D::Find("art/shops/harbour_room");
        ASSERT_FALSE(leftOver.expired());
        if (isTutorial) {
            Resolve<ITutorialGameplayStarter>()->Start(Get<MissionRef>("bakery_01"), step);
        } else {
            Start();
        }
        EXPECT_TRUE(leftOver.expired());
        host->matches.back()->End({});
    }
}

TEST_F(Starters, TheResultCarriesWhatTheMissionPaidForItsFirstWinOnly) {
    const int64_t coins = Saved("coins");
    // A loss, the first win and a repeated win, in that order, as the mission's own reward depends
    // on what was won before.
    for (const bool isWin : {false, true, true}) {
        Start();
        host->matches.back()->End({.isWin = isWin});
    }
    const ItemMap paid = Get<MissionRef>("bakery_01").rewards;
    ASSERT_FALSE(paid.empty());
    EXPECT_THAT(missionRewards, ElementsAre(IsEmpty(), paid, IsEmpty()));
    // All three matches pay their 10 coins, while the mission's reward is added once, for the
    // second match.
    EXPECT_EQ(Saved("coins"), coins + 3 * 10 + paid.At("coins"));
}

TEST_F(Starters, AFailedMatchRestartsTheGameAndAFailedLoadShowsTheErrorDialog) {
    Start();
    host->matches[0]->outcome.TrySetException(Game::Simulation::GameplayException("Broken"));
    EXPECT_TRUE(host->matches[0]->isDisposed);
    host->failsToLoad = true;
    Start();
    EXPECT_THAT(host->failures, ElementsAre("restart", "dialog"));
    EXPECT_FALSE(ui->isGameplayStarted());
    EXPECT_THAT(shown, IsEmpty());
}

// A tutorial failure leaves two entries, the analytics report and then the host's handling. The
// shared list proves that order for a broken match and for a failed load alike.
TEST_F(Starters, AFailedTutorialMatchIsReportedBeforeTheRestartOrTheErrorDialog) {
    GameplayTutorialStepRef step;
    step.id = "lesson";
    const auto start = [&] { Resolve<ITutorialGameplayStarter>()->Start(Get<MissionRef>("bakery_01"), step); };
    start();
    host->matches[0]->outcome.TrySetException(Game::Simulation::GameplayException("Broken"));
    EXPECT_TRUE(host->matches[0]->isDisposed);
    host->failsToLoad = true;
    start();
    EXPECT_THAT(host->failures, ElementsAre("tutorial: Broken", "restart", "tutorial: No scene", "dialog"));
    EXPECT_FALSE(ui->isGameplayStarted());
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(Starters, AMatchThatOutlivesItsScopeChangesNothing) {
    Start();
    // The scope goes while the match is still pending, so the result arrives with nobody left to
    // use it. The match must still be disposed of, but nothing is shown, reported or counted.
    scope->Dispose();
    host->matches[0]->End({.isWin = true});
    EXPECT_TRUE(host->matches[0]->isDisposed);
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_THAT(host->failures, IsEmpty());
    EXPECT_EQ(rules->playerMatchmaking().GetTotalMatchCount(), 0);
}

TEST_F(Starters, ATutorialMatchLeavesTheStepsRewardsToTheStep) {
    GameplayTutorialStepRef step;
    step.id = "lesson";
    step.missionRef = &Get<MissionRef>("bakery_02");
    step.rewards = {{"coins", 25}, {"gems", 2}};
    Resolve<ITutorialGameplayStarter>()->Start(Get<MissionRef>("bakery_01"), step);

    const GameplayStartupParameters& parameters = host->matches.at(0)->parameters;
    EXPECT_EQ(parameters.matchContext->matchId, "tut_lesson");
    // The step's mission is the one played, and the mission passed to Start remains as the
    // original level.
    EXPECT_EQ(parameters.simulationParameters.missionRef, step.missionRef);
    EXPECT_EQ(parameters.simulationParameters.originalLevelRef->id, "bakery_01");

    // The 35 coins are the step's 25 plus the match's 10. They are shown as given but not paid
    // here, so the balances stay at 60 and 30. The restart flag does not hold the result back as
    // it does offline.
    host->matches[0]->End({.restartRequired = true, .rewardsReceived = {{"coins", 35}, {"gems", 2}}});
    EXPECT_EQ(Saved("coins"), 60);
    EXPECT_EQ(Saved("gems"), 30);
    EXPECT_EQ(shown.at(0).rewardsReceived.At("coins"), 35);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
