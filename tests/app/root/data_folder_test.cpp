#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <regex>

#include "app/shell/meta_ui_model.h"
#include "app/shell/root_view_model.h"
#include "backend/offline/offline_save_storage.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "content/records/missions/missions.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "engine/ui/label.h"
#include "foundation/json/json.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "support/driver/shipped_text.h"
#include "support/game/game_fixture.h"
#include "support/main/failing_locks.h"
#include "support/main/permissions_hold.h"

namespace Qev::Qaz {
namespace {

using Testing::ShippedText;

namespace fs = std::filesystem;
namespace File = Base::File;

/// The file's number and the time it was last changed, to the nanosecond.
std::string Stamp(const fs::path& file) {
    struct stat status {};
    if (lstat(file.c_str(), &status) != 0) return "gone";
    return Base::Format("{0} {1}.{2}", status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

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

    /// As the README tells a player to move a game: the save file alone, into the folder of a game begun on the new
    /// machine. Returns the new player's id.
    std::string CopyBesideANewPlayer() {
        const std::string copied = File::ReadAllText(save);
        for (const auto& file : fs::directory_iterator(save.parent_path())) fs::remove_all(file.path());
        Open();
        const std::string newPlayer = Jub::Meta::Protocol::OfflineSaveStorage(nullptr).GetPlayerId();
        Quit();
        File::WriteAllText(save, copied);
        return newPlayer;
    }

    /// The player takes up the offer of the dialog shown, or keeps their own save.
    void TakeTheOffer() { app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonGreenText"); }
    void KeepThisOne() {
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
        Settle();
    }
    void TakeTheOfferAndRestart() {
        TakeTheOffer();
        app->WaitFor("Loading");
        app->WaitFor("LandingScreen");
    }
    /// Nothing is told again at the next start.
    void KeepThisOneOnceAndForAll() {
        KeepThisOne();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        Open();
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once";
    }
    std::string Message() const { return app->TextOf("GenericDialog/Frame/Body/Message"); }
    void OpenTheSavedGames() {
        app->Tap("TopPanel/Settings");
        Settle();
        app->Tap("SavedGames");
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVED_GAMES_HEADER"));
    }
    void ShowTheNext() {
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonBlueText");
        Settle();
    }
    /// Another player's save beside the player's, as the player's own was saved with so many days won.
    void PutOther(const std::string& id, int wins) const {
        File::WriteAllText(save.parent_path() / ("offlineGameState_v9_" + id),
                           std::regex_replace(File::ReadAllText(save), std::regex("(\"regions\":\\{[^}]*)\":2"),
                                              Base::Format("$1\":{0}", wins)));
    }
    /// The text of a save played last so many milliseconds earlier.
    static std::string PlayedEarlier(const std::string& text, int64_t milliseconds) {
        std::smatch played;
        if (!std::regex_search(text, played, std::regex("\"lastRequestTime\":([0-9]+)"))) return text;
        return Base::Replace(text, played[0].str(),
                             Base::Format("\"lastRequestTime\":{0}", std::stoll(played[1].str()) - milliseconds));
    }
    /// Nothing names the player's save any more.
    static void ForgetThePlayer() {
        Engine::Preferences::DeleteKey(Jub::Meta::Protocol::OfflineSaveStorage::PlayerIDKey);
        Engine::Preferences::Save();
    }
    /// The shop opens with so many days won, with nothing to tell and nothing set aside.
    void OpenQuietlyWith(int days) {
        Open();
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_EQ(wins(), days);
        EXPECT_FALSE(fs::exists(save.string() + ".unusable-1"));
    }
    /// Keeps the folder as it is now, for each case of a test to begin from.
    void KeepTheFolder() const { fs::copy(save.parent_path(), KeptFolder(), fs::copy_options::recursive); }
    /// The folder as it was kept, and the preferences that it holds.
    void BackToTheKeptFolder() const {
        fs::remove_all(save.parent_path());
        fs::copy(KeptFolder(), save.parent_path(), fs::copy_options::recursive);
        Engine::Preferences::Reload();
    }
    std::string PlayerId() const { return Jub::Meta::Protocol::OfflineSaveStorage(nullptr).GetPlayerId(); }
    /// As a disk damages a save: it still reads as JSON, with its figures, but holds no state that the game can play.
    /// A save that holds one, however it was changed, is no damage.
    static std::string Damaged(const std::string& text) {
        return std::regex_replace(text, std::regex(R"("totalTimeInGame":\d+)"), R"("totalTimeInGame":"long")");
    }
    /// As a player changes a save by hand, with a digest that vouches for what it holds.
    void WriteVouched(const fs::path& file, const std::string& text) const {
        File::WriteAllText(file, text);
        File::WriteAllText(file.string() + ".digest", Base::Md5Hex(text));
    }

    fs::path save;

private:
    fs::path KeptFolder() const { return save.parent_path().parent_path() / "kept"; }
};

TEST_F(DataFolder, ADamagedSaveIsKeptAndThePreviousOneGoesOnWithAWordOnWhatWasLost) {
    const std::string whole = File::ReadAllText(save);
    const std::string damaged = Damaged(whole);
    File::WriteAllText(save, damaged);
    std::smatch previousAt;
    const std::string previous = File::ReadAllText(save.string() + ".previous");
    ASSERT_TRUE(std::regex_search(previous, previousAt, std::regex("\"lastRequestTime\":([0-9]+)")));
    const auto resumedAt = Base::DateTime::FromUnixMilliseconds(std::stoll(previousAt[1])).ToLocalTime();
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
    // The word says when the game that goes on was saved.
    const std::string message = app->TextOf("GenericDialog/Frame/Body/Message");
    EXPECT_THAT(message, testing::HasSubstr(Base::Format("{0:d MMMM}", resumedAt)));
    EXPECT_THAT(message, testing::HasSubstr(Base::Format("{0:HH:mm}", resumedAt)));
    Shot("save_resumed");
    EXPECT_EQ(File::ReadAllText(save.string() + ".unusable-1"), damaged);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

// The first start writes the save again from the version before it, so only the notice itself can tell a later one.
TEST_F(DataFolder, AStepBackIsToldBeforeTheDaysNewsUntilThePlayerHasReadItHoweverTheGameEnds) {
    Open();
    Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bakery_1");
    Quit();
    File::WriteAllText(save, Damaged(File::ReadAllText(save)));
    const std::function<void()> ends[] = {[&] { app->PressCloseButton(); }, [] {}};
    for (const auto& end : ends) {
        Open();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
        EXPECT_EQ(Resolve<UI::IRootViewModel>()->foregroundDialogs()->Count(), 1) << "the day's news waits";
        end();
    }
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_DAY_UNFINISHED_HEADER"));
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    Open();
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

TEST_F(DataFolder, ASaveThatIsGoneIsToldOfAndNothingThatThePreferencesKeptOfItIsShown) {
    Open();
    Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bakery_1");
    Quit();
    for (const std::string suffix : {"", ".previous"}) fs::remove(save.string() + suffix);
    const std::string digest = File::ReadAllText(save.string() + ".digest");
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_SET_ASIDE_HEADER"));
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"), ShippedText("LID_SAVE_GONE_BODY"));
    Shot("save_gone");
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "no unfinished day";
    EXPECT_TRUE(Resolve<UI::Meta::IMetaUIModel>()->IsScreenLocked()) << "the first lesson guides the player";
    EXPECT_EQ(wins(), 0);
    EXPECT_EQ(File::ReadAllText(save.string() + ".digest"), digest);
}

TEST_F(DataFolder, ASaveCopiedBesideAnotherPlayersIsToldOfWithItsProgressAndCanBePlayed) {
    const std::string newPlayer = CopyBesideANewPlayer();
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("(days won: 2)"));
    Shot("save_other");
    EXPECT_EQ(wins(), 0);
    TakeTheOfferAndRestart();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER")) << "the way back";
    EXPECT_EQ(wins(), 2);
    EXPECT_NE(PlayerId(), newPlayer);
    KeepThisOneOnceAndForAll();
    EXPECT_EQ(wins(), 2);
}

TEST_F(DataFolder, TheSaveLeftBehindIsOfferedAtTheNextStartAndLeadsBack) {
    const std::string newPlayer = CopyBesideANewPlayer();
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    TakeTheOfferAndRestart();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr("(days won: 2). The one you left"),
                                          testing::HasSubstr("(days won: 0), stays")));
    Shot("save_left_behind");
    EXPECT_EQ(wins(), 2);
    TakeTheOfferAndRestart();
    // And the way back again, to the save just left.
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_THAT(Message(), testing::HasSubstr("(days won: 2), stays"));
    EXPECT_EQ(PlayerId(), newPlayer);
    EXPECT_EQ(wins(), 0);
    KeepThisOneOnceAndForAll();
    EXPECT_EQ(wins(), 0);
}

TEST_F(DataFolder, TheSettingsLeadToTheOtherSavesAndBackToTheOneKeptAtAnyLaterTime) {
    const std::string newPlayer = CopyBesideANewPlayer();
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    TakeTheOfferAndRestart();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    // Kept: no start offers the way back again, and the settings still lead there.
    KeepThisOneOnceAndForAll();
    EXPECT_EQ(wins(), 2);
    app->Tap("TopPanel/Settings");
    Settle();
    Shot("settings_saved_games");
    app->Tap("SavedGames");
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVED_GAMES_HEADER"));
    EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr("holds one other saved game"),
                                          testing::HasSubstr("(days won: 0). The one you are playing"),
                                          testing::HasSubstr("(days won: 2). It stays")));
    Shot("saved_games");
    TakeTheOfferAndRestart();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_EQ(PlayerId(), newPlayer);
    EXPECT_EQ(wins(), 0);
    // The way back leads to the save just left, at this start as at any other.
    EXPECT_THAT(Message(), testing::HasSubstr("(days won: 2), stays"));
    KeepThisOne();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

// The next is the one after the save shown last, by most progress, whichever saves leave or come while the list is
// open.
TEST_F(DataFolder, TheSavedGamesShowEachInTurnWhileTheFolderChanges) {
    OpenMenu();
    for (const int wins : {5, 4, 3}) PutOther(Base::Format("other-{0}", wins), wins);
    OpenTheSavedGames();
    EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr("number 1 of 3"), testing::HasSubstr("(days won: 5)")));
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* number;
        const char* shown;
    };
    const fs::path folder = save.parent_path();
    const Step steps[] = {
        {"the one shown leaves", [&] { fs::remove(folder / "offlineGameState_v9_other-5"); }, "number 1 of 2",
         "(days won: 4)"},
        {"one of more progress comes", [&] { PutOther("other-9", 9); }, "number 3 of 3", "(days won: 3)"},
        {"the last shown, the first again", [] {}, "number 1 of 3", "(days won: 9)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ShowTheNext();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVED_GAMES_HEADER"));
        EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr(step.number), testing::HasSubstr(step.shown)));
    }
    KeepThisOne();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

