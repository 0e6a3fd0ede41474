#pragma once

#include <span>

#include "match/simulation/state/world_state.h"

namespace Qev::Qaz::Game::Simulation {

/// Watches how an ordinary spawn bends the weights of a spawner's categories to the board and to the waiting orders.
class ICorrectedWareCategoriesWeightsLogger {
public:
    virtual ~ICorrectedWareCategoriesWeightsLogger() = default;

    /// A new roll begins.
    virtual void Clear() = 0;
    /// A waiting order raised the category by `weight`.
    virtual void AddPositiveCorrection(const WareCategoryRef& categoryRef, int32_t weight) = 0;
    /// A ware on the board lowered the category by `weight`, though not below 1.
    virtual void AddNegativeCorrection(const WareCategoryRef& categoryRef, int32_t weight) = 0;
    /// The roll is done; `rolledCategoryRef` is null when no category had a weight.
    virtual void DebugLog(const WorldState& worldState, int32_t playerIndex, const WareSpawnerState& wareSpawner,
                          std::span<const int32_t> correctedCategoriesWeights,
                          const WareCategoryRef* rolledCategoryRef) = 0;
};

/// The world's own logger, which keeps nothing. A developer tool that wants to see the corrections puts another in its
/// place.
class CorrectedWareCategoriesWeightsLogger final : public ICorrectedWareCategoriesWeightsLogger {
public:
    void Clear() override {}
    void AddPositiveCorrection(const WareCategoryRef&, int32_t) override {}
    void AddNegativeCorrection(const WareCategoryRef&, int32_t) override {}
    void DebugLog(const WorldState&, int32_t, const WareSpawnerState&, std::span<const int32_t>,
                  const WareCategoryRef*) override {}
};

}  // namespace Qev::Qaz::Game::Simulation
