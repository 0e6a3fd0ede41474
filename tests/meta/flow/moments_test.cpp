#include "app/shell/meta_ui_model.h"
#include "backend/offline/offline_save_storage.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "foundation/preferences/local_client_prefs.h"
#include "meta/flow/road.h"
#include "meta/tutorials/tutorial_model.h"
#include "rules/play_rules.h"
#include "support/driver/shipped_text.h"

#include <algorithm>
#include <csignal>

namespace Qev::Qaz::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using Jub::Meta::Protocol::OfflineSaveStorage;
using Testing::AppDriver;
using namespace Vyx::Portable::Reference;

/// The ways in which the program ends without the player having closed what it shows.
enum class Ending { CloseButton, Terminate, Interrupt, Kill };

constexpr Ending Endings[] = {Ending::CloseButton, Ending::Terminate, Ending::Interrupt, Ending::Kill};

const char* NameOf(Ending ending) {
    switch (ending) {
        case Ending::CloseButton: return "the window's close button";
        case Ending::Terminate: return "SIGTERM";
        case Ending::Interrupt: return "SIGINT";
        case Ending::Kill: return "SIGKILL";
    }
    return "";
}

/// The moments that the game shows once, and what becomes of them when the program ends before the player has seen
/// them to their end.
class Moments : public RoadTest {
protected:
    void End(Ending ending) {
        switch (ending) {
            case Ending::CloseButton:
                // In the menu it asks first, and a second press means it.
                app->PressCloseButton();
                if (!Engine::Application::isQuitRequested()) app->PressCloseButton();
                ASSERT_TRUE(Engine::Application::isQuitRequested());
                return Quit();
            case Ending::Terminate: return Terminate(SIGTERM);
            case Ending::Interrupt: return Terminate(SIGINT);
            case Ending::Kill: return Kill();
        }
    }

    /// A player past every lesson, with every story told but those named, and the first shops finished.
    /// For `celebratedRegion`: the fanfare of every shop has been shown, however many the content has.
    static constexpr int EveryShop = -1;

    void OpenMenuWith(const std::vector<std::pair<const char*, int>>& winsByRegion,
                      const std::vector<std::string>& untold, int celebratedRegion = 0) {
        OpenMenu();
        const auto rules = Resolve<Portable::IPlayRules>();
        for (const auto& [id, wins] : winsByRegion) {
            const auto& region = meta().reference().Get<MissionRegionRef>(id);
            for (int won = rules->missions().GetWinsCountInRegion(region); won < wins; ++won) {
                rules->missions().GiveMissionRewards(rules->missions().GetNextMission(region));
                rules->gameState().regions.Set(region.id, won + 1);
            }
        }
        auto& finished = rules->gameState().dialogs.finished;
        finished.clear();
        for (const DialogRef* story : meta().reference().GetAll<DialogRef>()) {
            if (!std::ranges::count(untold, story->id.ToString())) finished.push_back(story->id);
        }
        OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
        const int lastShop = static_cast<int>(meta().missions().GetAllRegions().size()) - 1;
        Resolve<ILocalClientPrefs>()->SetInt("last_shown_region",
                                             celebratedRegion == EveryShop ? lastShop : celebratedRegion);
        Open();
        app->WaitFor("LandingScreen");
    }

    int64_t Saved(const char* currency) const {
        return OfflineSaveStorage(Resolve<JSON::IJSON>()).Load()->persistent.At(currency).count;
    }

    /// Taps a story to its end.
    void ReadStory() {
        for (int taps = 0; taps < 10 && app->IsShown("StoryDialog"); ++taps) {
            app->Tap("StoryDialog");
            app->Advance(1s);
        }
        ASSERT_FALSE(app->IsShown("StoryDialog"));
    }

    /// Ends the game and leaves it closed for hours, with the shop's tips waiting for the player's return.
    void StayAway(Base::TimeSpan away) {
        Quit();
        Launch();
        WaitForMeta();
        LeaveTipsWaiting(away);
    }

    /// Plays the next day from home, past its lessons, and wins it. The win's dialog follows.
    void WinTheNextDay() {
        StartTheNextDay();
        while (app->AdvanceUntil([] { return AppDriver::IsShown("TapHint"); }, 3s)) {
            app->Tap("TapHint");
            Settle();
        }
        match()->Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
    }

    struct Watched {
        /// In the order in which they first showed.
        std::vector<std::string> seen;
        /// The most dialogs open at once.
        int most = 0;
    };

