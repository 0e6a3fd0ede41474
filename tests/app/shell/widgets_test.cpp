/*
 * Exercises the shell's small widgets, formatters and the keyboard wrapper, mostly through scenes
 * written as markup. Show() ties such a scene to a view model, while Build() makes one without;
 * the tests then change the model or send input, let frames or time pass, and look at the result
 * by object name. The keyboard is tested on two paths: the game's own field when the platform
 * offers none, and a pretended platform keyboard supplied by a second fixture. The two paths
 * differ in what text a cancelled entry returns.
 */
#include "app/shell/widgets.h"

#include <gmock/gmock.h>

#include "app/shell/bezier.h"
#include "app/shell/image_skin.h"
#include "app/shell/keyboard.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/text_format.h"
#include "app/shell/view_helpers.h"
#include "base/reflection/describe.h"
#include "engine/device/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "support/shell/shell_fixture.h"
#include "ui/collections/selection_model.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using Testing::ColorsMatch;

struct ShelfViewModel : IGrayscalableViewModel {
    using Items = Vyx::RxMvvm::SelectionCollectionModel<int>;

    Rx::Observable<float> saturation() const override { return colour; }

    std::shared_ptr<Items> items = std::make_shared<Items>(std::vector{1, 2, 3, 4, 5, 6, 7});
    Rx::Property<int> seed;
    Rx::Property<float> colour{1};
};

class ShellWidgets : public Testing::ShellTest {
protected:
    // The markup names items and seed as strings, so both must be described before a scene is
    // shown. The colour needs no description, as it is reached through saturation().
    ShellWidgets() { DESCRIBE_CLASS("Tests", ShelfViewModel).PROPERTIES(items, seed); }

    std::shared_ptr<ShelfViewModel> shelf = std::make_shared<ShelfViewModel>();
};

