#include "backend/offline/player_choice.h"

#include <gtest/gtest.h>

#include <map>

#include "base/encoding.h"
#include "base/file.h"
#include "base/text.h"
#include "foundation/json/content/game_codecs.h"
#include "rules/registration.h"
#include "support/offline/held_preferences.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;

/// A folder of its own, with preferences of its own: the device's are never read.
class PlayerChoiceAlone : public testing::Test {
protected:
    PlayerChoiceAlone() {
        // A save's progress is read from the state that it holds.
        Qaz::Portable::RegisterRulesTypes();
        fs::create_directories(folder);
    }
    ~PlayerChoiceAlone() override { fs::remove_all(folder); }

    PlayerChoice Choice() {
        return PlayerChoice(
            JSON::MakeRootCodec(), [this](const SaveNotice& notice) { heard.push_back(notice); }, preferences, folder);
    }
    void WriteSave(const std::string& id, int wins, int64_t at) const {
        Base::File::WriteAllText(folder / ("offlineGameState_v9_" + id),
                                 Base::Format(R"({{"lastRequestTime":{0},"regions":{{"bakery":{1}}}}})", at, wins));
    }

    const fs::path folder = fs::temp_directory_path() / ("player-choice-" + Base::NewGuid());
    std::shared_ptr<Testing::HeldPreferences> preferences = std::make_shared<Testing::HeldPreferences>();
    std::vector<SaveNotice> heard;
};

TEST_F(PlayerChoiceAlone, WithoutAPlayerNamedTheSaveOfMostProgressGoesOnAndIsNamedInItsOwnPreferences) {
    WriteSave("fewer", 3, 1'705'320'000'000);
    WriteSave("more", 7, 1'705'000'000'000);
    EXPECT_EQ(Choice().FileOf("more"), folder / "offlineGameState_v9_more");
    ASSERT_EQ(Choice().FindSaves().size(), 2u);
    EXPECT_EQ(Choice().FindSaves().front().id, "more");
    EXPECT_EQ(Choice().Choose(), "more");
    EXPECT_EQ(preferences->GetString(PlayerChoice::PlayerIDKey), "more");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, SaveNotice::Kind::Chosen);
    EXPECT_EQ(heard[0].otherId, "fewer");
    EXPECT_EQ(heard[0].otherWins, 3);
    // Once named, the player's save goes on, and nothing more is written or told.
    preferences->Save();
    const int saves = preferences->saves;
    EXPECT_EQ(Choice().Choose(), "more");
    EXPECT_EQ(preferences->saves, saves);
    EXPECT_EQ(heard.size(), 1u);
}

// This version cannot play a newer version's save: were it chosen, no start would reach a shop until it left the
// folder.
TEST_F(PlayerChoiceAlone, WithoutAPlayerNamedASaveOfANewerVersionIsOfferedBesideTheOneThatCanBePlayed) {
    WriteSave("mine", 3, 1'705'000'000'000);
    Base::File::WriteAllText(
        folder / "offlineGameState_v9_newer",
        R"({"version":"99.0.0","newer":1,"lastRequestTime":1705320000000,"regions":{"bakery":9}})");
    ASSERT_EQ(Choice().FindSaves().front().id, "newer");
    EXPECT_TRUE(Choice().FindSaves().front().isNewer);
    EXPECT_EQ(Choice().Choose(), "mine");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, SaveNotice::Kind::Chosen);
    EXPECT_EQ(heard[0].otherId, "newer");
    EXPECT_EQ(heard[0].otherWins, 9);
}

TEST_F(PlayerChoiceAlone, AnEmptyFolderMakesANewPlayerAndStoresItAtOnce) {
    const std::string id = Choice().Choose();
    EXPECT_TRUE(PlayerChoice::IsPlayerId(id));
    EXPECT_EQ(preferences->stored.at(PlayerChoice::PlayerIDKey), id);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
