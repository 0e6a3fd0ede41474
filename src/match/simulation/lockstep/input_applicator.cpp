/*
 * Applies one frame's inputs to a world state, player by player in index order, and reports which
 * were accepted. ApplyInputs puts the reusable world over the given state and passes each input
 * that is present to TryApplyInput. That method picks the action by the input's dynamic type and
 * is virtual, so a subclass can add kinds.
 */
#include "match/simulation/lockstep/input_applicator.h"

#include "match/simulation/world/event_utility.h"

namespace Qev::Qaz::Game::Simulation {

const FrameInputs& WorldInputApplicator::ApplyInputs(const std::shared_ptr<WorldState>& worldState,
                                                     const FrameInputs& inputs) {
    IWorld& world = _world.Over(worldState);
    // Works on a copy, because declined entries are set to null and the caller's list must keep
    // them.
    _applied = inputs;
    for (int32_t i = 0; i < Base::Count(_applied); ++i) {
        if (_applied[i] && !TryApplyInput(world, i, _applied[i].get())) _applied[i] = nullptr;
    }
    return _applied;
}

bool WorldInputApplicator::TryApplyInput(IWorld& world, int32_t playerIndex, const InputData* inputData) {
    // Read again for each member of a composite, so a command sees a phase changed by the one
    // before it.
    const bool isActive = world.state().phase == WorldPhase::Active;
    if (const auto* composite = dynamic_cast<const CompositeInputData*>(inputData)) {
        // all_of stops at the first false. Given a merge, a declined tap and another merge, the
        // first merge stays in effect, the second never runs, and the whole composite becomes null
        // in the result.
        return std::ranges::all_of(composite->inputs,
                                   [&](const auto& input) { return TryApplyInput(world, playerIndex, input.get()); });
    }
    if (dynamic_cast<const AbandonInputData*>(inputData)) {
        world.GetPlayer(playerIndex).hasAbandoned = true;
    } else if (dynamic_cast<const RestartInputData*>(inputData)) {
        // A restart is an abandon with a further flag, so code that checks only hasAbandoned sees
        // it too.
        world.GetPlayer(playerIndex).hasAbandoned = true;
        world.GetPlayer(playerIndex).restartRequired = true;
    } else if (const auto* merge = dynamic_cast<const MergeInputData*>(inputData)) {
        world.Merge(playerIndex, merge->fromSlotId, merge->toSlotId);
    } else if (const auto* offer = dynamic_cast<const GiveItemToCustomerInputData*>(inputData)) {
        if (!world.CanSell(offer->customerSlotId, offer->wareItemId)) return false;
        world.Sell(offer->customerSlotId, offer->wareItemId);
    } else if (const auto* tap = dynamic_cast<const TapOnSlotInputData*>(inputData)) {
        if (!isActive) return false;
        EventUtility::OnWareSlotTapped(world, tap->slotId);
    } else if (const auto* pause = dynamic_cast<const SetPauseInputData*>(inputData)) {
        world.SetPauseSimulation(pause->pause);
    } else if (const auto* use = dynamic_cast<const UseConsumableInputData*>(inputData)) {
        world.UseConsumable(playerIndex, use->fromSlotId, use->toSlotId);
    } else if (dynamic_cast<const SkipCompletionInputData*>(inputData)) {
        // The reverse of the tap's condition: completion can be skipped only outside the active
        // phase.
        if (isActive) return false;
        world.ForceCompletion();
    } else {
        FailUnhandled(inputData);
    }
    return true;
}

void WorldInputApplicator::FailUnhandled(const InputData* inputData) {
    throw Base::NotSupportedException(Base::Format("Unhandled inputData={0}", inputData));
}

}  // namespace Qev::Qaz::Game::Simulation