// The way back names the shop that opens, as it is when it opens: the save chosen may be played on elsewhere first.
TEST_F(DataFolder, TheWayBackNamesTheSaveThatGoesOnAsItOpens) {
    OpenMenu();
    PutOther("other", 5);
    OpenTheSavedGames();
    TakeTheOffer();
    Kill();
    Engine::Preferences::Reload();
    PutOther("other", 7);
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_EQ(wins(), 7);
    EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr("(days won: 7). The one you left"),
                                          testing::HasSubstr("(days won: 2), stays")));
}

// No way back leads nowhere: a save left that has left the folder since the switch is told as gone, and not offered.
TEST_F(DataFolder, TheWayBackToASaveThatIsGoneSaysSoAndOffersNothing) {
    OpenMenu();
    PutOther("other", 5);
    OpenTheSavedGames();
    TakeTheOffer();
    app->WaitFor("Loading");
    Quit();
    for (const std::string suffix : {"", ".previous"}) fs::remove(save.string() + suffix);
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr("(days won: 5). The one you left"),
                                          testing::HasSubstr("is no longer in the game's data folder")));
    EXPECT_FALSE(app->IsShown("GenericDialog/Frame/Body/Buttons/GenericDialogButtonGreenText"));
    Shot("left_save_gone");
    KeepThisOneOnceAndForAll();
    EXPECT_EQ(wins(), 5);
}

