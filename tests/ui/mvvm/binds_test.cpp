/*
 * Builds small views from template texts, binds them to a stall view model and checks what passes
 * between the two. A typical test calls Show, then sets values on the stall or plays the user's
 * part through app, and reads the result from scene components, the view model, the recorded
 * sounds or the reported errors. Templates refer to view model members by name, so a renamed
 * member shows up as a bind error at run time and not when compiling. Plain values reach the
 * components at once, while fades, clips and animator states need Frames or Advance before they
 * can be checked.
 */
#include "engine/animation/animator.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "test_view_models.h"
#include "ui/mvvm/animation_events.h"
#include "ui/mvvm/binding_errors.h"
#include "ui/mvvm/secret_taps.h"

namespace Testing {
namespace {

using Binds = StallTest;

// Copies the option texts in list order, so one comparison covers the wording, the order and the
// number of entries.
std::vector<std::string> OptionsOf(const Engine::Dropdown& dropdown) {
    std::vector<std::string> texts;
    for (const Engine::DropdownOption& option : dropdown.options) texts.push_back(option.text);
    return texts;
}

// The view model is handed over as its interface, and the template still finds its members by
// name. Bar takes its fill from coins out of goal and its colour from motto.
TEST_F(Binds, ATemplateAloneShowsAViewModelAndRunsItsCommand) {
    const SignalCount bought(stall->buy);
    Show(std::shared_ptr<IStall>(stall), R"(
ReflectiveView: {}
/Coins: {rect: top 600 200, Label: {fontSize: 120}, TextBind: {formatString: "{name}: {coins:N0}"}}
/Bonus: {rect: bottom 400 100, RichLabel: {}, RichTextBind: bonus}
/Icon: {rect: left 200 200, Image: {}, ImageBind: icon}
/Bar:
  rect: 800 100 at 0 400
  Slider: {fill: Fill}
  SliderBind: {valuePropertyName: coins, maxValuePropertyName: goal}
  /Fill: {Image: {}, ImageBind: {memberColorName: motto}}
/Buy: {rect: 300 120, Button: {}, ButtonBind: {memberName: buy, pressSoundId: pick, releaseSoundId: tap}}
)");
    // A bonus without a value is written out as the text "<null>", not as an empty label.
    EXPECT_EQ(app.TextOf("Bonus"), "<null>");
    stall->motto.Set("#ff0000");
    // The motto has already made the fill red, but 50 coins do not stretch it as far as the
    // sampled point. With 1500 coins the same point turns red, so the pair of checks tests the
    // length of the fill and not just its colour.
    EXPECT_FALSE(ColorsMatch(app.Screenshot().At(270, 680), Engine::Color::red));

    stall->purse.Set(1500);
    stall->icon.Set("fx/glow");
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(270, 680), Engine::Color::red));
    EXPECT_EQ(app.TextOf("Coins"), "Bakery: 1,500");
    EXPECT_TRUE(app.Find<Engine::Image>("Icon").sprite());

    // The first tap plays both sounds and runs buy. Once canBuy is false the press still plays
    // "pick", but the release plays nothing and the command does not run, which leaves three
    // sounds and one purchase.
    app.Tap("Buy");
    stall->canBuy.Set(false);
    app.Tap("Buy");
    EXPECT_EQ(bought(), 1);
    EXPECT_FALSE(app.Find<Engine::Button>("Buy").interactable());
    EXPECT_THAT(sounds(), ElementsAre("play pick", "play tap", "play pick"));
}

/// Writes down what the views tell the crash reporter's log.
class Breadcrumbs final : public IMvvmLogger {
public:
    void Info(const std::string& message) override { lines.push_back(message); }
    // The space is put in here, so the prefix "Button click:" and a method Ring give the line
    // "Button click: Ring".
    void Info(const std::string& prefix, const Base::Member& method) override {
        lines.push_back(prefix + " " + method.name());
    }
    // Keeps the number of failures and drops the exceptions themselves, since their texts are
    // checked through TakeErrors elsewhere.
    void Info(const std::string& prefix, const std::vector<std::exception_ptr>& exceptions) override {
        lines.push_back(prefix + " " + std::to_string(exceptions.size()));
    }

    std::vector<std::string> lines;
};

// The logger has to be in the settings before the first Show, or the line about binding Shop would
// be missed.
TEST_F(Binds, TheLogHearsOfEachBindEachFailureAndEachClick) {
    const auto log = std::make_shared<Breadcrumbs>();
    binder->settings().logger = log;
    Show(stall, R"(
name: Shop
ReflectiveView: {}
/Buy: {rect: 300 120, Button: {}, ButtonBind: buy}
/Ring: {rect: 300 120 at 0 300, Button: {}, ButtonBind: Ring}
)");
    app.Tap("Buy");
    app.Tap("Ring");
    // Two of the three names do not exist. Both failures are gathered into one reported error, and
    // the log gets the count 2. A view that fails this way leaves no "RVB" line, which the exact
    // list below would reveal.
    Show(stall, "{name: Typo, ReflectiveView: {}, Label: {}, TextBind: [coinz, name, goalz]}");
    EXPECT_EQ(app.TakeErrors().size(), 1u);
    EXPECT_THAT(log->lines, ElementsAre("RVB t:StallViewModel o:Shop", "Button click: buy", "Button click: Ring",
                                        "ReflectiveView.Bind exception: 2"));
}

