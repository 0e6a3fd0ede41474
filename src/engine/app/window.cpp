/*
 * Joins SDL to the engine: it opens an OpenGL ES 3 window and turns SDL's events into calls on
 * InputQueue, Screen and Application. State holds the SDL handles and is set up in order: Open,
 * then MeasureScreen, then the graphics device, once a context is current. From then on PumpEvents
 * drains the queue through State::Handle, and Present shows what was drawn. Pointer positions are
 * turned over on the way, as SDL counts y from the top and the engine from the bottom, in pixels.
 * AttachOffscreenDevice sets up the same State without a Window, for the life of the process.
 */
#include "engine/app/window.h"

#include "base/errors.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/touch_screen_keyboard.h"
#include "engine/render/graphics.h"

#include <SDL.h>

namespace Engine {
namespace {

constexpr float ShareOfDisplayHeight = .92f;
constexpr int MinWindowSide = 120;
/// A signal does not wake the wait, so it must end now and then.
constexpr int LongestWaitMilliseconds = 200;

constexpr std::pair<SDL_Keycode, Key> NamedKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_AC_BACK, Key::Escape},
    {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::Return},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete},
    {SDLK_TAB, Key::Tab},
    {SDLK_SPACE, Key::Space},
    {SDLK_BACKQUOTE, Key::BackQuote},
    {SDLK_LEFT, Key::LeftArrow},
    {SDLK_RIGHT, Key::RightArrow},
    {SDLK_UP, Key::UpArrow},
    {SDLK_DOWN, Key::DownArrow},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_LSHIFT, Key::Shift},
    {SDLK_RSHIFT, Key::Shift},
    {SDLK_LCTRL, Key::Control},
    {SDLK_RCTRL, Key::Control},
    {SDLK_LALT, Key::Alt},
    {SDLK_RALT, Key::Alt},
};

// The codes from `first` to `last` map one by one onto the keys from `firstKey` on, so both
// enumerations must run without gaps there: SDLK_c is 2 past SDLK_a and gives the key 2 past
// Key::A.
struct KeyRange {
    SDL_Keycode first, last;
    Key firstKey;
};
constexpr KeyRange KeyRanges[] = {
    {SDLK_a, SDLK_z, Key::A}, {SDLK_0, SDLK_9, Key::Alpha0}, {SDLK_F1, SDLK_F12, Key::F1}};

std::optional<Key> KeyOf(SDL_Keycode code) {
    for (const auto& [named, key] : NamedKeys) {
        if (named == code) return key;
    }
    for (const auto& [first, last, firstKey] : KeyRanges) {
        if (code >= first && code <= last) return static_cast<Key>(static_cast<int>(firstKey) + code - first);
    }
    return std::nullopt;
}

// Call it straight after the SDL call that failed, as the text in brackets is SDL's latest error.
[[noreturn]] void Refuse(const std::string& problem) {
    throw Base::NotSupportedException(problem + " (" + SDL_GetError() + ")");
}

Vector2Int SizeThatFitsDisplay() {
    // If SDL cannot tell the usable bounds, the design size stands in for them and the scale comes
    // to .92.
    SDL_Rect display{0, 0, Screen::DesignWidth, Screen::DesignHeight};
    SDL_GetDisplayUsableBounds(0, &display);
    // The smallest ratio wins, which keeps the shape of the design and never enlarges it. On a
    // display half as high as the design and wide enough, the scale is .46.
    const float scale = std::min({1.f, ShareOfDisplayHeight * static_cast<float>(display.h) / Screen::DesignHeight,
                                  static_cast<float>(display.w) / Screen::DesignWidth});
    return {static_cast<int>(Screen::DesignWidth * scale), static_cast<int>(Screen::DesignHeight * scale)};
}

