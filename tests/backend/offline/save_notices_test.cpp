#include "backend/offline/save_notices.h"

#include <gtest/gtest.h>

#include "foundation/json/content/game_codecs.h"
#include "support/offline/held_preferences.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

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

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
