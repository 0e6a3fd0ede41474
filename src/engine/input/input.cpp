/*
 * Turns a queue of input events into a state that stays fixed for a frame. `InputQueue` only
 * appends events; `BeginFrame` clears the last frame's changes and then applies events in order
 * until an `Apply` refuses one. That event and all behind it wait, so order is kept and quick
 * input spreads over several frames. `Input` reads the result. Mouse and touch share one path: the
 * left button is a touch with the id `MouseFinger`, and the first touch moves the mouse and holds
 * the left button.
 */
#include "engine/input/input.h"

#include "base/errors.h"

#include <array>
#include <variant>
#include <vector>

namespace Engine {
namespace {

/// The finger that the left mouse button stands for.
constexpr int MouseFinger = -1;

struct MouseMove {
    Vector2 position;
};
struct MouseLeave {};
struct MouseButtonChange {
    int button;
    bool down;
};
struct Wheel {
    Vector2 notches;
};
struct FingerChange {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
struct KeyChange {
    Key key;
    bool down;
};
struct TypedText {
    std::string text;
};
struct ReleaseEverything {};
using Event = std::variant<MouseMove, MouseLeave, MouseButtonChange, Wheel, FingerChange, KeyChange, TypedText,
                           ReleaseEverything>;

// `changed` means that `held` differs from the frame's start, which can happen once a frame.
// `repeated` means that a press arrived in this frame, whether or not the button was already held.
struct Button {
    bool held = false;
    bool changed = false;
    bool repeated = false;

    bool wentDown() const { return changed && held; }
    bool wentUp() const { return changed && !held; }

    /// False when the button has already changed in this frame.
    bool Set(bool down) {
        // With a press and a release queued together, the press sets `changed`, the release is
        // refused here, and the next frame applies it.
        if (down != held && changed) return false;
        changed |= down != held;
        repeated |= down;
        held = down;
        return true;
    }
};

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

/// The state of one frame. Each `Apply` gives false for an event that must wait for the next frame, so that no press,
/// release or place of a press is lost however quickly events follow each other.
struct InputState {
    Vector2 mousePosition;
    Vector2 scroll;
    bool mousePresent = false;
    bool touchSeen = false;
    bool multiTouch = true;
    std::array<Button, Input::MouseButtonCount> mouseButtons;
    std::array<Button, static_cast<size_t>(Key::Count)> keys;
    std::vector<Touch> touches;
    std::string typed;
    bool editKeyPressed = false;
    std::vector<Event> waiting;

    void ClearChanges() {
        scroll = {};
        typed.clear();
        editKeyPressed = false;
        // Only `held` is carried over; the other two flags fall back to false.
        for (Button& button : mouseButtons) button = {button.held};
        for (Button& key : keys) key = {key.held};
        // A finished touch stays for the frame in which it ended, so that readers see its last
        // phase, and is removed here.
        std::erase_if(touches, [](const Touch& touch) { return IsOver(touch.phase); });
        for (Touch& touch : touches) touch = {touch.fingerId, touch.position, {}, TouchPhase::Stationary};
    }

    Touch* FindTouch(int fingerId) {
        for (Touch& touch : touches) {
            if (touch.fingerId == fingerId) return &touch;
        }
        return nullptr;
    }

    bool BeginTouch(const FingerChange& event) {
        // A new press would change the left button twice in a frame, so it waits.
        if (mouseButtons[0].wentUp()) return false;
        // A second Began for a finger that is down is dropped. If the finger's last touch ended in
        // this frame, the new one waits until that is cleared.
        if (const Touch* same = FindTouch(event.fingerId)) return !IsOver(same->phase);
        // The extra finger is dropped rather than delayed. Its later moves and its end find no
        // touch and are dropped as well.
        if (!touches.empty() && !multiTouch) return true;
        // Only a touch that begins alone presses the left button. If the first of two fingers
        // lifts, the second moves the mouse from the next frame on, but the button stays up until
        // all have lifted and a new one lands.
        if (touches.empty()) {
            mousePosition = event.position;
            mouseButtons[0].Set(true);
        }
        touches.push_back({event.fingerId, event.position, {}, TouchPhase::Began});
        return true;
    }