// The word of the save that the start chose names the shop that opens: here the version before it, as the save chosen
// was damaged.
TEST_F(DataFolder, TheSaveChosenIsToldWithTheFiguresOfTheGameThatGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> choose;
        const char* header;
    };
    const Case cases[] = {
        {"nothing names the player",
         [&] {
             // Whole, and of less progress than the version of the player's save that opens.
             File::WriteAllText(save.parent_path() / "offlineGameState_v9_other",
                                PlayedEarlier(File::ReadAllText(save.string() + ".previous"), 86'400'000));
             ForgetThePlayer();
         },
         "LID_CHOSEN_SAVE_HEADER"},
        {"the player named has no save",
         [&] {
             for (const std::string suffix : {"", ".digest", ".previous", ".previous.digest"}) {
                 fs::rename(save.string() + suffix, save.parent_path() / ("offlineGameState_v9_moved" + suffix));
             }
         },
         "LID_TAKEN_UP_SAVE_HEADER"},
    };
    File::WriteAllText(save, Damaged(File::ReadAllText(save)));
    KeepTheFolder();
    for (const Case& start : cases) {
        SCOPED_TRACE(start.name);
        BackToTheKeptFolder();
        start.choose();
        Open();
        std::map<std::string, std::string> told;
        for (int notice = 0; notice < 2; ++notice) {
            const std::string title = WaitForDialogTitle();
            told[title] = Message();
            KeepThisOne();
        }
        EXPECT_TRUE(told.contains(ShippedText("LID_SAVE_RESUMED_HEADER")));
        EXPECT_EQ(wins(), 0);
        EXPECT_THAT(told[ShippedText(start.header)], testing::AllOf(testing::HasSubstr("(days won: 0)"),
                                                                    testing::Not(testing::HasSubstr("(days won: 2)"))));
        Quit();
    }
}

// The other save is read as a start would read it before anything is switched: the preferences name the player's own.
TEST_F(DataFolder, AnotherSaveThatCannotGoOnLeavesThePlayerInTheirOwnShopAndSaysWhy) {
    const std::string whole = File::ReadAllText(save);
    const std::string newPlayer = CopyBesideANewPlayer();
    fs::remove(save);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        /// Why it cannot go on, or none where it is told of as one that cannot be read, which offers nothing.
        const char* body;
    };
    const Case cases[] = {
        {"written by a newer version",
         [&](const fs::path& other) {
             WriteVouched(other, Base::Replace(whole, "\"version\":", "\"version\":\"9.0.0\",\"x\":"));
         },
         "LID_SWITCH_NEWER_BODY"},
        {"damaged with no previous version",
         [&](const fs::path& other) {
             File::WriteAllText(other.string() + ".digest", Base::Md5Hex(whole));
             File::WriteAllText(other, Damaged(whole));
         },
         nullptr},
        {"a decor of the wrong type",
         [&](const fs::path& other) {
             const std::string decor = Base::Contains(whole, "\"decors\":{}") ? "\"oven\":\"x\"" : "\"oven\":\"x\",";
             WriteVouched(other, Base::Replace(whole, "\"decors\":{", "\"decors\":{" + decor));
         },
         nullptr},
    };
    int number = 0;
    for (const Case& spoilt : cases) {
        SCOPED_TRACE(spoilt.name);
        const fs::path other = save.parent_path() / Base::Format("offlineGameState_v9_spoilt-{0}", ++number);
        spoilt.spoil(other);
        const std::string text = File::ReadAllText(other);
        Open();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
        if (spoilt.body) {
            TakeTheOffer();
            Settle();
            EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SWITCH_REFUSED_HEADER"));
            EXPECT_EQ(Message(), ShippedText(spoilt.body));
            Shot(Base::Format("switch_refused_{0}", number));
        } else {
            EXPECT_THAT(Message(), testing::HasSubstr("cannot read"));
            EXPECT_FALSE(app->IsShown("GenericDialog/Frame/Body/Buttons/GenericDialogButtonGreenText"));
        }
        app->Tap("GenericDialog/Frame/Body/Buttons");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_FALSE(app->IsShown("Loading"));
        EXPECT_EQ(PlayerId(), newPlayer);
        EXPECT_EQ(wins(), 0);
        // However the game ends now, its next start is in the player's own shop, and the other is told of once.
        Terminate(SIGTERM);
        Engine::Preferences::Reload();
        Open();
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_EQ(PlayerId(), newPlayer);
        EXPECT_EQ(wins(), 0);
        EXPECT_EQ(File::ReadAllText(other), text);
        EXPECT_FALSE(fs::exists(other.string() + ".unusable-1"));
        Quit();
    }
}

