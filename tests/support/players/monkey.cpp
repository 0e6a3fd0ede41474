/*
 * Plays at random from a seed and checks after its actions that the screen still obeys a few
 * rules. An action picks a gesture, a key or a change to the window, and records it in words
 * before doing it. The check looks at the open dialogs, the overlays and the board, and compares
 * them with what the previous check remembered, so it has to be called regularly to tell what came
 * first. Checking is not passive: it can run frames and press the back key. Objects kept across
 * frames are held by handles, since they may vanish meanwhile.
 */
#include "support/players/monkey.h"

#include <set>

#include "base/format.h"
#include "engine/input/screen.h"
#include "engine/render/bitmap.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "support/driver/shipped_text.h"

namespace Testing {

using Base::TimeSpan;
using Engine::Rect;

namespace {

std::vector<Engine::SceneObject*> ChildrenShownIn(std::string_view layer) {
    std::vector<Engine::SceneObject*> children;
    // A layer that is not shown gives an empty list and is not looked up.
    if (!AppDriver::IsShown(layer)) return children;
    for (Engine::RectTransform* child : AppDriver::Find(layer).transform().children()) {
        if (child->sceneObject().activeInHierarchy()) children.push_back(&child->sceneObject());
    }
    return children;
}

std::string WordsOf(const Engine::SceneObject& object) {
    // Only the first label found speaks for the object; without one the words are empty.
    const auto* label = object.GetComponentInChildren<Engine::Label>();
    return label ? label->text() : "";
}

bool HasWithin(const std::vector<Engine::Button*>& buttons, const Engine::SceneObject& dialog) {
    return std::ranges::any_of(
        buttons, [&](const Engine::Button* button) { return button->transform().IsChildOf(dialog.transform()); });
}

}  // namespace

void Monkey::Act() {
    const auto named = [](const Spot& spot) {
        const Engine::Vector2 at = spot.point();
        return Base::Format("{0} at {1}, {2}", spot.target() ? spot.target()->name() : "a point", at.x, at.y);
    };
    // One roll of 0 to 99 shares out the actions: 40 in 100 tap a button, 15 tap a target, 30
    // drag, and the last 15 go to the rarer ones. The bounds are cumulative, so a changed share
    // shifts those after it.
    const int dice = _random.Next(100);
    if (dice < 40) {
        const std::vector<Engine::Button*> buttons = Screen::ReachableButtons();
        const Spot at = buttons.empty() ? AnyPoint() : Spot(*buttons[_random.Next(static_cast<int>(buttons.size()))]);
        // Described before the tap, as the tap may remove the button, and so that a failure during
        // it already has its name.
        _lastAction = "tapped the button " + named(at);
        _app.Tap(at);
    } else if (dice < 55) {
        const Spot at = AnyTarget();
        _lastAction = "tapped " + named(at);
        _app.Tap(at);
    } else if (dice < 85) {
        const Spot from = AnyTarget();
        const Spot to = AnyTarget();
        _lastAction = "dragged from " + named(from) + " to " + named(to);
        _app.Drag(from, to, 2);
    } else if (dice < 88) {
        // Whatever comes next finds the pointer down.
        const Spot at = AnyTarget();
        _lastAction = "pressed " + named(at);
        _app.Press(at);
    } else if (dice < 91) {
        const Spot at = AnyPoint();
        _lastAction = "scrolled at " + named(at);
        _app.Scroll(at, -2);
    } else if (dice < 95) {
        _lastAction = "pressed the back key";
        _app.PressKey(Engine::Key::Escape);
    } else if (dice < 96) {
        _lastAction = "pressed the window's close button";
        _app.PressCloseButton();
    } else if (dice < 97) {
        const int milliseconds = _random.Next(3000);
        _lastAction = Base::Format("took the focus away for {0} ms", milliseconds);
        _app.LoseFocus(TimeSpan::FromMilliseconds(milliseconds));
    } else if (dice < 99) {
        // Doubling steps from 1 s to 32768 s, about nine hours, make short and very long absences
        // equally likely.
        const int seconds = 1 << _random.Next(16);
        _lastAction = Base::Format("minimised the window for {0} s", seconds);
        _app.Suspend(TimeSpan::FromSeconds(seconds));
    } else {
        // Gives widths from 320 to 1219 and, below, heights from 480 to 1379.
        const int width = 320 + _random.Next(900);
        const int height = 480 + _random.Next(900);
        _lastAction = Base::Format("resized the window to {0}x{1}", width, height);
        _app.Resize(width, height);
    }
    // One action in three is followed by a wait of up to 899 ms; the others leave the next action
    // to meet whatever is still moving.
    if (_random.Next(3) == 0) {
        const int milliseconds = _random.Next(900);
        _lastAction += Base::Format(", and waited {0} ms", milliseconds);
        _app.Advance(TimeSpan::FromMilliseconds(milliseconds));
    }
}

testing::AssertionResult Monkey::KeepsTheRules() {
    if (auto result = AsksOnceAtATime(Screen::Dialogs()); !result) return result;
    if (auto result = ShowsNothingOver(Screen::Dialogs()); !result) return result;
    // The pictures taken run frames.
    const std::vector<Screen::Dialog> dialogs = Screen::Dialogs();
    const bool asks = std::ranges::any_of(dialogs, &Screen::Dialog::asks);
    std::vector<Rect> cells;
    // Without a match, or with the HUD or the slots hidden, the list stays empty and the HUD rule
    // is skipped.
    if (Screen::Match() && AppDriver::IsShown("HUD") && AppDriver::IsShown("Slots")) cells = Screen::Cells();
    // While the board moves in or out it may pass under the HUD.
    const bool isAtRest = cells == _cells;
    _cells = cells;
    // Cells are at rest when they lie exactly where the last check saw them, so the first check
    // with a board only records them. An open question also suspends the rule.
    if (!asks && isAtRest && !cells.empty()) {
        if (auto result = Screen::IsOffTheCells(AppDriver::Find("HUD"), cells); !result)
            return result << " during a day";
    }
    return CanBeAnswered(dialogs);
}

testing::AssertionResult Monkey::AsksOnceAtATime(const std::vector<Screen::Dialog>& dialogs) const {
    std::set<std::string> questions;
    for (const auto& [view, asks] : dialogs) {
        // Inserting fails when the same words are already in the set, which reveals the second
        // copy. Dialogs that ask nothing are passed over.
        if (asks && !questions.insert(Screen::QuestionOf(*view)).second) {
            return testing::AssertionFailure() << "\"" << Screen::QuestionOf(*view) << "\" is asked twice at once";
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult Monkey::ShowsNothingOver(const std::vector<Screen::Dialog>& dialogs) {
    std::vector<Held> overlays;
    for (const char* layer : {"Tooltips", "Hints"}) {
        for (Engine::SceneObject* overlay : ChildrenShownIn(layer)) overlays.emplace_back(overlay);
    }
    const auto isIn = [](const std::vector<Held>& list, const Engine::SceneObject* object) {
        return std::ranges::any_of(list, [&](const Held& held) { return held.get() == object; });
    };
    // Questions that have closed are forgotten, so one that opens again is recorded with the
    // overlays of that time.
    std::erase_if(_questions, [&](const auto& question) {
        return !std::ranges::any_of(dialogs, [&](const auto& dialog) { return dialog.view == question.first.get(); });
    });
    const std::string refusal = ShippedText("LID_GUIDE_FIRST");
    for (const auto& [view, asks] : dialogs) {
        if (!asks || std::ranges::any_of(_questions, [&](const auto& seen) { return seen.first.get() == view; })) {
            continue;
        }
        // What came in the same step as the question may have come after it.
        std::vector<Held> before;
        // Keeps overlays that were there at the last check and still are. If A was seen then and B
        // is new, only A is recorded, and B may lie over the question.
        for (const Held& overlay : _overlays) {
            if (overlay && isIn(overlays, overlay.get())) before.push_back(overlay);
        }
        _questions.emplace_back(Held(view), std::move(before));
    }
    // Replaced only now, because the loop above needs the list of the previous check.
    _overlays = overlays;
    for (const auto& question : _questions) {
        if (!question.first) continue;
        const Engine::SceneObject& view = *question.first;
        // What shows through a dialog that is still opening lies under it.
        if (AppDriver::OpacityOf(view) < .99f) continue;
        for (const Held& overlay : overlays) {
            // Each picture taken runs a frame, in which what is on the screen may go.
            if (!question.first) break;
            if (!overlay) continue;
            const bool isRefusal = WordsOf(*overlay).find(refusal) != std::string::npos;
            // The lesson's refusal may never lie over a question, whenever it came; other overlays
            // matter only if they were there before it.
            if (!isRefusal && !isIn(question.second, overlay.get())) continue;
            const Rect common = Rect::Intersection(AppDriver::ScreenRectOf(view), AppDriver::ScreenRectOf(*overlay));
            // An overlap under two pixels wide or high is ignored. The drawing test comes last
            // because it takes pictures, which runs frames.
            if (common.width < 2 || common.height < 2 || !Screen::IsDrawnOver(_app, view, *overlay)) continue;
            // Either object may have gone during those frames, and the message below reads both.
            if (!overlay || !question.first) continue;
            return testing::AssertionFailure() << overlay->name() << " \"" << WordsOf(*overlay) << "\" is drawn over "
                                               << view.name() << " \"" << Screen::QuestionOf(view) << "\"";
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult Monkey::CanBeAnswered(const std::vector<Screen::Dialog>& dialogs) {
    // Searches from the back, so only the latest question has to be answerable; those beneath it
    // may be covered.
    const auto newest = std::ranges::find_if(dialogs.rbegin(), dialogs.rend(), &Screen::Dialog::asks);
    if (newest == dialogs.rend() || HasWithin(Screen::ReachableButtons(), *newest->view)) {
        return testing::AssertionSuccess();
    }
    // It may still be opening.
    const Held question(newest->view);
    _app.Advance(TimeSpan::FromSeconds(1));
    const auto isUp = [&] {
        const std::vector<Screen::Dialog> now = Screen::Dialogs();
        // The question must still be the last dialog of all; if it has closed or another has
        // opened after it, it is no longer judged.
        return question && !now.empty() && now.back().view == question.get();
    };
    if (!isUp() || HasWithin(Screen::ReachableButtons(), *question)) return testing::AssertionSuccess();
    // The back key is the last way to answer: if the question leaves within a second, the rule is
    // kept.
    _app.PressKey(Engine::Key::Escape);
    _app.Advance(TimeSpan::FromSeconds(1));
    if (!isUp()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << Screen::QuestionOf(*question)
                                       << "\" has no button that can be tapped, and the back key leaves it up";
}

Spot Monkey::AnyPoint() {
    const Engine::Vector2 size = Engine::Screen::size();
    return {static_cast<float>(_random.Next(static_cast<int>(size.x))),
            static_cast<float>(_random.Next(static_cast<int>(size.y)))};
}

Spot Monkey::AnyTarget() {
    const int dice = _random.Next(10);
    // Without a match any point will do. With one, a roll of 0 is any point, 1 a consumable, 2 and
    // 3 a customer, and 4 to 9 a slot, so six targets in ten are slots.
    if (!Screen::Match() || dice == 0) return AnyPoint();
    if (dice == 1) return Screen::Consumable(_random.Next(3)).value_or(AnyPoint());
    if (dice < 4) return Screen::Customer(_random.Next(3));

    std::vector<int32_t> slots;
    for (const auto& [id, slot] : Screen::World().state().slots) slots.push_back(id);
    return Screen::Slot(slots[_random.Next(static_cast<int>(slots.size()))]);
}

}  // namespace Testing
