#include <random>

#include "app/shell/generic_dialog.h"
#include "app/shell/meta_navigator.h"
#include "app/shell/root_view_model.h"
#include "backend/offline/offline_save_storage.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "foundation/json/json.h"
#include "meta/screens/goals/goals.h"
#include "rules/play_rules.h"
#include "support/driver/shipped_text.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Testing::ShippedText;
using namespace Jub::Meta::Model;
using namespace std::chrono_literals;

/// The meta tutorials in the whole game, for a player who only ever taps where he is told to.
class GuidedTour : public Testing::GameTest {
protected:
    void OpenAfter(const std::function<void(IPlayRules&)>& progress) {
        Open();
        const auto rules = Resolve<IPlayRules>();
        progress(*rules);
        Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
        Open();
    }

    /// Waits for the message, and taps the first object of that name through the real input path.
    /// The advice must leave in sight the highlight that it asks the player to tap.
    void Obey(const std::string& message, const std::string& target = "Highlight") {
        app->WaitFor(message);
        Settle();
        Shot("tutorial_" + message);
        const Engine::Rect aim = app->ScreenRectOf(app->Find(target));
        EXPECT_TRUE(
            Engine::Rect(0, 0, float(Engine::Screen::width()), float(Engine::Screen::height())).Contains(aim.center()))
            << message;
        if (target == "Highlight" && app->IsShown(message + "/Lifted/Bubble")) {
            const Engine::Rect advice = app->ScreenRectOf(app->Find(message + "/Lifted/Bubble"));
            EXPECT_FALSE(advice.Overlaps(app->ScreenRectOf(app->Find(target)))) << message;
        }
        app->Tap(target);
    }

    void TapThrough(const std::string& dialog) {
        app->WaitFor(dialog);
        for (int tap = 0; tap < 20 && app->IsShown(dialog); ++tap) {
            app->Tap(dialog);
            Settle();
        }
    }

    bool IsLocked() const { return Resolve<IMetaUIModel>()->IsScreenLocked(); }
};

void WinInTheBakery(IPlayRules& rules, int days) {
    const auto& bakery = rules.reference().Get<MissionRegionRef>("bakery");
    for (int win = rules.missions().GetWinsCountInRegion(bakery) + 1; win <= days; ++win) {
        rules.missions().GiveMissionRewards(rules.missions().GetNextMission(bakery));
        rules.gameState().regions.Set(bakery.id, win);
    }
    for (const DialogRef* story : rules.reference().GetAll<DialogRef>()) {
        if (story->dialogType == DialogTypes::Meta) rules.gameState().dialogs.finished.push_back(story->id);
    }
}

TEST_F(GuidedTour, ANewPlayerCanOnlyStartTheFirstMission) {
    Open();
    app->WaitFor("OpenMission");
    app->Tap("ShowUpgrades");
    Settle();
    EXPECT_FALSE(app->IsShown("DecorUpgrades"));

    Obey("OpenMission");
    Obey("PressStart");
    EXPECT_FALSE(IsLocked());
    EXPECT_TRUE(app->AdvanceUntil([this] { return Resolve<IMetaUIModel>()->isGameplayStarted(); }));
}

// While the guide holds the screen, a locked tab still says what opens it, and the guide stays where it was.
TEST_F(GuidedTour, ALockedTabAnswersATapWhileTheGuideHoldsTheScreen) {
    Open();
    app->WaitFor("OpenMission");
    for (const auto& [width, height] : {std::pair{360, 640}, {540, 1170}, {1280, 720}, {1920, 1080}}) {
        app->Resize(width, height);
        Settle();
        for (const auto& [tab, message] : {std::pair{"RegionsTab", ShippedText("LID_TAB_REGIONS_LOCKED")},
                                           {"QuestsTab", ShippedText("LID_TAB_QUESTS_LOCKED")}}) {
            SCOPED_TRACE(Base::Format("{0} at {1}x{2}", tab, width, height));
            app->Tap(tab);
            app->Advance(300ms);
            Shot(Base::Format("guided-{0}-{1}x{2}", tab, width, height));
            EXPECT_EQ(Testing::NewestHint(), message);
            EXPECT_TRUE(IsLocked());
            EXPECT_TRUE(app->IsShown("OpenMission"));
            EXPECT_EQ(Resolve<IMetaUIModel>()->selectedBottomTab().value(), MainMenuTab::Home);
            Settle();
        }
    }
    Obey("OpenMission");
    Obey("PressStart");
}

