#pragma once

#include "engine/input/screen.h"

/// The screen as the game's own code sees it.
struct QevScreen {
    /// In pixels, from the bottom left.
    static Engine::Rect SafeAreaInScreenCoordinates() { return Engine::Screen::safeArea(); }
};