    bool Apply(const FingerChange& event) {
        if (event.fingerId != MouseFinger) {
            touchSeen = true;
            mousePresent = false;
        }
        if (event.phase == TouchPhase::Began) return BeginTouch(event);
        Touch* touch = FindTouch(event.fingerId);
        // This is the usual way for a mouse move without a pressed button: there is no touch to
        // move, and the event counts as applied.
        if (!touch || IsOver(touch->phase)) return true;
        // A move or end waits a frame, so that the place of the press can be read first.
        if (touch->phase == TouchPhase::Began) return false;
        // An end also waits after a move, so that the move is seen with its own phase.
        if (IsOver(event.phase) && touch->phase == TouchPhase::Moved) return false;
        // Moves within a frame add up: from x 10 to 14 and then to 20 gives a delta of 10.
        touch->deltaPosition += event.position - touch->position;
        touch->position = event.position;
        touch->phase = event.phase;
        if (touch == &touches.front()) {
            mousePosition = event.position;
            if (IsOver(event.phase)) mouseButtons[0].Set(false);
        }
        return true;
    }

    bool Apply(const MouseMove& event) {
        // The position must stay where the left button was pressed or released for the rest of the
        // frame.
        if (mouseButtons[0].changed) return false;
        mousePosition = event.position;
        mousePresent = true;
        return Apply(FingerChange{MouseFinger, TouchPhase::Moved, event.position});
    }

    bool Apply(const MouseLeave&) {
        mousePresent = false;
        return true;
    }

    bool Apply(const MouseButtonChange& event) {
        if (event.button != 0) return mouseButtons[static_cast<size_t>(event.button)].Set(event.down);
        // The left button is not set here; `BeginTouch` and the touch's end do that, which keeps
        // both views in step.
        return Apply(FingerChange{MouseFinger, event.down ? TouchPhase::Began : TouchPhase::Ended, mousePosition});
    }

    bool Apply(const Wheel& event) {
        scroll += event.notches;
        return true;
    }

    /// Typed text and editing keys never share a frame, since a reader could not tell their order.
    bool Apply(const KeyChange& event) {
        // This relies on the order of `Key`: Escape to PageDown stand before Shift, and a key
        // added there counts as editing. Space is left out because it also types text.
        const bool edits = event.down && event.key < Key::Shift && event.key != Key::Space;
        // One editing press a frame: "a", Backspace, "b" queued together take three frames, and
        // three queued repeats of Backspace are three separate frames for the reader.
        if (edits && (editKeyPressed || !typed.empty())) return false;
        const bool isModifier = event.key == Key::Shift || event.key == Key::Control || event.key == Key::Alt;
        // Releasing a modifier waits while any key was pressed in this frame. If Control, C and
        // the release of Control arrive together, the reader still finds Control held when C goes
        // down.
        if (isModifier && !event.down &&
            std::any_of(keys.begin(), keys.end(), [](Button key) { return key.repeated; })) {
            return false;
        }
        if (!keys[static_cast<size_t>(event.key)].Set(event.down)) return false;
        editKeyPressed |= edits;
        return true;
    }

    bool Apply(const TypedText& event) {
        if (editKeyPressed) return false;
        for (const char byte : event.text) {
            // The cast matters for UTF-8: bytes from 0x80 up would be negative in a signed `char`
            // and be dropped as control characters.
            if (static_cast<unsigned char>(byte) >= ' ' && byte != '\x7f') typed += byte;
        }
        return true;
    }