    /// Runs frames until each of the dialogs has shown, the player reading each for a second and closing it, and notes
    /// in which order they came.
    Watched WatchOneAtATime(const std::vector<const char*>& dialogs, int frames = 1200) {
        const auto root = rootScope().Resolve<UI::IRootViewModel>();
        Watched watched;
        for (int frame = 0; frame < frames && watched.seen.size() < dialogs.size(); ++frame) {
            app->Frames();
            watched.most = std::max(watched.most, OpenDialogs(root));
            for (const char* dialog : dialogs) {
                if (app->IsShown(dialog) && (watched.seen.empty() || watched.seen.back() != dialog)) {
                    watched.seen.push_back(dialog);
                }
            }
            if (frame % 60 != 59) continue;
            Shot(Base::Format("moment-start-{0}", watched.seen.size()));
            for (const char* close :
                 {"GenericDialog/Frame/Body/Buttons/GenericDialogButtonText", "AfkRewardsDialog/Frame/Close",
                  "NewRegionUnlocked/Continue", "NewRegionUnlocked/Skip", "StoryDialog"}) {
                if (!app->IsShown(close)) continue;
                app->Tap(close);
                break;
            }
        }
        return watched;
    }

    static int OpenDialogs(const std::shared_ptr<UI::IRootViewModel>& root) {
        return root->foregroundDialogs()->Count() + root->backgroundDialogs()->Count();
    }
};

const std::vector<std::pair<const char*, int>> AtTheLastBazaarDay = {{"bakery", 12}, {"harbour", 12}, {"bazaar", 12}};

TEST_F(Moments, AStoryCutShortIsToldAgainAtTheNextStartAndPaysOnceWhenRead) {
    for (const Ending ending : Endings) {
        SCOPED_TRACE(NameOf(ending));
        OpenMenuWith(AtTheLastBazaarDay, {"story_finale"}, EveryShop);
        const int64_t gems = Saved("gems");
        app->WaitFor("StoryDialog");
        Settle();
        EXPECT_EQ(app->TextOf("StoryDialog/Stage/Frame/Line"), ShippedText("LID_STORY_FINALE_1"));
        End(ending);

        Open();
        app->WaitFor("StoryDialog");
        Settle();
        Shot("moment-story-again");
        EXPECT_EQ(Saved("gems"), gems) << "not paid for what was not read";
        ReadStory();
        EXPECT_EQ(Saved("gems"), gems + 50);

        Open();
        app->WaitFor("LandingScreen");
        Settle();
        app->Advance(2s);
        EXPECT_FALSE(app->IsShown("StoryDialog"));
        EXPECT_EQ(Saved("gems"), gems + 50);
    }
}

TEST_F(Moments, AStoryDueWhenTheProgramEndsIsToldAtTheNextStart) {
    for (const Ending ending : Endings) {
        SCOPED_TRACE(NameOf(ending));
        OpenMenuWith(AtTheLastBazaarDay, {"story_finale"}, EveryShop);
        ASSERT_FALSE(app->IsShown("StoryDialog")) << "it waits a moment before it opens";
        End(ending);
        Open();
        app->WaitFor("StoryDialog");
        ReadStory();
    }
}

TEST_F(Moments, ANewShopsFanfareCutShortComesAgainAtTheNextVisitHome) {
    for (const Ending ending : Endings) {
        SCOPED_TRACE(NameOf(ending));
        OpenMenuWith({{"bakery", 12}, {"harbour", 0}}, {});
        app->WaitFor("NewRegionUnlocked");
        End(ending);

        Open();
        app->WaitFor("NewRegionUnlocked");
        EXPECT_EQ(app->TextOf("NewRegionUnlocked/Frame/Body/Region"), ShippedText("LID_REGION_HARBOUR"));
        app->Advance(3s);
        Shot("moment-fanfare-again");
        app->Tap("NewRegionUnlocked/Skip");
        app->WaitFor("NewRegionUnlocked/Continue", 5s);
        app->Advance(1500ms);
        app->Tap("NewRegionUnlocked/Continue");
        Settle();
        ASSERT_FALSE(app->IsShown("NewRegionUnlocked"));

        Open();
        app->WaitFor("LandingScreen");
        app->Advance(3s);
        EXPECT_FALSE(app->IsShown("NewRegionUnlocked")) << "celebrated once";
    }
}

