#include "backend/offline/offline_save_storage.h"
#include "base/file.h"
#include "engine/device/preferences.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz {
namespace {

namespace fs = std::filesystem;
namespace File = Base::File;

/// A player who has won two days, and has quit.
class DataFolder : public Testing::GameTest {
protected:
    DataFolder() {
        OpenMenuAfterWins(2);
        save = Jub::Meta::Protocol::OfflineSaveStorage(nullptr).SavePath();
        Quit();
        Engine::Preferences::Reload();
    }
    int wins() const { return meta().missions().GetWinsCountInRegion(meta().missions().GetSelectedRegion()); }
    std::string WaitForDialogTitle() {
        app->WaitFor("GenericDialog");
        Settle();
        return app->TextOf("GenericDialog/Frame/Ribbon");
    }

    fs::path save;
};

TEST_F(DataFolder, ADamagedSaveIsKeptAndThePlayerIsTold) {
    const std::string half = File::ReadAllText(save).substr(0, 200);
    File::WriteAllText(save, half);
    Open();
    EXPECT_EQ(WaitForDialogTitle(), "A fresh start");
    Shot("save_set_aside");
    EXPECT_EQ(File::ReadAllText(save.string() + ".unusable-1"), half);
    EXPECT_EQ(wins(), 0);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

TEST_F(DataFolder, LostPreferencesDoNotLoseTheSave) {
    const fs::path abandoned = save.parent_path() / "offlineGameState_v9_older";
    File::WriteAllText(abandoned, "");
    last_write_time(abandoned, last_write_time(save) - std::chrono::hours(1));
    File::WriteAllText(save.string() + ".tmp", "");
    File::WriteAllText(save.parent_path() / "preferences", std::string(100, '\0'));
    Open();
    EXPECT_EQ(wins(), 2);
}

TEST_F(DataFolder, PreferencesThatCannotBeWrittenAreExplainedAtTheStart) {
    const fs::path obstacle = save.parent_path() / "preferences.tmp";
    create_directory(obstacle);
    Launch();
    EXPECT_EQ(WaitForDialogTitle(), "Can't save");
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"),
                testing::AllOf(testing::HasSubstr(obstacle.string()), testing::HasSubstr("Is a directory")));
    remove(obstacle);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    WaitForMeta();
    EXPECT_EQ(wins(), 2);
}

TEST_F(DataFolder, AFailedSaveIsExplainedAndTheGameRecoversWithTheFolder) {
    Open();
    const std::string before = File::ReadAllText(save);
    // Unlike permissions, a folder in the way of the temporary file stops the superuser too.
    const fs::path obstacle = save.string() + ".tmp";
    create_directory(obstacle);
    Settle();
    app->Tap("HomeTab");
    Settle();
    app->Tap("StartPlace/Start");
    EXPECT_EQ(WaitForDialogTitle(), "Can't save");
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("Is a directory"));
    Shot("save_failed");
    EXPECT_THAT(app->TakeErrors(), testing::Each(testing::HasSubstr(obstacle.string())));
    EXPECT_EQ(File::ReadAllText(save), before);

    remove(obstacle);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    app->WaitFor("Loading");
    app->WaitFor("LandingScreen");
    EXPECT_EQ(wins(), 2);
}

}  // namespace
}  // namespace Qev::Qaz
