/*
 * Stores player inputs by frame and turns the local player's commands into such inputs. Writes go
 * to the frame after the current one, and reads reach up to the current one, so a frame that can
 * be read no longer receives input. The controller collects all commands of one clock frame in a
 * shared composite, which it stores again after each addition.
 */
#include "match/simulation/lockstep/gameplay_controller.h"

#include "base/collections.h"

namespace Qev::Qaz::Game::Simulation {

ClientInputHistory::ClientInputHistory(std::shared_ptr<const IClock> clock, int32_t playerCount)
    : _clock(std::move(clock)), _playerCount(playerCount) {}

void ClientInputHistory::SetCurrentFrameInputData(int32_t playerIndex, std::shared_ptr<const InputData> inputData) {
    Base::At(EntryOf(_clock->currentFrame() + 1).inputs, playerIndex) = std::move(inputData);
}

const FrameInputStruct& ClientInputHistory::GetConsolidatedFrameInput(int32_t frame) {
    if (frame < 0 || frame > _clock->currentFrame()) {
        throw Base::Exception(Base::Format("No input history stored for frame {0}", frame));
    }
    return EntryOf(frame);
}

// Creates the missing entries up to the frame, with a null input for each player. Adding at the
// end of a deque leaves references to its elements valid, so an entry handed out earlier survives
// this growth.
FrameInputStruct& ClientInputHistory::EntryOf(int32_t frame) {
    while (Base::Count(_frames) <= frame) _frames.push_back({FrameInputs(_playerCount)});
    return Base::At(_frames, frame);
}

GameplayController::GameplayController(std::shared_ptr<IClientInputController> inputController, int32_t selfPlayerIndex,
                                       std::shared_ptr<const IClock> clock)
    : _inputController(std::move(inputController)), _selfPlayerIndex(selfPlayerIndex), _clock(std::move(clock)) {}

template <class TInput>
TInput& GameplayController::Append() {
    // A new clock frame needs a new composite, since the old one already belongs to the history
    // and adding to it would alter an earlier frame's input.
    if (!_lastInput || _lastInputFrame != _clock->currentFrame()) {
        _lastInput = std::make_shared<CompositeInputData>();
        _lastInputFrame = _clock->currentFrame();
    }
    const auto input = std::make_shared<TInput>();
    _lastInput->inputs.push_back(input);
    // Storing again matters when a cheat has taken the entry in between: the composite, with its
    // earlier commands, replaces the cheat.
    _inputController->SetCurrentFrameInputData(_selfPlayerIndex, _lastInput);
    return *input;
}

void GameplayController::Restart() { Append<RestartInputData>(); }

void GameplayController::Abandon() { Append<AbandonInputData>(); }

void GameplayController::Merge(int32_t fromSlotId, int32_t toSlotId) {
    auto& input = Append<MergeInputData>();
    input.fromSlotId = fromSlotId;
    input.toSlotId = toSlotId;
}

void GameplayController::UseConsumable(int32_t consumableIndex, int32_t targetUnitId) {
    auto& input = Append<UseConsumableInputData>();
    input.fromSlotId = consumableIndex;
    input.toSlotId = targetUnitId;
}

void GameplayController::OfferCustomerItem(int32_t customerSlotId, int32_t itemId) {
    auto& input = Append<GiveItemToCustomerInputData>();
    input.customerSlotId = customerSlotId;
    input.wareItemId = itemId;
}

void GameplayController::TapWareSlot(int32_t slotId) {
    // Later taps in the same frame are dropped even when they name another slot.
    if (_lastTapFrame == _clock->currentFrame()) return;
    _lastTapFrame = _clock->currentFrame();
    Append<TapOnSlotInputData>().slotId = slotId;
}

void GameplayController::SetPause(bool pause) { Append<SetPauseInputData>().pause = pause; }

void GameplayController::SkipCompletion() { Append<SkipCompletionInputData>(); }

}  // namespace Qev::Qaz::Game::Simulation