// A game closed on the win's Continue screen, right after the day that opens the harbour, leaves its introduction
// pending: the next start shows it at home, before the first day there.
TEST_F(Moments, ANewShopWonJustBeforeTheGameClosedIsIntroducedAtTheNextVisitHome) {
    OpenMenuWith({{"bakery", 11}}, {});
    WinTheNextDay();
    app->WaitFor("MissionWinDialog/Frame/Body/Continue", 60s);
    ASSERT_TRUE(meta().missions().IsUnlocked(meta().reference().Get<MissionRegionRef>("harbour")));
    End(Ending::CloseButton);

    Open();
    app->WaitFor("LandingScreen");
    ASSERT_TRUE(app->AdvanceUntil(
        [&] {
            if (app->IsShown("StoryDialog")) app->Tap("StoryDialog");
            return app->IsShown("NewRegionUnlocked");
        },
        20s));
    EXPECT_EQ(app->TextOf("NewRegionUnlocked/Frame/Body/Region"), ShippedText("LID_REGION_HARBOUR"));
    app->Advance(3s);
    Shot("moment-new-shop-at-home");
}

TEST_F(Moments, ALessonsClosingDialogCutShortComesAgainAndFinishesTheLessonWhenRead) {
    const auto& step = [this]() -> const TutorialMetaStepRef& {
        return Base::Deref(meta().tutorial().configRef().switchRegionStep);
    };
    for (const Ending ending : Endings) {
        SCOPED_TRACE(NameOf(ending));
        OpenMenuWith({{"bakery", 12}, {"harbour", 0}}, {}, 1);
        {
            OfflineSaveStorage storage(Resolve<JSON::IJSON>());
            const auto state = storage.Load();
            std::erase(state->tutorial.finishedTutorials, step().id);
            storage.Save(*state);
        }
        Open();
        app->WaitFor("OpenMap");
        Settle();
        app->Tap("Highlight");
        app->WaitFor("SelectRegion");
        Settle();
        app->Tap("Hand");
        app->WaitFor("StoryDialog");
        End(ending);

        // The lesson goes straight back to its closing dialog.
        Open();
        app->WaitFor("LandingScreen");
        ASSERT_TRUE(
            app->AdvanceUntil([] { return AppDriver::IsShown("StoryDialog") || AppDriver::IsShown("OpenMap"); }, 5s));
        ASSERT_FALSE(app->IsShown("OpenMap")) << "the lesson asks again for what the player did";
        ASSERT_FALSE(meta().tutorial().HasFinishedMetaStep(step()));
        ReadStory();
        EXPECT_TRUE(meta().tutorial().HasFinishedMetaStep(step()));
    }
}

/// One ending of the program at a time, each on a game of its own: a game's clock starts at the same moment at each
/// launch, and one that ran on for a while leaves a save that a later launch would take for one from the future.
class MomentsAtOneEnding : public Moments, public testing::WithParamInterface<Ending> {
protected:
    /// Starts the game again at a moment after the last.
    void OpenAt(Base::DateTime when) {
        Launch();
        app->virtualClock().SetUtcNow(when);
        WaitForMeta();
        app->WaitFor("LandingScreen");
    }
};

void PrintTo(Ending ending, std::ostream* out) { *out << NameOf(ending); }

std::string TestNameOf(const testing::TestParamInfo<Ending>& info) {
    constexpr const char* Names[] = {"CloseButton", "Terminate", "Interrupt", "Kill"};
    return Names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, MomentsAtOneEnding, testing::ValuesIn(Endings), TestNameOf);