// The command's handler disposes the view while the click is still being handled. The click must
// therefore not touch the view, its binds or the view model after the handler returns unless it
// holds them itself.
TEST_F(Binds, AClickMayCloseAndFreeItsOwnView) {
    auto view = binder->CreateFromExisting(
        stall, &app.Build("{name: Buy, ReflectiveView: {}, Button: {}, ButtonBind: buy}", layer));
    // The exchange empties the outer variable before Dispose runs, so the view is released as soon
    // as that statement ends, still inside the click.
    stall->buy.Subscribe([&view] { std::exchange(view, nullptr)->Dispose(); }).AddTo(*stall);
    // Takes the fixture's own reference away; the temporary it returns dies with this statement.
    // From here on the view keeps the stall alive, and stall is null for the rest of the test.
    const std::weak_ptr<StallViewModel> weak = std::exchange(stall, nullptr);
    app.Frames();
    app.Tap("Buy");
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(app.IsShown("Buy"));
}

// DelayedDestruction leaves the scene objects in place after Dispose. The last checks depend on
// that, because they still read Offer and use the reference fixed.
TEST_F(Binds, TextsFollowTheLanguageUntilTheViewIsDisposed) {
    stall->wares->Add("CAKE");
    const auto view = Show(stall, R"(
ReflectiveView: {}
DelayedDestruction: 5
/Ware: {Label: {}, LocalizedTextBind: ware}
/Offer: {RichLabel: {}, LocalizedRichTextBind: {id: OFFER, argsPropertyNames: [ware, coins]}}
/Unknown: {Label: {}, LocalizedTextBind: {id: NONE, context: menu}}
/Fixed: {Dropdown: {}, RichTextDropdownBind: {memberName: choice, entries: [[BREAD], [CAKE]]}}
/Listed: {Dropdown: {}, RichTextDropdownBind: wares}
)");
    auto& fixed = app.Find<Engine::Dropdown>("Fixed");
    EXPECT_EQ(app.TextOf("Offer"), "bread for 50");
    // An id without a translation is shown as the id followed by its context.
    EXPECT_EQ(app.TextOf("Unknown"), "NONE menu");
    EXPECT_EQ(fixed.value(), 1);
    // The choice is bound both ways: the dropdown opens on index 1 from the view model, and
    // picking index 0 writes 0 back.
    fixed.SetValue(0);
    EXPECT_EQ(stall->choice.value(), 0);

    stall->wares->Insert(0, "BREAD");
    stall->ware.Set("CAKE");
    // Switching the language rewrites the texts and also the dropdown entries. The arguments stay
    // [ware, coins], but the German sentence places them the other way round, and the ware inside
    // it is translated too: "bread for 50" becomes "50 Taler je Kuchen".
    Speak("de");
    EXPECT_EQ(app.TextOf("Ware"), "Kuchen");
    EXPECT_EQ(app.TextOf("Offer"), "50 Taler je Kuchen");
    EXPECT_THAT(OptionsOf(fixed), ElementsAre("Brot", "Kuchen"));
    EXPECT_THAT(OptionsOf(app.Find<Engine::Dropdown>("Listed")), ElementsAre("Brot", "Kuchen"));

    view->Dispose();
    // After Dispose neither a new value nor a new language may reach the old texts, so the German
    // wording with 50 stays.
    stall->purse.Set(1);
    Speak("en");
    EXPECT_EQ(app.TextOf("Offer"), "50 Taler je Kuchen");
    EXPECT_THAT(OptionsOf(fixed), ElementsAre("Brot", "Kuchen"));
    // The view handle is still in scope here, so an expired pointer shows that a disposed view
    // gives up its view model at once and does not wait for its own destruction.
    const std::weak_ptr<StallViewModel> weak = std::exchange(stall, nullptr);
    EXPECT_TRUE(weak.expired());
}

