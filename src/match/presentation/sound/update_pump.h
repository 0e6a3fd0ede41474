#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Vyx::SoundManager::Internals {

/// Calls its handlers in order of addition. One added during a dispatch waits for the next.
class PumpEvent {
public:
    using Handler = std::shared_ptr<const std::function<void()>>;

    /// A handler is held once, and weakly. `keepAlive` is held for as long as the handler is.
    void AddHandler(const Handler& handler, std::shared_ptr<void> keepAlive = nullptr);
    void RemoveHandler(const Handler& handler);
    void Dispatch();

private:
    struct Entry {
        std::weak_ptr<const std::function<void()>> handler;
        std::shared_ptr<void> keepAlive;
    };

    std::vector<Entry> _entries;
};

/// Gives the sound library its frames and its clock.
class UpdatePumpBehaviour : public Engine::Component {
public:
    PumpEvent updateEvent;
    /// After a scene was loaded in single mode.
    PumpEvent levelLoadedEvent;

    /// Real seconds, without those that the application spent paused.
    double realGameTime() const;

protected:
    void OnCreated() override;
    void OnUpdate() override;
    void OnApplicationPause(bool isPaused) override;

private:
    std::optional<double> _pausedAt;
    double _pausedTotal = 0;
};

/// Keeps the pump, on an object that survives scene loads.
class UpdatePump {
public:
    /// Made on first use.
    static UpdatePumpBehaviour& Instance();
    static UpdatePumpBehaviour* Existing();
    static void Destroy();
    static double Now() { return Instance().realGameTime(); }
};

/// Something to do in every frame between `Start` and `Stop`. It ends with its owner.
class FrameAction {
public:
    explicit FrameAction(std::function<void()> action);

    void Start(std::shared_ptr<void> keepAlive = nullptr) const;
    void Stop() const;

private:
    PumpEvent::Handler _handler;
};

/// One call, to be made later on the library's clock.
class ScheduledAction {
public:
    ScheduledAction();
    ScheduledAction(const ScheduledAction&) = delete;

    /// Replaces a pending call. Without a delay it calls at once. `owner` lives until then.
    void Schedule(float delay, std::function<void()> callback, std::shared_ptr<void> owner);
    void Cancel();
    bool isPending() const { return _callback != nullptr; }

private:
    void Finalize();

    std::function<void()> _callback;
    double _targetTime = 0;
    FrameAction _watch;
};

}  // namespace Vyx::SoundManager::Internals
