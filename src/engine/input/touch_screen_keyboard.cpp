/*
 * Edits a text from the frame's keyboard input while a platform's on-screen keyboard, if one is
 * connected, is shown. `Open` ends the previous keyboard, shows the new one and reads `Input` in
 * each Start phase until `End` sets the final status. Every platform hook may be empty, and then
 * its step is skipped.
 */
#include "engine/input/touch_screen_keyboard.h"

#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/input/input.h"

namespace Engine {
namespace {

TouchScreenKeyboard::Platform& CurrentPlatform() {
    static TouchScreenKeyboard::Platform platform;
    return platform;
}

std::weak_ptr<TouchScreenKeyboard>& Shown() {
    static std::weak_ptr<TouchScreenKeyboard> shown;
    return shown;
}

bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Counts code points by leaving out UTF-8 continuation bytes: "é" has two bytes, one of them a
// continuation, and counts as 1.
int CharacterCount(const std::string& text) {
    return static_cast<int>(text.size()) - static_cast<int>(std::ranges::count_if(text, &ContinuesCharacter));
}

void DropLastCharacter(std::string& text) {
    while (!text.empty() && ContinuesCharacter(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

Base::Disposable TouchScreenKeyboard::Connect(Platform platform) {
    Platform previous = std::exchange(CurrentPlatform(), std::move(platform));
    // Disposing brings back the platform that was there before, so nested connections must end in
    // reverse order.
    return Base::Disposable::Create([previous = std::move(previous)] { CurrentPlatform() = previous; });
}

bool TouchScreenKeyboard::isSupported() {
    const Platform& platform = CurrentPlatform();
    return platform.isSupported && platform.isSupported();
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(Options options) {
    // Ended first, so that its hide does not close the keyboard shown below.
    if (const auto previous = Shown().lock()) previous->End(Status::LostFocus);
    std::shared_ptr<TouchScreenKeyboard> keyboard(new TouchScreenKeyboard(std::move(options)));
    Shown() = keyboard;
    if (CurrentPlatform().show) CurrentPlatform().show(keyboard->_options);
    // The loop holds the keyboard weakly; otherwise one that its owner has dropped would stay
    // open.
    keyboard->_reading =
        Base::FrameLoop::Current().Subscribe(Base::FramePhase::Start, [weak = std::weak_ptr(keyboard)] {
            if (const auto self = weak.lock()) self->ReadInput();
        });
    return keyboard;
}

// `_text` copies from the member, as the parameter has been moved from, so `_options` must be
// declared before it.
TouchScreenKeyboard::TouchScreenKeyboard(Options options) : _options(std::move(options)), _text(_options.text) {}

TouchScreenKeyboard::~TouchScreenKeyboard() {
    if (active() && CurrentPlatform().hide) CurrentPlatform().hide();
    _reading.Dispose();
}

// Can only close; true does nothing.
void TouchScreenKeyboard::SetActive(bool active) {
    if (!active && this->active()) End(Status::Canceled);
}

void TouchScreenKeyboard::ReadInput() {
    if (!active()) return;
    if (CurrentPlatform().isShown && !CurrentPlatform().isShown()) return End(Status::LostFocus);
    if (Input::GetKeyDown(Key::Escape)) return End(Status::Canceled);
    const std::string& typed = Input::inputString();
    for (size_t position = 0; position < typed.size();) {
        const size_t start = position;
        Base::NextCodePoint(typed, position);
        // A limit of 0 or less means none. The rest is dropped: with a limit of 3 and "ab"
        // present, typing "cd" gives "abc".
        if (_options.characterLimit > 0 && CharacterCount(_text) >= _options.characterLimit) break;
        _text.append(typed, start, position - start);
    }
    if (Input::GetKeyRepeat(Key::Backspace)) DropLastCharacter(_text);
    if (!Input::GetKeyDown(Key::Return)) return;
    // Return finishes even a multiline text; only Shift with Return adds a line, which counts
    // towards the limit.
    if (!_options.multiline || !Input::GetKey(Key::Shift)) return End(Status::Done);
    if (_options.characterLimit <= 0 || CharacterCount(_text) < _options.characterLimit) _text += '\n';
}

void TouchScreenKeyboard::End(Status status) {
    // The first end decides the status, and later calls change nothing.
    if (!active()) return;
    _status = status;
    _reading.Dispose();
    if (CurrentPlatform().hide) CurrentPlatform().hide();
}

}  // namespace Engine