// Covers flags, inverted flags and lists of accepted values. Values are compared by their text: an
// enum by its name, a missing bonus as "<null>". The plain member name works as well as an
// observable one.
TEST_F(Binds, PartsFollowFlagsAndValues) {
    Show(stall, R"(
ReflectiveView: {}
/Closed: {ActivityBind: {propertyName: isOpen, invert: true}, TransformSiblingBind: {propertyName: isOpen, invert: true}}
/Smoke: {ActivityBind: {propertyName: oven, values: [Warm, Hot]}}
/Named: {ActivityBind: {propertyName: name, values: [Bakery]}}
/NoBonus: {ActivityBind: {propertyName: bonus, values: ["<null>"]}}
/Group: {CanvasGroup: {}, ActivityBind: {propertyName: isOpen, activityKind: CanvasGroupAlpha}}
)");
    const auto shown = [] {
        return std::vector{AppDriver::IsShown("Closed"), AppDriver::IsShown("Smoke"), AppDriver::IsShown("Named"),
                           AppDriver::IsShown("NoBonus")};
    };
    EXPECT_THAT(shown(), ElementsAre(false, false, true, true));
    stall->isOpen.Set(false);
    stall->oven.Set(Oven::Hot);
    stall->bonus.Set(3);
    EXPECT_THAT(shown(), ElementsAre(true, true, true, false));
    // Closed is written first among five siblings. With the inverted flag now true it has moved
    // from index 0 to the last place, 4.
    EXPECT_EQ(app.Find("Closed").transform().siblingIndex(), 4);
    const auto& group = app.Find<Engine::CanvasGroup>("Group");
    // This activity kind hides the group by alpha and lets hits pass through, but leaves
    // interactable as it was.
    EXPECT_EQ(std::tuple(group.alpha(), group.blocksRaycasts(), group.interactable()), std::tuple(0.f, false, true));
}

TEST_F(Binds, PicturesFollowTexturesAndPathsAndANullTextureChangesNothing) {
    Show(stall, R"(
ReflectiveView: {}
/Photo: {RawImage: {}, ImageRawBind: photo}
/Poster: {RawImage: {}, ImageRawBind: icon}
/Icon: {Image: {}, ImageBind: {memberName: picture, memberFillName: share}}
)");
    EXPECT_THAT(app.TakeErrors(), ElementsAre(HasSubstr("Argument"))) << "an empty path is reported";
    auto& photo = app.Find<Engine::RawImage>("Photo");
    auto& poster = app.Find<Engine::RawImage>("Poster");
    const auto& icon = app.Find<Engine::Image>("Icon");
    const auto texture = std::make_shared<Engine::Texture2D>(8, 4);

    // A cut-out is set by hand first so that the reset can be seen: a new texture brings back the
    // full area 0, 0, 1, 1. A null texture changes neither the picture nor the cut-out.
    photo.SetUvRect({.5f, .5f, .5f, .5f});
    stall->photo.Set(texture);
    EXPECT_EQ(photo.texture(), texture);
    EXPECT_EQ(photo.uvRect(), (Engine::Rect{0, 0, 1, 1}));
    photo.SetUvRect({.5f, .5f, .5f, .5f});
    stall->photo.Set(nullptr);
    EXPECT_EQ(photo.texture(), texture);
    EXPECT_EQ(photo.uvRect(), (Engine::Rect{.5f, .5f, .5f, .5f}));

    stall->icon.Set("fx/glow");
    const auto glow = poster.texture();
    EXPECT_TRUE(glow);
    // An empty path and a path with nothing behind it differ. The empty one reports an error and
    // keeps the old picture; the other clears the texture.
    stall->icon.Set("");
    EXPECT_THAT(app.TakeErrors(), testing::SizeIs(1));
    EXPECT_EQ(poster.texture(), glow);
    stall->icon.Set("fx/nothing");
    EXPECT_FALSE(poster.texture());

    EXPECT_FALSE(icon.sprite());
    // A texture bound to an Image is wrapped in a sprite covering its whole 8 by 4 area. Setting
    // null afterwards keeps that very sprite.
    stall->picture.Set(texture);
    const auto sprite = icon.sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (Engine::Rect{0, 0, 8, 4}));
    stall->picture.Set(nullptr);
    EXPECT_EQ(icon.sprite(), sprite);
    stall->share.Set(.25f);
    EXPECT_EQ(icon.fillAmount(), .25f);
}

// The fade starts 500 ms after the flag falls and lasts 200 ms. At 400 ms alpha is still 1, at 600
// ms it is half way at about 0.5, and at 800 ms it is 0. Hits are refused from the moment of the
// change, so a group about to vanish cannot be clicked during the delay.
TEST_F(Binds, AGroupFadesAfterItsDelayButStopsTakingHitsAtOnce) {
    Show(stall,
         "{name: Group, ReflectiveView: {}, CanvasGroup: {alpha: 0}, ActivityCanvasGroupAnimatedBind: {propertyName: "
         "isOpen, disableDelaySeconds: 0.5}}");
    const auto& group = app.Find<Engine::CanvasGroup>("Group");
    // The template starts the group at alpha 0, so the 1 comes from the bind, which applies the
    // first value without delay or fade.
    EXPECT_EQ(group.alpha(), 1);
    stall->isOpen.Set(false);
    app.Advance(400ms);
    EXPECT_EQ(group.alpha(), 1);
    EXPECT_FALSE(group.blocksRaycasts());
    app.Advance(200ms);
    EXPECT_NEAR(group.alpha(), .5f, .1f);
    app.Advance(200ms);
    EXPECT_EQ(group.alpha(), 0);
}

