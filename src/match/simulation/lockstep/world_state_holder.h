#pragma once

#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"
#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

/// The published world: one object, announced again in every engine frame whether or not it has changed.
using WorldProperty = Rx::ReadOnlyProperty<std::shared_ptr<IReadOnlyWorld>>;

/// Holds the state that the views of a match show.
class IWorldStateHolder {
public:
    virtual ~IWorldStateHolder() = default;

    virtual std::shared_ptr<WorldState> PullCurrentWorldState() const = 0;
    /// Notifies every time, also for the same state.
    virtual void PushUpdatedWorldState(std::shared_ptr<WorldState> worldState) = 0;
    virtual WorldProperty world() const = 0;
};

class WorldStateHolder final : public IWorldStateHolder, public WithCompositeDisposable {
public:
    WorldStateHolder(std::shared_ptr<WorldState> initialWorldState, const WorldFactory& worldFactory);

    std::shared_ptr<WorldState> PullCurrentWorldState() const override { return _currentWorldState; }
    void PushUpdatedWorldState(std::shared_ptr<WorldState> worldState) override;
    WorldProperty world() const override { return _world; }

private:
    std::shared_ptr<WorldState> _currentWorldState;
    std::shared_ptr<IWorldResetable> _view;
    Rx::Property<std::shared_ptr<IReadOnlyWorld>> _world;
};

/// Hands the simulated state to the presentation.
class IWorldStatePublisher {
public:
    virtual ~IWorldStatePublisher() = default;

    /// The yellow state is the one to show, or null to show the last one again; the green is the last one confirmed.
    virtual void PublishWorldState(std::shared_ptr<WorldState> yellowWorldState,
                                   std::shared_ptr<WorldState> greenWorldState) = 0;
};

class WorldStatePublisher final : public IWorldStatePublisher {
public:
    explicit WorldStatePublisher(std::shared_ptr<IWorldStateHolder> holder) : _holder(std::move(holder)) {}

    void PublishWorldState(std::shared_ptr<WorldState> yellowWorldState,
                           std::shared_ptr<WorldState> greenWorldState) override;

private:
    std::shared_ptr<IWorldStateHolder> _holder;
};

}  // namespace Qev::Qaz::Game::Simulation
