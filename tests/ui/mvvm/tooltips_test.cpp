/*
 * Follows tooltips from a key to a view on the screen and back to their disposal. The manager has
 * the factory make a view model for a key, the stall's tooltip stream carries it to the bind on
 * Loaf, and the bind builds the TestHint template beside it. Closing runs the other way, by a tap,
 * a timer or Hide, and may wait for an animation. The list of made view models shows whether a
 * showing reused a model or needed a new one.
 */
#include "engine/ui/ui_component.h"
#include "support/stage/stage_fixture.h"
#include "test_view_models.h"

namespace Testing {
namespace {

using Engine::Rect;

// Two keys of this type with the same ware count as the same tooltip, even when they are separate
// objects.
struct WareKey : TooltipContext {
    explicit WareKey(std::string ware) : TooltipContext({ware}) {}
};

struct OtherKey : TooltipContext {
    explicit OtherKey(std::string ware) : TooltipContext({ware}) {}
};

class HintViewModel final : public TooltipViewModelBase {};

// Closing passes through a chain of names: the trigger close starts the clip, the clip's end at
// 0.3 s sends gone, and gone lets the tooltip be destroyed. Each name must match on both sides, or
// the closing does not finish.
constexpr auto AnimatedHint = R"(
rect: 300 200
TooltipView: {}
Animator: {controller: {Open: {}, Close: {when: close, clip: {scale: {0: 1, 0.3: 0.9}, events: {end: OnAnimationEvent gone}}}}}
AnimationEventReciever: {}
DestroyTooltipWithAnimator: {beginAnimTrigger: close, endAnimEvent: gone}
ArrowTooltipLayout: {leftArrow: West, rightArrow: East, topArrow: North, bottomArrow: South, paddingLeft: 60}
/West: {rect: 20 40}
/East: {rect: 20 40}
/North: {rect: 40 20}
/South: {rect: 40 20}
)";

class Tooltips : public StallTest {
protected:
    Tooltips() {
        factory->Register<WareKey>(
            [this](const WareKey&) { return made.emplace_back(std::make_shared<HintViewModel>()); });
        // Has to be set before ShowShelf, because the view binds to the stream that it finds
        // there.
        stall->tooltip = manager.Observe(bread);
    }

    std::shared_ptr<ISceneObjectView> ShowShelf(const std::string& hint,
                                                const std::string& bind = "propertyName: tooltip") {
        assets.Write("templates/TestHint.yaml", hint);
        return Show(stall,
                    "{ReflectiveView: {}, /Loaf: {rect: 100 100, TooltipBind: {prototype: $TestHint, " + bind + "}}}");
    }

    /// In canvas units from the middle of the screen.
    Rect RectOf(std::string_view name) { return Engine::RectUtility::RelativeRect(app.Find(name).transform(), *layer); }

    void MoveLoaf(Engine::Vector2 position) {
        app.Find("Loaf").transform().SetAnchoredPosition(position);
        app.Frames();
    }