// The day dialog fills a wide window's height, where the advice under it would hide the button it points at. On every
// window the advice stays inside, and leaves the day's title, the close button and the button in sight.
TEST_F(GuidedTour, TheAdviceOnTheDayDialogLeavesItsTitleAndButtonsInSightInEveryWindow) {
    Open();
    Obey("OpenMission");
    app->WaitFor("PressStart");
    for (const auto& [width, height] : {std::pair{360, 640},
                                        {540, 1170},
                                        {540, 1260},
                                        {768, 1024},
                                        {1080, 1920},
                                        {640, 360},
                                        {1024, 768},
                                        {1280, 800},
                                        {1280, 720},
                                        {1300, 700},
                                        {1920, 1080},
                                        {2560, 1080},
                                        {3840, 1080}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app->Resize(width, height);
        Settle();
        Shot(Base::Format("advice-day-{0}x{1}", width, height));
        const Engine::Rect advice = app->ScreenRectOf(app->Find("PressStart/Lifted/Bubble"));
        for (const char* part : {"Highlight", "MissionInfo/Frame/Ribbon", "MissionInfo/Frame/Close"}) {
            EXPECT_FALSE(advice.Overlaps(app->ScreenRectOf(app->Find(part)))) << "covers " << part;
        }
        EXPECT_TRUE(advice.xMin() >= 0 && advice.yMin() >= 0 && advice.xMax() <= width && advice.yMax() <= height)
            << "runs out of the window";
        // "These are today's goals": they are drawn above the guide's dim, as the button is.
        const auto* goals = app->Find("MissionInfo/Frame/Body/Goals").GetComponent<Engine::Canvas>();
        ASSERT_NE(goals, nullptr);
        EXPECT_TRUE(goals->isActiveAndEnabled() && goals->overrideSorting());
        EXPECT_EQ(goals->sortingOrder(), app->Find<Engine::Canvas>("StartPlace").sortingOrder());
    }
    Obey("PressStart");
    EXPECT_TRUE(app->AdvanceUntil([this] { return Resolve<IMetaUIModel>()->isGameplayStarted(); }));
}

// The settings answer too while the guide holds the screen, and leave the guide where it was.
TEST_F(GuidedTour, TheSettingsAnswerWhileTheGuideHoldsTheScreen) {
    Open();
    app->WaitFor("OpenMission");
    for (const auto& [width, height] : {std::pair{360, 640}, {1280, 720}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app->Resize(width, height);
        Settle();
        app->Tap("Settings");
        app->Advance(300ms);
        Shot(Base::Format("guided-gear-{0}x{1}", width, height));
        EXPECT_EQ(Testing::NewestHint(), ShippedText("LID_GUIDE_FIRST"));
        EXPECT_TRUE(IsLocked());
        EXPECT_TRUE(app->IsShown("OpenMission"));
        EXPECT_FALSE(app->IsShown("SettingsMenu"));
        Settle();
    }
    Obey("OpenMission");
    Obey("PressStart");
}

// From the very first start, the back key is a way out wherever the guide holds the screen, on the shop's page and on
// the day that it opens: it asks whether to leave, as it does where nothing else answers it, and says nothing over
// what asks. "Stay" gives the guide back as it was; "Leave" leaves.
TEST_F(GuidedTour, TheBackKeyAsksWhetherToLeaveWhileTheGuideHoldsTheScreen) {
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"OpenMission", [] {}},
        {"PressStart", [this] { Obey("OpenMission"); }},
    };
    for (const auto& [width, height] : {std::pair{1366, 768}, {720, 1280}}) {
        for (const auto& [message, reach] : steps) {
            SCOPED_TRACE(Base::Format("{0} at {1}x{2}", message, width, height));
            std::tie(windowWidth, windowHeight) = std::pair{width, height};
            Open();
            app->WaitFor("OpenMission");
            reach();
            app->WaitFor(message);
            Settle();
            app->PressKey(Engine::Key::Escape);
            app->Advance(300ms);
            Shot(Base::Format("guided-back-{0}-{1}x{2}", message, width, height));
            EXPECT_EQ(Testing::NewestHint(), "") << "a word is said over the question";
            ASSERT_TRUE(app->IsShown("GenericDialog"));
            EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));

            app->PressKey(Engine::Key::Escape);
            Settle();
            EXPECT_FALSE(app->IsShown("GenericDialog")) << "the back key answers the question as Stay does";
            EXPECT_TRUE(app->IsShown(message));
            EXPECT_TRUE(IsLocked());
            EXPECT_FALSE(Engine::Application::isQuitRequested());

            app->PressKey(Engine::Key::Escape);
            app->WaitFor("GenericDialog");
            Settle();
            app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
            Settle();
            EXPECT_FALSE(Engine::Application::isQuitRequested()) << "Stay";
            EXPECT_TRUE(app->IsShown(message));
            app->PressKey(Engine::Key::Escape);
            app->WaitFor("GenericDialog");
            Settle();
            app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonRedText");
            EXPECT_TRUE(Engine::Application::isQuitRequested()) << "Leave";
        }
    }
}

