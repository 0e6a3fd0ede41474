#pragma once

#include "base/disposable.h"
#include "engine/scene/math.h"

#include <memory>
#include <optional>

namespace Engine {

/// The game's window and its OpenGL ES 3 context. It feeds `Input`, `Screen`, `Clipboard` and `Application`.
/// A process opens at most one in its life.
class Window {
public:
    /// Without a size it is a portrait window that fits the display.
    /// Throws `NotSupportedException`, with a line for the user, when there is no display or no OpenGL ES 3.
    explicit Window(std::optional<Vector2Int> size = std::nullopt);
    ~Window();

    /// Gives the process a graphics device that needs no display, and keeps it until the process ends. Repeatable.
    static void AttachOffscreenDevice();

    /// Handles what has happened since the last call. With `wait` it first sleeps until something does.
    void PumpEvents(bool wait);
    /// Shows the frame that was drawn.
    void Present();

private:
    struct State;
    std::unique_ptr<State> _state;
    Base::Disposable _keyboard;
};

}  // namespace Engine