TEST_F(ShellWidgets, TimesUseTheirGreatestUnitAndLargeCountsASuffix) {
    // The long form is the one in words, with spaces that do not break; the words form leaves out a rest of 0.
    const std::tuple<Base::TimeSpan, const char*, const char*, const char*> times[] = {
        {0s, "0\u00a0s", "0:00", "0\u00a0s"},
        {59s, "59\u00a0s", "0:59", "59\u00a0s"},
        {60s, "1\u00a0min\u00a00\u00a0s", "1:00", "1\u00a0min"},
        {2h + 5min, "2\u00a0h\u00a05\u00a0min", "2:05:00", "2\u00a0h\u00a05\u00a0min"},
        {6h + 30min, "6\u00a0h\u00a030\u00a0min", "6:30:00", "6\u00a0h\u00a030\u00a0min"},
        {8h, "8\u00a0h\u00a00\u00a0min", "8:00:00", "8\u00a0h"},
        {26h, "1\u00a0d\u00a02\u00a0h", "1d 2h", "1\u00a0d\u00a02\u00a0h"}};
    for (const auto& [span, longForm, shortForm, words] : times) {
        EXPECT_EQ(TextFormatUtils::FormatTimeLeftLong(span, *localization), longForm);
        EXPECT_EQ(TextFormatUtils::FormatTimeLeftShort(span, *localization), shortForm);
        EXPECT_EQ(TextFormatUtils::FormatTimeInWords(span, *localization), words);
    }
    // Counts below a million, and the negative one, are written in full. Larger ones keep four
    // significant digits: 1 234 567 becomes 1.235M. The unit is chosen before rounding, so 999 999
    // 999 rounds up to 1000M and does not move on to the next suffix.
    const std::pair<int64_t, const char*> counts[] = {
        {999, "999"},          {999'999, "999 999"},    {-1'234'567, "-1 234 567"}, {1'000'000, "1M"},
        {1'234'567, "1.235M"}, {123'456'789, "123.5M"}, {999'999'999, "1000M"},     {INT64_MAX, "9.223E"}};
    for (const auto& [count, text] : counts) {
        EXPECT_EQ(TextFormatUtils::FormatCountToShortFormat(count, *localization).ConvertToPlainStyle(), text);
    }
    // The size tags are there even when no suffix stands between them, which is why the loop above
    // compares the plain text.
    EXPECT_EQ(TextFormatUtils::FormatCountToShortFormat(12345, *localization), "12 345<SIZE=85%><SIZE=100%>");
}

// Building the settings is enough to write the defaults. The switch flips music off, and a second
// instance sees that through the stored values while sound keeps its default.
TEST_F(ShellWidgets, SettingsStoreTheirDefaultsAndEveryChange) {
    const auto settings = std::make_shared<PersistentSettings>();
    EXPECT_EQ(Engine::Preferences::GetInt("fps"), 60);
    GameplaySettingsSwitchViewModel(settings->music()).switchState.Execute();
    const PersistentSettings reread;
    EXPECT_TRUE(reread.sound().value() && !reread.music().value());
}

// The stepper starts at 3 in the range 0 to 4 with a step of 2. The first step asks for 5 and is
// held at 4; the 5 is remembered, so turning on cycling moves the value to 0 at once.
TEST_F(ShellWidgets, AStepperStopsOrWrapsAtItsEnds) {
    const auto stepper = SliderViewModel::FromValues(3, 0, 4, 2);
    EXPECT_TRUE(stepper->next().Execute()) << "a first step may reach the end that a whole step passes";
    EXPECT_EQ(stepper->value().value(), 4);
    EXPECT_FALSE(stepper->next().Execute());
    EXPECT_EQ(stepper->value().value(), 4);
    stepper->cycle().Set(true);
    EXPECT_EQ(stepper->value().value(), 0) << "the 5 asked for wraps once the stepper cycles";
    stepper->prev().Execute();
    EXPECT_EQ(stepper->value().value(), 4);
    stepper->next().Execute();
    EXPECT_EQ(stepper->value().value(), 0);

    Rx::Observable<std::string> chosen;
    std::string heard;
    const auto flavours = SliderViewModel::FromArray<std::string>({"rye", "oat"}, chosen, nullptr, "none");
    chosen.Subscribe([&](const std::string& flavour) { heard += flavour; });
    // Already at the first entry and not cycling, so this step must not announce "rye" a second
    // time.
    flavours->prev().Execute();
    flavours->next().Execute();
    EXPECT_EQ(heard, "ryeoat");
}

// The row is 500 wide in a view of 400, which leaves 100 to scroll. One push, given time to
// finish, covers all of it and so swaps which button can be used.
TEST_F(ShellWidgets, SideButtonsPushAListWhileThereIsMoreOnTheirSide) {
    const auto buttons = std::make_shared<ScrollThresholdsViewModel>();
    Show(buttons, R"(
        rect: 400 100
        ScrollView: {horizontal: true, vertical: false}
        ScrollThresholdsView: {scrollRect: .}
        /Row: {rect: left 500 100}
    )");
    EXPECT_FALSE(buttons->leftBtn().Execute());
    buttons->rightBtn().Execute();
    app.Advance(2s);
    EXPECT_FALSE(buttons->rightBtn().Execute());
    EXPECT_TRUE(buttons->leftBtn().Execute());
}

// The grid fits three cells in a row. Seven items leave one in the last row and need two fillers,
// six need none and five need one. Fillers that are not needed are hidden but stay in the scene,
// behind the cells, as the last check shows.
TEST_F(ShellWidgets, AGridPadsItsLastRow) {
    const auto view = Show(shelf, R"(
        rect: 350 400
        ReflectiveView: {}
        Grid: {spacing: 10}
        GridLayoutWithFillerChildList: {}
        CollectionBind: {propertyName: items, prototype: Cell}
        /Cell: {ReflectiveView: {}}
    )");
    EXPECT_TRUE(app.IsShown("filler1"));
    shelf->items->RemoveAt(0);
    EXPECT_FALSE(app.IsShown("filler0"));
    shelf->items->RemoveAt(0);
    EXPECT_TRUE(app.IsShown("filler0") && !app.IsShown("filler1"));
    EXPECT_EQ(view->sceneObject()->transform().children().back()->name(), "filler1");
}

// In the second round seed 1 comes after 16 instead of after the initial value, so equal rounds
// show that the pick does not depend on what was shown before. A length of 16 stands for one
// letter per seed; a seed showing both variants would add two.
TEST_F(ShellWidgets, ASeedAlwaysPicksTheSameSingleVariant) {
    Show(shelf, "{ReflectiveView: {}, RandomVariantActiveBind: {memberName: seed, variants: [A, B]}, /A: {}, /B: {}}");
    std::string rounds[2];
    for (std::string& picks : rounds) {
        for (int seed = 1; seed <= 16; ++seed) {
            shelf->seed.Set(seed);
            picks += std::string(app.IsShown("A") ? "A" : "") + (app.IsShown("B") ? "B" : "");
        }
    }
    EXPECT_EQ(rounds[0], rounds[1]);
    EXPECT_THAT(rounds[0], testing::AllOf(testing::SizeIs(16), testing::Contains('A'), testing::Contains('B')));
}

TEST_F(ShellWidgets, GraphicsAreGreyedAndTintedAndComeBack) {
    app.Resize(90, 160);
    Show(shelf, R"(
        GrayscaleView: {images: [.]}
        Image: {color: "#ff0000"}
        /Tinted: {rect: 9 9, Image: {color: "#00ff0080"}, UITintGroup: {target: "#800000", graphics: [.]}}
    )");
    shelf->colour.Set(0);
    // Pure red turns into a grey of .3, the usual weight of red in brightness.
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.3f, .3f, .3f}));
    shelf->colour.Set(1);
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), Engine::Color::red));
    // A tint above 1 goes no further than the target. The graphic stays green but takes over the
    // target's brightness, hex 80 or about .5, and its full alpha.
    app.Find<UITintGroup>("Tinted").SetTint(2);
    EXPECT_TRUE(ColorsMatch(app.Find<Engine::Graphic>("Tinted").color(), {0, .5f, 0, 1}));
}

