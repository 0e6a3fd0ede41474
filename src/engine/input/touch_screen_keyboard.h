#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/disposable.h"

namespace Engine {

/// Which keys a keyboard on the screen offers.
enum class TouchScreenKeyboardType { Default, AsciiCapable, NumbersAndPunctuation, DecimalPad, NumberPad };

/// The keyboard that a phone shows on its screen. The player's typing arrives through `Input`, as from any keyboard:
/// the text grows with what is typed, Return confirms (with Shift it breaks the line, when there may be several), and
/// the back key cancels. Desktops have none.
class TouchScreenKeyboard {
public:
    enum class Status { Visible, Done, Canceled, LostFocus };

    struct Options {
        std::string text;
        TouchScreenKeyboardType type = TouchScreenKeyboardType::Default;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
        std::string placeholder;
        /// In characters; 0 is no limit.
        int characterLimit = 0;
    };

    /// What the platform does for it. Each may be empty.
    struct Platform {
        std::function<bool()> isSupported;
        std::function<void(const Options&)> show;
        std::function<void()> hide;
        /// False once the player or the system has put the keyboard away.
        std::function<bool()> isShown;
    };

    /// The window connects its platform until the result is disposed; the one before then comes back.
    static Base::Disposable Connect(Platform platform);
    /// Asks the platform whether there is such a keyboard.
    static bool isSupported();
    /// Shows it, active, on top of any that was open, which ends as lost focus.
    static std::shared_ptr<TouchScreenKeyboard> Open(Options options);

    ~TouchScreenKeyboard();

    const std::string& text() const { return _text; }
    Status status() const { return _status; }
    bool active() const { return _status == Status::Visible; }
    /// Switching it off closes it, as cancelled unless the player had already confirmed.
    void SetActive(bool active);

private:
    explicit TouchScreenKeyboard(Options options);

    void ReadInput();
    void End(Status status);

    Options _options;
    std::string _text;
    Status _status = Status::Visible;
    Base::Disposable _reading;
};

}  // namespace Engine
