#pragma once

#include "engine/scene/math.h"

namespace Engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

/// The surface that the game draws on, in pixels, with the origin at the bottom left.
class Screen {
public:
    static constexpr int DesignWidth = 1080;
    static constexpr int DesignHeight = 1920;

    static int width();
    static int height();
    static Vector2 size();
    static float dpi();
    static ScreenOrientation orientation();
    /// The part that no cut-out or rounded corner covers.
    static Rect safeArea();

    /// Called by the window, or by a test that has none. The safe area becomes the whole screen.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
};

}  // namespace Engine