// Hits are accepted again as soon as the flag is set, before anything is visible. The final check
// is for exactly 1, so the fade has to end on its target and not merely close to it.
TEST_F(Binds, AGroupShownFromHiddenWaitsAFrameThenFadesInAndEndsFullyShown) {
    stall->isOpen.Set(false);
    Show(stall, "{name: Group, ReflectiveView: {}, CanvasGroup: {}, ActivityCanvasGroupAnimatedBind: isOpen}");
    const auto& group = app.Find<Engine::CanvasGroup>("Group");
    EXPECT_EQ(std::pair(group.alpha(), group.blocksRaycasts()), std::pair(0.f, false)) << "shown at once when bound";
    stall->isOpen.Set(true);
    app.Frames(1);
    EXPECT_EQ(group.alpha(), 0) << "even without a delay it waits one frame";
    EXPECT_TRUE(group.blocksRaycasts());
    app.Advance(100ms);
    EXPECT_NEAR(group.alpha(), .5f, .06f) << "a full fade takes 0.2 s";
    app.Advance(200ms);
    EXPECT_EQ(group.alpha(), 1);
}

TEST_F(Binds, AGroupBoundToAPlainValueIsShownOnceAndThenLeftAlone) {
    Show(stall, "{name: Group, ReflectiveView: {}, CanvasGroup: {alpha: 0}, ActivityCanvasGroupAnimatedBind: isFresh}");
    auto& group = app.Find<Engine::CanvasGroup>("Group");
    EXPECT_EQ(group.alpha(), 1);
    group.SetAlpha(.3f);
    // Waits longer than a full fade of 0.2 s, so a fade still running would have moved alpha away
    // from 0.3.
    app.Advance(300ms);
    EXPECT_EQ(group.alpha(), .3f) << "nothing follows a value that cannot change";
}

// Both views claim the marker "purse", and the first claim wins. When a view goes it may remove
// the entry only if the entry is its own, so the second must be disposed while the first is alive
// for this to be tested.
TEST_F(Binds, TheFirstViewWithAMarkerKeepsItUntilItGoes) {
    const auto first = Show(stall, "{ReflectiveView: {}, /A: {rect: 10 10, VfxMarkerBind: purse}}");
    const auto second = Show(stall, "{ReflectiveView: {}, /B: {rect: 10 10, VfxMarkerBind: purse}}");
    const Engine::Transform* a = &app.Find("A").transform();
    EXPECT_EQ(binder->vfxTransforms()->TryGet("purse"), a);
    second->Dispose();
    EXPECT_EQ(binder->vfxTransforms()->TryGet("purse"), a) << "the second never had it, and takes nothing away";
    first->Dispose();
    EXPECT_FALSE(binder->vfxTransforms()->TryGet("purse"));
}

// isOpen stays false throughout and canBuy alone is switched, so one true condition out of the
// list is enough to lift the button. Without the lift the overlay, which comes later in the
// template, covers the bell and takes its taps.
TEST_F(Binds, ASortingCanvasLiftsAButtonAboveAnOverlay) {
    stall->isOpen.Set(false);
    stall->canBuy.Set(false);
    Show(stall, R"(
ReflectiveView: {}
/Bell: {rect: 300 300, Image: {color: "#ff0000"}, Button: {}, ButtonBind: Ring, CanvasBind: {conditionNames: [isOpen, canBuy], order: 5}}
/Overlay: {Image: {color: black}}
)");
    int expectedRings = 0;
    for (const bool isLifted : {false, true, false}) {
        stall->canBuy.Set(isLifted);
        app.Frames(3);
        EXPECT_TRUE(ColorsMatch(app.Screenshot().At(270, 480), isLifted ? Engine::Color::red : Engine::Color::black));
        app.Tap("Bell");
        // Adds one in the lifted round only, so the expected counts are 0, 1 and 1. The macro
        // evaluates its argument once, which makes the assignment inside it sound.
        EXPECT_EQ(stall->rings, expectedRings += isLifted);
    }
    // The last round ends unlifted, and then the bell has no Canvas component left, not just a
    // lower order.
    EXPECT_FALSE(app.Find("Bell").GetComponent<Engine::Canvas>());
}

