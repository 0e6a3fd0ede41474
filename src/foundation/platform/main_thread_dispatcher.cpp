#include "foundation/platform/main_thread_dispatcher.h"

#include <deque>
#include <mutex>

#include "engine/scene/stage.h"

namespace Vyx::Platform {
namespace {

struct Queue {
    /// Recursive, because an action may dispatch another.
    std::recursive_mutex mutex;
    std::deque<std::function<void()>> actions;
    const MainThreadDispatcher* instance = nullptr;
};

Queue& Shared() {
    static Queue queue;
    return queue;
}

}  // namespace

bool MainThreadDispatcher::EnsureInit() {
    const std::lock_guard lock(Shared().mutex);
    if (Shared().instance) return false;
    Engine::SceneObject& host = Engine::SceneObject::Create("VyxPlatformMainThreadDispatcher");
    Engine::Stage::Current().MakePersistent(host);
    Shared().instance = &host.AddComponent<MainThreadDispatcher>();
    return true;
}

void MainThreadDispatcher::Dispatch(std::function<void()> action) {
    const std::lock_guard lock(Shared().mutex);
    if (Shared().instance) Shared().actions.push_back(std::move(action));
}

void MainThreadDispatcher::OnUpdate() {
    const std::lock_guard lock(Shared().mutex);
    for (auto& actions = Shared().actions; !actions.empty();) {
        const std::function<void()> action = std::move(actions.front());
        actions.pop_front();
        action();
    }
}

void MainThreadDispatcher::OnDestroyed() {
    const std::lock_guard lock(Shared().mutex);
    if (Shared().instance != this) return;
    Shared().instance = nullptr;
    Shared().actions.clear();
}

}  // namespace Vyx::Platform