TEST_F(ShellWidgets, AHeadingSticksToTheTopUntilItsSectionHasPassed) {
    const Engine::SceneObject& list = app.Build(R"(
        rect: 400 400
        ScrollView: {}
        /Content:
          rect: top 400 1400
          /Section: {rect: top 400 300, /Heading: {rect: top 400 50, ScrollLockHelper: {container: ..}}}
    )",
                                                layer);
    // The content is 1400 high in a view of 400, so position 1 is the top and 0 is 1000 further
    // down. At .9 the heading has followed the scroll by 100. At 0 it stops at 250, the section's
    // 300 less its own 50, so it never leaves the section.
    for (const auto& [position, y] : {std::pair{1.f, 0.f}, {.9f, -100.f}, {0.f, -250.f}}) {
        list.GetComponent<Engine::ScrollView>()->SetNormalizedPosition({0, position});
        app.Frames();
        EXPECT_NEAR(app.Find("Heading").transform().anchoredPosition().y, y, .1f);
    }
}

TEST_F(ShellWidgets, ACountdownStartsOverEachTime) {
    Engine::SceneObject& flash = app.Build("CountdownDisabler: 0.3");
    app.Advance(310ms);
    EXPECT_FALSE(flash.activeSelf());
    // If the old countdown went on instead of starting over, the object would be off again well
    // before 200 ms.
    flash.SetActive(true);
    app.Advance(200ms);
    EXPECT_TRUE(flash.activeSelf());
}

// At .5 the weights are 1/8, 3/8, 3/8 and 1/8, so x is 3 + 1 = 4 and y is 3 + 3 = 6. A t beyond 1
// is held at 1 and gives the last point.
TEST(Bezier, PassesBetweenItsControlPointsAndStopsAtItsEnd) {
    const auto at = [](float t) { return ::UI::Utils::BezierUtil::Cubic({0, 0}, {0, 8}, {8, 8}, {8, 0}, t); };
    EXPECT_EQ(at(.5f), Engine::Vector3(4, 6));
    EXPECT_EQ(at(1.5f), Engine::Vector3(8, 0));
}

