/*
 * Drives the root view model together with its views and services on a test stage, covering
 * dialogs, hints, content slots, blur, lock screens and story pages. The fixture resolves the
 * services from a scope that shares the root and the localization with the stage, and its closings
 * string records which dialogs were closed and in what order. Closing has two stages: the close
 * command starts a dialog's leaving, and its wait ends later, on the closed signal or after a time
 * limit. Tests therefore call Settle or advance frames before they check what is left.
 */
#include <gmock/gmock.h>

#include "app/shell/generic_dialog.h"
#include "app/shell/meta_navigator.h"
#include "app/shell/overlays.h"
#include "app/shell/registration.h"
#include "app/shell/story_dialog.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/device/console.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "foundation/di/container.h"
#include "support/content/content.h"
#include "support/driver/shipped_text.h"
#include "support/shell/shell_fixture.h"
#include "support/stage/stage_fixture.h"
#include "ui/lists/children_list.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using namespace Vyx::Portable::Reference;
using Engine::Key;

// The steps of chat differ in what they leave out: the second keeps the left icon and adds a right
// one, the third clears the left icon and has no title. The first step of duet already shows both
// speakers, and silence has no steps at all. Of the two currencies, only coins is tied to a store
// layout by the config.
constexpr auto Content = R"(
coins: !CurrencyRef {}
energy: !CurrencyRef {}
config: !GameConfigRef {currencySc: coins, storeConfigRef: {scLayoutRef: {id: coin_shelf}}}
chat: !DialogRef
  stepRefs:
    - {leftIcon: customers/keeper, title: LID_KEEPER_NAME, description: LID_STORY_WELCOME_1}
    - {leftIcon: customers/keeper, rightIcon: customers/grandpa, title: LID_GRANDPA_NAME, description: LID_STORY_REGULARS_1}
    - {leftIcon: clear, description: LID_STORY_REGULARS_2}
duet: !DialogRef
  stepRefs: [{leftIcon: customers/keeper, rightIcon: customers/grandpa, title: LID_GRANDPA_NAME, description: LID_OK},
             {rightIcon: customers/elf, title: LID_GRANDPA_NAME, description: LID_LOADING}]
silence: !DialogRef {}
)";

/// The root with the shell's services in a scope, as the meta game has them.
class Shell : public Testing::ShellTest {
protected:
    // Services are registered before the scope is opened. The root and the localization come from
    // the base fixture, so they are marked as externally owned and outlive the disposal of the
    // scope.
    Shell() {
        RegisterShellServices(_container.Scope("meta"));
        scope = _container.OpenScope("meta");
        scope->SetContext<IRootViewModel>(root).ExternallyOwned();
        scope->SetContext<ILocalization>(localization).ExternallyOwned();
        scope->SetContext<const GameConfigRef*>(&content->Get<GameConfigRef>("config"));
    }
    ~Shell() override { scope->Dispose(); }

    // The text serves both as the body and as the name added to closings. With canClose false
    // there is no close button, and nothing is recorded.
    std::shared_ptr<GenericDialogViewModel> Question(const std::string& text, bool canClose = true) {
        const auto dialog = std::make_shared<GenericDialogViewModel>(localization);
        dialog->SetBody(text);
        if (canClose) dialog->EnableDefaultCloseButton([this, text] { closings += text + " "; });
        return dialog;
    }

    void PressBack() {
        app.PressKey(Key::Escape);
        Settle();
    }

    int openCount() const { return root->foregroundDialogs()->Count() + root->backgroundDialogs()->Count(); }
    // Needs a post effect in place, so a test calls EnableUIPostEffect before it asks.
    bool isBlurred() const { return root->cameraPostEffect().value()->enabled.value(); }

    std::shared_ptr<Qev::Reference::IReference> content = Testing::LoadContent(Content);
    Testing::TemporaryAssets assets;
    std::shared_ptr<Vyx::DI::IConfigurableScope> scope;
    std::string closings;

private:
    Vyx::DI::Container _container;
};

