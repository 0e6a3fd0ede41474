#pragma once

#include <limits>
#include <string>

#include "base/async/task.h"
#include "engine/input/touch_screen_keyboard.h"
#include "engine/scene/scene_object.h"

namespace Engine {
class InputField;
}

namespace Qev::Qaz::Keyboard {

enum class KeyboardStatus { Done, Cancel };

struct KeyboardResult {
    /// The in-game field gives it only when the player confirmed; the keyboard on the screen always does.
    std::string text;
    KeyboardStatus result = KeyboardStatus::Cancel;
};

/// Which characters the player is offered.
using KeyboardType = Engine::TouchScreenKeyboardType;

/// Asks the player for a text. The settings hold from one opening to the next.
class IKeyboardWrap {
public:
    virtual ~IKeyboardWrap() = default;
    /// At least 1.
    virtual void SetCharacterLimit(int limit) = 0;
    virtual void SetType(KeyboardType type) = 0;
    /// The text that the field starts with.
    virtual void SetText(std::string text) = 0;
    /// Masks the characters.
    virtual void SecurityMode(bool enable) = 0;
    /// Lets the text go on over several lines. Return confirms all the same.
    virtual void MultilineMode(bool enable) = 0;
    /// Cancelling the token gives `Cancel`, and no error.
    virtual Async::Task<KeyboardResult> Open(Async::CancellationToken token) = 0;
};

/// Opens the platform's keyboard where the screen has one, behind an overlay that a tap closes it through; elsewhere
/// it shows a field of the game's own.
class KeyboardWrap final : public IKeyboardWrap {
public:
    void SetCharacterLimit(int limit) override;
    void SetType(KeyboardType type) override { _type = type; }
    void SetText(std::string text) override { _defaultText = std::move(text); }
    void SecurityMode(bool enable) override { _securityMode = enable; }
    void MultilineMode(bool enable) override { _multilineMode = enable; }
    Async::Task<KeyboardResult> Open(Async::CancellationToken token) override;

private:
    Async::Task<KeyboardResult> OpenSystemKeyboard(Async::CancellationToken token) const;
    Async::Task<KeyboardResult> OpenInternalKeyboard(Async::CancellationToken token) const;
    void SetUp(Engine::InputField& field) const;

    int _characterLimit = std::numeric_limits<int>::max();
    bool _securityMode = false;
    bool _multilineMode = true;
    std::string _defaultText;
    KeyboardType _type = KeyboardType::AsciiCapable;
};

}  // namespace Qev::Qaz::Keyboard

namespace Qev::Qaz::UI {

/// Gives a field the focus at the end of the frame in which its screen opens.
class InputFieldFocusOnStart final : public Engine::Component {
public:
    Engine::Handle<Engine::InputField> inputField;

protected:
    void OnStart() override { StartRoutine(SelectAtEndOfFrame()); }

private:
    Engine::Routine SelectAtEndOfFrame() const;
};

namespace Components {

/// Makes the distance at which a press becomes a drag a physical one.
class DragTresholdSetter final : public Engine::Component {
public:
    float dragThresholdInInches = .1f;
    /// For a screen that reports no density.
    int fallbackDragThresholdInPixels = 5;

protected:
    void OnStart() override;
};

}  // namespace Components
}  // namespace Qev::Qaz::UI

namespace QjTools {

/// Keeps its object alive when scenes are loaded.
class KeyboardHelper final : public Engine::Component {
protected:
    void OnCreated() override;
};

}  // namespace QjTools