// The back key does what the Home tab and the decor list's close button do: where the lesson asks for the tab or to
// close the list, it does that, and the lesson takes it as done; while the lesson asks for the purchase it neither
// closes the list nor says a word, but asks whether to leave.
TEST_F(GuidedTour, TheBackKeyDoesWhatTheDecorLessonAsksWhereItCan) {
    OpenAfter([](IPlayRules& rules) {
        WinInTheBakery(rules, 6);
        rules.gameState().quests.activeQuests.back()->questProgress = 100000;
    });
    Resolve<IMetaUIModel>()->selectedBottomTab().Set(MainMenuTab::Customers);
    app->WaitFor("OpenHome");
    Settle();
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_EQ(Resolve<IMetaUIModel>()->selectedBottomTab().value(), MainMenuTab::Home);
    Obey("OpenDecor");
    app->WaitFor("UpgradeDecor");
    Settle();
    app->PressKey(Engine::Key::Escape);
    app->Advance(300ms);
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    EXPECT_TRUE(app->IsShown("DecorUpgrades"));
    Obey("UpgradeDecor");

    app->WaitFor("LeaveDecor");
    Settle();
    app->PressKey(Engine::Key::Escape);
    Settle();
    Shot("guided-back-key-leaves-decor");
    EXPECT_FALSE(app->IsShown("DecorUpgrades"));
    EXPECT_FALSE(app->IsShown("LeaveDecor"));
    const auto& step = Resolve<IMetaModel>()->reference().Get<TutorialMetaStepRef>("step_upgrade_decor");
    EXPECT_TRUE(Resolve<IMetaModel>()->tutorial().HasFinishedMetaStep(step));
    Obey("OpenQuests");
}

// With the window's question over the decor lesson, the back key answers the question as Stay does, at each of the
// lesson's prompts: it neither does what the lesson asks under the question nor refuses with the lesson's word.
TEST_F(GuidedTour, TheBackKeyAnswersTheWindowsQuestionOverTheDecorLesson) {
    OpenAfter([](IPlayRules& rules) { WinInTheBakery(rules, 6); });
    const auto stayWithKey = [this](const char* prompt, MainMenuTab tab) {
        SCOPED_TRACE(prompt);
        app->WaitFor(prompt);
        Settle();
        app->PressCloseButton();
        Settle();
        ASSERT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));
        const std::string hint = Testing::NewestHint();
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_FALSE(Engine::Application::isQuitRequested());
        EXPECT_EQ(Testing::NewestHint(), hint) << "the key is no refusal";
        EXPECT_EQ(Resolve<IMetaUIModel>()->selectedBottomTab().value(), tab);
        EXPECT_TRUE(app->IsShown(prompt));
        EXPECT_TRUE(IsLocked());
    };
    Resolve<IMetaUIModel>()->selectedBottomTab().Set(MainMenuTab::Customers);
    stayWithKey("OpenHome", MainMenuTab::Customers);
    Obey("OpenHome");
    Obey("OpenDecor");
    stayWithKey("UpgradeDecor", MainMenuTab::Home);
    Obey("UpgradeDecor");
    stayWithKey("LeaveDecor", MainMenuTab::Home);
    EXPECT_TRUE(app->IsShown("DecorUpgrades"));
    const auto& step = Resolve<IMetaModel>()->reference().Get<TutorialMetaStepRef>("step_upgrade_decor");
    EXPECT_FALSE(Resolve<IMetaModel>()->tutorial().HasFinishedMetaStep(step));
    Obey("LeaveDecor");
    Settle();
    EXPECT_TRUE(Resolve<IMetaModel>()->tutorial().HasFinishedMetaStep(step));
}

