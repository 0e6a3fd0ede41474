#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "content/records/records.h"
#include "match/presentation/scene_handle.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace std::chrono_literals;
using namespace Jub::Meta::Model;

class MainRoad : public Testing::GameTest {
protected:
    static std::shared_ptr<Vyx::DI::IScope> match() { return Game::Views::GamePlayContainerPleaseDeleteMe::DIScope(); }
    const MissionRef& nextMission() const { return meta().missions().GetNextMissionForSelectedRegion(); }

    /// Skips the stories that the menu tells.
    void ClearDialogs() {
        do {
            Resolve<UI::IRootViewModel>()->CloseAllDialogs();
            Settle();
        } while (app->IsShown("StoryDialog"));
    }

    void StartNextMission() {
        ClearDialogs();
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        Shot("road-mission");
        app->Tap("StartPlace/Start");
        AwaitBoard();
    }

    void AwaitBoard() {
        ASSERT_TRUE(app->AdvanceUntil([] { return match() != nullptr; }));
        Settle();
        ClearDialogs();
        ClearDialogs();
        Shot("road-match");
    }

    void Win() {
        match()->Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
        app->WaitFor("MissionWinDialog", 60s);
        app->Advance(2s);
        Shot("road-win");
        app->Tap("MissionWinDialog/Frame/Body/Continue");
    }

    /// Lets the day go by without serving anyone.
    void Lose() {
        for (int jumps = 0; jumps < 600 && !app->IsShown("MissionFailDialog"); ++jumps) {
            app->Jump(1s);
            app->Frames();
        }
        ASSERT_TRUE(app->IsShown("MissionFailDialog"));
        Settle();
    }

    void Abandon() { match()->Resolve<Game::Simulation::IGameplayController>()->Abandon(); }
};

TEST_F(MainRoad, AWinLeadsToTheMenuAndSurvivesARelaunch) {
    OpenMenu();
    const MissionRef& mission = nextMission();
    const auto id = mission.id;
    const int lives = meta().lives().count();
    StartNextMission();
    Win();
    app->WaitFor("LandingScreen");
    Settle();
    Shot("road-back");
    EXPECT_EQ(match(), nullptr);
    EXPECT_TRUE(meta().missions().IsFinished(mission));
    EXPECT_EQ(meta().lives().count(), lives);

    Open();
    EXPECT_EQ(meta().missions().GetLastFinishedMission()->id, id);
}

TEST_F(MainRoad, ALossAndAnAbandonedRestartCostALifeEach) {
    OpenMenu();
    const int lives = meta().lives().count();
    StartNextMission();
    Lose();
    Shot("road-fail");
    EXPECT_EQ(meta().lives().count(), lives - 1);

    app->Tap("Buttons/Restart");
    Settle();
    AwaitBoard();
    Abandon();
    app->WaitFor("LandingScreen");
    EXPECT_EQ(meta().lives().count(), lives - 2);
}

TEST_F(MainRoad, AMissionsTutorialIsFinishedByAWinButNotByGivingUp) {
    Open();
    const MissionRef& mission = nextMission();
    const GameplayTutorialStepRef& step = Base::Deref(meta().tutorial().FindGameplayStepForMission(mission));
    Resolve<StartMission>()(mission);
    AwaitBoard();
    Abandon();
    app->WaitFor("LandingScreen");
    EXPECT_FALSE(meta().tutorial().HasFinishedGameplayStep(step));

    Resolve<StartMission>()(mission);
    AwaitBoard();
    Win();
    app->WaitFor("LandingScreen");
    EXPECT_TRUE(meta().tutorial().HasFinishedGameplayStep(step));
}

TEST_F(MainRoad, ASoftRestartEndsTheMatchOrItsResultDialog) {
    OpenMenu();
    for (const bool hasEnded : {false, true}) {
        StartNextMission();
        if (hasEnded) Lose();
        const std::weak_ptr<IMetaModel> old = Resolve<IMetaModel>();
        rootScope().Resolve<DoSoftRestart>()();
        Settle();
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_EQ(match(), nullptr);
        EXPECT_FALSE(app->IsShown("MissionFailDialog"));
        EXPECT_TRUE(old.expired());
    }
}

}  // namespace
}  // namespace Qev::Qaz::Meta
