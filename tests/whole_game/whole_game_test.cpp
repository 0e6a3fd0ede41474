#include <malloc.h>

#include <regex>

#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "backend/offline/offline_save_storage.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/config/items.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/device/console.h"
#include "engine/device/preferences.h"
#include "match/play/hub/hud_hub.h"
#include "rules/time/time_context.h"
#include "support/driver/shipped_text.h"
#include "support/game/game_fixture.h"
#include "support/players/monkey.h"
#include "support/players/pointer_player.h"
#include "support/players/pupil.h"

namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using namespace Vyx::Portable::Reference;
namespace Screen = Testing::Screen;

// Unoptimised builds would take many minutes over the full runs.
#ifdef TILLHOUSE_DIAGNOSTICS
constexpr bool IsFullRun = false;
#else
constexpr bool IsFullRun = true;
#endif
constexpr int Rounds = IsFullRun ? 20 : 1;

/// A number from the environment, with which a developer asks for a longer run.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::stoi(text) : fallback;
}

int CountSockets() {
    int count = 0;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        count += descriptor.is_socket(gone);
    }
    return count;
}

/// The whole application, in which any logged error fails the test.
class WholeGame : public Testing::GameTest {
protected:
    WholeGame() {
        const auto onEntry = [](const Engine::ConsoleEntry& entry) {
            // After a long absence the game restarts by way of an exception.
            if (entry.kind < Engine::ConsoleEntryKind::Error || entry.message.starts_with("SuspendTimeout")) return;
            ADD_FAILURE() << entry.message << '\n' << entry.stackTrace;
        };
        Engine::Console::OnEntry(onEntry).AddTo(_listeners);
    }

    void UseLongFrames() { app->frameLength = 50ms; }
    int WinsIn(const char* region) const {
        return meta().missions().GetWinsCountInRegion(meta().reference().Get<MissionRegionRef>(region));
    }

    /// How many objects there are, and how many bytes of the heap are in use, once everything has come to rest.
    std::pair<size_t, size_t> Footprint() {
        app->Advance(5s);
        return {app->stage().FindComponents<Engine::Transform>(true).size(), mallinfo2().uordblks};
    }

    /// Fails if doing something many times leaves more behind than doing it a few times.
    void ExpectNoGrowth(const std::function<void()>& round) {
        constexpr size_t HeapSlack = 256 << 10;
        round();
        round();
        const auto [objects, bytes] = Footprint();
        for (int count = 0; count < Rounds && !HasFailure(); ++count) round();
        const auto [objectsAfter, bytesAfter] = Footprint();
        EXPECT_EQ(objectsAfter, objects);
        EXPECT_LT(bytesAfter, bytes + HeapSlack);
    }

    testing::AssertionResult PlayUntil(const std::function<bool()>& isDone, Base::TimeSpan limit) {
        if (Testing::PointerPlayer(*app).PlayUntil(isDone, limit)) return testing::AssertionSuccess();
        Shot("stuck");
        return testing::AssertionFailure() << Screen::Describe();
    }

private:
    Base::CompositeDisposable _listeners;
};

TEST_F(WholeGame, ANewPlayerPlaysIntoTheSecondRegionByPointerAlone) {
    const char* region = IsFullRun ? "harbour" : "bakery";
    const int wins = IsFullRun ? 1 : Setting("TILLHOUSE_DAYS", 2);
    const int sockets = CountSockets();
    Open();
    UseLongFrames();
    ASSERT_TRUE(PlayUntil([&] { return WinsIn(region) >= wins; }, IsFullRun ? 2h : wins * 5min));
    EXPECT_EQ(CountSockets(), sockets);

    Open();
    EXPECT_GE(WinsIn(region), wins);
}

TEST_F(WholeGame, TheFirstWinShowsWhatTheDayPaysBesideTheTakings) {
    Open();
    UseLongFrames();
    ASSERT_TRUE(PlayUntil([&] { return app->IsShown("MissionWinDialog"); }, 10min));
    app->Advance(1s);
    Shot("first-win");
    const auto& rewards = meta().reference().Get<MissionRef>("bakery_01").rewards;
    ASSERT_TRUE(app->IsShown("DayReward"));
    EXPECT_EQ(app->TextOf("DayReward/Rewards"), Base::Format("+{0}", rewards.At("coins")));
}