TEST_F(DataFolder, ManyOtherSavesAreToldOfTogetherAndOnceWhateverTheirNumber) {
    const std::string whole = File::ReadAllText(save);
    CopyBesideANewPlayer();
    fs::remove(save);
    for (const int count : {17, 50}) {
        for (const auto& file : fs::directory_iterator(save.parent_path())) {
            if (Base::Contains(file.path().filename().string(), "_v9_other-")) fs::remove(file.path());
        }
        for (int number = 0; number < count; ++number) {
            const std::string id = Base::Format("other-{0}-{1}", count, number);
            // One has won a day more than the rest.
            const std::string wins = number == count / 2 ? "\":3" : "\":2";
            File::WriteAllText(save.parent_path() / ("offlineGameState_v9_" + id),
                               std::regex_replace(whole, std::regex("(\"regions\":\\{[^}]*)\":2"), "$1" + wins));
        }
        Open();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVES_HEADER")) << count;
        EXPECT_EQ(Resolve<UI::IRootViewModel>()->foregroundDialogs()->Count(), 1) << count;
        EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr(Base::Format("holds {0} other saved games", count)),
                                              testing::HasSubstr("(days won: 3)")))
            << count;
        Shot(Base::Format("save_others_{0}", count));
        // Each of them can be reached from the word of them.
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonBlueText");
        Settle();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVES_HEADER")) << count;
        EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr(Base::Format("number 2 of {0}", count)),
                                              testing::HasSubstr("(days won: 2)")))
            << count;
        KeepThisOne();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << count;
        for (int start = 0; start < 3; ++start) {
            Open();
            Settle();
            EXPECT_FALSE(app->IsShown("GenericDialog")) << count << " told once, at start " << start;
        }
        EXPECT_EQ(wins(), 0) << count;
    }
}

// The game ends at the word of another save, and that save is played elsewhere, or mended, before the next start.
TEST_F(DataFolder, AnotherSaveThatChangesWhileItsWordIsUnreadIsToldOnceAsItIsNow) {
    struct Case {
        const char* name;
        std::function<void()> begin;
        const char* header;
    };
    const fs::path other = save.parent_path() / "offlineGameState_v9_other";
    const Case cases[] = {
        {"another save beside the player's", [&] { PutOther("other", 1); }, "LID_OTHER_SAVE_HEADER"},
        {"one that cannot be read yet", [&] { File::WriteAllText(other, "{\"cut"); }, "LID_OTHER_SAVE_HEADER"},
        {"nothing names the player",
         [&] {
             PutOther("other", 1);
             ForgetThePlayer();
         },
         "LID_CHOSEN_SAVE_HEADER"},
    };
    KeepTheFolder();
    for (const Case& start : cases) {
        SCOPED_TRACE(start.name);
        BackToTheKeptFolder();
        start.begin();
        Open();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText(start.header));
        Quit();
        // Played elsewhere for an hour more, and a day won.
        PutOther("other", 3);
        File::WriteAllText(other, PlayedEarlier(File::ReadAllText(other), -3'600'000));
        Open();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText(start.header));
        EXPECT_EQ(Resolve<UI::IRootViewModel>()->foregroundDialogs()->Count(), 1);
        EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr("(days won: 3)"),
                                              testing::Not(testing::HasSubstr("(days won: 1)")),
                                              testing::Not(testing::HasSubstr("cannot read"))));
        KeepThisOneOnceAndForAll();
        EXPECT_EQ(wins(), 2);
        Quit();
    }
}

// Valid JSON that holds no game names figures that no shop opens with: the version before it is what goes on.
TEST_F(DataFolder, AnotherSaveThatHoldsNoWholeGameIsToldAndListedWithTheFiguresOfTheVersionThatOpens) {
    const std::string whole = File::ReadAllText(save);
    const auto withWins = [&](int wins) {
        return std::regex_replace(whole, std::regex("(\"regions\":\\{[^}]*)\":2"), Base::Format("$1\":{0}", wins));
    };
    const fs::path other = save.parent_path() / "offlineGameState_v9_other";
    File::WriteAllText(other.string() + ".previous", withWins(3));
    File::WriteAllText(other, Base::Replace(withWins(5), "\"totalTimeInGame\":", "\"totalTimeInGame\":\"x\",\"was\":"));
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    EXPECT_THAT(Message(),
                testing::AllOf(testing::HasSubstr("(days won: 3)"), testing::Not(testing::HasSubstr("(days won: 5)"))));
    KeepThisOne();
    OpenTheSavedGames();
    EXPECT_THAT(Message(),
                testing::AllOf(testing::HasSubstr("(days won: 3)"), testing::Not(testing::HasSubstr("(days won: 5)"))));
    TakeTheOfferAndRestart();
    // What it lost is told first, as of any damaged save.
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
    KeepThisOne();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_THAT(Message(), testing::HasSubstr("(days won: 3). The one you left"));
    EXPECT_EQ(wins(), 3);
}