// The farewell of the takings' lesson comes after the takings have been paid: one cut short comes again on the map, and
// the takings are not paid again. The lesson that comes back reads the state as it is: nothing waits on the map any
// more, so it says its farewell where the player is, beside the map's tab, and does not ask for the map.
TEST_P(MomentsAtOneEnding, TheTakingsLessonsFarewellCutShortComesAgainAndTheTakingsPayOnce) {
    const auto& step = [this]() -> const TutorialMetaStepRef& {
        return Base::Deref(meta().tutorial().configRef().claimRegionRewardStep);
    };
    const auto toTheMap = [this] {
        ASSERT_TRUE(app->AdvanceUntil([] { return AppDriver::IsShown("OpenMap"); }, 5s));
        Settle();
        app->Tap("Highlight");
        Settle();
    };
    OpenMenuWith({{"bakery", 12}, {"harbour", 2}}, {}, 1);
    StayAway(Base::TimeSpan::FromHours(5));
    {
        OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        std::erase(state->tutorial.finishedTutorials, step().id);
        storage.Save(*state);
    }
    // Welcomed back a moment ago, so that the lesson is all that the start shows.
    Resolve<LocalClientPersistentSettings>()->SetWelcomedBackAt(Base::UtcNow());
    const Base::DateTime start = Base::UtcNow();
    Open();
    toTheMap();
    app->WaitFor("ClaimTakings");
    const int64_t coins = Saved("coins");
    app->Tap("Highlight");
    app->WaitFor("TakingsReturn");
    const int64_t paid = Saved("coins");
    ASSERT_GT(paid, coins);
    End(GetParam());

    OpenAt(start + Base::TimeSpan::FromMinutes(1));
    ASSERT_TRUE(
        app->AdvanceUntil([] { return AppDriver::IsShown("TakingsReturn") || AppDriver::IsShown("OpenMap"); }, 5s))
        << "the farewell that was not read comes again";
    Settle();
    EXPECT_FALSE(app->IsShown("OpenMap")) << "the lesson asks for the map, where nothing waits";
    EXPECT_FALSE(app->IsShown("ClaimTakings"));
    EXPECT_TRUE(Resolve<UI::Meta::IMetaUIModel>()->IsElementHighlighted(
        UI::Meta::UIElementIdFactory::BottomBarTab(UI::Meta::MainMenuTab::Regions)));
    Shot("moment-farewell-again");
    ASSERT_FALSE(meta().tutorial().HasFinishedMetaStep(step()));
    app->Tap("TakingsReturn");
    Settle();
    EXPECT_TRUE(meta().tutorial().HasFinishedMetaStep(step()));
    EXPECT_EQ(Saved("coins"), paid) << "the takings are paid once";

    OpenAt(start + Base::TimeSpan::FromMinutes(2));
    Settle();
    app->Advance(2s);
    EXPECT_FALSE(app->IsShown("OpenMap") || app->IsShown("TakingsReturn")) << "the lesson is over";
}

// The win's card of the day's reward tells of what the rules have paid and saved already: the program's end while it
// shows takes nothing away. The day counts once, its coins are paid once, and the customer that it brought stays marked
// new, on her tab and her card, until the player has looked.
TEST_P(MomentsAtOneEnding, ADaysRewardCutShortIsKeptPaidOnceAndStaysMarkedNew) {
    OpenMenuWith({{"bakery", 2}}, {});
    const Base::DateTime start = Base::UtcNow();
    WinTheNextDay();
    app->WaitFor("MissionWinDialog/Frame/Body/Summary/Tally/DayReward", 60s);
    Settle();
    const int64_t coins = Saved("coins");
    const auto wins = [this] {
        return meta().missions().GetWinsCountInRegion(meta().reference().Get<MissionRegionRef>("bakery"));
    };
    ASSERT_EQ(wins(), 3);
    End(GetParam());

    OpenAt(start + Base::TimeSpan::FromMinutes(10));
    Settle();
    app->Advance(2s);
    EXPECT_FALSE(app->IsShown("MissionWinDialog") || app->IsShown("GenericDialog")) << "the day ended";
    EXPECT_EQ(wins(), 3);
    EXPECT_EQ(Saved("coins"), coins) << "the day's coins are paid once";
    const auto& grandpa = meta().reference().Get<CustomerRef>("grandpa");
    EXPECT_TRUE(meta().badges().customers().GetBadgeCounter(grandpa).hasValue()) << "the new customer is marked new";
    app->Tap("CustomersTab");
    Settle();
    Shot("moment-day-reward-kept");
}

