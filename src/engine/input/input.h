#pragma once

#include "engine/scene/math.h"

#include <span>
#include <string>
#include <string_view>

namespace Engine {

/// The keys that the game reads. Escape is the back key.
enum class Key {
    Escape,
    Return,
    Backspace,
    Delete,
    Tab,
    Space,
    BackQuote,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    PageUp,
    PageDown,
    Shift,
    Control,
    Alt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen during one frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// Pointer and keyboard state, stable through a frame. Positions are screen pixels from the bottom left.
///
/// The left mouse button also acts as a touch and the first finger also acts as the mouse, so a reader may use either
/// view. A press and its release never fall into the same frame.
class Input {
public:
    static constexpr int MouseButtonCount = 3;

    static Vector2 mousePosition();
    /// Whether the mouse pointer is over the window, so that hovering means something.
    static bool mousePresent();
    /// Wheel notches of this frame; positive y is away from the player.
    static Vector2 mouseScrollDelta();
    /// Buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static std::span<const Touch> touches();
    static int touchCount();
    static const Touch& GetTouch(int index);
    /// Whether a real finger has touched the screen.
    static bool touchSupported();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    /// True when the key went down in this frame and each time that it repeats while held.
    static bool GetKeyRepeat(Key key);
    /// The UTF-8 text typed in this frame, without control characters.
    static const std::string& inputString();
};

/// Where the window and the tests put input events. They wait until the next frame begins.
class InputQueue {
public:
    static void MoveMouse(Vector2 position);
    static void MouseLeft();
    static void SetMouseButton(int button, bool down);
    static void Scroll(Vector2 notches);
    /// `phase` is Began, Moved, Ended or Canceled.
    static void PushTouch(int fingerId, TouchPhase phase, Vector2 position);
    /// Pressing a key that is already down is a repeat.
    static void SetKey(Key key, bool down);
    static void Type(std::string_view text);
    /// Lets go of everything, as when the window loses the focus. Touches are cancelled rather than ended.
    static void ReleaseAll();

    /// Turns the waiting events into the state that `Input` shows. The application calls it before each frame.
    static void BeginFrame();
    /// Forgets all state and all waiting events.
    static void Reset();
};

}  // namespace Engine
