/*
 * Runs OfflineSaveStorage on a folder and a preferences file handed to it, and checks that saves,
 * the chosen player and the notices all land there. A restart is played by building another
 * storage over the same folder and preferences object, so what one storage leaves behind is all
 * that the next can go on. Within such a start the tests call GetPlayerId first, which settles
 * whose save is used, and then Save, Load or TellOfOtherSaves. Notices are looked at twice: in
 * `heard`, as the callback got them, and through SaveNotices, as the preferences keep them. Each
 * test ends by checking that the device's own folder and preferences stayed empty.
 */
#include "backend/offline/offline_save_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/errors.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/json/json.h"
#include "rules/game_state.h"
#include "rules/registration.h"
#include "support/offline/file_preferences.h"
#include "support/offline/temporary_folder.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using Qaz::Portable::GameState;

/// A folder and preferences of its own, each in a file. The device's are never touched.
class OfflineSaveStorageAlone : public testing::Test {
protected:
    // The members are initialised before this body runs, so the codec is built first and the types
    // are registered after it, still ahead of the first state that a test encodes.
    OfflineSaveStorageAlone() { Qaz::Portable::RegisterRulesTypes(); }

    /// As a new process makes it.
    OfflineSaveStorage Storage() {
        // The callback holds the fixture's `this`, and all storages of a test append to the one
        // `heard`, so after several starts the list mixes their notices.
        return OfflineSaveStorage(json, preferences, folder.path(),
                                  [this](const SaveNotice& notice) { heard.push_back(notice); });
    }
    // A state whose time played fits its dates: 1'705'000'000'000 is 5'000'000'000 ms after the
    // creation time, so totalTimeInGame becomes 5'000'000 seconds. All states made here share that
    // creation time and have no wins until a test sets some.
    static GameState PlayedUntil(int64_t lastRequestTime) {
        GameState state;
        state.version = Engine::Application::Version;
        state.creationTime = Base::DateTime::FromUnixMilliseconds(1'700'000'000'000);
        state.lastSessionStartTime = state.lastRequestTime = Base::DateTime::FromUnixMilliseconds(lastRequestTime);
        state.totalTimeInGame = (lastRequestTime - 1'700'000'000'000) / 1'000;
        return state;
    }
    // The pointer is followed unchecked, so the load before it must have found a save.
    static int64_t PlayedUntilOf(const std::shared_ptr<GameState>& state) {
        return state->lastRequestTime.ToUnixMilliseconds();
    }
    /// The player's own save, played until `playing`, and another player's beside it, played later. Returns the
    /// player's id.
    static std::string BesideAnother(OfflineSaveStorage& storage, const GameState& playing) {
        // The id comes first because the save's path ends in it: before a player is chosen,
        // SavePath has nothing after the last underscore.
        const std::string id = storage.GetPlayerId();
        storage.Save(playing);
        storage.Of("other")->Save(PlayedUntil(1'705'000'300'000));
        return id;
    }
    std::string Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            // Shortens names so that a whole listing fits in one expected string: the digest of
            // player `id` comes out as "~_id.digest".
            names.push_back(Base::Replace(entry.path().filename().string(), OfflineSaveStorage::GameStateIDKey, "~"));
        }
        // A directory iterator gives entries in no set order, so without the sort the comparison
        // could fail from run to run.
        std::ranges::sort(names);
        return Base::Join(" ", names);
    }
    /// Nothing of the storage is in the device's folder or preferences.
    static void ExpectNothingOnTheDevice() {
        EXPECT_TRUE(fs::is_empty(Engine::Folders::persistentData()));
        for (const char* key :
             {OfflineSaveStorage::PlayerIDKey, OfflineSaveStorage::DueNoticesKey, OfflineSaveStorage::ToldSavesKey}) {
            EXPECT_FALSE(Engine::Preferences::HasKey(key)) << key;
        }
    }

    Engine::TemporaryFolders device;
    // `elsewhere` keeps the preferences file out of `folder`, so that Files() lists nothing but
    // what the storage writes there. Both must be declared before `preferences`, whose initialiser
    // uses the path.
    Testing::TemporaryFolder folder, elsewhere;
    const std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    // Not const, as a test that runs several cases puts a new object here for each.
    std::shared_ptr<Testing::FilePreferences> preferences =
        std::make_shared<Testing::FilePreferences>(elsewhere / "preferences");
    std::vector<SaveNotice> heard;
};