TEST_F(Shell, TheBackKeyClosesDialogsNewestFirstAndThenAsksToQuit) {
    const auto back = scope->Resolve<BackButtonHandler>();
    // The older dialog lies in the background layer and the newer one in the foreground, so the
    // order of closing is checked across both layers.
    const auto first = Open(Question("first"), DialogLayer::Background);
    const auto second = Open(Question("second"));
    // The handler has not been enabled yet, so this press must leave both dialogs open.
    PressBack();
    EXPECT_EQ(closings, "");

    back->SetEnabled(true);
    PressBack();
    EXPECT_TRUE(second.IsSucceeded() && !first.IsCompleted());
    PressBack();
    EXPECT_EQ(closings, "second first ");
    // With no dialog left, the same key opens the question about quitting. The plain button
    // dismisses it and the red one requests the quit.
    PressBack();
    EXPECT_EQ(app.TextOf("Message"), ShippedText("LID_CONFIRM_QUIT_BODY"));
    app.Tap("GenericDialogButtonText");
    EXPECT_EQ(openCount(), 0);
    EXPECT_FALSE(Engine::Application::isQuitRequested());
    PressBack();
    app.Tap("GenericDialogButtonRedText");
    EXPECT_TRUE(Engine::Application::isQuitRequested());
    root->CloseAllDialogs();
    Settle();
}

// The lower dialog is the taller one, so that its ribbon and close button stand out beside the upper one's.
TEST_F(Shell, OfAStackOfDialogsOnlyTheNewestShowsAndTakesTaps) {
    const auto& layer = app.Find<Vyx::RxMvvm::ChildrenList>("ForegroundDialogs");
    // Index 0 is the dialog opened first, which lies lowest.
    const auto closeOf = [&](int index) -> Engine::SceneObject& {
        return Base::Deref(layer.ChildAt(index)->transform().Find("Frame/Close")).sceneObject();
    };
    // The line breaks stand between two copies of the text, so 6 of them give a body of seven
    // lines and 3 give four. The name that goes into closings stays the short one, because
    // Question has already captured it.
    const auto tallQuestion = [&](const std::string& text, int lines) {
        const auto dialog = Question(text);
        dialog->SetBody(text + std::string(lines, '\n') + text);
        return dialog;
    };
    Open(tallQuestion("tall", 6)).Ignore();
    Open(tallQuestion("middle", 3)).Ignore();
    // A lesson's lock screen is no dialog to read: what lies under it still shows.
    const Async::CancellationTokenSource unlock;
    const auto locked = root->ShowDialog(std::make_shared<MetaTutorialLockScreenViewModel>(), unlock.token());
    Settle();
    EXPECT_LT(app.OpacityOf(closeOf(0)), .01f);
    EXPECT_EQ(app.OpacityOf(closeOf(1)), 1);
    unlock.Cancel();
    Open(Question("short")).Ignore();
    for (const int covered : {0, 1}) EXPECT_LT(app.OpacityOf(closeOf(covered)), .01f) << covered;
    EXPECT_EQ(app.OpacityOf(closeOf(2)), 1);

    // Where the lowest one's close button shows without the mend, a tap is the top one's backdrop, which closes it.
    app.Tap(closeOf(0));
    Settle();
    EXPECT_EQ(closings, "short ");
    EXPECT_LT(app.OpacityOf(closeOf(0)), .01f);
    EXPECT_EQ(app.OpacityOf(closeOf(1)), 1);

    // While all leave together, the one that was covered is not seen again.
    root->CloseAllDialogs();
    // Stops as soon as the layer is empty, since closeOf needs a child at its index, and after 30
    // frames at the latest.
    for (int frame = 0; frame < 30 && layer.ChildrenCount() > 0; ++frame, app.Frames()) {
        EXPECT_LT(app.OpacityOf(closeOf(0)), .01f) << frame;
    }
    Settle();
    // Closing all runs from the oldest to the newest, here tall before middle, the opposite of the
    // back key.
    EXPECT_EQ(closings, "short tall middle ");
}

// A lesson's lock screen and message point at the dialog beneath them, which must stay open to be tapped.
TEST_F(Shell, ALessonOverADialogLeavesItShownAndTakingTaps) {
    // The template holds the view component alone, with no button or child of its own.
    assets.Write("templates/MetaTutorialLockScreen.yaml", "ReflectiveView: {}");
    const auto& layer = app.Find<Vyx::RxMvvm::ChildrenList>("ForegroundDialogs");
    Open(Question("beneath")).Ignore();
    Open(std::make_shared<MetaTutorialLockScreenViewModel>()).Ignore();
    Settle();
    ASSERT_EQ(layer.ChildrenCount(), 2);
    Engine::SceneObject& close = Base::Deref(layer.ChildAt(0)->transform().Find("Frame/Close")).sceneObject();
    EXPECT_EQ(app.OpacityOf(close), 1);
    app.Tap(close);
    Settle();
    EXPECT_EQ(closings, "beneath ");
}

