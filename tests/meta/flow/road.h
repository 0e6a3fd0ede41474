#pragma once

#include "app/shell/generic_dialog.h"
#include "app/shell/root_view_model.h"
#include "backend/offline/offline_save_storage.h"
#include "foundation/json/json.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "match/presentation/scene_handle.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::Meta {

/// The whole game, and the steps of a player who goes from the menu through a match and back.
class RoadTest : public Testing::GameTest {
protected:
    /// Null unless a match is loaded.
    static std::shared_ptr<Vyx::DI::IScope> match() { return Game::Views::GamePlayContainerPleaseDeleteMe::DIScope(); }

    /// A notice with a button that closes it, as the start tells of a day cut off or of the player's files.
    void Notify(const char* header, const char* body) {
        Resolve<UI::Meta::ShowGenericDialogViewModel>()(
            [header, body](UI::Meta::IGenericDialogConfiguration& dialog) {
                dialog.SetHeader(Vyx::Localization::LocalizedStringId(header));
                dialog.SetBody(Vyx::Localization::LocalizedStringId(body));
                dialog.SetBackgroundTapEnabled(false);
                dialog.EnableDefaultCloseButton();
                dialog.AddButtonText().SetText(Vyx::Localization::LocalizedStringId("LID_OK"));
            },
            {})
            .Forget();
    }

    /// Skips the stories that the menu tells, and the fanfares of new shops.
    void ClearDialogs() {
        do {
            rootScope().Resolve<UI::IRootViewModel>()->CloseAllDialogs();
            Settle();
        } while (app->IsShown("StoryDialog") || app->IsShown("NewRegionUnlocked"));
    }

    /// Starts the game again a minute after now: a launched game's clock otherwise starts at the same moment each time.
    void OpenAMinuteLater() {
        const Base::DateTime now = Base::UtcNow();
        Launch();
        app->virtualClock().SetUtcNow(now + Base::TimeSpan::FromMinutes(1));
        WaitForMeta();
    }

    /// Closes the welcome back without its tips, and comes home again a minute later.
    void CloseTheWelcomeAndComeBack() {
        app->Tap("AfkRewardsDialog/Frame/Close");
        Settle();
        ASSERT_FALSE(app->IsShown("AfkRewardsDialog"));
        OpenAMinuteLater();
        app->WaitFor("LandingScreen");
        Settle();
    }

    /// Leaves the shop's tips waiting in the save, as after a time away, so that the next start welcomes the player
    /// back.
    void LeaveTipsWaiting(Base::TimeSpan away) {
        const Base::DateTime left = Base::UtcNow() - away;
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        state->lastAfkRewardsConsumeTime = left;
        state->persistent.Set("idle_coins", {0, left});
        storage.Save(*state);
        Resolve<LocalClientPersistentSettings>()->SetWelcomedBackAt(left);
    }

    /// Starts the next day from home, and waits for its board.
    void StartTheNextDay() {
        ClearDialogs();
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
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
        Base::Deref(match()).Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
        app->WaitFor("MissionWinDialog", std::chrono::seconds(60));
        app->Advance(std::chrono::seconds(2));
        Shot("road-win");
        app->Tap("MissionWinDialog/Frame/Body/Continue");
    }

    /// Lets the day go by without serving anyone.
    void Lose() {
        for (int jumps = 0; jumps < 600 && !app->IsShown("MissionFailDialog"); ++jumps) {
            app->Jump(std::chrono::seconds(1));
            app->Frames();
        }
        ASSERT_TRUE(app->IsShown("MissionFailDialog"));
        Settle();
    }

    static void Abandon() { Base::Deref(match()).Resolve<Game::Simulation::IGameplayController>()->Abandon(); }
};

}  // namespace Qev::Qaz::Meta