TEST_F(OfflineSaveStorageAlone, TheSaveItsPreviousVersionAndThePlayerAreKeptInTheFolderAndPreferencesGiven) {
    OfflineSaveStorage storage = Storage();
    // Reading the path chooses no player and writes nothing.
    EXPECT_EQ(storage.SavePath(), folder / "offlineGameState_v9_");
    EXPECT_EQ(storage.PreviousPath(), folder / "offlineGameState_v9_.previous");
    EXPECT_FALSE(fs::exists(elsewhere / "preferences"));
    EXPECT_EQ(Files(), "");

    const std::string id = storage.GetPlayerId();
    EXPECT_EQ(preferences->Stored(OfflineSaveStorage::PlayerIDKey), id);
    EXPECT_EQ(storage.SavePath(), folder / Base::Format("offlineGameState_v9_{0}", id));
    storage.Save(PlayedUntil(1'705'000'000'000));
    // The second save, 60 seconds later, pushes the first into the previous version; the loads
    // further down tell the two apart by that minute.
    storage.Save(PlayedUntil(1'705'000'060'000));
    EXPECT_EQ(Files(), Base::Format("~_{0} ~_{0}.digest ~_{0}.previous ~_{0}.previous.digest", id));

    // Stands for the next start: it finds the same files only if the id comes back from the
    // preferences.
    OfflineSaveStorage again = Storage();
    EXPECT_EQ(again.GetPlayerId(), id);
    EXPECT_EQ(PlayedUntilOf(again.Load()), 1'705'000'060'000);
    EXPECT_EQ(PlayedUntilOf(again.LoadPrevious()), 1'705'000'000'000);
    EXPECT_TRUE(heard.empty());
    ExpectNothingOnTheDevice();
}

TEST_F(OfflineSaveStorageAlone, AnotherPlayersSaveBesideIsToldOfAndSwitchedToThroughThePreferencesGiven) {
    OfflineSaveStorage storage = Storage();
    const GameState playing = PlayedUntil(1'705'000'000'000);
    const std::string id = BesideAnother(storage, playing);
    ASSERT_EQ(storage.FindSaves().size(), 2u);
    // The other save was played 300 seconds longer and comes first, although the player's own is
    // the one in use.
    EXPECT_EQ(storage.FindSaves().front().id, "other");

    storage.TellOfOtherSaves(playing);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, SaveNotice::Kind::Other);
    EXPECT_EQ(heard[0].otherId, "other");
    // Compares whole notices, so what is kept for later must match what the callback heard in
    // every compared field, not just in number.
    EXPECT_EQ(SaveNotices(json, preferences).Due(), heard);

    storage.SwitchTo("other");
    EXPECT_EQ(preferences->Stored(OfflineSaveStorage::PlayerIDKey), "other");
    // The offer taken gives way to the way back, in the same preferences.
    const std::vector<SaveNotice> due =
        SaveNotices(json, std::make_shared<Testing::FilePreferences>(elsewhere / "preferences")).Due();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, SaveNotice::Kind::LeftBehind);
    EXPECT_EQ(due[0].otherId, id);
    OfflineSaveStorage next = Storage();
    EXPECT_EQ(next.GetPlayerId(), "other");
    EXPECT_EQ(PlayedUntilOf(next.Load()), 1'705'000'300'000);

    // A switch that the preferences cannot keep says so, and the next start stays with the player's save.
    fs::create_directory(elsewhere / "preferences.tmp");
    // The directory just made occupies the name preferences.tmp, which the write needs, so the new
    // id cannot be kept.
    EXPECT_THROW(next.SwitchTo(id), Base::IOException);
    EXPECT_EQ(preferences->Stored(OfflineSaveStorage::PlayerIDKey), "other");
    ExpectNothingOnTheDevice();
}