// What would show over the screens waits while a dialog that asks is open in either layer or an error is shown, or a
// chain of dialogs is under way between two of them; a lesson's own words and lock screen ask nothing.
TEST_F(Shell, TheScreenIsAskingWhileADialogThatAsksIsOpenOrAChainOfThemRuns) {
    const auto asking = [this] { return root->isAsking().value(); };
    // The handle is kept to the end of the test, so each check below is made with a lock screen
    // up, which by itself does not count as asking.
    const Base::Disposable lock = scope->Resolve<IMetaUIModel>()->LockScreenOverLanding();
    Settle();
    EXPECT_FALSE(asking());
    for (const DialogLayer layer : {DialogLayer::Background, DialogLayer::Foreground}) {
        const auto question = Question("which?");
        Open(question, layer).Ignore();
        EXPECT_TRUE(asking());
        question->close().Execute();
        Settle();
        EXPECT_FALSE(asking());
    }
    Base::Disposable chain = root->StartDialogSequence();
    EXPECT_TRUE(asking());
    chain.Dispose();
    EXPECT_FALSE(asking());
    // Any content of the slot counts as the error that it shows.
    root->SetExceptions(std::make_shared<LoadingMissionViewModel>());
    EXPECT_TRUE(asking()) << "an error is shown";
    root->SetExceptions(nullptr);
    EXPECT_FALSE(asking());
}

// The two dialogs differ only in that prompt signals closed while silent never does, so silent has
// to wait for the time limit.
TEST_F(Shell, ADialogLeavesOnClosedOrAfterThreeSecondsOfGameTime) {
    assets.Write("templates/MetaTutorialLockScreen.yaml", "ReflectiveView: {}");
    const auto prompt = std::make_shared<MetaTutorialLockScreenViewModel>();
    const auto silent = std::make_shared<MetaTutorialLockScreenViewModel>();
    const auto promptShown = Open(prompt);
    const auto silentShown = Open(silent);
    root->CloseAllDialogs();
    // The signal is raised here, but the dialog is removed and its wait completed only in the next
    // frame. Code that runs inside the signal therefore still finds both dialogs in the list.
    prompt->closed().OnNext();
    EXPECT_EQ(openCount(), 2) << "nothing goes on inside the call that closes";
    app.Frames();
    EXPECT_TRUE(promptShown.IsSucceeded());

    // Four seconds pass with game time standing still and must not count. The limit is then
    // reached by 2900 ms and 100 ms at normal speed, 3000 ms together.
    app.SetTimeScale(0);
    app.Advance(4s);
    app.SetTimeScale(1);
    app.Advance(2900ms);
    EXPECT_FALSE(silentShown.IsCompleted());
    app.Advance(100ms);
    EXPECT_TRUE(silentShown.IsSucceeded());
    // A dialog that has left must also be gone from the stack of the back button.
    EXPECT_THAT(root->backButtonStack(), testing::IsEmpty());
}

TEST_F(Shell, ADialogWithoutACloseButtonGoesOnlyWithItsTokenAndTheBlurWithTheLastDialog) {
    root->EnableUIPostEffect();
    const Async::CancellationTokenSource stop;
    const auto stubborn = root->ShowDialog(Question("stubborn", false), stop.token());
    Open(Question("willing")).Ignore();
    // The point lies in the corner, outside the dialogs. The first tap closes the willing one and
    // the second reaches the stubborn one, which ignores it, just as it ignores the closing of all
    // and the four seconds, more than the usual limit of three.
    app.Tap({5, 5});
    Settle();
    app.Tap({5, 5});
    root->CloseAllDialogs();
    app.Advance(4s);
    EXPECT_EQ(closings, "willing ");
    EXPECT_TRUE(openCount() == 1 && isBlurred());
    EXPECT_FALSE(app.IsShown("Close"));

    stop.Cancel();
    EXPECT_TRUE(stubborn.IsSucceeded());
    EXPECT_TRUE(openCount() == 0 && !isBlurred());
    // A layer that does not exist gives a faulted result instead of an exception at the call.
    EXPECT_TRUE(root->ShowDialog(Question("late"), static_cast<DialogLayer>(7)).IsFaulted());
}

