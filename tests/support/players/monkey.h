#pragma once

#include "base/random.h"
#include "engine/scene/handle.h"
#include "support/players/screen.h"

namespace Testing {

/// Taps, drags, scrolls, presses the back key and the window's close button, takes the focus away, minimises and
/// resizes the window, as its seed has it.
class Monkey {
public:
    Monkey(AppDriver& app, int32_t seed) : _app(app), _random(seed) {}

    /// Does one thing, and sometimes waits after it.
    void Act();
    /// Whether the screen keeps the rules that hold whatever the player does: one question of a kind at a time, each
    /// answerable, nothing said or shown before it drawn over it, no lesson's refusal over it, and nothing of the HUD
    /// over a cell of the board during a day. Where no button of the question can be tapped, it presses the back key.
    testing::AssertionResult KeepsTheRules();
    /// What the last action did, for the message of a failure.
    const std::string& lastAction() const { return _lastAction; }

private:
    using Held = Engine::Handle<Engine::SceneObject>;

    Spot AnyPoint();
    /// Mostly a slot, a customer or a consumable, while there is a match.
    Spot AnyTarget();

    testing::AssertionResult AsksOnceAtATime(const std::vector<Screen::Dialog>& dialogs) const;
    testing::AssertionResult ShowsNothingOver(const std::vector<Screen::Dialog>& dialogs);
    testing::AssertionResult CanBeAnswered(const std::vector<Screen::Dialog>& dialogs);

    AppDriver& _app;
    Base::Random _random;
    std::string _lastAction;
    /// The hints and tooltips on the screen at the last check.
    std::vector<Held> _overlays;
    /// Each question up, with the hints and tooltips that were there before it.
    std::vector<std::pair<Held, std::vector<Held>>> _questions;
    /// Where the cells of the board were at the last check.
    std::vector<Engine::Rect> _cells;
};

}  // namespace Testing