// The game ends while the word of another save is unread, and that save changes before the next start: the word due
// tells what it holds now, once.
TEST_F(OfflineSaveStorageAlone, WordOfAnotherSaveThatChangesWhileUnreadIsToldOnceWithWhatItHoldsNow) {
    struct Case {
        const char* name;
        // True when a first storage puts the player's id in the preferences; false leaves a save
        // file that nothing names, so the start has to choose one.
        bool isNamed;
        // Runs between the first start and the second, while the first notice is still unread.
        std::function<void()> before;
        SaveNotice::Kind told;
        SaveNotice::Kind due;
        // The wins the notice should give for the other save after the change, 0 where that save
        // can no longer be read.
        int wins;
    };
    // Writes the file directly and not through a storage, so it has no digest or previous version
    // beside it, like a save copied in from elsewhere.
    const auto otherSave = [&](int64_t at, int wins) {
        GameState state = PlayedUntil(at);
        state.regions.Set("bakery", wins);
        Base::File::WriteAllText(folder / "offlineGameState_v9_other", json->Encode(state));
    };
    const auto cut = [&] { Base::File::WriteAllText(folder / "offlineGameState_v9_other", "{\"cut"); };
    using enum SaveNotice::Kind;
    const Case cases[] = {
        {"played on elsewhere", true, [&] { otherSave(1'705'000'900'000, 4); }, Other, Other, 4},
        {"readable since", true, [&] { otherSave(1'705'000'900'000, 4); }, OtherUnreadable, Other, 4},
        {"unreadable since", true, cut, Other, OtherUnreadable, 0},
        {"the next best, played on", false, [&] { otherSave(1'705'000'900'000, 1); }, Chosen, Chosen, 1},
        {"the next best, unreadable since", false, cut, Chosen, OtherUnreadable, 0},
    };
    for (const Case& start : cases) {
        SCOPED_TRACE(start.name);
        // Folder and preferences both start empty in each case; otherwise a notice or a told save
        // of the case before would change what is due.
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        fs::remove(elsewhere / "preferences");
        preferences = std::make_shared<Testing::FilePreferences>(elsewhere / "preferences");
        GameState playing = PlayedUntil(1'705'000'000'000);
        playing.regions.Set("bakery", 2);
        if (start.isNamed) {
            OfflineSaveStorage first = Storage();
            first.GetPlayerId();
            first.Save(playing);
        } else {
            Base::File::WriteAllText(folder / "offlineGameState_v9_mine", json->Encode(playing));
        }
        if (start.told == OtherUnreadable) {
            cut();
        } else {
            // The player's own save has 2 wins. A named player keeps it even against 3; with
            // nobody named the other gets 0, so that "mine" is chosen although the other was
            // played later.
            otherSave(1'705'000'300'000, start.isNamed ? 3 : 0);
        }
        OfflineSaveStorage storage = Storage();
        // Where no player is named, this call makes the choice. One notice due after both calls
        // shows that TellOfOtherSaves adds no second one for the same save.
        storage.GetPlayerId();
        storage.TellOfOtherSaves(playing);
        ASSERT_EQ(SaveNotices(json, preferences).Due().size(), 1u);
        EXPECT_EQ(SaveNotices(json, preferences).Due()[0].kind, start.told);

        start.before();
        // Moves on the state in memory alone, to 1'705'000'060'000, and leaves the save on disk
        // behind. The notice's `at` checked below can therefore come only from the state passed to
        // TellOfOtherSaves.
        playing.lastRequestTime = playing.lastRequestTime + Base::TimeSpan::FromMinutes(1);
        OfflineSaveStorage next = Storage();
        next.GetPlayerId();
        next.TellOfOtherSaves(playing);
        const std::vector<SaveNotice> due = SaveNotices(json, preferences).Due();
        ASSERT_EQ(due.size(), 1u);
        EXPECT_EQ(due[0].kind, start.due);
        EXPECT_EQ(due[0].otherId, "other");
        EXPECT_EQ(due[0].otherWins, start.wins);
        // An unreadable save yields no time, so the notice carries a default DateTime in place of
        // the one from the first telling.
        EXPECT_EQ(due[0].otherAt, start.due == OtherUnreadable
                                      ? Base::DateTime()
                                      : Base::DateTime::FromUnixMilliseconds(1'705'000'900'000));
        EXPECT_EQ(due[0].at, playing.lastRequestTime);
        EXPECT_EQ(due[0].wins, 2);
        // Read, it is news again only once the save changes again.
        SaveNotices(json, preferences).Read(due);
        OfflineSaveStorage after = Storage();
        after.GetPlayerId();
        after.TellOfOtherSaves(playing);
        EXPECT_TRUE(SaveNotices(json, preferences).Due().empty());
    }
    ExpectNothingOnTheDevice();
}