TEST_F(Shell, OnlyWhatLiesBehindAForegroundDialogIsBlurred) {
    app.Resize(180, 320);
    root->EnableUIPostEffect();
    app.Build(R"({Image: {color: white}, /Half: {rect: left 50% 100%, Image: {color: black}}})", layer);
    // Measures how far white bleeds into the black half. At a width of 180 the edge lies at x =
    // 90, so x = 88 is just inside the black and x = 5 deep within it. A sharp picture gives 0 - 0
    // = 0, and blur brightens only the point near the edge.
    const auto softness = [&](int y) {
        const Engine::Bitmap picture = app.Screenshot();
        return picture.At(88, y).r - picture.At(5, y).r;
    };
    EXPECT_EQ(softness(10), 0);
    const auto dialog = Question("sharp");
    Open(dialog).Ignore();
    app.Screenshot();
    EXPECT_GT(softness(10), 5);
    app.Tap("Close");
    Settle();
    EXPECT_EQ(softness(10), 0);
}

TEST_F(Shell, SlotsOwnTheirContentAndCleanupEmptiesThem) {
    const auto first = std::make_shared<LoadingMissionViewModel>();
    root->SetBackground(first);
    // The loading view goes into the same slot as the first content, and replacing content
    // disposes it.
    scope->Resolve<ShowLoadingMission>()();
    EXPECT_TRUE(first->IsDisposed());
    scope->Resolve<ShowBlockScreenPurchasing>()(true);
    scope->Resolve<ShowTextHint>()("Soon");
    const Base::Disposable sequence = root->StartDialogSequence();
    // Sequences are counted: ending the second one must not end the first, which is still held.
    root->StartDialogSequence().Dispose();
    EXPECT_TRUE(root->isDialogSequence().value());

    root->Cleanup();
    app.Frames();
    EXPECT_FALSE(app.IsShown("LoadingMission") || app.IsShown("BlockScreenPurchasing") || app.IsShown("TextHint"));
    // After disposal the root takes no more content. What is handed to it is disposed at once and
    // the slot stays empty, so the caller has nothing left to release.
    root->Dispose();
    const auto late = std::make_shared<LoadingMissionViewModel>();
    root->SetDebug(late);
    EXPECT_TRUE(late->IsDisposed() && !root->debug().value());
}

TEST_F(Shell, CleanupEmptiesTheSlotsFromTheBackgroundToTheBlockScreen) {
    // Writes its name down when it is disposed, which makes the order of the cleanup visible.
    struct Content final : Base::IDisposable {
        Content(std::vector<std::string>& gone, std::string name) : gone(gone), name(std::move(name)) {}
        void Dispose() override { gone.push_back(name); }
        std::vector<std::string>& gone;
        std::string name;
    };
    // Declared before the root because each content keeps a reference to this list and may be
    // disposed as late as the root's own destruction.
    std::vector<std::string> gone;
    // One that no view shows.
    const auto root = std::make_shared<UI::Root::RootViewModel>(3000);
    // The slots are filled in the reverse of the expected order, so emptying them in the order of
    // filling would not pass.
    root->SetBlockScreen(std::make_shared<Content>(gone, "block screen"));
    root->SetExceptions(std::make_shared<Content>(gone, "exceptions"));
    root->SetDebug(std::make_shared<Content>(gone, "debug"));
    root->SetCheats(std::make_shared<Content>(gone, "cheats"));
    root->SetBackground(std::make_shared<Content>(gone, "background"));

    root->Cleanup();
    EXPECT_THAT(gone, testing::ElementsAre("background", "cheats", "debug", "exceptions", "block screen"));
}

