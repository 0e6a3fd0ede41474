#pragma once

#include "support/players/screen.h"

namespace Testing {

/// Plays the campaign with nothing but the pointer: does what a tutorial shows, taps through dialogs, buys the decor
/// on offer, starts the next day, and plays it as the `Bot` would.
class PointerPlayer {
public:
    explicit PointerPlayer(AppDriver& app) : _app(app) {}

    /// Does at most one thing, and lets a moment pass.
    void TakeTurn();
    /// Takes turns until `isDone`. False if an error dialog or the end of `limit` comes first.
    bool PlayUntil(const std::function<bool()>& isDone, Base::TimeSpan limit);

private:
    class Hand;

    bool TapWayForward();
    bool FollowGuide();
    void PlayBoard();

    AppDriver& _app;
    std::shared_ptr<Hand> _hand;
    int _taps = 0;
};

}  // namespace Testing
