#pragma once

#include <deque>
#include <memory>

#include "match/simulation/lockstep/clock.h"
#include "match/simulation/lockstep/inputs.h"

namespace Qev::Qaz::Game::Simulation {

/// The commands of the local player. One given at clock frame F acts when the clock reaches F + 2.
class IGameplayController {
public:
    virtual ~IGameplayController() = default;

    virtual void Restart() = 0;
    virtual void Abandon() = 0;
    /// Drops the ware of one slot on another slot: a merge, or a move when that slot is empty.
    virtual void Merge(int32_t fromSlotId, int32_t toSlotId) = 0;
    /// Uses the consumable at an index of the player's list on a unit, or with 0 on none.
    virtual void UseConsumable(int32_t consumableIndex, int32_t targetUnitId) = 0;
    virtual void OfferCustomerItem(int32_t customerSlotId, int32_t itemId) = 0;
    virtual void TapWareSlot(int32_t slotId) = 0;
    virtual void SetPause(bool pause) = 0;
    virtual void SkipCompletion() = 0;
};

/// The writing side of the input history.
class IClientInputController {
public:
    virtual ~IClientInputController() = default;

    /// Stores a player's input for the next frame, in place of any stored before.
    virtual void SetCurrentFrameInputData(int32_t playerIndex, std::shared_ptr<const InputData> inputData) = 0;
};

/// The reading side of the input history.
class IClientInputHistory {
public:
    virtual ~IClientInputHistory() = default;

    /// Throws for a frame that the clock has not reached.
    virtual const FrameInputStruct& GetConsolidatedFrameInput(int32_t frame) = 0;
};

/// Keeps the inputs of every frame of a match.
class ClientInputHistory final : public IClientInputController, public IClientInputHistory {
public:
    ClientInputHistory(std::shared_ptr<const IClock> clock, int32_t playerCount);

    void SetCurrentFrameInputData(int32_t playerIndex, std::shared_ptr<const InputData> inputData) override;
    const FrameInputStruct& GetConsolidatedFrameInput(int32_t frame) override;

private:
    FrameInputStruct& EntryOf(int32_t frame);

    std::shared_ptr<const IClock> _clock;
    int32_t _playerCount;
    std::deque<FrameInputStruct> _frames;
};

/// Gathers the commands of one clock frame into one composite input.
class GameplayController final : public IGameplayController {
public:
    GameplayController(std::shared_ptr<IClientInputController> inputController, int32_t selfPlayerIndex,
                       std::shared_ptr<const IClock> clock);

    void Restart() override;
    void Abandon() override;
    void Merge(int32_t fromSlotId, int32_t toSlotId) override;
    void UseConsumable(int32_t consumableIndex, int32_t targetUnitId) override;
    void OfferCustomerItem(int32_t customerSlotId, int32_t itemId) override;
    /// Only the first tap of a frame counts.
    void TapWareSlot(int32_t slotId) override;
    void SetPause(bool pause) override;
    void SkipCompletion() override;

private:
    /// Adds an input to this frame's composite and returns it, to be filled in.
    template <class TInput>
    TInput& Append();

    std::shared_ptr<IClientInputController> _inputController;
    int32_t _selfPlayerIndex;
    std::shared_ptr<const IClock> _clock;
    int32_t _lastInputFrame = 0;
    std::shared_ptr<CompositeInputData> _lastInput;
    int32_t _lastTapFrame = -1;
};

}  // namespace Qev::Qaz::Game::Simulation