TEST_F(Shell, TheBlurFollowsWhetherABlockScreenIsUpHoweverItWasTakenDown) {
    root->EnableUIPostEffect();
    const auto block = scope->Resolve<ShowBlockScreenPurchasing>();
    // One block screen that replaces another, one emptied by a cleanup, and a removal that comes after it.
    const Base::Disposable loading = block(false);
    block(true);
    EXPECT_TRUE(isBlurred());
    root->Cleanup();
    // The blur is set up anew after the cleanup, so that the checks below have an effect to read.
    root->EnableUIPostEffect();
    // The block screen of this handle has already been replaced and cleaned away, so nothing may
    // change. A count lowered once too often would leave the next dialog without blur, and one
    // left too high would keep the blur after that dialog has closed.
    loading.Dispose();
    const auto dialog = Question("after");
    Open(dialog).Ignore();
    EXPECT_TRUE(isBlurred());
    app.Tap("Close");
    Settle();
    EXPECT_FALSE(isBlurred());
}

TEST_F(Shell, AGenericDialogThatCannotBeBuiltOrIsCancelledStillEndsItsWait) {
    std::vector<std::string> errors;
    // Collects everything but plain information, so both warnings and errors would be seen.
    const Base::Disposable listening = Engine::Console::OnEntry([&](const Engine::ConsoleEntry& entry) {
        if (entry.kind != Engine::ConsoleEntryKind::Information) errors.push_back(entry.message);
    });
    const auto show = scope->Resolve<ShowGenericDialogViewModel>();
    // The callback that fills in the dialog throws. The caller's wait still ends in success, no
    // dialog opens, and the failure appears once in the console.
    const auto broken = show([](IGenericDialogConfiguration&) { throw Base::InvalidDataException("No text."); }, {});
    EXPECT_TRUE(broken.IsSucceeded());
    EXPECT_EQ(openCount(), 0);
    EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("No text.")));

    const Async::CancellationTokenSource stop;
    const auto cancelled =
        show([](IGenericDialogConfiguration& dialog) { dialog.SetBody(std::string("Wait")); }, stop.token());
    Settle();
    ASSERT_EQ(openCount(), 1);
    // Held weakly so that the test does not keep the dialog alive itself. After the cancellation
    // it may be destroyed or merely disposed, and both are accepted.
    const std::weak_ptr<GenericDialogViewModel> dialog =
        std::dynamic_pointer_cast<GenericDialogViewModel>(root->foregroundDialogs()->At(0));
    stop.Cancel();
    Settle();
    // Cancelling ends the wait as a success and writes nothing to the console, so the one earlier
    // entry is still the only one.
    EXPECT_TRUE(cancelled.IsSucceeded());
    EXPECT_EQ(openCount(), 0);
    EXPECT_TRUE(dialog.expired() || dialog.lock()->IsDisposed());
    EXPECT_EQ(errors.size(), 1u);
    // Ends the listening before the list that the callback writes to is destroyed.
    listening.Dispose();
}

TEST_F(Shell, AHintLetsTapsThroughAndGoesByItself) {
    // The id has no text, so the id itself is shown, joined to its argument by an underscore.
    scope->Resolve<ShowLocalizedTextHint>()({"LID_UNHEARD_OF", "shop"});
    Settle();
    EXPECT_EQ(app.TextOf("Hint"), "LID_UNHEARD_OF_shop");
    // A ray through the middle of the hint finds no object, so a tap there reaches what lies
    // below.
    EXPECT_EQ(Engine::EventSystem::Raycast(Testing::Spot("Hint").point()).object, nullptr);
    app.Advance(2100ms);
    EXPECT_EQ(root->hints()->Count(), 0);
}

