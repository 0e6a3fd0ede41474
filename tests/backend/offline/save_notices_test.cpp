#include "backend/offline/save_notices.h"

#include <gtest/gtest.h>

#include "backend/offline/player_choice.h"
#include "base/text.h"
#include "foundation/json/content/game_codecs.h"
#include "support/offline/file_preferences.h"
#include "support/offline/held_preferences.h"
#include "support/offline/temporary_folder.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using Testing::HeldPreferences;

class SaveNoticesAlone : public testing::Test {
protected:
    std::shared_ptr<HeldPreferences> preferences = std::make_shared<HeldPreferences>();
    SaveNotices word{JSON::MakeRootCodec(), preferences};
    const Base::DateTime at = Base::DateTime::FromUnixMilliseconds(1'705'320'000'000);
    const SaveNotice stepBack{.kind = SaveNotice::Kind::Damaged, .playerId = "mine", .at = at, .wins = 3};
    const SaveNotice other{
        .kind = SaveNotice::Kind::Other, .playerId = "mine", .otherId = "theirs", .otherAt = at, .otherWins = 9};
};

TEST_F(SaveNoticesAlone, EachNoticeIsStoredAtOnceInThePreferencesItWasGiven) {
    word.Add(other);
    word.Add(stepBack);
    EXPECT_EQ(word.Due(), (std::vector{stepBack, other}));
    EXPECT_TRUE(preferences->stored.contains(SaveNotices::DueNoticesKey));
    // Read, the other save is told of no more until it has been played again.
    word.Read(other);
    EXPECT_EQ(word.Due(), std::vector{stepBack});
    EXPECT_TRUE(word.IsTold("theirs", at));
    EXPECT_FALSE(word.IsTold("theirs", at + Base::TimeSpan::FromSeconds(1)));
    EXPECT_EQ(preferences->stored, preferences->set);
}

TEST_F(SaveNoticesAlone, PreferencesThatCannotBeStoredStillTellTheNoticeNowAndFailNothing) {
    preferences->isReadOnly = true;
    EXPECT_NO_THROW(word.Add(stepBack));
    EXPECT_EQ(word.Due(), std::vector{stepBack});
    EXPECT_FALSE(preferences->stored.contains(SaveNotices::DueNoticesKey));
    EXPECT_NO_THROW(word.Replace({stepBack}, {other}));
    EXPECT_EQ(word.Due(), std::vector{other});
}

// An end of the game between two writes would keep the offer read without the way back, or both.
TEST_F(SaveNoticesAlone, TheOfferReadAndTheWayBackAreKeptByOneWrite) {
    word.Add(other);
    const SaveNotice wayBack{.kind = SaveNotice::Kind::LeftBehind, .playerId = "theirs", .otherId = "mine"};
    const int saves = preferences->saves;
    word.Replace({other}, {wayBack});
    EXPECT_EQ(preferences->saves, saves + 1);
    EXPECT_EQ(word.Due(), std::vector{wayBack});
    EXPECT_TRUE(word.IsTold("theirs", at));
    EXPECT_EQ(preferences->stored, preferences->set);
}

// Word that follows what its saves hold now is no reading of it: another player would not hear of the save left.
TEST_F(SaveNoticesAlone, ANoticeRefreshedToWhatItsSavesHoldNowIsStillUnread) {
    const SaveNotice wayBack{
        .kind = SaveNotice::Kind::LeftBehind, .playerId = "mine", .at = at, .otherId = "theirs", .otherAt = at};
    SaveNotice now = wayBack;
    now.otherAt = at + Base::TimeSpan::FromHours(1);
    now.otherWins = 4;
    word.Add({wayBack, other});
    const int saves = preferences->saves;
    word.Refresh({{wayBack, now}});
    EXPECT_EQ(preferences->saves, saves + 1);
    EXPECT_EQ(word.Due(), (std::vector{now, other}));
    EXPECT_FALSE(word.IsTold("theirs", wayBack.otherAt));
    EXPECT_FALSE(word.IsTold("theirs", now.otherAt));
    EXPECT_EQ(preferences->stored, preferences->set);
}

// The preferences that a start cannot read are put aside whole, and the player's id with them: no number of other
// saves, heard of or not, takes them there.
TEST(SaveNoticesInAFile, ThousandsOfOtherSavesLeaveThePreferencesReadableWithThePlayersId) {
    Testing::TemporaryFolder folder;
    const auto preferences = std::make_shared<Testing::FilePreferences>(folder / "preferences");
    preferences->SetString(PlayerChoice::PlayerIDKey, "0b8d7c2e-5a3f-4e1b-9c6d-2f7a8e9b0c1d");
    const SaveNotices word(JSON::MakeRootCodec(), preferences);
    const Base::DateTime at = Base::DateTime::FromUnixMilliseconds(1'705'320'000'000);
    const auto others = [&](int from) {
        std::vector<SaveNotice> notices;
        for (int number = from; number < from + 2'000; ++number) {
            notices.push_back({.kind = SaveNotice::Kind::Other,
                               .playerId = "0b8d7c2e-5a3f-4e1b-9c6d-2f7a8e9b0c1d",
                               .at = at,
                               .wins = 12,
                               .otherId = Base::Format("1b8d7c2e-5a3f-4e1b-9c6d-2f7a8e{0:D6}", number),
                               .otherAt = at,
                               .otherWins = 40});
        }
        return notices;
    };
    // Heard of in turn: those heard of last are kept, and those heard of first are news again.
    std::vector<SaveNotice> heard;
    for (int round = 0; round < 10; ++round) {
        word.Add(others(round * 2'000));
        heard = word.Due();
        word.Read(heard);
        EXPECT_TRUE(word.Due().empty());
    }
    EXPECT_TRUE(word.IsTold(heard.back().otherId, at));
    word.Add(others(20'000));
    const std::vector<SaveNotice> due = word.Due();
    ASSERT_FALSE(due.empty());
    EXPECT_EQ(due.front(), others(20'000).front()) << "the first told wait no longer than the rest";
    preferences->Save();

    const Testing::FilePreferences again(folder / "preferences");
    EXPECT_EQ(again.GetString(PlayerChoice::PlayerIDKey), "0b8d7c2e-5a3f-4e1b-9c6d-2f7a8e9b0c1d");
    EXPECT_EQ(
        SaveNotices(JSON::MakeRootCodec(), std::make_shared<Testing::FilePreferences>(folder / "preferences")).Due(),
        due);
    EXPECT_FALSE(fs::exists(folder / "preferences.damaged"));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