// The player asked to play another, and stays in their own shop: the others are still within reach.
TEST_F(DataFolder, AfterAnotherSaveCouldNotGoOnTheRestAreOfferedStill) {
    const std::string whole = File::ReadAllText(save);
    CopyBesideANewPlayer();
    fs::remove(save);
    const auto withWins = [&](int wins) {
        return std::regex_replace(whole, std::regex("(\"regions\":\\{[^}]*)\":2"), Base::Format("$1\":{0}", wins));
    };
    // The one of most progress comes from a newer version of the game.
    WriteVouched(save.parent_path() / "offlineGameState_v9_other-newer",
                 Base::Replace(withWins(4), "\"version\":", "\"version\":\"9.0.0\",\"x\":"));
    File::WriteAllText(save.parent_path() / "offlineGameState_v9_other-3", withWins(3));
    File::WriteAllText(save.parent_path() / "offlineGameState_v9_other-2", withWins(2));
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVES_HEADER"));
    EXPECT_THAT(Message(), testing::HasSubstr("(days won: 4)"));
    TakeTheOffer();
    Settle();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SWITCH_REFUSED_HEADER"));
    app->Tap("GenericDialog/Frame/Body/Buttons");
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVES_HEADER"));
    EXPECT_THAT(Message(),
                testing::AllOf(testing::HasSubstr("holds 2 other saved games"), testing::HasSubstr("(days won: 3)")));
    TakeTheOfferAndRestart();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_LEFT_SAVE_HEADER"));
    EXPECT_EQ(PlayerId(), "other-3");
    EXPECT_EQ(wins(), 3);
    KeepThisOneOnceAndForAll();
    // As an update of the game finds it: heard of by the version before, which could not play it.
    Quit();
    Engine::Preferences::Reload();
    const char* told = Jub::Meta::Protocol::OfflineSaveStorage::ToldSavesKey;
    const std::string heardBy = Base::Format("\"version\":\"{0}\"", Engine::Application::Version);
    ASSERT_THAT(Engine::Preferences::GetString(told), testing::HasSubstr(heardBy));
    Engine::Preferences::SetString(told,
                                   Base::Replace(Engine::Preferences::GetString(told), heardBy, "\"version\":\"0.0\""));
    Engine::Preferences::Save();
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    EXPECT_THAT(Message(), testing::HasSubstr("(days won: 4)"));
}

// As the README tells a player to move a game: the save file alone, here over an older copy of the same game, whose
// digest names that copy. One from a newer version of the game waits, as it is, for this one to be updated.
TEST_F(DataFolder, ASaveMovedAsTheReadmeSaysOverAnOlderCopyGoesOnWithTheMovedProgress) {
    const fs::path folder = save.parent_path();
    const fs::path older = folder.parent_path() / "older";
    fs::copy(folder, older, fs::copy_options::recursive);
    Open();
    // Played on elsewhere: a day more, and some time.
    auto storage = Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>());
    const auto played = storage.Load();
    played->regions.Set(meta().missions().GetSelectedRegion().id, 3);
    played->totalTimeInGame += 9;
    played->lastRequestTime = played->lastRequestTime + Base::TimeSpan::FromMinutes(5);
    storage.Save(*played);
    Quit();
    const std::string moved = File::ReadAllText(save);
    std::smatch at, timePlayed;
    ASSERT_TRUE(std::regex_search(moved, at, std::regex("\"lastRequestTime\":([0-9]+)")));
    ASSERT_TRUE(std::regex_search(moved, timePlayed, std::regex("\"totalTimeInGame\":([0-9]+)")));
    // Played on by a clock an hour behind this machine's, so that it seems older than the copy it was moved over.
    const std::string byAClockBehind =
        Base::Replace(moved, at[0].str(), Base::Format("\"lastRequestTime\":{0}", std::stoll(at[1]) - 3'900'000));
    // Played on elsewhere from an earlier point: it lacks the last seconds played here, and that is told of.
    const std::string lacking = Base::Replace(moved, timePlayed[0].str(),
                                              Base::Format("\"totalTimeInGame\":{0}", std::stoll(timePlayed[1]) - 10));
    // Played on for less than a second: time played counts whole seconds, so only the last request tells it later.
    const std::string inTheSameSeconds = Base::Replace(
        moved, timePlayed[0].str(), Base::Format("\"totalTimeInGame\":{0}", std::stoll(timePlayed[1]) - 9));
    for (const std::string& text : {moved, byAClockBehind, inTheSameSeconds, lacking}) {
        fs::remove_all(folder);
        fs::copy(older, folder, fs::copy_options::recursive);
        Engine::Preferences::Reload();
        File::WriteAllText(save, text);
        if (text == lacking) {
            Open();
            EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
            EXPECT_THAT(Message(), testing::StartsWith(Base::Split(ShippedText("LID_SAVE_OLDER_BODY"), ",")[0]));
        } else {
            OpenQuietlyWith(3);
        }
        EXPECT_EQ(File::ReadAllText(save), text);
        Quit();
    }
    const std::string newer = Base::Replace(moved, "\"version\":", "\"version\":\"9.0.0\",\"x\":");
    const std::string decor = Base::Contains(newer, "\"decors\":{}") ? "\"oven\":\"x\"" : "\"oven\":\"x\",";
    for (const std::string& text : {newer, Base::Replace(newer, "\"decors\":{", "\"decors\":{" + decor)}) {
        SCOPED_TRACE(text);
        fs::remove_all(folder);
        fs::copy(older, folder, fs::copy_options::recursive);
        Engine::Preferences::Reload();
        File::WriteAllText(save, text);
        Launch();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_NEWER_SAVE_HEADER"));
        EXPECT_EQ(File::ReadAllText(save), text);
        EXPECT_FALSE(fs::exists(save.string() + ".unusable-1"));
        Quit();
    }
}