TEST_F(Shell, HintsShownInQuickSuccessionStandApartAndEachGoesAtTheEndOfItsOwnAnimation) {
    const auto show = scope->Resolve<ShowTextHint>();
    show("The oven is still cold.");
    app.Advance(500ms);
    show("Nobody waits for bread yet, so there is nothing to sell.");
    ASSERT_EQ(root->hints()->Count(), 2);
    const std::shared_ptr<TextHintViewModel> shown[] = {
        std::dynamic_pointer_cast<TextHintViewModel>(root->hints()->At(0)),
        std::dynamic_pointer_cast<TextHintViewModel>(root->hints()->At(1))};
    EXPECT_EQ(Base::Deref(shown[1]).text, "Nobody waits for bread yet, so there is nothing to sell.");

    // Through the growth of the newer one and the rise of the older one as it fades, neither covers the other.
    const Base::TimeSpan secondShown = app.virtualClock().Elapsed();
    const auto sinceSecond = [&] { return (app.virtualClock().Elapsed() - secondShown).totalMilliseconds(); };
    while (root->hints()->Count() == 2) {
        const std::vector<Engine::Rect> bubbles = Testing::HintBubbles();
        ASSERT_EQ(bubbles.size(), 2u);
        ASSERT_GT(bubbles[0].yMin(), bubbles[1].yMax()) << "the newest lies lowest, and apart";
        // Also ends the loop with a failure if the older hint never goes.
        ASSERT_LT(sinceSecond(), 2000);
        app.Frames();
    }
    EXPECT_GT(sinceSecond(), 1700) << "the older one plays its whole animation";
    ASSERT_EQ(root->hints()->Count(), 1);
    EXPECT_EQ(root->hints()->At(0), shown[1]);
    EXPECT_TRUE(shown[0]->IsDisposed());
    EXPECT_GT(app.OpacityOf("TextHint"), .99f) << "the newer one is not cut short";

    EXPECT_TRUE(app.AdvanceUntil([&] { return root->hints()->Count() == 0; }, 1s));
    EXPECT_GT(sinceSecond(), 2200);
    EXPECT_TRUE(shown[1]->IsDisposed());
}

