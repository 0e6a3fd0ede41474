#pragma once

// The steps of a match, as its composition offers them.

#include "match/play/contract/gameplay.h"

namespace Qev::Qaz::Gameplay {

struct PlayImplementation : std::function<Async::Task<GameplayResult>(Async::CancellationToken)> {
    using function::function;
};

/// Shows the HUD until the result is disposed.
struct ShowGamePlayMenu : std::function<Base::Disposable()> {
    using function::function;
};

struct ShowFatalError : std::function<void(std::exception_ptr)> {
    using function::function;
};

/// Opens the pause menu, unless it is open or the match is over.
struct ShowGameplaySettings : std::function<void(Async::CancellationToken)> {
    using function::function;
};

/// Ends the match and completes its play with the result.
struct ExitFromGame : std::function<void()> {
    using function::function;
};

struct EnableCheatForGamePlay : std::function<void()> {
    using function::function;
};

struct EnableAutoPlay : std::function<void(bool autoPlay)> {
    using function::function;
};

struct AttachDefaultBots : std::function<void()> {
    using function::function;
};

/// Runs the match's tutorials until the result is disposed.
struct RunTutorial : std::function<Base::Disposable(Async::CancellationToken)> {
    using function::function;
};

}  // namespace Qev::Qaz::Gameplay