    // Tries everything even after a refusal. If something changed in this frame the event stays
    // queued and runs again, where the parts already released change nothing. The left button is
    // missing from the loop because it goes up with the first touch.
    bool Apply(const ReleaseEverything&) {
        bool done = true;
        for (const Touch& touch : touches)
            done &= Apply(FingerChange{touch.fingerId, TouchPhase::Canceled, touch.position});
        for (size_t button = 1; button < mouseButtons.size(); ++button) done &= mouseButtons[button].Set(false);
        for (Button& key : keys) done &= key.Set(false);
        return done;
    }
};

// Queue and readers share this without a lock, so they have to run on one thread.
InputState state;

void CheckMouseButton(int button) {
    if (button < 0 || button >= Input::MouseButtonCount) throw Base::ArgumentOutOfRangeException("button");
}

const Button& MouseButton(int button) {
    CheckMouseButton(button);
    return state.mouseButtons[static_cast<size_t>(button)];
}

const Button& KeyButton(Key key) { return state.keys.at(static_cast<size_t>(key)); }

}  // namespace

Vector2 Input::mousePosition() { return state.mousePosition; }
bool Input::mousePresent() { return state.mousePresent; }
Vector2 Input::mouseScrollDelta() { return state.scroll; }
bool Input::GetMouseButton(int button) { return MouseButton(button).held; }
bool Input::GetMouseButtonDown(int button) { return MouseButton(button).wentDown(); }
bool Input::GetMouseButtonUp(int button) { return MouseButton(button).wentUp(); }

// The span, like the references from `GetTouch` and `inputString`, shows live state and holds only
// until the next `BeginFrame` or `Reset`.
std::span<const Touch> Input::touches() { return state.touches; }
int Input::touchCount() { return static_cast<int>(state.touches.size()); }

const Touch& Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) throw Base::ArgumentOutOfRangeException("index");
    return state.touches[static_cast<size_t>(index)];
}

bool Input::touchSupported() { return state.touchSeen; }
bool Input::multiTouchEnabled() { return state.multiTouch; }
// Applies to touches that begin later; those already down go on.
void Input::SetMultiTouchEnabled(bool enabled) { state.multiTouch = enabled; }

bool Input::GetKey(Key key) { return KeyButton(key).held; }
bool Input::GetKeyDown(Key key) { return KeyButton(key).wentDown(); }
bool Input::GetKeyUp(Key key) { return KeyButton(key).wentUp(); }
bool Input::GetKeyRepeat(Key key) { return KeyButton(key).repeated; }
const std::string& Input::inputString() { return state.typed; }

void InputQueue::MoveMouse(Vector2 position) { state.waiting.emplace_back(MouseMove{position}); }
void InputQueue::MouseLeft() { state.waiting.emplace_back(MouseLeave{}); }

void InputQueue::SetMouseButton(int button, bool down) {
    // Checked on entry, since the event is applied later by an unchecked index.
    CheckMouseButton(button);
    state.waiting.emplace_back(MouseButtonChange{button, down});
}

void InputQueue::Scroll(Vector2 notches) { state.waiting.emplace_back(Wheel{notches}); }

void InputQueue::PushTouch(int fingerId, TouchPhase phase, Vector2 position) {
    state.waiting.emplace_back(FingerChange{fingerId, phase, position});
}

void InputQueue::SetKey(Key key, bool down) {
    if (key >= Key::Count) throw Base::ArgumentOutOfRangeException("key");
    state.waiting.emplace_back(KeyChange{key, down});
}

void InputQueue::Type(std::string_view text) { state.waiting.emplace_back(TypedText{std::string(text)}); }
void InputQueue::ReleaseAll() { state.waiting.emplace_back(ReleaseEverything{}); }

void InputQueue::BeginFrame() {
    state.ClearChanges();
    auto next = state.waiting.begin();
    // Right after the clearing nothing has changed yet, so the first event is always accepted and
    // the queue shrinks in every frame that has one.
    while (next != state.waiting.end() && std::visit([](const auto& event) { return state.Apply(event); }, *next))
        ++next;
    state.waiting.erase(state.waiting.begin(), next);
}

// This also turns multi-touch back on and forgets that a finger was seen.
void InputQueue::Reset() { state = {}; }

}  // namespace Engine