// A lesson's notice asks only that the player has read it: the back key goes on from it as a tap does, where nothing
// asks over it. With the window's question over the notice, the key answers the question and leaves the notice.
TEST_F(GuidedTour, TheBackKeyGoesOnFromALessonsNoticeAsATapDoes) {
    const auto goOn = [this](const char* notice) {
        SCOPED_TRACE(notice);
        app->WaitFor(notice);
        Settle();
        app->PressCloseButton();
        Settle();
        ASSERT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_TRUE(app->IsShown(notice)) << "the key answers the question, not the notice under it";

        app->PressKey(Engine::Key::Escape);
        app->Advance(300ms);
        Shot(Base::Format("guided-back-key-on-{0}", notice));
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "the key asks whether to leave";
        EXPECT_EQ(Testing::NewestHint(), "");
        Settle();
        EXPECT_FALSE(app->IsShown(notice));
        EXPECT_FALSE(Engine::Application::isQuitRequested());
    };
    OpenAfter([](IPlayRules& rules) { rules.inventory().Apply({{"lives", -5}}); });
    goOn("NoLives");
    EXPECT_FALSE(IsLocked());

    OpenAfter([](IPlayRules& rules) {
        WinInTheBakery(rules, 6);
        rules.gameState().quests.activeQuests.back()->questProgress = 100000;
    });
    for (const char* prompt : {"OpenDecor", "UpgradeDecor", "LeaveDecor", "OpenQuests"}) Obey(prompt);
    Obey("ClaimQuest", "Claim");
    Obey("OpenMap");
    Obey("ClaimTakings");
    goOn("TakingsReturn");
    EXPECT_TRUE(meta().tutorial().HasFinishedMetaStep(*meta().tutorial().configRef().claimRegionRewardStep));
    EXPECT_FALSE(IsLocked());
}

