/*
 * Drives buttons, sliders, input fields, dropdowns and scroll views with simulated pointer, keys
 * and time on a canvas of 400 x 400. A test builds its objects from YAML, subscribes to their
 * streams through Note or Record, acts through the app, and compares the log or the recorded
 * values. Pointer positions count from the bottom left, while BoxOf gives boxes from the top left.
 * UiScrolling adds a list with another scroll view inside it for the tests on scrolling.
 */
#include "canvas_fixture.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class UiControls : public CanvasTest {
protected:
    /// Writes a word into the log for each value of the stream.
    template <class T>
    void Note(const Rx::Observable<T>& stream, const std::string& word) {
        stream.Subscribe([this, word] { log += word + " "; }).AddTo(_subscriptions);
    }

    template <class T>
    const std::vector<T>& Record(const Rx::Observable<T>& stream) {
        // The subscriber holds a share of the vector, and that keeps the returned reference valid
        // after this function's own pointer is gone. It lasts as long as the subscription.
        const auto values = std::make_shared<std::vector<T>>();
        stream.Subscribe([values](const T& value) { values->push_back(value); }).AddTo(_subscriptions);
        return *values;
    }

    std::string TakeLog() { return std::exchange(log, {}); }

    std::string log;

private:
    // Declared after the log and therefore destroyed before it, while the string that the
    // subscribers write to still exists.
    Base::CompositeDisposable _subscriptions;
};

TEST_F(UiControls, AButtonClicksOnlyWhileInteractableButAlwaysFeelsThePointer) {
    const SceneObject& group = Show("{CanvasGroup: {}, /Ok: {rect: 100 100, Button: {}, /Face: {Image: {}}}}");
    Button& button = app.Find<Button>("Ok");
    Note(button.onClick(), "click");
    Note(PointerEvents::Of(button).down(), "down");
    Note(PointerEvents::Of(button).up(), "up");
    Note(PointerEvents::Of(button).exit(), "exit");

    app.Tap("Ok");
    EXPECT_EQ(TakeLog(), "down up click ");
    // The release comes outside the button, so it feels the exit and the release but doesn't
    // click.
    app.Drag("Ok", {10, 10});
    EXPECT_EQ(TakeLog(), "down exit up ");
    button.SetInteractable(false);
    app.Tap("Ok");
    // The button's own switch is turned back on first, so the next tap is blocked by the group
    // alone.
    button.SetInteractable(true);
    group.GetComponent<CanvasGroup>()->SetInteractable(false);
    app.Tap("Ok");
    EXPECT_EQ(TakeLog(), "down up down up ");
}

TEST_F(UiControls, APressShowsWhileTheGameIsPausedAndACancelledOneIsNoClick) {
    Button& button = *Show("{Image: {}, Button: {}}").GetComponent<Button>();
    Note(button.onClick(), "click");
    // With game time standing still, the change of tint has to run on real time.
    app.SetTimeScale(0);
    app.Press(button);
    app.Advance(200ms);
    EXPECT_EQ(button.GetComponent<Graphic>()->tint(), button.pressedColor);
    // Ends the press without a release over the button, so the tint goes back and no click
    // follows.
    InputQueue::ReleaseAll();
    app.Advance(200ms);
    EXPECT_EQ(button.GetComponent<Graphic>()->tint(), Color::white);
    EXPECT_EQ(log, "");
}

TEST_F(UiControls, AButtonsCallsReachItsOwnObjectUnlessTheyNameAnother) {
    // The tilde stands for the button's own object. The first click makes the button not
    // interactable, which is why the second tap adds nothing to the log.
    Show(R"(
        /Ok: {rect: 100 100, Image: {}, Button: {onClick: [[~, interactable, "false"], [Card, SetActive, "false"]]}}
        /Card: {}
    )");
    const SceneObject& card = app.Find("Card");
    Note(app.Find<Button>("Ok").onClick(), "click");
    app.Tap("Ok");
    app.Tap("Ok");
    EXPECT_EQ(TakeLog(), "click ");
    EXPECT_FALSE(card.activeSelf());
}

TEST_F(UiControls, AClickMayDestroyItsButtonAndAnErrorInOneIsReported) {
    Show("{/Under: {Button: {}}, /Over: {Button: {}}}");
    // The handler destroys the button in the middle of its own click. Over lies above Under, so
    // its removal also clears the way for the second tap.
    app.Find<Button>("Over").onClick().Subscribe([&] { DestroyImmediate(&app.Find("Over")); });
    app.Find<Button>("Under").onClick().Subscribe([] { throw Base::InvalidOperationException("sold out"); });
    app.Tap("Over");
    EXPECT_THAT(app.TakeErrors(), testing::IsEmpty());
    app.Tap("Under");
    EXPECT_THAT(app.TakeErrors(), ElementsAre(testing::HasSubstr("sold out")));
}

