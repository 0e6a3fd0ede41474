#include "backend/offline/offline_save_storage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/errors.h"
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
    OfflineSaveStorageAlone() { Qaz::Portable::RegisterRulesTypes(); }

    /// As a new process makes it.
    OfflineSaveStorage Storage() {
        return OfflineSaveStorage(json, preferences, folder.path(),
                                  [this](const SaveNotice& notice) { heard.push_back(notice); });
    }
    static GameState PlayedUntil(int64_t lastRequestTime) {
        GameState state;
        state.version = Engine::Application::Version;
        state.creationTime = Base::DateTime::FromUnixMilliseconds(1'700'000'000'000);
        state.lastSessionStartTime = state.lastRequestTime = Base::DateTime::FromUnixMilliseconds(lastRequestTime);
        state.totalTimeInGame = (lastRequestTime - 1'700'000'000'000) / 1'000;
        return state;
    }
    static int64_t PlayedUntilOf(const std::shared_ptr<GameState>& state) {
        return state->lastRequestTime.ToUnixMilliseconds();
    }
    std::string Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(Base::Replace(entry.path().filename().string(), OfflineSaveStorage::GameStateIDKey, "~"));
        }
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
    Testing::TemporaryFolder folder, elsewhere;
    const std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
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
    storage.Save(PlayedUntil(1'705'000'060'000));
    EXPECT_EQ(Files(), Base::Format("~_{0} ~_{0}.digest ~_{0}.previous ~_{0}.previous.digest", id));

    OfflineSaveStorage again = Storage();
    EXPECT_EQ(again.GetPlayerId(), id);
    EXPECT_EQ(PlayedUntilOf(again.Load()), 1'705'000'060'000);
    EXPECT_EQ(PlayedUntilOf(again.LoadPrevious()), 1'705'000'000'000);
    EXPECT_TRUE(heard.empty());
    ExpectNothingOnTheDevice();
}

TEST_F(OfflineSaveStorageAlone, AnotherPlayersSaveBesideIsToldOfAndSwitchedToThroughThePreferencesGiven) {
    OfflineSaveStorage storage = Storage();
    const std::string id = storage.GetPlayerId();
    const GameState playing = PlayedUntil(1'705'000'000'000);
    storage.Save(playing);
    storage.Of("other")->Save(PlayedUntil(1'705'000'300'000));
    ASSERT_EQ(storage.FindSaves().size(), 2u);
    EXPECT_EQ(storage.FindSaves().front().id, "other");

    storage.TellOfOtherSaves(playing);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, SaveNotice::Kind::Other);
    EXPECT_EQ(heard[0].otherId, "other");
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
    EXPECT_THROW(next.SwitchTo(id), Base::IOException);
    EXPECT_EQ(preferences->Stored(OfflineSaveStorage::PlayerIDKey), "other");
    ExpectNothingOnTheDevice();
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