TEST_F(Binds, ControlsPassOnWhatThePlayerDoes) {
    const SignalCount bought(stall->buy);
    stall->motto.Set("Fresh");
    Show(stall, R"(
ReflectiveView: {}
/Motto: {rect: top 800 120, RichInputField: {}, RichTextInputFieldBind: {memberName: motto, submitMemberName: buy}, /Text: {Label: {}}}
/Volume: {rect: bottom 800 120, Slider: {}, SliderBind: {inputMemberName: Slide}}
/Rope: {rect: 400 400, Button: {}, ButtonActionBind: {mouseDown: Ring, mouseUp: buy, mouseMove: Pull}}
)");
    app.Tap("Motto");
    // Moves the caret behind "Fresh" first, so the typed text is appended. Return then runs the
    // submit command, the first of the two purchases counted here.
    app.PressKey(Engine::Key::End);
    app.Type(" buns");
    app.PressKey(Engine::Key::Return);
    EXPECT_EQ(stall->motto.value(), "Fresh buns");
    EXPECT_EQ(bought(), 1);

    app.Find<Engine::Slider>("Volume").SetValue(.25f);
    EXPECT_EQ(stall->slidTo, .25f);

    // Pressing down rings once and letting go buys once more. The pointer goes from y 480 to 400
    // in four steps, and the value handed to Pull ends near 400 - 480 = -80.
    app.Drag({270, 480}, {270, 400}, 4);
    EXPECT_EQ(stall->rings, 1);
    EXPECT_EQ(bought(), 2);
    EXPECT_NEAR(stall->pulled.y, -80, 1);
}

TEST_F(Binds, AMemberOfTheWrongKindSaysWhatIsNeeded) {
    // Pairs the components of a one-object view with a fragment of the error expected from them. A
    // few cases name the member correctly but leave out the component the bind works on, such as
    // ButtonBind without a Button.
    const std::pair<const char*, const char*> cases[] = {
        {"ActivityBind: coins", "must be of type bool or observable<bool> when binding"},
        {"Button: {}, ButtonBind: Count", "must not have any return value to be used for"},
        {"Button: {}, ButtonBind: absent", "button command must be initialize in Testing.StallViewModel"},
        {"ButtonBind: buy", "button must not be null when binding button"},
        {"Button: {}, ButtonActionBind: {mouseDown: Ring, mouseUp: Ring, mouseMove: Ring}", "must have exactly one"},
        {"Label: {}, LocalizedTextBind: name", "must be of type LocalizedStringId or observable<LocalizedStringId>"},
        {"Label: {}, LocalizedTextBind: {propertyName: ware, formatPropertyName: motto, argsPropertyNames: [name]}",
         "Property motto on view model"},
        {"Image: {}, ImageBind: {memberColorName: goal}", "Unsupported color property type"},
        {"InputField: {}, InputFieldBind: name", "must have a public setter"},
        {"Slider: {}, SliderBind: name", "is not a number"},
        {"Dropdown: {}, RichTextDropdownBind: nothing", "could not find property nothing"},
        {"Animator: {}, AnimatorBind: {animParams: [[Float, coins]]}",
         "StallViewModelmust be of type observable<float>"},
        {"AnimatorCallback: {}, AnimatorCallbackBind: absent", "must not be null"},
        {"AnimatorCallback: {}, AnimatorCallbackBind: {}", "_propertyName must not be empty when binding"},
        {"AnimatorCallbackInt: {}, AnimatorCallbackIntBind: buy", "must be a type of"},
        {"MarkedEventBind: {eventName: x, memberName: absent}", "event command must be initialized in"},
        {"VfxMarkerBind: {markerName: '{0}', formatArgs: [nothing]}", "could not find property nothing"},
        {"TooltipBind: coins", "is not supported"},
        {"SoundOnObjectEnablementBind: {soundId: bell}", "targetObject"},
        {"VfxParticleBind2: {propertyEmitName: burst, propertyBounceName: buy}",
         "propertyBounceName must be observer<unit>"},
        {"VfxParticleBind2: {propertyEmitName: coins}", "not supported"},
    };
    for (const auto& [components, message] : cases) {
        Show(stall, std::string("{ReflectiveView: {}, ") + components + "}");
        // Taking the errors also empties the list, so no case sees those of the one before. The
        // matcher asks for exactly one error: a second one raised by the same mistake fails the
        // case as well.
        EXPECT_THAT(app.TakeErrors(), ElementsAre(HasSubstr(message))) << components;
    }
}

// The kind is looked at before the type of the property: name is not a bool, yet no complaint
// about its type appears.
TEST_F(Binds, AnActivityOfNoKnownKindBindsNothingAndRaisesNothing) {
    Show(stall, "{ReflectiveView: {}, ActivityBind: {propertyName: name, activityKind: 3}}");
    EXPECT_THAT(app.TakeErrors(), IsEmpty());
}

// Near 2^53 neighbouring floats are 2^30 apart, so 2^53 + 2^29 is the half-way point and the extra
// 1 must round up to 2^53 + 2^30. Doubles there are 2 apart: converting to double first drops the
// 1, and the remaining tie then falls to 2^53.
TEST_F(Binds, ASliderTakesALargeIntegerAsTheNearestFloat) {
    // Half way between two floats and one more: by way of a double it would land on the even one below.
    stall->goal = (int64_t{1} << 53) + (int64_t{1} << 29) + 1;
    Show(stall, "{ReflectiveView: {}, Slider: {}, SliderBind: {maxValuePropertyName: goal}}");
    EXPECT_EQ(app.Find<Engine::Slider>("Template").maxValue(), 0x1p53f + 0x1p30f);
}