TEST_F(UiControls, ASliderFollowsThePointerInItsRangeAndReportsOnlyChanges) {
    Slider& slider = *Show(R"(
        rect: top 400 40
        Slider: {minValue: 10, maxValue: 20, wholeNumbers: true, fill: Fill, handle: Knob}
        /Fill: {}
        /Knob: {rect: 20 40}
    )")
                          .GetComponent<Slider>();
    const auto& values = Record(slider.onValueChanged());
    // 125 of 400 pixels is 0.3125 of the range from 10 to 20, so 13.125, rounded to 13. The fill
    // then ends at 0.3 x 400 = 120, with the knob centred there.
    app.Tap({125, 380});
    EXPECT_EQ(BoxOf("Fill"), "0 0 120 40");
    EXPECT_EQ(BoxOf("Knob"), "110 0 20 40");
    // The value is 13 already, so this reports nothing.
    slider.SetValue(13);
    // The pointer leaves the slider's strip but keeps hold of the knob, and x 399 rounds to 20.
    app.Drag("Knob", {399, 100}, 1);
    // Clamped to 20, which is no change. The lower maximum after it does move the value, to 15.
    slider.SetValue(50);
    slider.SetMaxValue(15);
    EXPECT_THAT(values, ElementsAre(13, 20, 15));
}

TEST_F(UiControls, AnInputFieldEditsWholeCharactersAndSubmits) {
    InputField& field = *Show(R"(
        rect: 300 60
        InputField: {characterLimit: 4, placeholder: Hint}
        /Hint: {Label: {text: Name}}
        /Text: {RichLabel: {}}
    )")
                             .GetComponent<InputField>();
    // Returning a zero character drops what was typed.
    field.AddValidator([](const std::string&, int, char32_t typed) { return typed == '!' ? U'\0' : typed; });
    const auto& submitted = Record(field.onSubmit());
    app.Type("unheard");
    app.Tap(field);
    // The limit counts characters, not bytes. With "!" refused, "Zoël" makes four and the rest is
    // ignored.
    app.Type("Zoë!lla");
    EXPECT_EQ(app.TextOf("Text"), "Zoël");
    EXPECT_FALSE(app.Find<Label>("Hint").enabled());
    EXPECT_FALSE(app.Find<Label>("Text").richText());

    // The caret goes before "l", "ë" is replaced by "e", and then "Z" is deleted from the front,
    // which leaves "oel".
    app.PressKey(Key::LeftArrow);
    app.PressKey(Key::Backspace);
    app.Type("e");
    app.PressKey(Key::Home);
    app.PressKey(Key::Delete);
    app.PressKey(Key::Return);
    EXPECT_THAT(submitted, ElementsAre("oel"));
    EXPECT_FALSE(field.isFocused());

    field.SetText("");
    field.content = InputContent::Decimal;
    field.Select();
    // Refused are the letter, the second point and the minus that isn't at the start.
    app.Type("-x1..-5");
    EXPECT_EQ(field.text(), "-1.5");
    app.Tap({5, 5});
    EXPECT_FALSE(field.isFocused());
}

TEST_F(UiControls, ADropdownOpensAboveEverythingAndStaysOnTheScreen) {
    Show(R"(
        /Choice:
          rect: bottom 200 40
          Dropdown: {options: [Rye, Wheat, Spelt], captionLabel: Caption, list: List, item: Item}
          /Caption: {Label: {}}
          /List:
            rect: bottom 200 0 pivot 0.5 1
            Column: {}
            SizeFitter: {height: true}
            /Item: {rect: 0 40, Button: {}, Label: {}}
        /Cover: {rect: top 400 360, Image: {}}
    )");
    Dropdown& dropdown = app.Find<Dropdown>("Choice");
    const auto& values = Record(dropdown.onValueChanged());
    app.Tap("Choice");
    // Three items of 40 make 120. The list would hang below the screen, so it is moved up until
    // its lower edge is at 400.
    EXPECT_EQ(BoxOf("List"), "100 280 200 120");
    // Cover comes later and lies over this place, so the tap arrives only if the open list is
    // above it.
    app.Tap("Option 1");
    EXPECT_EQ(app.TextOf("Caption"), "Wheat");
    dropdown.SetValue(1);
    app.Tap("Choice");
    EXPECT_TRUE(dropdown.isOpen());
    // A tap outside the list closes it without choosing.
    app.Tap({10, 390});
    EXPECT_FALSE(dropdown.isOpen());
    EXPECT_THAT(values, ElementsAre(1));
}

