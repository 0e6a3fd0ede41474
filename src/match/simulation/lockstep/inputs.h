#pragma once

#include <memory>
#include <vector>

#include "match/simulation/names.h"

namespace Qev::Qaz::Game::Simulation {

/// The base of everything by which a player changes a match.
struct InputData : Base::Object {
    virtual bool isCheat() const { return false; }
};

/// The inputs of one frame, by player index; null where a player sent nothing.
using FrameInputs = std::vector<std::shared_ptr<const InputData>>;

struct FrameInputStruct {
    FrameInputs inputs;
};

/// The commands of one player in one frame. They apply in order, and the first that is declined drops the rest.
struct CompositeInputData final : InputData {
    std::vector<std::shared_ptr<const InputData>> inputs;
};

struct AbandonInputData final : InputData {};
struct RestartInputData final : InputData {};
struct SkipCompletionInputData final : InputData {};

struct MergeInputData final : InputData {
    int32_t fromSlotId = 0;
    int32_t toSlotId = 0;
};

struct UseConsumableInputData final : InputData {
    /// The index in the player's consumables.
    int32_t fromSlotId = 0;
    /// The id of the target unit; 0 for none.
    int32_t toSlotId = 0;
};

struct GiveItemToCustomerInputData final : InputData {
    int32_t customerSlotId = 0;
    int32_t wareItemId = 0;
};

struct TapOnSlotInputData final : InputData {
    int32_t slotId = 0;
};

struct SetPauseInputData final : InputData {
    bool pause = false;
};

}  // namespace Qev::Qaz::Game::Simulation
