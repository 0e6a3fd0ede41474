#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "base/rx/rx.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "foundation/logging/record.h"

namespace Qev::Diagnostics {

/// Collects log records, from any thread, and shows the newest in a developer window. To use it, register it for a
/// stream.
class OnScreenLog final : public Engine::Component, public ILogHandler {
public:
    struct RecordContainer {
        LogLevel level = LogLevel::NotSet;
        std::string formattedString;
    };
    /// Which window was shown or hidden, for a listener of several.
    struct VisibilityChange {
        Engine::Handle<OnScreenLog> log;
        bool visible = false;
    };

    void Handle(const LogRecord& record, const std::string& formattedMessage) override;

    bool Visible() const { return _visible; }
    /// Tells of a real change only.
    void SetVisible(bool visible);
    Rx::Observable<VisibilityChange> OnVisibilityChanged() const { return _visibilityChanged; }
    const std::deque<RecordContainer>& messages() const { return _messages; }

    /// From fractions of the screen, counted from its top left, to pixels.
    static Engine::Rect CalcAbsoluteRect(const Engine::Rect& rect);

    Engine::Rect buttonRect{0, 0, 0.1f, 0.1f};
    Engine::Rect windowRect{0, 0.7f, 1, 0.3f};
    Engine::Vector2 closeButtonSize{40, 40};
    bool showOpenButton = true;
    bool showControlButtons = true;
    /// Keeps the newest record in view. Dragging the list turns it off.
    bool autoScroll = true;
    int maxMessageCount = 100;
    /// Whether a root object with this component outlives its scene.
    bool dontDestroy = true;

private:
    void OnCreated() override;
    void Draw();
    void TakeWaitingRecords();
    void WindowProc();
    void DrawControlButtons();

    static inline int _uniqueId = 0;

    int _id = ++_uniqueId;
    bool _visible = false;
    Rx::Subject<VisibilityChange> _visibilityChanged;
    std::mutex _bufferMutex;
    std::deque<RecordContainer> _logBuffer;
    std::deque<RecordContainer> _messages;
};

}  // namespace Qev::Diagnostics