TEST_F(ShellWidgets, TheKeyboardGivesOnlyAConfirmedText) {
    // The window of a desktop has no keyboard on the screen, so the game shows a field of its own.
    app.SetDrawing(true);
    ASSERT_FALSE(Engine::TouchScreenKeyboard::isSupported());
    Keyboard::KeyboardWrap keyboard;
    EXPECT_THROW(keyboard.SetCharacterLimit(0), Base::ArgumentException);
    keyboard.SetCharacterLimit(4);
    keyboard.SetText("Zo");
    keyboard.SecurityMode(true);
    const auto confirmed = keyboard.Open({});
    app.Type("ëlla");
    EXPECT_EQ(app.TextOf("Typed"), "****");
    app.PressKey(Engine::Key::Return);
    // The limit of 4 counts characters, not bytes: ë takes two bytes in UTF-8 but uses up one
    // place.
    EXPECT_EQ(confirmed.Result().text, "Zoël");

    // One source serves all rounds, so cancelling it must come last: a cancelled token stays
    // cancelled and would end every later Open() too.
    const Async::CancellationTokenSource stop;
    const std::function<void()> waysOut[] = {[&] { app.PressKey(Engine::Key::Escape); },
                                             [&] {
                                                 app.Tap({5, 5});
                                             },
                                             [&] { stop.Cancel(); }};
    for (const auto& leave : waysOut) {
        const auto asked = keyboard.Open(stop.token());
        leave();
        app.Frames();
        EXPECT_TRUE(asked.Result().result == Keyboard::KeyboardStatus::Cancel && asked.Result().text.empty());
        EXPECT_FALSE(app.IsShown("EditorInput"));
    }
}

TEST_F(ShellWidgets, TheKeyboardsFieldWrapsOnlyInMultiLineModeAndReturnConfirmsInBoth) {
    Keyboard::KeyboardWrap keyboard;
    const std::string longText = "Flour, water, salt and a long night of rising dough";
    for (const bool multiline : {true, false}) {
        keyboard.MultilineMode(multiline);
        keyboard.SetText(longText);
        const auto asked = keyboard.Open({});
        app.Frames();
        auto& label = app.Find<Engine::Label>("Typed");
        EXPECT_EQ(label.textLayout().lines.size() > 1, multiline);
        app.PressKey(Engine::Key::Return);
        ASSERT_TRUE(asked.IsCompleted());
        EXPECT_EQ(asked.Result().text, longText);
    }
}

TEST_F(ShellWidgets, TheKeyboardsFieldTakesAnyTextWhateverLayoutThePlatformKeyboardWouldShow) {
    Keyboard::KeyboardWrap keyboard;
    keyboard.MultilineMode(false);
    for (const auto layout :
         {Engine::TouchScreenKeyboardType::NumberPad, Engine::TouchScreenKeyboardType::DecimalPad}) {
        keyboard.SetType(layout);
        const auto asked = keyboard.Open({});
        app.Type("Rye 2");
        app.PressKey(Engine::Key::Return);
        ASSERT_TRUE(asked.IsCompleted());
        EXPECT_EQ(asked.Result().text, "Rye 2");
    }
}

/// A phone's keyboard: the platform shows it, and the player may put it away.
class ScreenKeyboard : public ShellWidgets {
protected:
    // Reporting support sends the wrapper down the platform path. Showing and hiding are only
    // recorded; isShown changes only when a test sets it, as when a player puts the keyboard away.
    ScreenKeyboard()
        : _connection(Engine::TouchScreenKeyboard::Connect({
              .isSupported = [] { return true; },
              .show = [this](const Engine::TouchScreenKeyboard::Options& options) { shown.push_back(options); },
              .hide = [this] { ++hidden; },
              .isShown = [this] { return isShown; },
          })) {}
    // The callbacks capture this and are registered outside the fixture, so they must be
    // disconnected before its members go.
    ~ScreenKeyboard() override { _connection.Dispose(); }

    std::vector<Engine::TouchScreenKeyboard::Options> shown;
    int hidden = 0;
    bool isShown = true;

private:
    Base::Disposable _connection;
};

