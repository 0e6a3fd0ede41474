#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace Vyx::Platform {

/// Runs work from any thread on the main thread, in order, once a frame. It serves the platform's callbacks; other
/// code posts to the frame loop, which needs no start.
class MainThreadDispatcher final : public Engine::Component {
public:
    /// Puts a dispatcher on the current stage unless one lives. True if it had to.
    static bool EnsureInit();
    /// Without a live dispatcher the action is dropped.
    static void Dispatch(std::function<void()> action);

private:
    void OnUpdate() override;
    void OnDestroyed() override;
};

}  // namespace Vyx::Platform