class UiScrolling : public UiControls {
protected:
    UiScrolling() {
        // The content is 2400 high in a view of 400, so it scrolls by up to 2000. The wares
        // inside, 800 wide, scroll sideways by up to 400.
        Show(R"(
            /List:
              ScrollView: {verticalScrollbar: Bar}
              /Content:
                rect: top 100% 2400
                /Buy: {rect: top 100% 200, Button: {}}
                /Shelf:
                  rect: top 100% 200 at 0 -200
                  ScrollView: {vertical: false, horizontal: true}
                  /Wares: {rect: left 800 100%}
            /Bar: {rect: right 20 100%, Scrollbar: {handle: Thumb}, /Thumb: {}}
        )");
        list = &app.Find<ScrollView>("List");
    }

    // Zero at the top, growing as the content moves up and negative when it is pulled past its
    // start.
    float scrolled() const { return list->content().anchoredPosition().y; }

    Handle<ScrollView> list;
};

TEST_F(UiScrolling, ADragThatStartsOnAButtonScrollsAndDoesNotClick) {
    Note(app.Find<Button>("Buy").onClick(), "click");
    // A move of (3, 4) is 5 pixels long, too short to be a drag, so it still counts as a click.
    app.Drag({200, 250}, {203, 254});
    EXPECT_EQ(TakeLog(), "click ");
    app.Press({200, 250});
    app.MovePointer({200, 350});
    app.Advance(300ms);
    app.Release();
    app.Advance(1s);
    EXPECT_EQ(log, "");
    EXPECT_NEAR(scrolled(), 100, 1) << "a finger that has rested does not fling";
    // The position runs from 1 at the top to 0 at the end: 1 - 100 / 2000 = 0.95.
    EXPECT_NEAR(list->normalizedPosition().y, .95f, .001f);
}

TEST_F(UiScrolling, AFlingCoastsAndAPullPastTheEndSpringsBack) {
    app.Drag({200, 390}, {200, 210});
    EXPECT_LT(scrolled(), 0);
    app.Advance(2s);
    EXPECT_NEAR(scrolled(), 0, .01f);

    app.Drag({200, 250}, {200, 350});
    app.Advance(300ms);
    // The finger moved by 100, so anything beyond that comes from the coasting.
    EXPECT_GT(scrolled(), 200);
    // A press catches the moving content, which then must stay exactly where it is.
    app.Press({200, 200});
    const float caught = scrolled();
    app.Advance(300ms);
    EXPECT_EQ(scrolled(), caught);
}

TEST_F(UiScrolling, NestedViewsShareDragsByDirection) {
    const ScrollView& shelf = app.Find<ScrollView>("Shelf");
    // Mostly sideways, so the inner view takes it: about 100 of its 400.
    app.Drag({300, 100}, {200, 110});
    EXPECT_GT(shelf.normalizedPosition().x, .2f);
    EXPECT_EQ(scrolled(), 0);
    // Also starts on the inner view, but mostly upwards, so it goes to the outer one.
    app.Drag({200, 50}, {210, 150});
    EXPECT_GE(scrolled(), 100);
}

TEST_F(UiScrolling, TheWheelAndTheScrollbarMoveTheContentWithinItsEnds) {
    app.Scroll({200, 300}, 3);
    EXPECT_EQ(scrolled(), 0);
    app.Scroll({200, 300}, -1);
    EXPECT_EQ(scrolled(), 120);
    // The thumb has the share of the bar that the view has of the content, 400 x 400 / 2400 = 67,
    // and starts at 120 / 2400 x 400 = 20.
    EXPECT_EQ(BoxOf("Thumb"), "380 20 20 67");
    app.Drag("Thumb", {390, 1});
    EXPECT_NEAR(scrolled(), 2000, .1f);

    // The content is now shorter than the view, so it must return to its start and the bar has no
    // use.
    list->content().SetSizeDelta({0, 300});
    app.Advance(3s);
    EXPECT_NEAR(scrolled(), 0, .01f);
    EXPECT_FALSE(app.IsShown("Bar"));
}

}  // namespace
}  // namespace Engine
