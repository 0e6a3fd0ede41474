/*
 * Keeps one view object for the whole match and points it at each new state, so subscribers keep
 * their pointer.
 */
#include "match/simulation/lockstep/world_state_holder.h"

namespace Qev::Qaz::Game::Simulation {

WorldStateHolder::WorldStateHolder(std::shared_ptr<WorldState> initialWorldState, const WorldFactory& worldFactory)
    : _currentWorldState(std::move(initialWorldState)), _view(worldFactory(_currentWorldState)), _world(_view) {
    _world.AddTo(*this);
}

void WorldStateHolder::PushUpdatedWorldState(std::shared_ptr<WorldState> worldState) {
    // This must come before the move, which empties the parameter.
    _view->Reset(worldState);
    _currentWorldState = std::move(worldState);
    // The property still holds the same view pointer, so the change is announced explicitly.
    _world.ForceNotify();
}

void WorldStatePublisher::PublishWorldState(std::shared_ptr<WorldState> yellowWorldState, std::shared_ptr<WorldState>) {
    _holder->PushUpdatedWorldState(yellowWorldState ? std::move(yellowWorldState) : _holder->PullCurrentWorldState());
}

}  // namespace Qev::Qaz::Game::Simulation