TEST_F(DataFolder, OneLossIsToldOnceAndTrueWhereverTheGameEnds) {
    const std::string damaged = Damaged(File::ReadAllText(save));
    const std::string previous = File::ReadAllText(save.string() + ".previous");
    const std::string resumed =
        Base::Format(ShippedText("LID_SAVE_RESUMED_BODY"),
                     Base::DateTime::FromUnixMilliseconds(
                         std::stoll(Base::Split(Base::Split(previous, "\"lastRequestTime\":")[1], ",")[0]))
                         .ToLocalTime());
    struct Case {
        const char* name;
        /// Ends the first start, which found the save damaged, at one of its steps.
        std::function<void()> end;
    };
    const Case cases[] = {
        // The files as an end between setting the save aside and keeping the notice leaves them.
        {"after the save was set aside",
         [&] {
             Quit();
             fs::rename(save, save.string() + ".unusable-1");
             fs::rename(save.string() + ".digest", save.string() + ".unusable-1.digest");
         }},
        // The save cannot be written anew from the previous version, and the player ends the game at the word of it.
        {"after the save failed to be written anew",
         [&] {
             const fs::path obstacle = save.string() + ".tmp";
             create_directory(obstacle);
             Launch();
             EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER"));
             app->TakeErrors();
             remove(obstacle);
             Kill();
         }},
    };
    KeepTheFolder();
    for (const Case& ending : cases) {
        SCOPED_TRACE(ending.name);
        BackToTheKeptFolder();
        File::WriteAllText(save, damaged);
        ending.end();
        Open();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
        EXPECT_EQ(Message(), resumed);
        app->Tap("GenericDialog/Frame/Body/Buttons");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "one notice";
        EXPECT_EQ(wins(), 0) << "as before the two days won";
        EXPECT_EQ(File::ReadAllText(save.string() + ".unusable-1"), damaged);
        Quit();
    }
}

TEST_F(DataFolder, AWholeSaveWithATimerFarAheadGoesOn) {
    // A timer in the year 2200, in both versions, which their digests vouch for.
    for (const std::string suffix : {"", ".previous"}) {
        const fs::path file = save.string() + suffix;
        WriteVouched(file, std::regex_replace(File::ReadAllText(file), std::regex("\"immortalityStamp\":-?[0-9]+"),
                                              "\"immortalityStamp\":7258118400000"));
    }
    OpenQuietlyWith(2);
    EXPECT_TRUE(meta().lives().areInfinite());
}

TEST_F(DataFolder, ASaveCopiedWhereThePlayerNamedLeftNoSaveIsPlayedWithAWord) {
    const fs::path own = save.parent_path() / ("offlineGameState_v9_" + CopyBesideANewPlayer());
    for (const char* suffix : {"", ".digest", ".previous", ".previous.digest"}) fs::remove(own.string() + suffix);
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_TAKEN_UP_SAVE_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("(days won: 2)"));
    Shot("save_taken_up");
    EXPECT_EQ(wins(), 2);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    Open();
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once";
}

TEST_F(DataFolder, AnotherPlayersSaveThatCannotBeReadIsToldOfByNameAndLeftAsItIs) {
    CopyBesideANewPlayer();
    const std::string half = File::ReadAllText(save).substr(0, 200);
    File::WriteAllText(save, half);
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"),
                testing::AllOf(testing::HasSubstr("cannot read"), testing::HasSubstr(save.filename().string())));
    Shot("save_other_unreadable");
    EXPECT_FALSE(app->IsShown("GenericDialog/Frame/Body/Buttons/GenericDialogButtonGreenText")) << "nothing to play";
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    EXPECT_EQ(wins(), 0);
    EXPECT_EQ(File::ReadAllText(save), half);
    Open();
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once";
}

TEST_F(DataFolder, ACopyOfTheSaveWithMoreProgressThatIsPutAsideUnreadIsToldOfWhereItStays) {
    // As a copy by hand leaves them: the two versions in each other's place, and no digest that could tell which came
    // first.
    const fs::path previous = save.string() + ".previous";
    const std::string later = File::ReadAllText(save);
    File::WriteAllText(save, File::ReadAllText(previous));
    File::WriteAllText(previous, later);
    fs::remove(save.string() + ".digest");
    fs::remove(previous.string() + ".digest");
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_KEPT_SAVE_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"),
                testing::AllOf(testing::HasSubstr("(days won: 2)"),
                               testing::HasSubstr(previous.filename().string() + ".kept-1")));
    Shot("save_kept_aside");
    EXPECT_FALSE(app->IsShown("GenericDialog/Frame/Body/Buttons/GenericDialogButtonGreenText")) << "nothing to play";
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    EXPECT_EQ(File::ReadAllText(previous.string() + ".kept-1"), later);
    Quit();
    Open();
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once";
}

// The word of the other save was left unread; the next start finds the player's own save damaged.
TEST_F(DataFolder, AStepBackIsToldBeforeTheWordOfAnotherSaveThatWasDueFirst) {
    const fs::path own = save.parent_path() / ("offlineGameState_v9_" + CopyBesideANewPlayer());
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    app->PressCloseButton();
    File::WriteAllText(own, Damaged(File::ReadAllText(own)));
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_RESUMED_HEADER"));
    EXPECT_EQ(Resolve<UI::IRootViewModel>()->foregroundDialogs()->Count(), 1);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_OTHER_SAVE_HEADER"));
    EXPECT_EQ(Resolve<UI::IRootViewModel>()->foregroundDialogs()->Count(), 1);
}

TEST_F(DataFolder, ADamagedSaveWithoutAGoodOneBeforeItIsKeptAndANewGameBegins) {
    const std::string half = File::ReadAllText(save).substr(0, 200);
    File::WriteAllText(save, half);
    File::WriteAllText(save.string() + ".previous", half);
    Open();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_SAVE_SET_ASIDE_HEADER"));
    Shot("save_set_aside");
    EXPECT_EQ(File::ReadAllText(save.string() + ".unusable-1"), half);
    EXPECT_EQ(wins(), 0);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

TEST_F(DataFolder, ASaveOfANewerVersionIsExplainedAndStaysAsItIs) {
    const std::string newer = Base::Replace(File::ReadAllText(save), "\"version\":", "\"version\":\"9.0.0\",\"x\":");
    File::WriteAllText(save, newer);
    File::WriteAllText(save.string() + ".digest", Base::Md5Hex(newer));
    Launch();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_NEWER_SAVE_HEADER"));
    Shot("save_newer");
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("Update the game"));
    EXPECT_EQ(File::ReadAllText(save), newer);
    EXPECT_FALSE(fs::exists(save.string() + ".unusable-1"));
}

