#include "meta/screens/quests/quests_page.h"
#include "meta/screens/quests/registration.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class Quests : public Testing::ScreensTest {
protected:
    ~Quests() override { owned.Dispose(); }

    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        using Vyx::DI::RegisterDelegate;
        RegisterQuestScreens(configuration);
        RegisterDelegate<EnsurePushNotificationsAllowed>(configuration, [](const auto&) {});
        RegisterDelegate<ShowGenericDialogViewModel>(configuration, [this](const auto&, auto configure, auto token) {
            const auto dialog = std::make_shared<GenericDialogViewModel>(localization);
            configure(*dialog);
            return ShowAndDispose(root, dialog, token);
        });
    }

    static QuestSlotPtr Slot(const char* id, int index, int64_t progress, bool isClaimed = false) {
        return std::make_shared<QuestSlotState>(QuestSlotState{id, index, progress, isClaimed});
    }

    /// Of the daily quests the first is claimed, the second can be, and the third is under way.
    void OpenPage(const QuestSlots& story = {}) {
        Open([&](IPlayRules& saved) {
            QuestsState& quests = saved.gameState().quests;
            quests.activeQuests = {Slot("daily_serve", 0, 20, true), Slot("daily_tips", 1, 80),
                                   Slot("daily_merges", 2, 7)};
            quests.activeStoryQuests = story;
            quests.lastQuestsResetTime = saved.timeContext().utcTime();
        });
        page = owned.Add(std::dynamic_pointer_cast<QuestsViewModel>(Resolve<QuestsViewModelFactory>()()));
        owned.Add(binder->CreateChild(page, &app.Find("Background").transform()));
        page->TrySetEnabled(true);
        Settle();
    }

    std::vector<std::string> DailyOrder() const {
        std::vector<std::string> titles;
        for (int index = 0; index < page->dailyQuests()->Count(); ++index) {
            titles.push_back(page->dailyQuests()->At(index)->title().id());
        }
        return titles;
    }

    Base::CompositeDisposable owned;
    std::shared_ptr<QuestsViewModel> page;
};

TEST_F(Quests, AClaimedQuestKeepsItsPlaceUntilThePageIsReopened) {
    OpenPage();
    EXPECT_THAT(DailyOrder(), ElementsAre("LID_DAILY_TIPS", "LID_DAILY_MERGES", "LID_DAILY_SERVE"));
    EXPECT_FALSE(app.IsShown("StoryHeading"));
    const int64_t before = Saved("coins");

    app.Tap("Prize/Claim");
    Settle();
    EXPECT_EQ(Saved("coins"), before + 120);
    EXPECT_THAT(DailyOrder(), ElementsAre("LID_DAILY_TIPS", "LID_DAILY_MERGES", "LID_DAILY_SERVE"));
    EXPECT_TRUE(page->dailyQuests()->At(0)->showClaimAnim().ToProperty().AddTo(owned).value());
    EXPECT_FALSE(page->dailyQuests()->At(2)->showClaimAnim().ToProperty().AddTo(owned).value());

    page->TrySetEnabled(false);
    EXPECT_FALSE(meta->badges().quests().GetBadgeCounter(Get<DailyQuestRef>("daily_merges")).hasValue());
    page->TrySetEnabled(true);
    EXPECT_THAT(DailyOrder(), ElementsAre("LID_DAILY_MERGES", "LID_DAILY_SERVE", "LID_DAILY_TIPS"));
}

// A claimed quest says when the next comes in the words and units that every other time of the game uses, as the tip
// jar's "6 h 30 min", each figure held to its unit so that the time stays on one line.
TEST_F(Quests, AClaimedQuestSaysWhenTheNextComesAsTheGamesOtherTimes) {
    OpenPage();
    const std::string next = app.TextOf("Next");
    EXPECT_THAT(next,
                testing::MatchesRegex("New quest in ([0-9]+\u00A0h\u00A0[0-9]+\u00A0min|[0-9]+\u00A0min\u00A0[0-9]+"
                                      "\u00A0s)"));
}

TEST_F(Quests, OneQuestADayCanBeReplaced) {
    OpenPage();
    app.Tap("Prize/Replace");
    Settle();
    Shot("quest_replace");
    app.Tap("GenericDialogButtonText");
    Settle();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
    EXPECT_THAT(DailyOrder(), testing::Not(testing::Contains("LID_DAILY_MERGES")));

    app.Tap("Prize/Replace");
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
    EXPECT_THAT(hints, ElementsAre("LID_DAILY_QUEST_RESET_USED_HINT"));
}

TEST_F(Quests, AStoryCardLeavesOnlyAfterARealClaim) {
    OpenPage({Slot("quest_first_decor", 0, 100000), Slot("quest_first_friend", 1, 0)});
    app.Tap("Portrait/Tip");
    Settle();
    Shot("quests");
    EXPECT_TRUE(app.IsShown("DailyQuestTooltipInfo"));

    const StoryQuestCardPtr done = page->storyQuests()->At(0);
    page->storyQuests()->At(1)->OnGrabClick();
    Settle();
    ASSERT_EQ(page->storyQuests()->Count(), 2);

    done->OnGrabClick();
    EXPECT_EQ(page->storyQuests()->Count(), 2);
    Settle();
    ASSERT_EQ(page->storyQuests()->Count(), 1);
    EXPECT_NE(page->storyQuests()->At(0), done);
    EXPECT_TRUE(meta->quests().IsStoryQuestCompleted(Get<DailyQuestRef>("quest_first_decor")));
}

// The card below a claimed story card moves up into its place; taps at the same spot, aimed at the card that left,
// must not claim the one that came, until the list has settled.
TEST_F(Quests, ATapRightAfterAStoryClaimDoesNotLandOnTheCardThatMovedUp) {
    // Both can be claimed; the later slot goes first.
    OpenPage({Slot("quest_first_decor", 0, 1), Slot("quest_first_friend", 1, 1)});
    const StoryQuestCardPtr below = page->storyQuests()->At(1);
    const Testing::Spot claim(Testing::Spot("Story/StoryQuestItem/Prize/Claim").point());
    const int64_t coins = Saved("coins");
    Shot("quests-story-before-claim");

    app.Tap(claim);
    for (const auto wait : {100ms, 150ms, 100ms, 100ms, 100ms}) {
        app.Advance(wait);
        app.Tap(claim);
    }
    EXPECT_TRUE(meta->quests().IsStoryQuestCompleted(Get<DailyQuestRef>("quest_first_friend")));
    ASSERT_EQ(page->storyQuests()->Count(), 1);
    ASSERT_EQ(page->storyQuests()->At(0), below);
    EXPECT_FALSE(meta->quests().IsStoryQuestCompleted(Get<DailyQuestRef>("quest_first_decor")))
        << "a tap went to the card that moved up";
    EXPECT_EQ(Saved("coins"), coins);
    Shot("quests-story-after-claim");

    // Once the list has settled, the card under the pointer takes the tap.
    app.Advance(1s);
    app.Tap(claim);
    Settle();
    EXPECT_EQ(Saved("coins"), coins + 100);
}

TEST_F(Quests, ARewardOfAnUnknownKindIsRefused) {
    Open();
    EXPECT_THAT(
        [&] {
            DailyQuestRewardViewModel({&Get<MissionRef>("bakery_01"), 1}, Rx::Return(false));
        },
        testing::ThrowsMessage<Base::Exception>(testing::StartsWith("Unknown daily quest reward ref:")));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
