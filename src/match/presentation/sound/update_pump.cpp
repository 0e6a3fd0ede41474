/*
 * Runs the sound library's per-frame work, scene-load notices and delayed calls from one
 * persistent object. Engine callbacks reach UpdatePumpBehaviour, which dispatches them to its
 * events. FrameAction registers a handler there, and ScheduledAction uses such an action to watch
 * the clock until its time has come. The object is made on demand, and UpdatePump::Destroy removes
 * it together with its registrations.
 */
#include "match/presentation/sound/update_pump.h"

#include "base/frame_loop.h"
#include "base/rx/rx.h"
#include "engine/scene/stage.h"

namespace Vyx::SoundManager::Internals {
namespace {

Engine::Handle<UpdatePumpBehaviour> pump;

}  // namespace

void PumpEvent::AddHandler(const Handler& handler, std::shared_ptr<void> keepAlive) {
    const auto isSame = [&](const Entry& entry) { return entry.handler.lock() == handler; };
    if (std::ranges::none_of(_entries, isSame)) _entries.push_back({handler, std::move(keepAlive)});
}

void PumpEvent::RemoveHandler(const Handler& handler) {
    // The entry itself waits for the next dispatch, since it may be all that keeps the caller alive.
    for (Entry& entry : _entries) {
        if (entry.handler.lock() == handler) entry.handler.reset();
    }
}

void PumpEvent::Dispatch() {
    std::erase_if(_entries, [](const Entry& entry) { return entry.handler.expired(); });
    // Handlers may add others while they run, which can move the vector's storage: hence the
    // index, and the count taken beforehand. The locked copy keeps a handler alive until its call
    // returns.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (const Handler handler = _entries[i].handler.lock()) (*handler)();
    }
}

double UpdatePumpBehaviour::realGameTime() const {
    // The clock stands still during a pause. Paused from 10 to 25, it reads 10 throughout, and at
    // real time 30 it reads 30 - 15 = 15.
    return _pausedAt.value_or(Base::FrameLoop::Current().realTimeSinceStartup()) - _pausedTotal;
}

void UpdatePumpBehaviour::OnCreated() {
    const auto onLoaded = [this](Engine::SceneLoadMode mode) {
        if (mode == Engine::SceneLoadMode::Single) levelLoadedEvent.Dispatch();
    };
    Engine::Stage::Current().onSceneLoaded().Subscribe(onLoaded).AddTo(*this);
}

void UpdatePumpBehaviour::OnUpdate() { updateEvent.Dispatch(); }

void UpdatePumpBehaviour::OnApplicationPause(bool isPaused) {
    const double now = Base::FrameLoop::Current().realTimeSinceStartup();
    // A second pause notice without a resume does not shift the clock: paused at 10 and again at
    // 12, the total grows by 2 and `_pausedAt` becomes 12, so it still reads 10.
    _pausedTotal += now - _pausedAt.value_or(now);
    _pausedAt = isPaused ? std::optional(now) : std::nullopt;
}

UpdatePumpBehaviour& UpdatePump::Instance() {
    if (!pump) {
        Engine::SceneObject& object = Engine::SceneObject::Create("ZZZ_MessagePump");
        Engine::Stage::Current().MakePersistent(object);
        pump = &object.AddComponent<UpdatePumpBehaviour>();
    }
    return *pump;
}

UpdatePumpBehaviour* UpdatePump::Existing() { return pump; }

void UpdatePump::Destroy() {
    if (pump) Engine::DestroyImmediate(&pump->sceneObject());
}

FrameAction::FrameAction(std::function<void()> action)
    : _handler(std::make_shared<std::function<void()>>(std::move(action))) {}

void FrameAction::Start(std::shared_ptr<void> keepAlive) const {
    UpdatePump::Instance().updateEvent.AddHandler(_handler, std::move(keepAlive));
}

void FrameAction::Stop() const {
    if (pump) pump->updateEvent.RemoveHandler(_handler);
}

ScheduledAction::ScheduledAction()
    : _watch([this] {
          if (UpdatePump::Now() >= _targetTime) Finalize();
      }) {}

void ScheduledAction::Schedule(float delay, std::function<void()> callback, std::shared_ptr<void> owner) {
    _callback = std::move(callback);
    if (!(delay > 0)) return Finalize();
    _targetTime = UpdatePump::Now() + delay;
    _watch.Start(std::move(owner));
}

void ScheduledAction::Cancel() {
    _callback = nullptr;
    _watch.Stop();
}

void ScheduledAction::Finalize() {
    _watch.Stop();
    // The callback is taken out before it runs, so it can schedule the next call without having it
    // wiped afterwards.
    if (const auto callback = std::exchange(_callback, nullptr)) callback();
}

}  // namespace Vyx::SoundManager::Internals