TEST_F(DataFolder, ASaveThatTheGameMayNotReadIsExplainedAndStaysAsItIs) {
    const std::string whole = File::ReadAllText(save);
    // As after a run by another user, whose file it is. The superuser reads whatever the permissions say, so the game
    // runs as nobody then, in a folder of nobody's own.
    const bool isSuperuser = geteuid() == 0;
    fs::permissions(save, isSuperuser ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    if (isSuperuser) {
        const fs::path root = save.parent_path().parent_path();
        ASSERT_EQ(chown(root.c_str(), 65534, 65534), 0);
        for (const auto& file : fs::recursive_directory_iterator(root)) {
            ASSERT_EQ(lchown(file.path().c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chown(save.c_str(), 0, 0), 0);
    }
    std::string title, message;
    {
        // Back to the superuser however the start ends.
        const auto asSuperuser = [](void*) { [[maybe_unused]] const int ignored = seteuid(0) + setegid(0); };
        const std::unique_ptr<void, decltype(asSuperuser)> restore(isSuperuser ? this : nullptr, asSuperuser);
        if (isSuperuser) ASSERT_TRUE(setegid(65534) == 0 && seteuid(65534) == 0);
        Launch();
        title = WaitForDialogTitle();
        message = app->TextOf("GenericDialog/Frame/Body/Message");
        Shot("save_forbidden");
        // The player lets the game read the file, and tries again in the same run.
        if (isSuperuser) ASSERT_EQ(seteuid(0), 0);
        EXPECT_EQ(File::ReadAllText(save), whole);
        EXPECT_FALSE(fs::exists(save.string() + ".unusable-1"));
        fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write);
        if (isSuperuser) ASSERT_TRUE(chown(save.c_str(), 65534, 65534) == 0 && seteuid(65534) == 0);
        app->Tap("GenericDialog/Frame/Body/Buttons");
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_EQ(wins(), 2);
        Quit();
    }
    EXPECT_EQ(title, ShippedText("LID_FORBIDDEN_SAVE_HEADER"));
    // The body is the shipped one around the cause, which names the file.
    const std::string body = ShippedText("LID_FORBIDDEN_SAVE_BODY");
    const size_t cause = body.find("{0}");
    ASSERT_NE(cause, std::string::npos);
    EXPECT_THAT(message,
                testing::AllOf(testing::StartsWith(body.substr(0, cause)), testing::EndsWith(body.substr(cause + 3)),
                               testing::HasSubstr(save.string() + "': Permission denied.")));
    Open();
    EXPECT_EQ(wins(), 2);
}

TEST_F(DataFolder, ASaveNamingRecordsThatTheContentLacksOpensTheShop) {
    // As after a content update that retired the offer and the consumable.
    const auto withFirst = [](const std::string& text, const std::string& opening, const std::string& entry) {
        const std::string empty = opening + (opening.back() == '[' ? "]" : "}");
        if (Base::Contains(text, empty)) return Base::Replace(text, empty, opening + entry + empty.back());
        return Base::Replace(text, opening, opening + entry + ",");
    };
    const std::string text = withFirst(File::ReadAllText(save), "\"consumables\":{", "\"sookie\":2");
    File::WriteAllText(save, withFirst(text, "\"offers\":{\"history\":[", "\"welcome_offe\""));
    File::WriteAllText(save.string() + ".digest", Base::Md5Hex(File::ReadAllText(save)));
    Open();
    app->WaitFor("LandingScreen");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    EXPECT_EQ(wins(), 2);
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
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"),
                testing::AllOf(testing::HasSubstr(obstacle.string()), testing::HasSubstr("Is a directory")));
    remove(obstacle);
    app->Tap("GenericDialog/Frame/Body/Buttons");
    WaitForMeta();
    EXPECT_EQ(wins(), 2);
}

TEST_F(DataFolder, PreferencesThatStayUnwritableAreExplainedAndTheShopOpensAllTheSame) {
    const fs::path obstacle = save.parent_path() / "preferences.tmp";
    create_directory(obstacle);
    Launch();
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER"));
    app->Tap("GenericDialog/Frame/Body/Buttons");
    WaitForMeta();
    Settle();
    EXPECT_EQ(wins(), 2);
    remove(obstacle);
}

// Nothing can be written there, neither the preferences nor a save, until the folder is made writable again.
TEST_F(DataFolder, AFolderThatCannotBeWrittenIsExplainedAndTheShopOpensAllTheSame) {
    const fs::path folder = save.parent_path();
    const std::string before = File::ReadAllText(save);
    permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
    {
        // The superuser writes whatever the permissions say, unless it gives that right up.
        const Testing::PermissionsHold forTheSuperuserToo;
        Launch();
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER"));
        EXPECT_THAT(Message(), testing::AllOf(testing::HasSubstr((folder / "preferences").string()),
                                              testing::HasSubstr("Permission denied")));
        Shot("folder_read_only");
        app->Tap("GenericDialog/Frame/Body/Buttons");
        WaitForMeta();
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << app->TextOf("GenericDialog/Frame/Ribbon") << ": " << Message();
        EXPECT_EQ(wins(), 2);
        EXPECT_THAT(app->TakeErrors(), testing::Each(testing::HasSubstr("Permission denied")));
        Quit();
    }
    permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(File::ReadAllText(save), before);
}

// The notice of the start is the first to write the preferences: the failure is still told, and so is the notice.
TEST_F(DataFolder, PreferencesThatCannotBeWrittenAreExplainedBesideTheNoticeOfTheStartEachOnce) {
    File::WriteAllText(save, Damaged(File::ReadAllText(save)));
    const fs::path obstacle = save.parent_path() / "preferences.tmp";
    create_directory(obstacle);
    Launch();
    std::vector<std::string> told;
    for (told.push_back(WaitForDialogTitle()); told.size() < 4 && app->IsShown("GenericDialog");) {
        app->Tap("GenericDialog/Frame/Body/Buttons");
        WaitForMeta();
        Settle();
        if (app->IsShown("GenericDialog")) told.push_back(app->TextOf("GenericDialog/Frame/Ribbon"));
    }
    EXPECT_THAT(told, testing::UnorderedElementsAre(ShippedText("LID_STORAGE_ERROR_HEADER"),
                                                    ShippedText("LID_SAVE_RESUMED_HEADER")));
    EXPECT_EQ(wins(), 0) << "as before the two days won";
    remove(obstacle);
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
    EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER"));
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

TEST_F(DataFolder, AFolderThatIsNotHeldIsToldWithTheWayOutNothingIsWrittenUntilItIsAndTryAgainGoesOn) {
    // Whatever would show a write: a file made and removed changes the folder's time, one written anew its number.
    const auto listing = [&] {
        std::vector<std::string> files{save.parent_path().string() + " " + Stamp(save.parent_path())};
        for (const auto& file : fs::recursive_directory_iterator(save.parent_path())) {
            files.push_back(file.path().string() + " " + Stamp(file.path()) + " " + File::ReadAllText(file.path()));
        }
        std::ranges::sort(files);
        return files;
    };
    struct Case {
        const char* name;
        /// Keeps the game from holding the folder until it is called.
        std::function<std::function<void()>()> stand;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"another game has it",
         [&] {
             auto other = std::make_shared<Engine::FolderLock>(save.parent_path());
             return [other]() mutable { other.reset(); };
         },
         {"Another game is open on the folder", "--data-dir to play a second game"}},
    // The arm64 build runs under qemu-user, which installs no seccomp filter: see Testing::FailingLocks.
#ifndef TILLHOUSE_EMULATED
        // As on a network folder without a lock service.
        {"no locks",
         [] {
             auto noLocks = std::make_shared<Testing::FailingLocks>(ENOLCK);
             return [noLocks]() mutable { noLocks.reset(); };
         },
         {"Cannot lock the folder", "No locks available", "--data-dir"}},
#endif
    };
    for (const Case& unheld : cases) {
        std::function<void()> mend = unheld.stand();
        std::optional<Engine::FolderLock> lock(std::in_place, save.parent_path());
        ASSERT_FALSE(lock->isHeld()) << unheld.name;
        const std::vector<std::string> before = listing();
        Launch();
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER")) << unheld.name;
            const std::string message = app->TextOf("GenericDialog/Frame/Body/Message");
            for (const std::string& word : unheld.words) EXPECT_THAT(message, testing::HasSubstr(word)) << unheld.name;
            Shot(Base::Replace(unheld.name, " ", "_"));
            EXPECT_EQ(listing(), before) << unheld.name;
            if (attempt == 1) mend();
            app->Tap("GenericDialog/Frame/Body/Buttons");
            Settle();
        }
        WaitForMeta();
        EXPECT_TRUE(lock->isHeld()) << unheld.name;
        EXPECT_EQ(wins(), 2) << unheld.name;
        EXPECT_THAT(app->TakeErrors(), testing::Each(testing::HasSubstr(unheld.words[0]))) << unheld.name;
        Quit();
        lock.reset();
    }
}