// The lesson of the first day holds the player, who may not start it again, and the pause menu says so where it can be
// read: nothing of the menu shows through the answer.
TEST_F(WholeGame, RestartingALessonIsAnsweredLegiblyOverThePauseMenu) {
    Open();
    UseLongFrames();
    ASSERT_TRUE(PlayUntil([] { return Testing::TutorialMessage() == "Merge"; }, 5min));
    for (const auto& [width, height] : {std::pair{360, 640}, {540, 1170}, {1280, 720}, {1920, 1080}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app->Resize(width, height);
        app->Tap("Top/Pause");
        app->Tap(app->WaitFor("Ways/Restart"));
        app->Advance(1s);
        Shot(Base::Format("restart-lesson-{0}x{1}", width, height));
        ASSERT_TRUE(app->IsShown("GameplaySettings"));
        ASSERT_TRUE(app->IsShown("TextHint"));
        EXPECT_EQ(app->TextOf("TextHint"), ShippedText("LID_CANT_LEAVE_LESSON"));
        EXPECT_GT(app->OpacityOf("TextHint"), .99f);

        // A row just inside the rim, above the words, lies over the menu's rows and the dark beside the menu.
        const Engine::Rect bubble = app->ScreenRectOf(app->Find("TextHint/Bubble"));
        const Engine::Bitmap picture = app->Screenshot();
        const int row = static_cast<int>(bubble.yMax() - bubble.height * .12f);
        const int left = static_cast<int>(bubble.xMin() + bubble.width * .06f);
        const int right = static_cast<int>(bubble.xMax() - bubble.width * .06f);
        const Engine::Color fill = picture.At(left, row);
        for (int x = left; x <= right; x += 3) {
            ASSERT_TRUE(Testing::ColorsMatch(picture.At(x, row), fill)) << "at " << x << ", " << row;
        }
        app->Tap("Body/Resume");
        app->Advance(2s);
        EXPECT_NE(Testing::TutorialMessage(), "");
    }
}

// The back key does not pause a day while a lesson speaks, but once the player has paused, it resumes the day as the
// menu's own way out does.
TEST_F(WholeGame, TheBackKeyResumesADayPausedDuringALesson) {
    Open();
    UseLongFrames();
    ASSERT_TRUE(PlayUntil([] { return Testing::TutorialMessage() == "Merge"; }, 5min));
    app->PressKey(Engine::Key::Escape);
    app->Advance(1s);
    EXPECT_FALSE(app->IsShown("GameplaySettings"));
    EXPECT_TRUE(app->IsShown("AbortMissionConfirmation")) << "the key asks whether to close the game";
    app->PressKey(Engine::Key::Escape);
    app->Advance(1s);
    EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app->Tap("Top/Pause");
        app->WaitFor("GameplaySettings");
        app->Advance(1s);
        Shot(Base::Format("lesson-paused-{0}", round));
        app->PressKey(Engine::Key::Escape);
        app->Advance(2s);
        Shot(Base::Format("lesson-resumed-{0}", round));
        EXPECT_FALSE(app->IsShown("GameplaySettings"));
        EXPECT_EQ(Testing::TutorialMessage(), "Merge");
    }
}