// Every prompt of the decor lesson comes back after an end of the program until the lesson is over, and the player
// pays for the lesson's decor once: a lesson cut short before its purchase asks for it again, and one cut short after
// it shows nothing, nor locks anything, until the player opens the list, where its last prompt asks to close it.
TEST_P(MomentsAtOneEnding, EachPromptOfTheDecorLessonComesBackUntilTheLessonIsOver) {
    struct Cut {
        const char* at;
        std::vector<const char*> thenShown;
        bool isBought = false;
    };
    const Cut cuts[] = {
        {"OpenDecor", {"OpenDecor", "UpgradeDecor", "LeaveDecor"}},
        {"UpgradeDecor", {"OpenDecor", "UpgradeDecor", "LeaveDecor"}},
        {"LeaveDecor", {"LeaveDecor"}, true},
    };
    const auto& step = [this]() -> const TutorialMetaStepRef& {
        return Base::Deref(meta().tutorial().configRef().upgradeDecorStep);
    };
    const auto clockLevel = [this] {
        return meta().decor().GetCurrentLevel(meta().reference().Get<DecorRef>("decor_clock"));
    };
    const auto isAnyPromptShown = [] {
        return std::ranges::any_of(
            std::initializer_list<const char*>{"OpenHome", "OpenDecor", "UpgradeDecor", "LeaveDecor"},
            [](const char* prompt) { return AppDriver::IsShown(prompt); });
    };
    const std::vector<const char*> lesson = {"OpenDecor", "UpgradeDecor", "LeaveDecor"};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.at);
        OpenMenuWith({{"bakery", 6}}, {});
        {
            OfflineSaveStorage storage(Resolve<JSON::IJSON>());
            const auto state = storage.Load();
            std::erase(state->tutorial.finishedTutorials, step().id);
            state->decors.Set(meta().reference().Get<DecorRef>("decor_clock").id, 0);
            // Enough for the clock's next level too.
            state->persistent.Set("coins", {2000, Base::UtcNow()});
            storage.Save(*state);
        }
        const Base::DateTime start = Base::UtcNow();
        Open();
        const auto& clock = meta().reference().Get<DecorRef>("decor_clock");
        const int64_t price = meta().decor().GetNextUpgradePrice(clock).At("coins");
        const int64_t coins = Saved("coins");
        for (const char* prompt : lesson) {
            app->WaitFor(prompt);
            Settle();
            if (std::string_view(prompt) == cut.at) break;
            app->Tap("Highlight");
        }
        End(GetParam());

        OpenAt(start + Base::TimeSpan::FromMinutes(1));
        if (cut.isBought) {
            Settle();
            app->Advance(2s);
            Shot("moment-decor-lesson-bought");
            EXPECT_FALSE(isAnyPromptShown()) << "nothing is asked until the list is open";
            EXPECT_FALSE(Resolve<UI::Meta::IMetaUIModel>()->IsScreenLocked());
            app->Tap("ShowUpgrades");
        }
        for (const char* prompt : cut.thenShown) {
            ASSERT_TRUE(app->AdvanceUntil([prompt] { return AppDriver::IsShown(prompt); }, 10s)) << prompt;
            Settle();
            Shot(Base::Format("moment-decor-lesson-{0}", prompt));
            app->Tap("Highlight");
        }
        Settle();
        app->Advance(2s);
        EXPECT_TRUE(meta().tutorial().HasFinishedMetaStep(step()));
        EXPECT_FALSE(isAnyPromptShown());
        EXPECT_EQ(clockLevel(), 1) << "the clock is bought once";
        EXPECT_EQ(Saved("coins"), coins - price) << "the clock is paid for once";
    }
}

TEST_F(Moments, AnUnfinishedDaysNoticeCutShortIsToldAgain) {
    for (const Ending ending : Endings) {
        SCOPED_TRACE(NameOf(ending));
        OpenMenu();
        Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bakery_01");
        Open();
        app->WaitFor("GenericDialog");
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_DAY_UNFINISHED_HEADER"));
        End(ending);

        Open();
        app->WaitFor("GenericDialog");
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_DAY_UNFINISHED_HEADER"));
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
        Settle();
        Open();
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once it was read";
    }
}

