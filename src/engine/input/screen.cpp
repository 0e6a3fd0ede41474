/*
 * Holds the screen's size, safe area and dots per inch as plain values, which the window or a test
 * sets and the engine reads.
 */
#include "engine/input/screen.h"

#include "base/errors.h"

namespace Engine {
namespace {

Vector2Int screenSize{Screen::DesignWidth, Screen::DesignHeight};
Rect screenSafeArea{0, 0, Screen::DesignWidth, Screen::DesignHeight};
float screenDpi = 96;

}  // namespace

int Screen::width() { return screenSize.x; }
int Screen::height() { return screenSize.y; }
Vector2 Screen::size() { return {static_cast<float>(screenSize.x), static_cast<float>(screenSize.y)}; }
float Screen::dpi() { return screenDpi; }
Rect Screen::safeArea() { return screenSafeArea; }

ScreenOrientation Screen::orientation() {
    // A square screen counts as portrait.
    return width() > height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) throw Base::ArgumentOutOfRangeException("size", "A screen needs a positive size.");
    screenSize = {width, height};
    // This discards an earlier safe area, so `SetSafeArea` has to come after `SetSize`.
    screenSafeArea = Rect::FromMinMax({}, size());
}

void Screen::SetDpi(float dpi) { screenDpi = dpi; }
void Screen::SetSafeArea(const Rect& area) { screenSafeArea = area; }

}  // namespace Engine