// Presses of the back key and the window's close button, taps on the guide's highlights, on the question's answers and
// anywhere, at random, in every lesson of the menu: one question at a time, the game quits only when the player means
// it, and nothing is said over the question.
TEST_F(GuidedTour, RandomPressesAndTapsUnderTheLessonsAskOneQuestionAndQuitOnlyWhenMeant) {
    enum Action { BackKey, CloseButton, Stay, Leave, Highlight, Anywhere, Wait };
    // The guide is followed often enough to reach its later prompts, some of them over the dialogs it opens.
    std::discrete_distribution<int> actions({3, 3, 1, 1, 4, 1, 1});
    // A notice with one button, as that of a day cut short by the end of the program, asks nothing.
    const auto questions = [this] {
        int count = 0;
        const auto dialogs = rootScope().Resolve<IRootViewModel>()->foregroundDialogs();
        for (int index = 0; index < dialogs->Count(); ++index) {
            const auto* dialog = dialogs->At(index).get();
            const auto* generic = dynamic_cast<const GenericDialogViewModel*>(dialog);
            count += (generic && generic->buttons()->Count() > 1) ||
                     dynamic_cast<const AbortMissionConfirmationViewModel*>(dialog);
        }
        return count;
    };
    // Taps a button of the question that is up: the menu's, or the day's.
    const auto answer = [this](const std::string& menus, const std::string& days) {
        if (app->IsShown("GenericDialog")) app->Tap("GenericDialog/Frame/Body/Buttons/" + menus);
        if (app->IsShown("AbortMissionConfirmation")) app->Tap("AbortMissionConfirmation/Frame/Body/Buttons/" + days);
    };
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(Base::Format("seed {0}", seed));
        std::mt19937 random(seed);
        const auto open = [&] {
            if (seed % 2) return Open();
            OpenAfter([](IPlayRules& rules) {
                WinInTheBakery(rules, 6);
                rules.gameState().quests.activeQuests.back()->questProgress = 100000;
            });
        };
        open();
        for (int step = 0; step < 60 && !HasFailure(); ++step) {
            const bool asked = questions() > 0;
            const auto action = static_cast<Action>(actions(random));
            SCOPED_TRACE(Base::Format("step {0}, action {1}", step, int(action)));
            switch (action) {
                case BackKey: app->PressKey(Engine::Key::Escape); break;
                case CloseButton: app->PressCloseButton(); break;
                case Stay: answer("GenericDialogButtonText", "Stay"); break;
                case Leave:
                    if (random() % 4 == 0) answer("GenericDialogButtonRedText", "GiveUp");
                    break;
                case Highlight:
                    if (app->IsShown("Highlight")) app->Tap("Highlight");
                    break;
                case Anywhere:
                    app->Tap(Testing::Spot(float(random() % windowWidth), float(random() % windowHeight)));
                    break;
                default: app->Advance(300ms);
            }
            app->Advance(300ms);
            if (asked || questions() > 0) EXPECT_NE(Testing::NewestHint(), ShippedText("LID_GUIDE_FIRST"));
            Settle();
            const bool meant = asked && (action == CloseButton || action == Leave);
            if (Engine::Application::isQuitRequested()) {
                EXPECT_TRUE(meant) << "the game quit unasked";
                open();
                continue;
            }
            EXPECT_LE(questions(), 1) << "one question at a time";
            if (action == CloseButton || action == BackKey) {
                if (!asked && action == CloseButton) EXPECT_EQ(questions(), 1) << "the close button asks";
                if (asked && action == BackKey) EXPECT_EQ(questions(), 0) << "the back key answers the question";
            }
        }
    }
}

TEST_F(GuidedTour, TheLivesAreExplainedWhenTheyHaveRunOut) {
    OpenAfter([](IPlayRules& rules) { rules.inventory().Apply({{"lives", -5}}); });
    Obey("NoLives", "Continue");
    Settle();
    EXPECT_FALSE(IsLocked());
}

class GuidedTourInAWindow : public GuidedTour, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GuidedTourInAWindow, LeadsThroughDecorQuestsAndTheMapToTheSecondShop) {
    std::tie(windowWidth, windowHeight) = GetParam();
    OpenAfter([](IPlayRules& rules) {
        WinInTheBakery(rules, 6);
        rules.gameState().quests.activeQuests.back()->questProgress = 100000;
    });
    Obey("OpenDecor");
    Obey("UpgradeDecor");
    Obey("LeaveDecor");
    Obey("OpenQuests");
    Obey("ClaimQuest", "Claim");
    Obey("OpenMap");
    Obey("ClaimTakings");
    Obey("TakingsReturn", "Continue");

    // The new shop is introduced at once at home, and then the lesson leads to it.
    OpenAfter([](IPlayRules& rules) { WinInTheBakery(rules, 12); });
    TapThrough("NewRegionUnlocked");
    Obey("OpenMap");
    Obey("SelectRegion", "Hand");
    TapThrough("StoryDialog");

    EXPECT_FALSE(IsLocked());
    EXPECT_FALSE(app->IsShown("Highlight"));
    EXPECT_TRUE(meta().tutorial().HasFinishedMetaStep(*meta().tutorial().configRef().switchRegionStep));
}

INSTANTIATE_TEST_SUITE_P(TallAndWide, GuidedTourInAWindow,
                         testing::Values(std::pair{540, 960}, std::pair{1280, 720}, std::pair{640, 360}));

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