// The object that carries the animator is switched off by its own ActivityBind. Values that arrive
// meanwhile are remembered, and the latest is applied when it is enabled again; a trigger is a
// moment, not a value, and is not replayed.
TEST_F(Binds, AnimatorValuesSetWhileHiddenApplyOnEnableAndTriggersAreLost) {
    Show(stall, R"(
name: Door
ReflectiveView: {}
ActivityBind: isOpen
Animator: {controller: {Idle: {}, Bumped: {when: bump}}}
AnimatorBind: {animParams: [[Int, coins], [Enum, oven], [Trigger, bump]]}
)");
    const auto& animator = app.Find<Engine::Animator>("Door");
    stall->isOpen.Set(false);
    stall->purse.Set(7);
    stall->oven.Set(Oven::Hot);
    stall->bump.OnNext();
    // While hidden, the animator still has the 50 coins it was bound with.
    EXPECT_EQ(animator.GetInteger("coins"), 50);

    stall->isOpen.Set(true);
    app.Frames(2);
    EXPECT_EQ(animator.GetInteger("coins"), 7);
    EXPECT_TRUE(animator.GetBool("oven=Hot"));
    EXPECT_FALSE(animator.GetBool("oven=Cold"));
    EXPECT_EQ(animator.currentState().name, "Idle");
    // The same trigger works now that the object is enabled, so the Idle seen before was due to
    // the hiding and not to a broken controller.
    stall->bump.OnNext();
    app.Frames(2);
    EXPECT_EQ(animator.currentState().name, "Bumped");
}

// An enum parameter becomes one bool per named value, such as "oven=Warm", and a change must lower
// the old flag as well as raise the new one. The number 7 has no name here, so the old flag falls
// and none takes its place.
TEST_F(Binds, AnEnumValueWithoutANameRaisesNoneOfItsFlags) {
    Show(stall, R"(
name: Door
ReflectiveView: {}
Animator: {controller: {Idle: {}}}
AnimatorBind: {animParams: [[Enum, oven]]}
)");
    const auto& animator = app.Find<Engine::Animator>("Door");
    const auto flags = [&] {
        return std::vector{animator.GetBool("oven=Cold"), animator.GetBool("oven=Warm"), animator.GetBool("oven=Hot")};
    };
    EXPECT_THAT(flags(), ElementsAre(true, false, false));
    stall->oven.Set(Oven::Warm);
    EXPECT_THAT(flags(), ElementsAre(false, true, false));
    stall->oven.Set(static_cast<Oven>(7));
    EXPECT_THAT(flags(), ElementsAre(false, false, false));
}

// The first two events lie 4 ms apart and fall into one frame. The amounts 3, 5, 4 are not in
// ascending order, so delivery sorted by amount instead of by time would be noticed.
TEST_F(Binds, AClipEventReachesACommand) {
    std::vector<int> paid;
    stall->pay.Subscribe([&](int amount) { paid.push_back(amount); }).AddTo(*stall);
    Show(stall, R"(
ReflectiveView: {}
ClipPlayer: {clip: {events: {0.103: CallbackInt 3, 0.107: CallbackInt 5, 0.2: CallbackInt 4}}}
AnimatorCallbackInt: {}
AnimatorCallbackIntBind: pay
)");
    app.Advance(300ms);
    EXPECT_THAT(paid, ElementsAre(3, 5, 4)) << "two events of one frame come in their order";
}

TEST_F(Binds, AnUnboundViewRunsNoMoreCommandsWhileItsCallbackGoesOn) {
    std::vector<int> paid;
    std::vector<int> heard;
    stall->pay.Subscribe([&](int amount) { paid.push_back(amount); }).AddTo(*stall);
    const auto view = Show(stall, R"(
name: Till
ReflectiveView: {}
ClipPlayer: {clip: {events: {0.1: CallbackInt 3, 0.3: CallbackInt 4}}}
AnimatorCallbackInt: {}
AnimatorCallbackIntBind: pay
)");
    // Listens to the component directly, beside the bind, to tell a silent callback from a bind
    // that no longer passes events on.
    const Base::Disposable listening =
        app.Find<AnimatorCallbackInt>("Till").callback().Subscribe([&](int amount) { heard.push_back(amount); });
    app.Advance(200ms);
    // Drops the binds alone; the view and its clip go on. The event at 0.1 s came before this and
    // reached both lists, while the one at 0.3 s comes after and reaches only the direct listener.
    view->binds().Dispose();
    app.Advance(200ms);
    EXPECT_THAT(paid, ElementsAre(3));
    EXPECT_THAT(heard, ElementsAre(3, 4));
    // The handler writes to heard by reference, so the subscription has to end before this test
    // returns.
    listening.Dispose();
}

