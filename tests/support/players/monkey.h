#pragma once

#include "base/random.h"
#include "support/players/screen.h"

namespace Testing {

/// Taps, drags, scrolls, presses the back key, minimises and resizes the window, as its seed has it.
class Monkey {
public:
    Monkey(AppDriver& app, int32_t seed) : _app(app), _random(seed) {}

    /// Does one thing, and sometimes waits after it.
    void Act();

private:
    Spot AnyPoint();
    /// Mostly a slot, a customer or a consumable, while there is a match.
    Spot AnyTarget();
    void TapAnyButton();

    AppDriver& _app;
    Base::Random _random;
    Engine::Vector2 _size{540, 960};
};

}  // namespace Testing