    TemporaryAssets assets;
    const WareKey bread{"bread"};
    // Keeps the models alive after their tooltips have closed, so that tests can still ask whether
    // they were disposed.
    std::vector<std::shared_ptr<HintViewModel>> made;
    std::shared_ptr<TooltipFactory> factory = std::make_shared<TooltipFactory>();
    // Built from the factory and therefore declared after it.
    TooltipManager manager{factory};
};

TEST_F(Tooltips, TakeTheFirstSideThatFitsAndFollowTheirOrigin) {
    ShowShelf(AnimatedHint);
    manager.Show(bread);
    // The loaf spans -50 to 50. To its left come the arrow, 20 wide from -70, and then the tip,
    // 300 wide from -370; both are centred on the loaf's height.
    EXPECT_EQ(RectOf("TestHint"), (Rect{-370, -100, 300, 200}));
    EXPECT_EQ(RectOf("East"), (Rect{-70, -20, 20, 40}));
    EXPECT_FALSE(app.IsShown("West"));

    MoveLoaf({-400, 900});
    // The left would need x = -770, beyond the screen's edge at -540, so the right side is taken.
    // Centred on 900 the tip would reach up to 1000, so it is pushed down to end at 960, while the
    // arrow stays centred on the loaf.
    EXPECT_EQ(RectOf("TestHint"), (Rect{-330, 760, 300, 200}));
    EXPECT_EQ(RectOf("West"), (Rect{-350, 880, 20, 40}));
    EXPECT_FALSE(app.IsShown("East"));
}

TEST_F(Tooltips, StayOnScreenWithTheArrowClearOfTheCorner) {
    ShowShelf(AnimatedHint, "propertyName: tooltip, supportedDirections: [Top, Bottom]");
    MoveLoaf({-520, 900});
    manager.Show(bread);
    // Above the loaf there is no room, so the tip hangs below it. Centred on -520 it would start
    // at -670 and is moved to the screen's edge at -540. The padding of 60 then holds the arrow's
    // middle at -480, which puts its left side at -500.
    EXPECT_EQ(RectOf("TestHint"), (Rect{-540, 630, 300, 200}));
    EXPECT_EQ(RectOf("North"), (Rect{-500, 830, 40, 20}));
}

TEST_F(Tooltips, CloseOnATapThroughTheirAnimationAndShowAgain) {
    ShowShelf(AnimatedHint);
    manager.Show(bread);
    app.Tap({500, 50});
    // Showing the key during its closing neither stops the animation nor makes a second model, as
    // the checks below confirm.
    manager.Show(bread);
    app.Advance(200ms);
    EXPECT_TRUE(app.IsShown("TestHint"));
    app.Advance(200ms);
    EXPECT_FALSE(app.IsShown("TestHint"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->IsDisposed());

    manager.Show(bread);
    EXPECT_TRUE(app.IsShown("TestHint"));
}

TEST_F(Tooltips, CountTheirShowingsAndMayIgnorePressesInside) {
    ShowShelf("{rect: 300 200, TooltipView: {hideMode: OnButtonDown, hideIfClickedOutsideOnly: true}}");
    manager.Show(bread);
    const SignalCount reopened(made[0]->onReopen());
    // A new but equal key reaches the tooltip that is already up, which announces a reopening.
    manager.Show(WareKey("bread"));
    EXPECT_EQ(reopened(), 1);
    app.Tap("TestHint");
    // In this mode a full tap outside leaves the tip up, while Press at the same point closes it.
    app.Tap({500, 50});
    EXPECT_TRUE(app.IsShown("TestHint"));
    app.Press({500, 50});
    EXPECT_FALSE(app.IsShown("TestHint"));
}

TEST_F(Tooltips, OneWithATimeClosesThatLongAfterItsLastShowingHoweverOftenItWasShown) {
    ShowShelf("{rect: 300 200, TooltipView: {hideAfterSeconds: 2}}");
    manager.Show(bread);
    app.Advance(1500ms);
    manager.Show(bread);
    // By now 3 s have passed since the first showing but only 1.5 s since the second. The tip is
    // due at 3.5 s, so it is gone at 3.6 s.
    app.Advance(1500ms);
    EXPECT_TRUE(app.IsShown("TestHint")) << "showing it again starts its time afresh";
    app.Advance(600ms);
    EXPECT_FALSE(app.IsShown("TestHint"));
}

TEST_F(Tooltips, OneThatFitsNowhereClosesAtOnce) {
    ShowShelf("{rect: 1080 200, TooltipView: {hideIfLayoutFailed: true}}");
    manager.Show(bread);
    app.Frames();
    EXPECT_FALSE(app.IsShown("TestHint"));
    manager.Show(bread);
    // A second model proves that the failed tooltip was really given up and its key freed.
    EXPECT_EQ(made.size(), 2u);
}

TEST_F(Tooltips, AKeyShowsAgainWhenItsViewWentBeforeOrDuringTheClosing) {
    // Four showings need four models: one with no view to show it, one whose clone is destroyed
    // while closing, one whose whole shelf is disposed while closing, and one after that. A key
    // left in a half-closed state would make the count fall short.
    manager.Show(bread);
    manager.Hide(bread);

    const auto shelf = ShowShelf(AnimatedHint);
    manager.Show(bread);
    manager.Hide(bread);
    Engine::DestroyImmediate(&app.Find("TestHint"));

    manager.Show(bread);
    manager.Hide(bread);
    shelf->Dispose();

    manager.Show(bread);
    EXPECT_EQ(made.size(), 4u);
    manager.Dispose();
    EXPECT_TRUE(made.back()->IsDisposed());
}

TEST_F(Tooltips, AClosingCutShortSaysNothing) {
    const auto shelf = ShowShelf(AnimatedHint);
    manager.Show(bread);
    const SignalCount destroyed(made[0]->onDestroyed());
    manager.Hide(bread);
    // Comes while the 0.3 s closing is still running, so the animation's end is never reached.
    shelf->Dispose();
    EXPECT_EQ(destroyed(), 0) << "the clone went before its closing had ended";
    EXPECT_THAT(app.TakeErrors(), testing::IsEmpty());
}

TEST_F(Tooltips, AClosingThatFailsIsRaisedAndLeavesItUp) {
    ShowShelf(
        "{rect: 300 200, TooltipView: {}, DestroyTooltipWithAnimator: {beginAnimTrigger: close, endAnimEvent: gone}}");
    manager.Show(bread);
    const SignalCount failed(made[0]->onDestroyed());
    manager.Hide(bread);
    EXPECT_THAT(app.TakeErrors(), testing::SizeIs(1)) << "the closing has no animator to play it";
    EXPECT_EQ(failed(), 0);
    EXPECT_TRUE(app.IsShown("TestHint"));
}

TEST_F(Tooltips, AFlagShowsOneThatNoTapCloses) {
    // The flag is true from the start, so the tip appears without the manager. Its template has no
    // TooltipView to react to taps, and only the flag takes it down.
    ShowShelf("{rect: 300 200, ReflectiveView: {}}", "propertyName: isOpen");
    app.Tap({500, 50});
    EXPECT_TRUE(app.IsShown("TestHint"));
    stall->isOpen.Set(false);
    app.Frames();
    EXPECT_FALSE(app.IsShown("TestHint"));
}

TEST_F(Tooltips, AFactoryForOneKeyComesBeforeThatOfItsClass) {
    const auto special = std::make_shared<HintViewModel>();
    factory->Register(WareKey("cake"), [special](const WareKey&) { return special; });
    EXPECT_EQ(factory->Create(WareKey("cake")), special);
    EXPECT_NE(factory->Create(bread), special);
    // The ware is the same as that of the registered key, but the type differs, so neither
    // registration applies.
    EXPECT_THROW(factory->Create(OtherKey("cake")), Base::ArgumentException);
}

}  // namespace
}  // namespace Testing