// From the very first start, with keys alone, every step of the first day has a way out, though its lesson can neither
// be given up nor have its words sent away: over the words the back key asks what the window's close button asks, and
// elsewhere the pause menu's Leave asks it. A notice, which asks only to be read, the key sends on as a tap does.
// "Keep going", by key, goes back to where the player was; "Close the game" costs the life that the day took, and only
// that.
TEST_F(WholeGame, TheKeysAloneLeadOutOfEveryStepOfTheFirstDay) {
    std::tie(windowWidth, windowHeight) = std::pair{1024, 768};
    Open();
    UseLongFrames();
    int lives = 0;
    const auto dialogs = [this] { return rootScope().Resolve<Qev::Qaz::UI::IRootViewModel>()->foregroundDialogs(); };
    const auto isDayOver = [] { return !Screen::Match() || Screen::World().isAllFinished(); };
    const auto isFree = [&] {
        return Screen::Match() && !isDayOver() && dialogs()->Count() == 0 && app->IsShown("Top/Pause") &&
               !Screen::Match()->Resolve<Qev::Qaz::Gameplay::IHudModel>()->isTutorialLocked();
    };
    // The menu is reached where no words are up: at the start of the day, and between and after its lessons.
    const auto askByKeys = [&](const std::string& words) {
        SCOPED_TRACE(words.empty() ? std::string("no words") : words);
        app->PressKey(Engine::Key::Escape);
        if (words.empty()) {
            app->WaitFor("GameplaySettings");
            Settle();
            app->Tap("GameplaySettings/Frame/Body/Ways/Leave");
        }
        app->WaitFor("AbortMissionConfirmation");
        Settle();
        Shot(Base::Format("keys-close-early-{0}", words.empty() ? std::string("menu") : words));
        EXPECT_FALSE(app->IsShown("GameplaySettings")) << "one question at a time";
        EXPECT_EQ(app->TextOf("AbortMissionConfirmation/Frame/Body/Buttons/GiveUp"),
                  ShippedText("LID_MISSION_CLOSE_LEAVE"));
        EXPECT_EQ(Testing::TutorialMessage(), words) << "the words stay under the question";
    };
    const auto keepGoingByKey = [&](const std::string& words) {
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
        EXPECT_FALSE(app->IsShown("GameplaySettings")) << "Keep going leads back to the day";
        EXPECT_FALSE(Engine::Application::isQuitRequested());
        // Words that were up are still up; where none were, the day runs on to the next.
        if (!words.empty()) EXPECT_EQ(Testing::TutorialMessage(), words);
        EXPECT_EQ(meta().lives().count(), lives) << "nothing is paid for asking";
    };
    ASSERT_TRUE(PlayUntil(isFree, 5min));
    lives = meta().lives().count();
    std::vector<std::string> steps;
    for (int round = 0; round < 40 && !HasFailure() && !isDayOver(); ++round) {
        const std::string words = Testing::TutorialMessage();
        const bool isNew = isFree() && (steps.empty() || steps.back() != words);
        if (isNew) steps.push_back(words);
        // A notice takes the key once it takes a tap.
        if (isNew && !words.empty()) app->Advance(1s);
        if (isNew && app->IsShown("Continue/TapHint")) {
            SCOPED_TRACE(words);
            app->PressKey(Engine::Key::Escape);
            ASSERT_TRUE(app->AdvanceUntil([&] { return Testing::TutorialMessage() != words; }, 3s));
            EXPECT_EQ(dialogs()->Count(), 0) << "the key asks nothing over a notice";
            EXPECT_EQ(meta().lives().count(), lives);
            continue;
        }
        if (isNew) {
            askByKeys(words);
            keepGoingByKey(words);
        }
        if (!words.empty() && dialogs()->Count() == 0) {
            Testing::ObeyTutorial(*app);
        } else if (words.empty()) {
            ASSERT_TRUE(
                PlayUntil([&] { return isDayOver() || (isFree() && !Testing::TutorialMessage().empty()); }, 5min));
        } else {
            app->Advance(500ms);
        }
    }
    EXPECT_TRUE(isDayOver()) << Screen::Describe();
    EXPECT_THAT(steps, testing::IsSupersetOf({"", "Timer", "Order", "Merge", "Sell", "WellDone"}));
}

// A notice in a day asks only to be read, as one in the menu does: once a tap would send it on, the back key does so
// and asks nothing. With the window's question over the notice, the key answers the question and leaves the notice.
// A press as the notice comes up, which was meant for what was there before, sends it on no more than a tap does.
TEST_F(WholeGame, TheBackKeyGoesOnFromADaysNoticeAsATapDoes) {
    Open();
    UseLongFrames();
    ASSERT_TRUE(PlayUntil([] { return Testing::TutorialMessage() == "Timer"; }, 5min));
    Settle();
    ASSERT_TRUE(app->IsShown("Continue/TapHint"));
    app->PressCloseButton();
    Settle();
    ASSERT_TRUE(app->IsShown("AbortMissionConfirmation"));
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
    EXPECT_EQ(Testing::TutorialMessage(), "Timer") << "the key answers the question, not the notice under it";

    app->PressKey(Engine::Key::Escape);
    app->Advance(300ms);
    Shot("day-back-key-on-notice");
    EXPECT_FALSE(app->IsShown("AbortMissionConfirmation")) << "the key asks nothing";
    EXPECT_FALSE(app->IsShown("GameplaySettings"));
    EXPECT_NE(Testing::TutorialMessage(), "Timer");
    EXPECT_FALSE(Engine::Application::isQuitRequested());

    // The next notice comes up in the frame after; a press then is no sooner than a tap.
    ASSERT_TRUE(app->AdvanceUntil([] { return !Testing::TutorialMessage().empty(); }, 3s));
    const std::string next = Testing::TutorialMessage();
    app->PressKey(Engine::Key::Escape);
    EXPECT_EQ(Testing::TutorialMessage(), next) << "no sooner than a tap";
    EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
}