TEST_F(Binds, ClosePlaysTheClipAndRaisesClosedOnce) {
    const SignalCount closed(stall->closed);
    const auto view = Show(stall,
                           "{name: Dialog, ReflectiveView: {}, ClipPlayer: {}, AnimationClipDestructionBind: {clip: "
                           "{scale: {0: 1, 0.4: 0}}}}");
    stall->close.OnNext();
    app.Advance(200ms);
    // A second close in the middle of the clip must not start it again. Scale is about 0.5 at 200
    // ms, and closed comes by 450 ms; a restart would have put the end at 600 ms.
    stall->close.OnNext();
    EXPECT_NEAR(app.Find("Dialog").transform().localScale().x, .5f, .05f);
    EXPECT_EQ(closed(), 0);
    app.Advance(250ms);
    EXPECT_EQ(closed(), 1);
    // A late second signal would arrive within this second and spoil the count of 2 expected
    // further down.
    app.Advance(1s);
    view->Dispose();

    // With neither a clip nor a player there is nothing to wait for, so closed is raised before
    // OnNext returns.
    const auto immediate = Show(stall, "{ReflectiveView: {}, AnimationClipDestructionBind: {}}");
    stall->close.OnNext();
    EXPECT_EQ(closed(), 2);
    immediate->Dispose();
    Show(stall,
         "{ReflectiveView: {}, ClipPlayer: {}, AnimationClipDestructionBind: {customBindingSettings: true, clip: "
         "{scale: {0: 1, 0.4: 0}}}}");
    stall->close.OnNext();
    EXPECT_EQ(closed(), 3) << "custom settings without their own clip player";
}

// The closing clip is used if the player lists it, otherwise the player's default clip. A list
// with neither gives no clip, and the view closes at once. The numbers are the expected lengths in
// milliseconds.
TEST_F(Binds, WithoutAClipTheCloseTakesTheClosingClipOfThePlayer) {
    const std::pair<const char*, int> cases[] = {
        {"{clip: Clips#PopIn, clips: [Clips#PopIn, Clips#Bump, Clips#DialogClose]}", 160},
        {"{clip: Clips#PopIn, clips: [Clips#PopIn, Clips#Bump]}", 260},
        {"{clips: [Clips#Bump]}", 0},
    };
    for (const auto& [player, milliseconds] : cases) {
        SCOPED_TRACE(player);
        const SignalCount closed(stall->closed);
        const auto view = Show(stall, std::string("{ReflectiveView: {}, CanvasGroup: {}, ClipPlayer: ") + player +
                                          ", AnimationClipDestructionBind: {}, /Frame: {}}");
        stall->close.OnNext();
        // Checks 40 ms before and 40 ms after the expected end, which for 160 means at 120 and at
        // 200. The lower limit of 0 keeps the case without a clip from asking for a negative time.
        app.Advance(std::chrono::milliseconds(std::max(milliseconds - 40, 0)));
        EXPECT_EQ(closed(), milliseconds == 0 ? 1 : 0);
        app.Advance(80ms);
        EXPECT_EQ(closed(), 1);
        view->Dispose();
        EXPECT_THAT(app.TakeErrors(), IsEmpty());
    }
}

// Half a second of real time is longer than the 0.4 s clip, so an unscaled clip finishes during
// the pause. A scaled one stands still and needs the second half second, after time runs again.
TEST_F(Binds, ACloseDuringAPauseRunsOnRealTimeOnlyWithAnUnscaledClip) {
    for (const bool unscaled : {false, true}) {
        const SignalCount closed(stall->closed);
        const auto view =
            Show(stall, std::string("{ReflectiveView: {}, ClipPlayer: {unscaled: ") + (unscaled ? "true" : "false") +
                            "}, AnimationClipDestructionBind: {clip: {scale: {0: 1, 0.4: 0}}}}");
        app.SetTimeScale(0);
        stall->close.OnNext();
        app.Advance(500ms);
        EXPECT_EQ(closed(), unscaled ? 1 : 0) << unscaled;
        // Also leaves normal time behind for the next round.
        app.SetTimeScale(1);
        app.Advance(500ms);
        EXPECT_EQ(closed(), 1) << unscaled;
        view->Dispose();
    }
}