TEST_F(ScreenKeyboard, OpensBehindABlockerAndGivesWhatWasTypedHoweverItCloses) {
    Keyboard::KeyboardWrap keyboard;
    keyboard.SetText("Zo");
    keyboard.SetCharacterLimit(5);
    keyboard.SecurityMode(true);
    const auto confirmed = keyboard.Open({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].secure && shown[0].multiline && !shown[0].autocorrection);
    EXPECT_EQ(shown[0].type, Engine::TouchScreenKeyboardType::AsciiCapable);
    EXPECT_TRUE(app.IsShown("InputBlocker"));
    EXPECT_FALSE(app.IsShown("EditorInput"));
    app.Type("ëlla");
    app.PressKey(Engine::Key::Return);
    EXPECT_FALSE(confirmed.IsCompleted()) << "it is looked at every 100 ms";
    app.Advance(100ms);
    ASSERT_TRUE(confirmed.IsCompleted());
    EXPECT_EQ(confirmed.Result().text, "Zoëll");
    EXPECT_EQ(confirmed.Result().result, Keyboard::KeyboardStatus::Done);
    EXPECT_EQ(hidden, 1);
    app.Frames();
    EXPECT_FALSE(app.IsShown("InputBlocker"));

    // A fresh source for each round, since here cancelling is not the last way out.
    std::optional<Async::CancellationTokenSource> stop;
    const std::function<void()> waysOut[] = {[&] {
                                                 app.Tap({5, 5});
                                             },
                                             [&] { stop->Cancel(); }, [&] { isShown = false; },
                                             [&] { app.PressKey(Engine::Key::Escape); }};
    // Unlike the game's own field, this path hands back the typed text even on Cancel. Each Open()
    // starts again from the "Zo" that was set, so neither the confirmed "Zoëll" nor an earlier "b"
    // carries over.
    for (const auto& leave : waysOut) {
        // One way out sets this to false; without the reset the next round would find its keyboard
        // already gone.
        isShown = true;
        const auto asked = keyboard.Open(stop.emplace().token());
        app.Type("b");
        app.Frames();
        leave();
        app.Advance(100ms);
        ASSERT_TRUE(asked.IsCompleted());
        EXPECT_EQ(asked.Result().result, Keyboard::KeyboardStatus::Cancel);
        EXPECT_EQ(asked.Result().text, "Zob");
        app.Frames();
        EXPECT_FALSE(app.IsShown("InputBlocker"));
    }
}

// The unposed sprite spans -1 to 1 both ways, so a 200 by 100 rectangle scales x by 100 and y by
// 50. Moving Neck from (0, 2) to (1, 2) leaves the first vertex, bound to Hip, at (-100, -50). The
// second is half bound to Neck and goes from x 1 to 1.5, thus 150; the third follows fully, from 0
// to 1, thus 100. The fit ignores the pose, so a vertex may leave the rectangle.
TEST_F(ShellWidgets, ASkinIsFittedToItsRectangleAndFollowsItsBones) {
    auto& skin = *app.Build(R"(
        rect: 200 100
        ImageSkin:
          sprite:
            bones: [[Hip, -1, [0, -1]], [Neck, 0, [0, 2]]]
            vertices: [[[-1, -1], [0, 0], [[0]]], [[1, 0], [1, 0.5], [[0, 0.5], [1, 0.5]]], [[0, 1], [0.5, 1], [[1]]]]
            triangles: [0, 1, 2]
    )",
                            layer)
                      .GetComponent<Qev::UI::ImageSkin>();
    app.Find("Neck").transform().SetLocalPosition({1, 2});
    app.Frames();
    const Engine::Vector3 expected[] = {{-100, -50}, {150, 0}, {100, 50}};
    ASSERT_EQ(skin.mesh().vertexCount(), 3);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_LT(Engine::Vector3::Distance(skin.mesh().vertices[index].position, expected[index]), .01f);
    }
    // Bones that stand still must not cause the mesh to be built again.
    const int64_t rebuilds = Engine::CanvasStatistics::Current().meshRebuilds;
    app.Frames(3);
    EXPECT_EQ(Engine::CanvasStatistics::Current().meshRebuilds, rebuilds);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