TEST_F(DataFolder, ALongPathInAFailureIsShortenedInItsMiddleAndTheWordsKeepTheirSize) {
    const fs::path root = save.parent_path().parent_path();
    // As a player names them, with --data-dir: many folders, or one with a long name without a break.
    const std::pair<fs::path, std::string> cases[] = {
        {fs::path("games") / "shop" / "second" / "kept", root.string() + "/…/data/"},
        {std::string(200, 'x'), root.string() + "/" + std::string(200, 'x') + "/data/"},
    };
    fs::path data = save.parent_path();
    for (const auto& [folder, shown] : cases) {
        folderName = folder;
        fs::create_directories(root / folderName);
        fs::rename(data, root / folderName / "data");
        data = root / folderName / "data";
        const fs::path obstacle = data / (save.filename().string() + ".tmp");
        Open();
        Settle();
        // The failed save of the case before is told of.
        if (app->IsShown("GenericDialog")) app->Tap("GenericDialog/Frame/Body/Buttons");
        create_directory(obstacle);
        Settle();
        app->Tap("HomeTab");
        Settle();
        if (!app->IsShown("GenericDialog")) app->Tap("StartPlace/Start");
        EXPECT_EQ(WaitForDialogTitle(), ShippedText("LID_STORAGE_ERROR_HEADER"));
        Shot("save_failed_long_path_" + std::to_string(folder.string().size()));
        auto& message = app->Find<Engine::RichLabel>("GenericDialog/Frame/Body/Message");
        EXPECT_THAT(message.text(), testing::HasSubstr(shown + obstacle.filename().string() + "': Is a directory."));
        const Engine::TextLayout& layout = message.textLayout();
        EXPECT_EQ(layout.fontSize, message.fontSize()) << folder;
        for (const Engine::TextLine& line : layout.lines) EXPECT_LE(line.width, message.transform().rect().width);
        // The file is named to its end.
        std::vector<int> drawn;
        for (const Engine::TextGlyph& glyph : layout.glyphs) drawn.push_back(glyph.textOffset);
        const std::string end = obstacle.filename().string() + "'";
        EXPECT_TRUE(Base::Contains(drawn, static_cast<int>(message.text().find(end) + end.size() - 1))) << folder;
        EXPECT_THAT(app->TakeErrors(), testing::Each(testing::HasSubstr(obstacle.string())));
        remove(obstacle);
    }
}

}  // namespace
}  // namespace Qev::Qaz
