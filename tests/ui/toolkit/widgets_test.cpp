/*
 * Builds small scenes from YAML text, drives them with taps, typing and passing time, and checks
 * what the toolkit's components make of them. In the scene text a key with a leading slash is a
 * child object, a dot is the object itself, and the other keys are mostly components with their
 * fields. Both suites are aliases of one fixture, which GoogleTest constructs anew for each test,
 * so a test starts by building its own scene. Time moves by app.Frames and app.Advance, and many
 * checks sit just before or just after a moment worked out from the scene's durations, so changing
 * one number means summing the others again.
 */
#include <gmock/gmock.h>

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_components.h"
#include "engine/ui/slider.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/timer_utility.h"

namespace {

using namespace std::chrono_literals;
using namespace Engine;
using Qev::Qaz::UI::Meta::TimerUtility;
using testing::ElementsAre;

using Widgets = ToolkitTest;

TEST_F(Widgets, AButtonTogglesACheckBoxAndItsOtherTargets) {
    app.Build(R"(
        Canvas: {}
        /Box:
          NullGraphic: {}
          Button: {onClick: [Toggle]}
          CheckBox: {checkedContent: Tick, uncheckedContent: Cross}
          ToggleActivityButton: {targets: [Day, Night]}
          /Tick: {}
          /Cross: {}
        /Day: {}
        /Night: {active: false}
    )");
    auto& box = app.Find<Vyx::RxMvvm::CheckBox>("Box");
    std::vector<bool> toggles;
    box.toggled().Subscribe([&](bool isChecked) { toggles.push_back(isChecked); });
    app.Tap("Box");
    EXPECT_TRUE(app.IsShown("Tick") && !app.IsShown("Cross"));
    EXPECT_TRUE(app.IsShown("Night") && !app.IsShown("Day"));
    // A state set from code swaps the two contents but is not reported by toggled(), so the list
    // below holds the tap alone.
    box.SetChecked(false);
    EXPECT_TRUE(app.IsShown("Cross"));
    EXPECT_THAT(toggles, ElementsAre(true));
    // The box took the tap above although its graphic has no vertices and so draws nothing.
    EXPECT_THAT(app.Find<Graphic>("Box").mesh().vertices, testing::IsEmpty());
}

TEST_F(Widgets, AButtonsTintReachesAllOfItsGraphicsAndCanBeRestored) {
    // The first entry of images is null, and the tint must still reach the icon after it.
    const SceneObject& object =
        app.Build("{ButtonGraphicsCombine: {images: [~, Icon]}, Button: {interactable: false}, /Icon: {Image: {}}}");
    Graphic& icon = app.Find<Graphic>("Icon");
    EXPECT_EQ(icon.tint(), object.GetComponent<Button>()->disabledColor);
    // With a duration of 0 the red replaces the tint at once, which gives the restoring call
    // something to undo.
    icon.CrossFadeColor(Color::red, 0, true, true);
    object.GetComponent<Qev::PackagesEx::UIControls::ButtonGraphicsCombine>()->TryRestoreCrossFadeColor();
    EXPECT_EQ(icon.tint(), object.GetComponent<Button>()->disabledColor);
}

TEST_F(Widgets, AFollowingSliderStartsSlowlyEachTime) {
    app.Build(R"(
        SliderFollow: {observable: Leader, observer: Follower, speed: 10}
        /Leader: {Slider: {maxValue: 200, value: 100}}
        /Follower: {Slider: {}}
    )");
    app.Frames();
    // Both targets lie 100 from where the follower stands: 100 to 200, then 200 back to 100.
    // Having 90 left after app.Frames() means it has gone only 10 each time; a follower that kept
    // its pace from the first run would be further along in the second.
    for (const float target : {200.f, 100.f}) {
        app.Find<Slider>("Leader").SetValue(target);
        app.Frames();
        EXPECT_NEAR(std::abs(app.Find<Slider>("Follower").value() - target), 90, .01f);
        app.Advance(200ms);
        EXPECT_EQ(app.Find<Slider>("Follower").value(), target);
    }
}

TEST_F(Widgets, TweenersRunOnceAndEndExactlyOnTheirTargets) {
    const SceneObject& object = app.Build(R"(
        Image: {}
        ImageColorTweener: {from: "#000000", to: "#ffffff", delay: 0.1, time: 0.2}
        LayoutElement: {}
        PreferredHeightTweener: {from: 100, to: 20, time: 0.4}
        /Instant: {LayoutElement: {}, PreferredHeightTweener: {from: 0, to: 50}}
    )");
    Image& image = *object.GetComponent<Image>();
    const LayoutElement& element = *object.GetComponent<LayoutElement>();
    // The colour has waited 0.1 s and run 0.1 of its 0.2 s, so it is half way, at 0.5. The height
    // has run 0.2 of its 0.4 s: 100 - 80 / 2 = 60. The tweener without a time is already at its
    // end.
    app.Advance(200ms);
    EXPECT_NEAR(image.color().r, .5f, .01f);
    EXPECT_NEAR(element.preferredHeight(), 60, .01f);
    EXPECT_EQ(app.Find<LayoutElement>("Instant").preferredHeight(), 50);
    // At 0.5 s both are past their ends, 0.3 s and 0.4 s, and must have landed on the targets
    // exactly, without rounding left over.
    app.Advance(300ms);
    EXPECT_EQ(image.color(), Color::white);
    EXPECT_EQ(element.preferredHeight(), 20);
    // A finished tweener that still wrote its last value would turn this red back to white.
    image.SetColor(Color::red);
    app.Frames();
    EXPECT_EQ(image.color(), Color::red);
}

TEST_F(Widgets, EmojiStayOutOfAFilteredField) {
    InputField& field = *app.Build("{InputField: {}, InputFieldEmojiFilter: {}}").GetComponent<InputField>();
    field.Select();
    app.Type("Zoë😀€");
    // Only the emoji is dropped; being outside ASCII is no reason to lose a letter or a currency
    // sign.
    EXPECT_EQ(field.text(), "Zoë€");
    // An emoji put in by code is gone too once the next character has been typed.
    field.SetText("a😀b");
    app.Type("c");
    EXPECT_EQ(field.text(), "abc");
}

TEST_F(Widgets, EveryoneSharesOneSecondTickWhichStartsOverWhenNobodyListens) {
    std::vector<int64_t> ticks;
    const auto listen = [&] { return TimerUtility::EverySecond().Subscribe([&](int64_t n) { ticks.push_back(n); }); };
    // A new listener hears -1 at once. This one then hears 0 at 1 s, before the late one joins at
    // 1.5 s with a -1 of its own. At 2 s both hear 1, where a timer of its own would have given
    // the late one 0 at 2.5 s.
    const Base::Disposable early = listen();
    app.Advance(1500ms);
    const Base::Disposable late = listen();
    app.Advance(600ms);
    early.Dispose();
    late.Dispose();
    // Both listeners are gone by now, so the count starts over with -1 and 0 instead of going on
    // to 2.
    const Base::Disposable again = listen();
    app.Advance(1100ms);
    again.Dispose();
    EXPECT_THAT(ticks, ElementsAre(-1, 0, -1, 1, 1, -1, 0));
}

TEST_F(Widgets, AClockTicksItsAnimatorAndAPumpPosesItAtOnce) {
    SceneObject& clock = app.Build(R"(
        Animator: {controller: {Idle: {clip: {scale: 2}}, Tick: {when: onTick, clip: {length: 0.2}, next: Idle}}}
        ClockTimerAnimation: {timerAnimator: .}
        AnimatorPump: {animator: .}
    )");
    const Animator& animator = *clock.GetComponent<Animator>();
    // The second falls between the two checks, at 0.9 s and 1.1 s. The Tick clip lasts 0.2 s, so a
    // second check later than 1.2 s would find Idle again.
    app.Advance(900ms);
    EXPECT_EQ(animator.currentState().name, "Idle");
    app.Advance(200ms);
    EXPECT_EQ(animator.currentState().name, "Tick");
    clock.SetActive(false);
    // Without this the 2 left over from before would satisfy the check. No frame runs after the
    // object is activated again, so the pose has to be applied during the activation itself.
    clock.transform().SetLocalScale(Vector3::one);
    clock.SetActive(true);
    EXPECT_EQ(clock.transform().localScale().x, 2);
}

TEST_F(Widgets, APauseMenuMufflesTheSoundWhileItExists) {
    assets.Write("Desk.yaml", "{groups: {Master: {}}, snapshots: {Normal: {}, Paused: {Master: {volume: -20}}}}");
    SceneObject& menu = app.Build(
        "PauseMenuAudioeffectController: {snapshotPauseMenuActive: Desk#Paused, snapshotPauseMenuInactive: "
        "Desk#Normal}");
    const auto mixer = Resources::Require<AudioMixer>("Desk");
    app.Advance(250ms);
    // A volume of -20 dB is a gain of 10^(-20/20) = 0.1, and the 0 dB of the normal snapshot is 1.
    // Any fade must be over within the 250 ms.
    EXPECT_NEAR(mixer->OutputOf("Master").gain, .1f, .001f);
    Destroy(&menu);
    app.Advance(250ms);
    EXPECT_NEAR(mixer->OutputOf("Master").gain, 1, .001f);
}

TEST_F(Widgets, AMaskedButtonTakesTapsOnlyWhereItsPictureIsOpaque) {
    app.Build(R"(
        Canvas: {}
        /Half: {rect: 400 200, Image: {}, Button: {}, ButtonClickMask: {alphaThreshold: 0.5}}
    )");
    // One clear and one white pixel are stretched over 400 units, 200 each, so the taps 100 to
    // either side of the middle land in the centre of a pixel.
    const auto picture = std::make_shared<Texture2D>(2, 1);
    picture->SetPixel(1, 0, Color::white);
    app.Find<Image>("Half").SetSprite(std::make_shared<Sprite>(picture, Rect{0, 0, 2, 1}));
    int clicks = 0;
    app.Find<Button>("Half").onClick().Subscribe([&] { ++clicks; });
    app.Frames();
    const Vector2 middle = Testing::Spot("Half").point();
    app.Tap(middle - Vector2{100, 0});
    EXPECT_EQ(clicks, 0) << "through the clear half";
    app.Tap(middle + Vector2{100, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, RectanglesFollowOthersAndTheScreen) {
    app.Resize(600, 800);
    app.Build(R"(
        Canvas: {}
        /Wide: {rect: 300 20 at 40 50}
        /Tall: {rect: 10 200, scale: 1.5}
        /Mirror: {rect: 5 5, UISizeRectMirror: {srcSize: Wide, dstSize: ., width: true}}
        /Cover: {rect: 1 1, RectTransform_LerpSizeDelta: {minSize: Wide, maxSize: Tall},
                 RectTransform_FollowPosition: {target: Wide}}
        /Scaled:
          rect: 100 100
          Image: {}
          AspectRatioRectTransformScaler: {minAspectRatio: 0.5, maxAspectRatio: 1, minScale: [1, 1], maxScale: [3, 2]}
    )");
    app.Frames();
    EXPECT_EQ(app.Find("Mirror").transform().sizeDelta(), (Vector2{300, 5}));
    // The centre is Wide's: 300 + 40 and 400 + 50, so the corner is at 190, 300. The width of 300
    // is Wide's and the height is Tall's 200 times its scale of 1.5.
    EXPECT_EQ(RectUtility::ScreenRect(app.Find("Cover").transform(), nullptr), (Rect{190, 300, 300, 300}))
        << "as tall as the scaled one looks";
    // 600 / 800 = 0.75 is half way between the ratios 0.5 and 1, so the scale is half way too: 2
    // and 1.5. The scales in the scene give no depth, hence the 0.
    EXPECT_EQ(app.Find("Scaled").transform().localScale(), Vector3(2, 1.5f, 0));
    // Scaled to twice its width, the object spans 200 to 400; unscaled it would end at 350 and the
    // ray would miss.
    EXPECT_EQ(EventSystem::Raycast({395, 400}).object, &app.Find("Scaled")) << "being flat, it can still be hit";
}

using AnimationVariety = ToolkitTest;

TEST_F(AnimationVariety, ALoopRollsOnceForEachRoundAndTheFirstWinnerTakesIt) {
    // Chances of 0 and 100 make the rolls certain. Wrong comes before Blink and would be entered
    // if the state that cannot win, or the second winner, were ever set.
    const Animator& animator = *app.Build(R"(
        Animator:
          controller:
            Idle:
              clip: {length: 0.5, loop: true}
              behaviours:
                - !AnimationStateRandomize {states: [[never, 0], [blink, 100], [yawn, 100]]}
                - !SmbValueSetterRandomizer {valueId: left, value: 7, whenToApply: onStateExit}
            Wrong: {when: never or yawn}
            Blink: {when: blink, clip: {length: 0.2}, next: Idle, behaviours: [!SmbRandomizer {}]}
    )")
                                    .GetComponent<Animator>();
    app.Advance(450ms);
    EXPECT_EQ(animator.GetInteger("left"), 0);
    app.Advance(150ms);
    EXPECT_EQ(animator.currentState().name, "Blink");
    EXPECT_EQ(animator.GetInteger("left"), 7);
    EXPECT_GT(animator.GetFloat("Random"), 0);
    // Blink began at 0.5 s and ended at 0.7 s, so at 1.1 s Idle is 0.4 s into its round. That
    // round ends at 1.2 s, and the check at 1.35 s falls within the Blink that follows.
    app.Advance(500ms);
    EXPECT_EQ(animator.currentState().name, "Idle");
    app.Advance(250ms);
    EXPECT_EQ(animator.currentState().name, "Blink") << "the second visit takes no longer than the first";
}

TEST_F(AnimationVariety, CopiesStartAtDifferentTimes) {
    constexpr auto yaml = R"(
        Animator: {controller: {Idle: {clip: {length: 1, loop: true}, behaviours: [!AnimationStateTimeRandomize {}]}}}
        ClipPlayer: {clip: {scale: {0: 0, 1: 100}}}
        AnimationRandomeFrame: {startTime: 0.5}
    )";
    const SceneObject& first = app.Build(yaml);
    const SceneObject& second = app.Build(yaml);
    app.Frames();
    // Both copies come from the same text and have run for the same frames, so only the random
    // start can set them apart.
    EXPECT_NE(first.GetComponent<Animator>()->currentState().normalizedTime,
              second.GetComponent<Animator>()->currentState().normalizedTime);
    // Half way along a scale from 0 to 100 is 50; the slack covers what plays during app.Frames().
    EXPECT_NEAR(first.transform().localScale().x, 50, 1.5f);
}

TEST_F(AnimationVariety, AWaveReachesEachPlaceAtItsTimeWheneverItsElementAppeared) {
    Transform& canvas = app.Build("Canvas: {}").transform();
    const auto appear = [&](float x, float length) -> ClipPlayer& {
        // Doubled braces come out of the formatting as single ones; only {0} and {1} are filled
        // in.
        SceneObject& element = app.Build(Base::Format(R"(
            rect: 10 10 at {0} 0
            ClipPlayer: {{clip: {{length: {1}, loop: true}}}}
            AnimationDelayedStartDependsOnPosition: {{conf: {{screenDelayVector: [1, 0]}}}}
        )",
                                                      x, length),
                                         &canvas);
        return *element.GetComponent<ClipPlayer>();
    };
    const ClipPlayer& middle = appear(0, 1);
    const ClipPlayer& empty = appear(0, 0);
    app.Advance(300ms);
    // A clip without length has no round to wait for and plays without delay.
    EXPECT_TRUE(empty.isPlaying());
    // This one appears 300 ms after the first but must start with it, between 450 and 550 ms, so
    // the wait is counted on a shared clock and not from the element's own appearance.
    const ClipPlayer& lateMiddle = appear(0, 1);
    // On a canvas 540 wide this place is 0.1 of the way across, so its turn at 0.1 s had passed
    // when it appeared. It waits for the next one, a clip's length later at 1.1 s, between the
    // checks at 1.05 s and 1.15 s.
    const ClipPlayer& missed = appear(-216, 1);
    app.Advance(150ms);
    EXPECT_FALSE(middle.isPlaying() || lateMiddle.isPlaying());
    app.Advance(100ms);
    EXPECT_TRUE(middle.isPlaying() && lateMiddle.isPlaying());
    app.Advance(500ms);
    EXPECT_FALSE(missed.isPlaying());
    app.Advance(100ms);
    EXPECT_TRUE(missed.isPlaying());
}

}  // namespace