// Closing the game from the first day's lesson by keys costs what closing it by the window's button costs: the life
// that the day took, and no more.
TEST_F(WholeGame, ClosingTheFirstDayByKeysCostsWhatTheCloseButtonCosts) {
    std::map<std::string, int> livesLost;
    for (const std::string way : {"keys", "close button"}) {
        SCOPED_TRACE(way);
        folderName = way;
        Open();
        const int lives = meta().lives().count();
        UseLongFrames();
        ASSERT_TRUE(PlayUntil([] { return Testing::TutorialMessage() == "Merge"; }, 5min));
        Settle();
        if (way == "keys") {
            app->PressKey(Engine::Key::Escape);
        } else {
            app->PressCloseButton();
        }
        app->WaitFor("AbortMissionConfirmation");
        Settle();
        app->Tap("AbortMissionConfirmation/Frame/Body/Buttons/GiveUp");
        ASSERT_TRUE(Engine::Application::isQuitRequested());
        Open();
        Settle();
        livesLost[way] = lives - meta().lives().count();
    }
    EXPECT_EQ(livesLost["keys"], 1);
    EXPECT_EQ(livesLost["close button"], 1);
}

// A window resized during a day moves the customers on the screen: each is found under the pointer where they now
// stand, and the guided sale of the first day, which waits for a ware dropped on its customer, goes on.
TEST_F(WholeGame, CustomersAreWhereTheyStandAfterTheWindowIsResized) {
    Open();
    UseLongFrames();
    const auto hud = [] { return Screen::Match()->Resolve<Qev::Qaz::Gameplay::IHudModel>(); };
    const auto isSaleGuided = [&] { return Screen::Match() && hud()->sellAnimEnabled(); };
    ASSERT_TRUE(PlayUntil(isSaleGuided, 5min));
    const int32_t customer = hud()->sellAnimInfo().customerSlotIndex;
    for (const auto& [width, height] : {std::pair{987, 1187}, {540, 960}, {1280, 720}, {360, 640}, {540, 1170}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app->Resize(width, height);
        app->MovePointer(Screen::Customer(customer));
        app->Frames();
        EXPECT_TRUE(hud()->customersUnderMouse().Contains(customer));
        app->MovePointer(Testing::Spot{0, 0});
        app->Frames();
        EXPECT_FALSE(hud()->customersUnderMouse().Contains(customer));
    }
    EXPECT_TRUE(PlayUntil([&] { return !isSaleGuided(); }, 1min));
}

// A hint said before a dialog opens lies under the dialog, also where the lesson points into the dialog and so it is
// not raised: on the first start, the locked tabs say when they open, and Play opens the first day under the lesson.
TEST_F(WholeGame, HintsSaidBeforeADialogLieUnderItWhereALessonPointsIntoIt) {
    Open();
    UseLongFrames();
    app->Tap("QuestsTab");
    app->Tap("CustomersTab");
    app->Advance(300ms);
    ASSERT_EQ(Testing::ShownHints().size(), 2u);
    app->Tap("HomeTab");
    app->WaitFor("MissionInfo");
    app->Advance(600ms);
    Shot("hints-under-the-first-day");
    std::vector<Engine::Handle<Engine::SceneObject>> hints;
    for (Engine::SceneObject* hint : Testing::ShownHints()) hints.emplace_back(hint);
    ASSERT_FALSE(hints.empty());
    for (const auto& hint : hints) {
        ASSERT_TRUE(hint && app->IsShown("MissionInfo"));
        EXPECT_FALSE(Screen::IsDrawnOver(*app, app->Find("MissionInfo"), *hint)) << app->TextOf(*hint);
    }
}

TEST_F(WholeGame, SoftRestartsLeaveNothingBehind) {
    OpenMenu();
    UseLongFrames();
    ExpectNoGrowth([&] {
        rootScope().Resolve<Qev::Qaz::DoSoftRestart>()();
        Settle();
        app->WaitFor("HomeTab");
    });
}

TEST_F(WholeGame, MatchesLeaveNothingBehind) {
    OpenMenu();
    UseLongFrames();
    ExpectNoGrowth([&] {
        app->Jump(1h);
        ASSERT_TRUE(PlayUntil([] { return Screen::Match() && Screen::World().state().timestampSimMS > 8000; }, 1min));
        Screen::Match()->Resolve<Testing::Sim::IGameplayController>()->Abandon();
        app->WaitFor("HomeTab");
    });
}

TEST_F(WholeGame, AWholeSaveWithATimerPastTheCalendarGoesOnWithTheTimerWithinItsRule) {
    namespace fs = std::filesystem;
    namespace File = Base::File;
    OpenMenuAfterWins(2);
    const fs::path save = Qev::Jub::Meta::Protocol::OfflineSaveStorage(nullptr).SavePath();
    Quit();
    const fs::path kept = save.parent_path().parent_path() / "kept";
    fs::copy(save.parent_path(), kept, fs::copy_options::recursive);
    for (const char* timer : {"immortalityStamp", "timeNextRequest"}) {
        for (const char* value :
             {"253402300800000", "9007199254740992", "9223372036854775807", "-9223372036854775808"}) {
            // The previous version goes on where the save is damaged, and is no more damaged for its timer.
            for (const bool isSaveCut : {false, true}) {
                SCOPED_TRACE(Base::Format("{0} {1}{2}", timer, value, isSaveCut ? ", the save cut" : ""));
                fs::remove_all(save.parent_path());
                fs::copy(kept, save.parent_path(), fs::copy_options::recursive);
                Engine::Preferences::Reload();
                const std::regex field(Base::Format(R"("{0}":-?\d+)", timer));
                // In both versions, each vouched for by its digest.
                for (const std::string suffix : {"", ".previous"}) {
                    const fs::path file = save.string() + suffix;
                    const std::string text = File::ReadAllText(file);
                    ASSERT_TRUE(std::regex_search(text, field));
                    const std::string changed =
                        std::regex_replace(text, field, Base::Format(R"("{0}":{1})", timer, value));
                    File::WriteAllText(file, changed);
                    File::WriteAllText(file.string() + ".digest", Base::Md5Hex(changed));
                }
                if (isSaveCut) File::WriteAllText(save, "{\"cut");
                Open();
                if (isSaveCut) {
                    // As the start tells it; what the previous version holds follows, such as a day begun.
                    app->WaitFor("GenericDialog");
                    Settle();
                    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_SAVE_RESUMED_HEADER"));
                    app->Tap("GenericDialog/Frame/Body/Buttons");
                    Settle();
                    if (app->AdvanceUntil([&] { return app->IsShown("GenericDialog"); },
                                          Base::TimeSpan::FromSeconds(3))) {
                        Settle();
                        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_DAY_UNFINISHED_HEADER"));
                        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
                        Settle();
                    }
                } else {
                    app->WaitFor("LandingScreen");
                    Settle();
                    EXPECT_EQ(WinsIn("bakery"), 2);
                }
                EXPECT_FALSE(app->IsShown("GenericDialog")) << app->TextOf("GenericDialog/Frame/Ribbon");
                // Only the damaged save is set aside, with its digest.
                for (const auto& file : fs::directory_iterator(save.parent_path())) {
                    if (isSaveCut && file.path().string().starts_with(save.string() + ".unusable-1")) continue;
                    EXPECT_THAT(file.path().string(), testing::Not(testing::ContainsRegex("unusable|kept-")));
                }
                // No longer than the longest grant of unlimited lives that the content holds.
                Base::TimeSpan longestGrant;
                for (const ImmortalityRef* grant : meta().reference().GetAll<ImmortalityRef>()) {
                    longestGrant = std::max(longestGrant, grant->duration);
                }
                EXPECT_LE(meta().lives().timeToImmortalityEnd(), longestGrant);
                EXPECT_EQ(meta().lives().areInfinite(),
                          std::string_view(timer) == "immortalityStamp" && value[0] != '-');

                // The next exchange is due by now at the latest, as the save holds it once the game saves.
                const Base::DateTime now = meta().timeContext().utcTime();
                app->Tap("HomeTab");
                Settle();
                app->Tap("StartPlace/Start");
                Settle();
                std::smatch saved;
                const std::string text = File::ReadAllText(save);
                ASSERT_TRUE(std::regex_search(text, saved, std::regex(R"("timeNextRequest":(-?\d+))")));
                EXPECT_LE(std::stoll(saved[1]), now.ToUnixMilliseconds());
                Quit();
            }
        }
    }
}

/// A player who does anything at all, as a seed has it, while the rules of the screen are checked after each action.
class RandomPlay : public WholeGame {
protected:
    void PlayAtRandom(bool isNewPlayer, int seed, int actions) {
        isNewPlayer ? Open() : OpenMenu();
        UseLongFrames();
        Testing::Monkey monkey(*app, seed);
        for (int action = 0; action < actions; ++action) {
            monkey.Act();
            if (std::getenv("TILLHOUSE_MONKEY_TRACE")) std::cerr << action << ": " << monkey.lastAction() << "\n";
            ASSERT_FALSE(Screen::ShowsAnError() || HasFailure()) << "at action " << action;
            if (const testing::AssertionResult kept = monkey.KeepsTheRules(); !kept) {
                Shot("monkey-broken");
                FAIL() << kept.message() << " at action " << action << ", which " << monkey.lastAction();
            }
            // The close button pressed again while it asks quits, and the player starts the game again.
            if (Engine::Application::isQuitRequested()) Open();
        }
    }
};

class Monkeys : public RandomPlay, public testing::WithParamInterface<bool> {};

TEST_P(Monkeys, BreakNothingAndLeaveAGameThatCanBePlayed) {
    PlayAtRandom(GetParam(), Setting("TILLHOUSE_MONKEY_SEED", 1), Setting("TILLHOUSE_MONKEY_ACTIONS", 500));
    if (HasFatalFailure()) return;

    app->Release();
    app->Resize(540, 960);
    app->Suspend(24h);
    WaitForMeta();
    const int before = WinsIn("bakery");
    EXPECT_TRUE(PlayUntil([&] { return metaScope() && WinsIn("bakery") > before; }, 20min));
}

INSTANTIATE_TEST_SUITE_P(NewAndOldPlayers, Monkeys, testing::Bool());

/// A short run of random play that once broke a rule of the screen.
struct FoundFault {
    const char* what;
    bool isNewPlayer;
    int seed;
    int actions;
};

class RandomPlayThatOnceBrokeARule : public RandomPlay, public testing::WithParamInterface<FoundFault> {};

TEST_P(RandomPlayThatOnceBrokeARule, KeepsItNow) {
    PlayAtRandom(GetParam().isNewPlayer, GetParam().seed, GetParam().actions);
}

INSTANTIATE_TEST_SUITE_P(Runs, RandomPlayThatOnceBrokeARule,
                         testing::Values(FoundFault{"HintBeforeTheFirstDayUnderALesson", true, 3, 5},
                                         FoundFault{"HintBeforeTheDaysGoals", false, 3, 60},
                                         FoundFault{"GuidesRefusalBeforeTheDaysGoals", false, 15, 370},
                                         FoundFault{"SettingsMenuLeftOverFromBeforeARestart", false, 211, 480},
                                         // A hint or the guide's refusal whose rim only touches the rim of a dialog
                                         // above it.
                                         FoundFault{"HintTouchingTheDaysGoals", false, 213, 70},
                                         FoundFault{"RefusalTouchingTheDaysGoals", true, 419, 180},
                                         FoundFault{"HintTouchingTheDaysGoalsOfALaterDay", false, 422, 255}),
                         [](const testing::TestParamInfo<FoundFault>& info) { return std::string(info.param.what); });

}  // namespace
