/*
 * Gathers log records from any thread and draws them in the GUI pass. Handle only queues a record
 * under the lock; Draw moves the queue into the message list, which the drawing code then reads
 * without a lock, and shows either the log window or the button that opens it.
 */
#include "foundation/logging/on_screen/on_screen_log.h"

#include "base/format.h"
#include "engine/gui/gui.h"
#include "engine/input/screen.h"
#include "engine/scene/stage.h"

namespace Qev::Diagnostics {
namespace {

namespace Gui = Engine::Gui;
using Engine::Color;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr float kDragSpeed = -5;
constexpr float kButtonTop = 2;
constexpr float kButtonGap = 8;

Color ColorOf(LogLevel level) {
    if (level <= LogLevel::Debug) return {1, 1, 1, 1};
    if (level == LogLevel::Info) return {0, 1, 1, 1};
    return level == LogLevel::Warn ? Color{1, 0.4f, 0, 1} : kRed;
}

}  // namespace

void OnScreenLog::OnCreated() {
    if (dontDestroy && !transform().parent()) Engine::Stage::Current().MakePersistent(sceneObject());
    // Tied to this component, because the callback holds a bare pointer to it.
    Gui::OnGui([this] { Draw(); }).AddTo(*this);
}

void OnScreenLog::SetVisible(bool visible) {
    // The new value is stored before listeners hear of it, so Visible() already agrees with what
    // they are told.
    if (std::exchange(_visible, visible) != visible) _visibilityChanged.OnNext({Engine::Handle(this), visible});
}

void OnScreenLog::Handle(const LogRecord& record, const std::string& formattedMessage) {
    const std::lock_guard lock(_bufferMutex);
    _logBuffer.push_back({record.level, formattedMessage});
}

// With 98 messages, 5 waiting and a limit of 100, the 3 oldest go. A negative limit counts as
// zero.
void OnScreenLog::TakeWaitingRecords() {
    const std::lock_guard lock(_bufferMutex);
    std::ranges::move(std::exchange(_logBuffer, {}), std::back_inserter(_messages));
    while (Base::Count(_messages) > std::max(maxMessageCount, 0)) _messages.pop_front();
}

Engine::Rect OnScreenLog::CalcAbsoluteRect(const Engine::Rect& rect) {
    const Engine::Vector2 screen = Engine::Screen::size();
    return {rect.x * screen.x, rect.y * screen.y, rect.width * screen.x, rect.height * screen.y};
}

void OnScreenLog::Draw() {
    // Done even while the component is inactive, so that the queue does not pile up.
    TakeWaitingRecords();
    if (!isActiveAndEnabled()) return;
    if (Visible()) {
        Gui::Window(Base::Format("Log {0}", _id), CalcAbsoluteRect(windowRect), [this] { WindowProc(); });
    } else if (showOpenButton) {
        Gui::Window(Base::Format("Open log {0}", _id), CalcAbsoluteRect(buttonRect), [this] {
            if (Gui::Button("Log", Gui::availableSize())) SetVisible(true);
        });
    }
}

void OnScreenLog::WindowProc() {
    if (const auto drag = Gui::dragDelta()) {
        Gui::ScrollBy(drag->y * kDragSpeed);
        // Otherwise ScrollToEnd below would undo the drag in the same pass.
        autoScroll = false;
    }
    for (const auto& [level, text] : _messages) Gui::Label(text, ColorOf(level));
    if (autoScroll) Gui::ScrollToEnd();
    if (showControlButtons) DrawControlButtons();
}

void OnScreenLog::DrawControlButtons() {
    Engine::Rect button{Gui::contentRight() - closeButtonSize.x, kButtonTop, closeButtonSize.x, closeButtonSize.y};
    if (Gui::ButtonAt("X", button, kRed)) SetVisible(false);
    // With the content's right edge at 1000 and the default size, X stands at 960 and AS at 912.
    button.x -= closeButtonSize.x + kButtonGap;
    if (Gui::ButtonAt("AS", button, autoScroll ? std::optional(kYellow) : std::nullopt)) autoScroll = !autoScroll;
}

}  // namespace Qev::Diagnostics