// The welcome's figure is the time since the tip jar was last emptied, held at the longest that the jar fills for: its
// words say that, and nothing of how long the game was closed, which here is no time at all. The coins that it shows
// and pays are those of that time at the rate that it shows, 3 coins each 5 minutes, however long the player was away.
TEST_F(Moments, TheWelcomeSaysHowLongTheTipJarHasBeenFillingAndPaysForThatLong) {
    struct Emptied {
        const char* when;
        Base::TimeSpan ago;
        const char* words;
        const char* figure;
        int64_t coins;
    };
    const Emptied cases[] = {
        {"two days ago", Base::TimeSpan::FromDays(2), "LID_AFK_FILLING_AT_MOST", "8\u00a0h", 288},
        {"8 hours 10 minutes ago", Base::TimeSpan::FromMinutes(8 * 60 + 10), "LID_AFK_FILLING_AT_MOST", "8\u00a0h",
         288},
        {"32 minutes ago", Base::TimeSpan::FromMinutes(32), "LID_AFK_FILLING", "32\u00a0min", 18},
    };
    OpenMenuWith(AtTheLastBazaarDay, {}, 2);
    for (const Emptied& emptied : cases) {
        SCOPED_TRACE(emptied.when);
        StayAway(emptied.ago);
        Open();
        app->WaitFor("AfkRewardsDialog");
        Settle();
        std::string words = ShippedText(emptied.words);
        words.replace(words.find("{timePassedStr}"), std::string_view("{timePassedStr}").size(), emptied.figure);
        EXPECT_EQ(app->TextOf("AfkRewardsDialog/Frame/Body/Rewards/Away"), words);
        EXPECT_EQ(app->TextOf("AfkRewardsDialog/Frame/Body/Rewards/Prize/Items/Item/Count"),
                  std::to_string(emptied.coins) + "<SIZE=85%><SIZE=100%>");
        Shot(Base::Format("moment-welcome-{0}", emptied.words));
        const auto coins = [this] {
            return meta().currencies().GetQuantity(meta().reference().Get<CurrencyRef>("coins"));
        };
        const int64_t before = coins();
        app->Tap("AfkRewardsDialog/Frame/Body/Rewards/Collect");
        Settle();
        EXPECT_FALSE(app->IsShown("AfkRewardsDialog"));
        EXPECT_EQ(coins() - before, emptied.coins);
    }
}

TEST_F(Moments, AWelcomeBackCutShortIsToldAgain) {
    for (const Ending ending : Endings) {
        SCOPED_TRACE(NameOf(ending));
        OpenMenuWith(AtTheLastBazaarDay, {}, EveryShop);
        StayAway(Base::TimeSpan::FromHours(5));
        Open();
        app->WaitFor("AfkRewardsDialog");
        End(ending);

        Open();
        ASSERT_TRUE(app->AdvanceUntil([] { return AppDriver::IsShown("AfkRewardsDialog"); }, 5s))
            << "the welcome that was not read comes again";
        Settle();
        Shot("moment-welcome-again");
        CloseTheWelcomeAndComeBack();
        app->Advance(2s);
        EXPECT_FALSE(app->IsShown("AfkRewardsDialog")) << "welcomed once it was read";
    }
}

// The welcome, the unfinished day and a story all fall due at one start: they come one after the other.
TEST_F(Moments, TheStartsDialogsComeOneAtATime) {
    OpenMenuWith(AtTheLastBazaarDay, {"story_finale"}, EveryShop);
    StayAway(Base::TimeSpan::FromHours(5));
    Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bazaar_12");
    Open();
    const Watched watched = WatchOneAtATime({"GenericDialog", "AfkRewardsDialog", "StoryDialog"});
    EXPECT_EQ(watched.most, 1);
    EXPECT_THAT(watched.seen, testing::ElementsAre("GenericDialog", "AfkRewardsDialog", "StoryDialog"));
    ReadStory();
    EXPECT_EQ(OpenDialogs(rootScope().Resolve<UI::IRootViewModel>()), 0);
}

// The day that opens a new shop can leave lessons due at home too, the takings' and the one that leads to the new shop.
// The shop's fanfare comes first, with no lesson's prompt standing over it, and the lessons follow once it has closed.
TEST_F(Moments, ANewShopsFanfareComesBeforeTheLessonsDueWithIt) {
    OpenMenuWith({{"bakery", 11}}, {});
    {
        OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        const auto& config = meta().tutorial().configRef();
        for (const TutorialMetaStepRef* step :
             std::initializer_list<const TutorialMetaStepRef*>{config.claimRegionRewardStep, config.switchRegionStep}) {
            std::erase(state->tutorial.finishedTutorials, Base::Deref(step).id);
        }
        storage.Save(*state);
    }
    Open();
    // The takings' lesson would hold the menu: the player plays the day first. The menu takes the lessons up again.
    Resolve<UI::Meta::IMetaTutorialModel>()->SetEnabled(false);
    WinTheNextDay();
    app->WaitFor("MissionWinDialog/Frame/Body/Continue", 60s);
    app->Advance(2s);
    app->Tap("MissionWinDialog/Frame/Body/Continue");

    const auto ui = Resolve<UI::Meta::IMetaUIModel>();
    bool celebrated = false;
    bool promptedAfter = false;
    for (int step = 1; step <= 200 && !promptedAfter; ++step) {
        app->Advance(100ms);
        const bool isFanfareShown = app->IsShown("NewRegionUnlocked");
        if (isFanfareShown) {
            ASSERT_FALSE(ui->IsScreenLocked()) << "a lesson's prompt stands over the fanfare";
            celebrated = true;
        } else if (ui->IsScreenLocked()) {
            ASSERT_TRUE(celebrated) << "a lesson comes before the new shop's fanfare";
            promptedAfter = true;
        }
        // The player reads each for a second and taps on.
        if (step % 10 != 0) continue;
        Shot(Base::Format("moment-fanfare-and-lessons-{0}", step / 10));
        for (const char* tap : {"NewRegionUnlocked/Continue", "NewRegionUnlocked/Skip", "Highlight"}) {
            if (!app->IsShown(tap)) continue;
            app->Tap(tap);
            break;
        }
    }
    EXPECT_TRUE(celebrated);
    EXPECT_TRUE(promptedAfter) << "the lessons follow the fanfare";
}