bool IsOffscreen() { return std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen"; }

std::string ReadClipboard() {
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
    return text ? text.get() : "";
}

void HandleFinger(const SDL_TouchFingerEvent& finger) {
    // Touchpads can report fingers too, but as indirect devices, whose positions do not stand for
    // places on the screen.
    if (SDL_GetTouchDeviceType(finger.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
    const TouchPhase phase = finger.type == SDL_FINGERDOWN ? TouchPhase::Began
                             : finger.type == SDL_FINGERUP ? TouchPhase::Ended
                                                           : TouchPhase::Moved;
    // SDL gives finger positions as shares of the window from 0 to 1, with y downwards: a finger
    // at (.25, .25) on a screen of 400 by 800 lands at (100, 600). The mask brings the 64-bit id
    // into the range of a non-negative int.
    InputQueue::PushTouch(static_cast<int>(finger.fingerId & INT32_MAX), phase,
                          Vector2{finger.x, 1 - finger.y} * Screen::size());
}

}  // namespace

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    /// More than 1 on a high-density screen, where events count in larger units than the pixels drawn.
    float pixelsPerPoint = 1;

    ~State() {
        // Takes things down in the reverse order of their making, so the device lets go while the
        // context still exists. This also runs when Open has thrown halfway, which is why either
        // handle may be null.
        Graphics::DetachDevice();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void Open(std::optional<Vector2Int> wantedSize) {
        // Without this, SDL would report touches a second time as mouse events.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // The click that gives the window the focus also reaches the game as a press.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The close button comes as a window event, which the game may answer; a quit is then only a signal's.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) Refuse("there is no display to open a window on");
        // Left to itself, SDL falls back on a driver that shows nothing.
        if (IsOffscreen() && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
            throw Base::NotSupportedException("there is no display to open a window on");
        }
        // The attributes must be set before the window is created, as SDL chooses its pixel format
        // from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE}) {
            SDL_GL_SetAttribute(channel, 8);
        }
        const Vector2Int size = wantedSize ? *wantedSize : SizeThatFitsDisplay();
        window = SDL_CreateWindow(std::string(Application::ProductName).c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        // Covers a failed window as well, since no context is asked for then.
        if (!context) Refuse("the graphics driver does not offer OpenGL ES 3");
        SDL_SetWindowMinimumSize(window, MinWindowSide, MinWindowSide);
        // Applies to the context that SDL_GL_CreateContext has just made current. Present then
        // waits for the display's refresh where the driver grants it.
        SDL_GL_SetSwapInterval(1);
    }

    /// A keyboard on the screen exists on phones and tablets; a desktop answers no, and keeps its text input on.
    TouchScreenKeyboard::Platform ScreenKeyboard() const {
        const auto isSupported = [] { return SDL_HasScreenKeyboardSupport() == SDL_TRUE; };
        // The window pointer is copied as it is now, so this must be called after Open, and
        // `isShown` must not be used once the window is destroyed.
        return {
            .isSupported = isSupported,
            .show =
                [isSupported](const TouchScreenKeyboard::Options&) {
                    if (isSupported()) SDL_StartTextInput();
                },
            .hide =
                [isSupported] {
                    if (isSupported()) SDL_StopTextInput();
                },
            .isShown = [isSupported,
                        window = window] { return !isSupported() || SDL_IsScreenKeyboardShown(window) == SDL_TRUE; },
        };
    }

    void MeasureScreen() {
        Vector2Int points, pixels;
        SDL_GetWindowSize(window, &points.x, &points.y);
        SDL_GL_GetDrawableSize(window, &pixels.x, &pixels.y);
        // A window without area keeps the last good measures, and the division below never meets a
        // zero.
        if (std::min({points.x, pixels.x, pixels.y}) <= 0) return;
        // A window 800 points wide that is drawn with 1600 pixels gives 2.
        pixelsPerPoint = static_cast<float>(pixels.x) / static_cast<float>(points.x);
        Screen::SetSize(pixels.x, pixels.y);
        float dpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), nullptr, &dpi, nullptr) == 0 && dpi > 0)
            Screen::SetDpi(dpi);
    }

    void MoveMouse(int x, int y) const {
        // The half takes the middle of the unit that SDL names. With 2 pixels to a point and a
        // screen 1200 high, (10, 20) becomes (21, 41) from the top, and then (21, 1159) from the
        // bottom.
        const Vector2 fromTop = Vector2{static_cast<float>(x) + .5f, static_cast<float>(y) + .5f} * pixelsPerPoint;
        InputQueue::MoveMouse({fromTop.x, Screen::size().y - fromTop.y});
    }

    void HandleMouseButton(const SDL_MouseButtonEvent& event) const {
        // SDL numbers left, middle and right from 1 to 3, and the side buttons beyond them are
        // ignored. The numbers passed on below are 0 for left, 1 for right and 2 for middle.
        if (event.button > SDL_BUTTON_RIGHT) return;
        // The position goes in first, so that the press counts where it was made and not where the
        // last motion ended.
        MoveMouse(event.x, event.y);
        const int button = event.button == SDL_BUTTON_LEFT ? 0 : event.button == SDL_BUTTON_RIGHT ? 1 : 2;
        InputQueue::SetMouseButton(button, event.state == SDL_PRESSED);
    }

    void HandleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: return MeasureScreen();
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: return Application::NotifyPause(true);
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: return Application::NotifyPause(false);
            case SDL_WINDOWEVENT_CLOSE: return Application::RequestClose();
            case SDL_WINDOWEVENT_LEAVE: return InputQueue::MouseLeft();
            case SDL_WINDOWEVENT_FOCUS_GAINED: return Application::NotifyFocus(true);
            case SDL_WINDOWEVENT_FOCUS_LOST: return Application::NotifyFocus(false);
        }
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: return Application::Quit();
            case SDL_WINDOWEVENT: return HandleWindowEvent(event.window);
            case SDL_MOUSEMOTION: return MoveMouse(event.motion.x, event.motion.y);
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: return HandleMouseButton(event.button);
            case SDL_MOUSEWHEEL: return InputQueue::Scroll({event.wheel.preciseX, event.wheel.preciseY});
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: return HandleFinger(event.tfinger);
            case SDL_TEXTINPUT: return InputQueue::Type(event.text.text);
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Keys that KeyOf does not know are dropped here; text that they type still comes
                // as SDL_TEXTINPUT.
                if (const auto key = KeyOf(event.key.keysym.sym)) InputQueue::SetKey(*key, event.type == SDL_KEYDOWN);
        }
    }
};

