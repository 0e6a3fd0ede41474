#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <ranges>

#include "base/collections.h"
#include "match/simulation/math/random_helper.h"

// Deterministic ways to pick from a sequence and to reorder one.

namespace Qev::Qaz::Game::Simulation {

namespace Detail {
template <class TWeightOf, class TItem>
uint32_t WeightAt(TWeightOf& weightOf, const TItem& item, int32_t position) {
    if constexpr (std::invocable<TWeightOf&, const TItem&, int32_t>) {
        return static_cast<uint32_t>(weightOf(item, position));
    } else {
        return static_cast<uint32_t>(weightOf(item));
    }
}
}  // namespace Detail

/// The weights of the items added up as a draw by weight adds them. `weightOf` takes the item, or the item and its
/// position.
template <std::ranges::forward_range TItems, class TWeightOf>
int32_t TotalWeight(const TItems& items, TWeightOf weightOf) {
    uint32_t total = 0;
    for (int32_t position = 0; const auto& item : items) total += Detail::WeightAt(weightOf, item, position++);
    return static_cast<int32_t>(total);
}

/// Draws an item with a chance in proportion to its weight; nothing when the weights add up to less than 1.
/// `weightOf` takes the item, or the item and its position.
template <std::ranges::forward_range TItems, class TWeightOf>
std::optional<std::ranges::range_value_t<TItems>> SelectElementByWeight(const TItems& items, TWeightOf weightOf,
                                                                        int64_t randomSeed) {
    const int32_t total = TotalWeight(items, weightOf);
    if (total < 1) return std::nullopt;

    const int32_t roll = Portable::RandomHelper::Range(0, total, randomSeed);
    uint32_t reached = 0;
    for (int32_t position = 0; const auto& item : items) {
        reached += Detail::WeightAt(weightOf, item, position++);
        if (roll < static_cast<int32_t>(reached)) return item;
    }
    return std::nullopt;
}

/// Admits every element.
struct AdmitAll {
    bool operator()(const auto&) const { return true; }
};

/// The admitted element with the best key, the earliest of equals; nothing when none is admitted. Each key is computed
/// once, in order.
template <std::ranges::input_range TItems, class TKeyOf, class TAdmit = AdmitAll, class TIsBetter = std::greater<>>
std::optional<std::ranges::range_value_t<TItems>> MostSuitable(const TItems& items, TKeyOf keyOf, TAdmit admit = {},
                                                               TIsBetter isBetter = {}) {
    using Item = std::ranges::range_value_t<TItems>;
    std::optional<Item> best;
    std::optional<std::decay_t<std::invoke_result_t<TKeyOf&, const Item&>>> bestKey;
    for (const Item& item : items) {
        if (!admit(item)) continue;
        auto key = std::invoke(keyOf, item);
        if (bestKey && !isBetter(key, *bestKey)) continue;
        best.emplace(item);
        bestKey = std::move(key);
    }
    return best;
}

/// Shuffles in place. `generateRandom(i)` gives an index from 0 to `i` and is asked from the last index down to 1.
template <class TList, std::invocable<int32_t> TRandom>
void Shuffle(TList& list, TRandom generateRandom) {
    for (int32_t i = Base::Count(list) - 1; i >= 1; --i) std::swap(list[i], Base::At(list, generateRandom(i)));
}

}  // namespace Qev::Qaz::Game::Simulation
