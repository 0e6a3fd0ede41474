#pragma once

namespace Qev::Qaz::Game::Simulation {

/// The pacing of the end of a match, in seconds. An authored asset.
struct MissionCompletionParams {
    float maxItemAutoCollectionTimespanPerItem = 0;
    float maxAllItemsAutoCollectionTimespan = 0;
    float delayBeforeAutoCollection = 0;
    float delayAfterAutoCompletion = 0;
    float delayAfterFirstTransformation = 0;
};

}  // namespace Qev::Qaz::Game::Simulation