// A long absence restarts the game as the player comes back. That takes away what was showing, as the program's end
// does: it is not the player closing it. The story comes again after the welcome, and pays once; so does the fanfare.
TEST_F(Moments, AMomentThatTheRestartAfterALongAbsenceTookAwayComesAgainAfterTheWelcome) {
    const struct {
        std::vector<std::pair<const char*, int>> wins;
        std::vector<std::string> untold;
        int celebratedRegion;
        const char* dialog;
    } moments[] = {{AtTheLastBazaarDay, {"story_finale"}, EveryShop, "StoryDialog"},
                   {{{"bakery", 12}, {"harbour", 0}}, {}, 0, "NewRegionUnlocked"}};
    for (const auto& [wins, untold, celebratedRegion, dialog] : moments) {
        SCOPED_TRACE(dialog);
        OpenMenuWith(wins, untold, celebratedRegion);
        const int64_t gems = Saved("gems");
        app->WaitFor(dialog);
        Settle();
        app->Suspend(std::chrono::hours(24));
        const Watched watched = WatchOneAtATime({"AfkRewardsDialog", dialog}, 2400);
        EXPECT_EQ(watched.most, 1);
        EXPECT_THAT(watched.seen, testing::ElementsAre("AfkRewardsDialog", dialog));
        EXPECT_EQ(Saved("gems"), gems) << "not paid for what was not read";
        if (std::string_view(dialog) != "StoryDialog") continue;
        ReadStory();
        EXPECT_EQ(Saved("gems"), gems + 50);
    }
}

/// What falls due at one start with a new shop's fanfare, and the order in which they come.
struct StartWithANewShop {
    const char* name;
    std::vector<std::string> untold;
    bool hasUnfinishedDay;
    std::vector<const char*> order;
};

class MomentsWithANewShop : public Moments, public testing::WithParamInterface<StartWithANewShop> {};

const StartWithANewShop StartsWithANewShop[] = {
    {"AWelcome", {}, false, {"AfkRewardsDialog", "NewRegionUnlocked"}},
    {"AnUnfinishedDay", {}, true, {"GenericDialog", "AfkRewardsDialog", "NewRegionUnlocked"}},
    {"AStory", {"story_ferry"}, true, {"GenericDialog", "AfkRewardsDialog", "StoryDialog", "NewRegionUnlocked"}},
};

INSTANTIATE_TEST_SUITE_P(Starts, MomentsWithANewShop, testing::ValuesIn(StartsWithANewShop),
                         [](const testing::TestParamInfo<StartWithANewShop>& info) { return info.param.name; });

// A new shop that falls due with the news of the start waits for them all, and for its story, and then comes alone.
TEST_P(MomentsWithANewShop, TheFanfareWaitsForTheStartsNewsAndItsStory) {
    OpenMenuWith({{"bakery", 12}, {"harbour", 0}}, GetParam().untold);
    StayAway(Base::TimeSpan::FromHours(5));
    if (GetParam().hasUnfinishedDay) Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("bakery_12");
    Open();
    const Watched watched = WatchOneAtATime(GetParam().order, 2400);
    EXPECT_EQ(watched.most, 1);
    EXPECT_THAT(watched.seen, testing::ElementsAreArray(GetParam().order));
}

}  // namespace
}  // namespace Qev::Qaz::Meta