// Hints shown faster than they go keep their size, and never stand past the top of the window: there the oldest goes.
TEST_F(Shell, CrowdedHintsKeepTheirSizeAndTheOldestGoesBeforeItPassesTheTop) {
    // The number makes each text different, because a hint with the same words would replace the
    // earlier one instead of joining the stack.
    const auto show = [&, hint = scope->Resolve<ShowTextHint>()](int number) {
        hint(Base::Format("Nobody waits for bread yet, so there is nothing to sell. ({0})", number));
    };
    for (const auto& [width, height] : {std::pair{360, 640}, {1280, 800}, {1920, 1080}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app.Resize(width, height);
        Settle();
        show(0);
        // The first hint gets time to grow while it is alone, and its height then serves as the
        // measure for the crowded ones.
        app.Advance(500ms);
        ASSERT_EQ(Testing::ShownHints().size(), 1u);
        const float alone = Testing::ShownHints().front()->transform().rect().height;

        // Five more follow at 150 ms each, the last one 500 + 750 = 1250 ms after the first. That
        // is within the life of a single hint, so the stack would hold all six unless the oldest
        // had to make room.
        for (int shown = 1; shown < 6; ++shown) {
            app.Advance(150ms);
            show(shown);
        }
        for (int frame = 0; root->hints()->Count() > 0; ++frame) {
            // Bounds the loop, so hints that never go fail the test instead of hanging it.
            ASSERT_LT(frame, 600);
            app.Frames();
            for (const Engine::SceneObject* hint : Testing::ShownHints()) {
                // A hint whose bubble is not active is left out of the comparison of heights.
                if (!Base::Deref(hint->transform().FindDescendant("Bubble")).sceneObject().activeInHierarchy())
                    continue;
                ASSERT_NEAR(hint->transform().rect().height, alone, .5f) << "not squeezed";
            }
            const std::vector<Engine::Rect> bubbles = Testing::HintBubbles();
            for (size_t index = 0; index < bubbles.size(); ++index) {
                // Heights count upwards from the bottom of the window, so yMax is the top edge of
                // a bubble. Half a pixel is allowed for rounding.
                ASSERT_LE(bubbles[index].yMax(), float(height) + .5f) << "hint " << index << " of " << bubbles.size();
            }
        }
    }
}

// A hint said again while it is still on the screen is not stacked twice: the newer one takes the older one's place.
TEST_F(Shell, AHintSaidAgainReplacesTheSameWordsAboveIt) {
    const auto show = scope->Resolve<ShowTextHint>();
    show("Not enough coins.");
    app.Advance(300ms);
    show("The oven is still cold.");
    app.Advance(300ms);
    show("Not enough coins.");
    app.Advance(100ms);
    // Three calls leave two hints: the repeated words have moved to the end of the list, after the
    // hint about the oven.
    ASSERT_EQ(root->hints()->Count(), 2);
    const auto newer = std::dynamic_pointer_cast<TextHintViewModel>(root->hints()->At(1));
    EXPECT_EQ(Base::Deref(newer).text, "Not enough coins.");
    EXPECT_EQ(Testing::HintBubbles().size(), 2u);
    EXPECT_EQ(Testing::NewestHint(), "Not enough coins.");
    // The newer one plays its whole animation.
    app.Advance(1800ms);
    EXPECT_FALSE(newer->IsDisposed());
    EXPECT_GT(app.OpacityOf(*Testing::ShownHints().back()), .99f);
}

TEST_F(Shell, ALockScreenTakesEveryTapButThoseOnALiftedElement) {
    root->EnableUIPostEffect();
    const auto ui = scope->Resolve<IMetaUIModel>();
    Engine::SceneObject& play = app.Build("{rect: 200 200, Button: {}}", layer);
    int taps = 0;
    play.GetComponent<Engine::Button>()->onClick().Subscribe([&] { ++taps; });
    // Two requests share one lock screen, so a single dialog is open, and it stays until both
    // handles are disposed.
    const Base::Disposable first = ui->LockScreenOverDialogs();
    const Base::Disposable second = ui->LockScreenOverDialogs();
    EXPECT_TRUE(openCount() == 1 && !ui->IsLandingOverlapped());
    app.Tap(play);
    EXPECT_EQ(taps, 0);

    // A canvas with its own sorting order raises the button above the lock screen, so the same tap
    // now reaches it.
    auto& lift = play.AddComponent<Engine::Canvas>();
    lift.SetOverrideSorting(true);
    lift.SetSortingOrder(100);
    app.Tap(play);
    EXPECT_EQ(taps, 1);
    first.Dispose();
    // Disposing a handle a second time must not use up the share of the other one.
    first.Dispose();
    EXPECT_TRUE(ui->IsScreenLocked());
    second.Dispose();
    EXPECT_EQ(openCount(), 0);
}

TEST_F(Shell, MarkersAreCountedAndMessagesLastAsLongAsTheirHandles) {
    assets.Write("templates/Advice.yaml", "{ReflectiveView: {}, Button: {}, ButtonBind: tapContinue}");
    const auto ui = scope->Resolve<IMetaUIModel>();
    const UIElementId tab = UIElementIdFactory::BottomBarTab(MainMenuTab::Quests);
    // Two marks are put on the same tab and one is taken away at once, so the tab has to stay
    // highlighted. Hiding is tracked apart from highlighting, and the Home tab is not touched.
    const Base::Disposable held = ui->HighlightElement(tab);
    ui->HighlightElement(tab).Dispose();
    EXPECT_TRUE(ui->IsElementHighlighted(tab));
    EXPECT_FALSE(ui->IsElementHidden(tab) ||
                 ui->IsElementHighlighted(UIElementIdFactory::BottomBarTab(MainMenuTab::Home)));

    int taps = 0;
    scope->Resolve<IMetaUICallbacks>()->onTapToContinue().Subscribe([&] { ++taps; });
    // Both messages use the same template, yet each handle closes only its own, so one is left to
    // be tapped.
    const Base::Disposable first = ui->ShowTutorialMessage("Advice");
    const Base::Disposable second = ui->ShowTutorialMessage("Advice");
    first.Dispose();
    app.Frames();
    app.Tap("Advice");
    EXPECT_TRUE(taps == 1 && openCount() == 1);
    // Disposing the scope takes down the message that is still open. Its handle is disposed
    // afterwards and must cope with that.
    scope->Dispose();
    EXPECT_EQ(openCount(), 0);
    second.Dispose();
}

TEST(UIElementIds, ADailyQuestIsToldByItsRecordAndOthersByTheirRecordsId) {
    // The two quests are equal in content and still count as different elements, whereas the two
    // missions count as one.
    DailyQuestRef quest, other;
    EXPECT_EQ(UIElementIdFactory::DailyQuest(quest), UIElementIdFactory::DailyQuest(quest));
    EXPECT_NE(UIElementIdFactory::DailyQuest(quest), UIElementIdFactory::DailyQuest(other)) << "both ids are empty";
    MissionRef mission, copy;
    EXPECT_EQ(UIElementIdFactory::MissionDialog(mission), UIElementIdFactory::MissionDialog(copy));
    EXPECT_EQ(UIElementIdFactory::MissionDialog(mission).ToString(), "MissionDialog_0") << "an empty id hashes to 0";
}

TEST_F(Shell, AskingForCoinsClosesTheDialogsAndOpensTheirShelf) {
    // Writes to the same string as the closing of dialogs, so the final comparison also proves
    // that the dialog was closed before the shelf was selected.
    const auto showShelf = [&](const StoreLayoutRef* layout) { closings += Base::ToText(layout->id); };
    scope->Resolve<IMetaUIModel>()->selectedStoreLayoutRef().Subscribe(showShelf);
    Open(Question("poor")).Ignore();
    const auto controller = scope->Resolve<IMetaUIController>();
    EXPECT_THROW(controller->ShowStoreForCurrency(content->Get<CurrencyRef>("energy")), Base::NotSupportedException);
    controller->ShowStoreForCurrency(content->Get<CurrencyRef>("coins"));
    EXPECT_EQ(closings, "poor coin_shelf");
}

TEST_F(Shell, AStoryTurnsItsPagesThroughItsAnimations) {
    const auto story = scope->Resolve<StoryDialogViewModelFactoryDelegate>()(content->Get<DialogRef>("chat"));
    const auto shown = Open(story);
    const auto alphaOf = [&](const char* name) { return app.Find<Engine::CanvasGroup>(name).alpha(); };
    EXPECT_EQ(app.TextOf("Line"), localization->GetString("LID_STORY_WELCOME_1"));
    EXPECT_TRUE(alphaOf("LeftName") == 1 && alphaOf("RightName") == 0 && alphaOf("RightSpeaker") == 0);

    // The text is hidden first and the next page is filled in after that, so the new line can be
    // read only once the animations have settled. The left icon is the same on both pages and is
    // not hidden in between.
    app.Tap("Line");
    EXPECT_FALSE(story->isTextVisible.value());
    EXPECT_TRUE(story->isLeftIconVisible.value()) << "the same speaker stays";
    Settle();
    EXPECT_EQ(app.TextOf("Line"), localization->GetString("LID_STORY_REGULARS_1"));
    // The title now belongs to the speaker on the right, so the name changes sides while both
    // speakers remain.
    EXPECT_TRUE(alphaOf("LeftName") == 0 && alphaOf("RightName") == 1 && alphaOf("Line") == 1);

    app.Tap("Line");
    Settle();
    // The value "clear" removes the left speaker. The page names no right icon, so the previous
    // one stays, and without a title neither name is shown.
    EXPECT_TRUE(alphaOf("LeftSpeaker") == 0 && alphaOf("RightName") == 0 && alphaOf("RightSpeaker") == 1);
    EXPECT_FALSE(story->isLeftInFocus.value());
    // There are three pages, so the third tap goes past the last one and ends the dialog.
    app.Tap("Line");
    Settle();
    EXPECT_TRUE(shown.IsSucceeded());
}

TEST_F(Shell, AStoryGoesOnWithoutItsViewAndStopsWhenDisposed) {
    const auto make = scope->Resolve<StoryDialogViewModelFactoryDelegate>();
    const auto patient = make(content->Get<DialogRef>("duet"));
    const auto disposed = make(content->Get<DialogRef>("duet"));
    // With both icons present on the first page, the title is placed on the right from the start.
    EXPECT_TRUE(patient->isRightTitleVisible.value() && !patient->isLeftTitleVisible.value());
    app.Frames();
    patient->next.Execute();
    disposed->next.Execute();
    // Asking a dialog without steps for its next page must do no harm.
    make(content->Get<DialogRef>("silence"))->next.Execute();
    disposed->Dispose();
    // No view reports the end of an animation, so the page turns after a wait of about three
    // seconds: the old icon is still there at 2900 ms and the new one has come by 3100 ms.
    app.Advance(2900ms);
    EXPECT_EQ(patient->rightIcon.value(), "customers/grandpa");
    app.Advance(200ms);
    EXPECT_EQ(patient->rightIcon.value(), "customers/elf");
    // The icon was hidden for the change of page, and disposal stopped the turn before the new one
    // could be shown.
    EXPECT_FALSE(disposed->isRightIconVisible.value());
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