// The soft restart after "Can't save" builds a new storage over the same preferences: it goes on with the player's
// own save, which is what every later start goes on with.
TEST_F(OfflineSaveStorageAlone, ASwitchThatThePreferencesCannotKeepDoesNotTakePlaceInThisRunEither) {
    OfflineSaveStorage storage = Storage();
    const GameState playing = PlayedUntil(1'705'000'000'000);
    const std::string id = BesideAnother(storage, playing);
    storage.TellOfOtherSaves(playing);
    // Copied before the failed switch, to show afterwards that the notice due is unchanged.
    const std::vector<SaveNotice> offer = SaveNotices(json, preferences).Due();
    ASSERT_EQ(offer.size(), 1u);

    fs::create_directory(elsewhere / "preferences.tmp");
    EXPECT_THROW(storage.SwitchTo("other"), Base::IOException);
    // Asks the object that later storages share: if the failed switch had left "other" in it, the
    // next storage would start with the wrong save.
    EXPECT_EQ(preferences->GetString(OfflineSaveStorage::PlayerIDKey), id);
    EXPECT_EQ(SaveNotices(json, preferences).Due(), offer) << "the offer stays, and no way back is due";
    // Being due does not yet mark a save as told, and a switch that failed must not set that mark
    // either.
    EXPECT_FALSE(SaveNotices(json, preferences).IsTold("other", offer[0].otherAt));
    OfflineSaveStorage afterTheDialog = Storage();
    EXPECT_EQ(afterTheDialog.GetPlayerId(), id);
    EXPECT_EQ(PlayedUntilOf(afterTheDialog.Load()), 1'705'000'000'000);
    EXPECT_EQ(preferences->Stored(OfflineSaveStorage::PlayerIDKey), id);

    // Once the preferences can be kept, the switch takes place.
    fs::remove(elsewhere / "preferences.tmp");
    afterTheDialog.SwitchTo("other");
    EXPECT_EQ(preferences->Stored(OfflineSaveStorage::PlayerIDKey), "other");
    ExpectNothingOnTheDevice();
}

// Word of another save due from before the player switched away and back: the way back is all that is told of it.
TEST_F(OfflineSaveStorageAlone, TheWayBackIsAllThatIsToldOfTheSaveLeftWhateverWasDueOfItBefore) {
    OfflineSaveStorage storage = Storage();
    const GameState playing = PlayedUntil(1'705'000'000'000);
    const std::string id = BesideAnother(storage, playing);
    storage.TellOfOtherSaves(playing);
    ASSERT_EQ(SaveNotices(json, preferences).Due().size(), 1u) << "unread as the game ends";
    // Nothing names the player, the other has more progress, and it goes on with word of the player's save.
    GameState further = PlayedUntil(1'705'000'300'000);
    // Three wins against none make the other save the one chosen once no player is named, and give
    // the way back a figure that the first notice did not have.
    further.regions.Set("bakery", 3);
    storage.Of("other")->Save(further);
    preferences->SetString(OfflineSaveStorage::PlayerIDKey, "");
    preferences->Save();
    OfflineSaveStorage chosen = Storage();
    ASSERT_EQ(chosen.GetPlayerId(), "other");
    // Adds word of the player's save, addressed to "other". The switch that follows must leave
    // neither this nor the first notice due beside the way back.
    chosen.TellOfOtherSaves(further);
    chosen.SwitchTo(id);

    OfflineSaveStorage back = Storage();
    ASSERT_EQ(back.GetPlayerId(), id);
    back.TellOfOtherSaves(playing);
    const std::vector<SaveNotice> due = SaveNotices(json, preferences).Due();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].kind, SaveNotice::Kind::LeftBehind);
    EXPECT_EQ(due[0].otherId, "other");
    // The figure is that of the save as it was left, with 3 wins, and not the 0 it had when it was
    // first told of.
    EXPECT_EQ(due[0].otherWins, 3);
    ExpectNothingOnTheDevice();
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
