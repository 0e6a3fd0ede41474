#pragma once

#include "base/disposable.h"

#include <functional>

namespace Engine {

/// Starts a program's own part, usually by loading its first scene. The result is disposed after the last frame.
using StartUp = std::function<Base::Disposable()>;

/// The whole life of a program: reads the command line, opens the window, calls `start` and runs frames until the
/// application quits. Returns the exit code: 1 when it could not start, and 2 for a wrong command line.
int RunApplication(int argc, const char* const* argv, const StartUp& start);

}  // namespace Engine