// Words that must stand clear of a list's items keep clear of every item, not only the first: here the second order
// hangs just below the first, where the words would otherwise come to rest.
TEST_F(Widgets, WordsStandClearOfEveryItemOfAList) {
    app.Resize(800, 800);
    // Measured down from the top edge, the first order takes 20 to 120 and the second 140 to 240.
    // Words moved just clear of the first would take 130 to 230 and cover the second, so they have
    // to go on to 250, where they overlap the hidden order at 260 to 360.
    app.Build(R"(
        Canvas: {}
        /Words: {rect: top 300 100 at 0 -20, StandClear: {clearOf: [Order/Bubble], margin: 10}}
        /Orders:
          rect: fill 0 0
          /Order: {rect: top 100 100 at -100 -20, /Bubble: {rect: fill 0 0}}
          /Second: {rect: top 100 100 at 100 -140, /Order: {rect: fill 0 0, /Bubble: {rect: fill 0 0}}}
          /Hidden: {rect: top 100 100 at 0 -260, active: false, /Order: {rect: fill 0 0, /Bubble: {rect: fill 0 0}}}
    )");
    app.Frames(2);
    const Rect words = Testing::AppDriver::ScreenRectOf(app.Find("Words"));
    for (const char* order : {"Orders/Order/Bubble", "Second/Order/Bubble"}) {
        const Rect common = Rect::Intersection(words, Testing::AppDriver::ScreenRectOf(app.Find(order)));
        // Rectangles that are merely level with each other share a height but no width, so both
        // must be positive to count as covering.
        EXPECT_FALSE(common.width > 0 && common.height > 0) << "the words cover " << order;
    }
    // Nearest to where they hang: below the second order and its margin, over the hidden one.
    const Rect second = Testing::AppDriver::ScreenRectOf(app.Find("Second/Order/Bubble"));
    // Screen heights grow upwards: the second order's lower edge is at 560 and the words' upper
    // edge at 550, which leaves the margin of 10.
    EXPECT_NEAR(std::min(std::abs(words.yMin() - second.yMax()), std::abs(second.yMin() - words.yMax())), 10, .5f);
}

// What stands out of the words' rim, a portrait over their upper edge, keeps clear too: here only the portrait reaches
// the sign above the words where they hang.
TEST_F(Widgets, WordsStandClearWithWhatStandsOutOfTheirRim) {
    app.Resize(800, 800);
    // The words reach up to 450 and the sign starts at 460, so the words alone already keep their
    // margin. The portrait reaches from 410 to 490 and crosses the sign, so it alone makes the
    // words move.
    app.Build(R"(
        Canvas: {}
        /Words: {rect: 300 100, StandClear: {clearOf: [Sign], margin: 10}, /Portrait: {rect: top-left 80 80 at 0 40}}
        /Sign: {rect: 300 30 at 0 75}
    )");
    app.Frames(2);
    const Rect sign = Testing::AppDriver::ScreenRectOf(app.Find("Sign"));
    for (const char* part : {"Words", "Words/Portrait"}) {
        const Rect common = Rect::Intersection(sign, Testing::AppDriver::ScreenRectOf(app.Find(part)));
        EXPECT_FALSE(common.width > 0 && common.height > 0) << part << " covers the sign";
    }
}