// Binding alone starts the music and the hum. Before "coins" plays, a stop for the same sound is
// sent, because it may interrupt itself. Door opens twice but rings once: it starts hidden, and
// with playAtStartIfEnabled false its first enabling is silent. Disposing the view stops the
// music.
TEST_F(Binds, SoundsFollowStreamsAndEnablement) {
    stall->isOpen.Set(false);
    const auto view = Show(stall, R"(
ReflectiveView: {}
MusicOnStartBind: {musicId: theme, stopOnDisable: true}
SoundActivityBind: {memberName: canBuy, soundId: hum, stopOnFalseValue: true}
SoundToStringObservableBind: {memberName: motto, shouldInterruptSelf: true}
/Door: {ActivityBind: isOpen, SoundOnObjectEnablementBind: {soundId: bell, targetObject: ., playAtStartIfEnabled: false}}
)");
    stall->canBuy.Set(false);
    stall->motto.Set("coins");
    for (const bool isOpen : {true, false, true}) stall->isOpen.Set(isOpen);
    view->Dispose();
    EXPECT_THAT(sounds(), ElementsAre("music theme", "play hum", "stop hum", "stop coins", "play coins", "play bell",
                                      "stop music"));
}

// Markers are formatted from the view model's name, so emitter and listener meet only if the names
// agree.
TEST_F(Binds, AMarkedEventReachesOnlyTheLatestBindWithThatMarker) {
    Show(stall,
         "{ReflectiveView: {}, MarkedEventEmitterBind: {markerName: 'ring {0}', formatArgs: [name], emitterName: "
         "bump}}");
    const auto first = std::make_shared<StallViewModel>();
    const auto listener = Show(
        first,
        "{ReflectiveView: {}, MarkedEventBind: {eventName: 'ring {0}', nameFormatArgs: [name], memberName: Ring}}");
    stall->bump.OnNext();

    const auto namesake = std::make_shared<CartViewModel>();
    const auto stranger = std::make_shared<CartViewModel>("Fish");
    for (const auto& next : {namesake, stranger}) {
        // Binds the same object anew with the same set of binds, which must release the previous
        // view model. The three bumps thus go to first, to namesake, which shares the emitter's
        // name, and to nobody, since "Fish" makes a different marker.
        binder->Bind(next, listener->sceneObject(), listener->binds());
        stall->bump.OnNext();
    }
    EXPECT_EQ(std::tuple(first->rings, namesake->rings, stranger->rings), std::tuple(1, 1, 0));
}

/// A tap at the top left and then one at the bottom right ring the stall.
constexpr auto SecretTaps = R"(
ReflectiveView: {}
SecretTapsDetectorService: {tapSequence: [0, 1], rects: [[0, 0, 0.5, 0.5], [0.5, 0.5, 0.5, 0.5]]}
SecretTapsDetectorBind: Ring
)";

// After the first success come three attempts that must not count: a pause of 600 ms, the first
// area tapped twice before the second, and a correct sequence after the binds are gone. The single
// check at the end covers them together.
TEST_F(Binds, SecretTapsCountOnlyInOrderInTimeAndWhileBound) {
    const auto view = Show(stall, SecretTaps);
    const auto tapBoth = [&](Base::TimeSpan pause) {
        app.Tap({10, 950});
        app.Advance(pause);
        app.Tap({530, 10});
    };
    tapBoth(100ms);
    EXPECT_EQ(stall->rings, 1);
    tapBoth(600ms);
    app.Tap({10, 950});
    tapBoth(100ms);
    view->binds().Dispose();
    tapBoth(100ms);
    EXPECT_EQ(stall->rings, 1);
}

// Game time is stopped, so the limits on press length and pause work only if they are measured in
// real time. The quick pair afterwards shows that detection itself still runs and that refused
// attempts leave nothing behind to block it.
TEST_F(Binds, SecretTapsRefuseLongPressesWhateverTheTimeScaleAndStopOnAMissingArea) {
    const auto view = Show(stall, SecretTaps);
    Base::FrameLoop::Current().SetTimeScale(0);
    app.Press({10, 950});
    app.Advance(600ms);
    app.Release();
    app.Tap({530, 10});
    EXPECT_EQ(stall->rings, 0);
    app.Tap({10, 950});
    app.Advance(1s);
    app.Tap({530, 10});
    EXPECT_EQ(stall->rings, 0) << "the pause between two taps is measured on the device's clock too";
    app.Tap({10, 950});
    app.Tap({530, 10});
    EXPECT_EQ(stall->rings, 1);

    auto& detector = *view->sceneObject()->GetComponent<Qev::Utils::SecretTapsDetectorService>();
    // There are two areas, with indices 0 and 1, so 2 points at none. Detection switches itself
    // off when it notices this, and putting a valid sequence back does not switch it on again,
    // hence rings stays at 1.
    detector.tapSequence = {0, 2};
    app.Frames();
    EXPECT_FALSE(detector.isDetectionEnabled());
    detector.tapSequence = {0, 1};
    app.Tap({10, 950});
    app.Tap({530, 10});
    EXPECT_EQ(stall->rings, 1);
    // The scale belongs to the current frame loop and not to the view, so it is put back by hand.
    Base::FrameLoop::Current().SetTimeScale(1);
}

}  // namespace
}  // namespace Testing
