#pragma once

#include "base/disposable.h"
#include "engine/scene/math.h"

#include <functional>
#include <optional>
#include <string>

/// Immediate-mode windows for developers, drawn over everything. Unlike elsewhere, rectangles are pixels from the top
/// left: of the screen for a window, and of the window's visible part for what is inside one.
namespace Engine::Gui {

/// Calls `draw` in every frame until the result is disposed. The other functions work only inside it. While nobody
/// draws, the library costs nothing.
Base::Disposable OnGui(std::function<void()> draw);

/// A fixed window without a title. `content` flows downward and scrolls. `id` tells windows apart.
void Window(const std::string& id, const Rect& area, const std::function<void()>& content,
            std::optional<Color> background = std::nullopt);

void Label(const std::string& text, Color color = Color::white);
/// True when it is pressed. A side of 0 fits the text.
bool Button(const std::string& text, Vector2 size = {}, std::optional<Color> background = std::nullopt);
/// A button that stays at its place while the content scrolls.
bool ButtonAt(const std::string& text, const Rect& area, std::optional<Color> background = std::nullopt);

/// The room that is left in the window, and the right edge of its content, left of the scroll bar.
Vector2 availableSize();
float contentRight();

/// How far the pointer has been dragged over the window in this frame, with y down; nothing when it is not dragging.
std::optional<Vector2> dragDelta();
void ScrollBy(float pixels);
/// Brings what was added last to the bottom of the window.
void ScrollToEnd();

}  // namespace Engine::Gui
