#pragma once

#include <cstdint>
#include <vector>

#include "match/simulation/math/random_helper.h"

/// Seeded weighted picks. The result is null when the list is empty or nothing in it has weight.
namespace Qev::Qaz::Portable::DropRollExt {

/// `Weight` is the width in which the weights are summed and the number is drawn.
template <class Weight = int32_t, class T, class WeightOf>
const T* RollItem(const std::vector<const T*>& items, int64_t seed, WeightOf weightOf) {
    uint64_t total = 0;
    for (const T* item : items) total += static_cast<uint64_t>(weightOf(*item));
    int64_t remaining = RandomHelper::Range(Weight{0}, static_cast<Weight>(total), seed);
    for (const T* item : items) {
        remaining -= weightOf(*item);
        if (remaining < 0) return item;
    }
    return nullptr;
}

template <class T, class WeightOf>
const T* RollItemLongWeight(const std::vector<const T*>& items, int64_t seed, WeightOf weightOf) {
    return RollItem<int64_t>(items, seed, weightOf);
}

}  // namespace Qev::Qaz::Portable::DropRollExt