Window::Window(std::optional<Vector2Int> size) : _state(std::make_unique<State>()) {
    // `_state` is already owned at this point, so a throw from Open still closes whatever it had
    // opened.
    _state->Open(size);
    _state->MeasureScreen();
    Graphics::AttachDevice(IsOffscreen());
    Clipboard::Connect(&ReadClipboard, [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    _keyboard = TouchScreenKeyboard::Connect(_state->ScreenKeyboard());
}

Window::~Window() {
    // Both connections call into SDL, and the keyboard's holds the window pointer, so they are cut
    // before `_state` is destroyed, which happens after this body.
    _keyboard.Dispose();
    Clipboard::Connect({}, {});
}

void Window::AttachOffscreenDevice() {
    // Set only once Open has succeeded: a failed attempt can be repeated, while calls after a
    // successful one return at once.
    static State* state = nullptr;
    if (state) return;
    // The override beats the SDL_VIDEODRIVER environment variable, and having the hint set keeps
    // Open from refusing the offscreen driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto opened = std::make_unique<State>();
    opened->Open(Vector2Int{MinWindowSide, MinWindowSide});
    // Released and never deleted, so ~State does not run for it; the exit handler below detaches
    // the device instead.
    state = opened.release();
    // For the life of the process, like the device.
    static const Base::Disposable keyboard = TouchScreenKeyboard::Connect(state->ScreenKeyboard());
    Graphics::AttachDevice(true);
    std::atexit(&Graphics::DetachDevice);
}

void Window::PumpEvents(bool wait) {
    // Given no event to fill, SDL leaves what arrives in the queue, where the loop below finds it.
    if (wait) SDL_WaitEventTimeout(nullptr, LongestWaitMilliseconds);
    for (SDL_Event event; SDL_PollEvent(&event);) _state->Handle(event);
    Application::keepsScreenAwake() ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void Window::Present() { SDL_GL_SwapWindow(_state->window); }

}  // namespace Engine
