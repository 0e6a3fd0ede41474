#pragma once

#include <chrono>
#include <cstdint>

#include "base/time.h"

namespace Engine {

/// The least that a request must bring in each `window` since it began, counting what it sends and what it receives,
/// and the `longest` it may take in all. A pace just above the least would otherwise hold a long file for hours.
struct MinimumRate {
    int64_t bytes = 0;
    Base::TimeSpan window;
    Base::TimeSpan longest = std::chrono::minutes(5);
};

/// A slow link brings that in a few seconds; a server that drips its answer is given up on at the first window. Five
/// minutes bring a long file at a little over 200 KiB a second, and the game's own in far less.
inline constexpr MinimumRate DefaultMinimumRate{64 * 1024, std::chrono::seconds(30)};

/// How long a request may go without a byte either way: a server that stalls after connecting is given up on.
inline constexpr Base::TimeSpan DefaultIdleTimeout = std::chrono::seconds(15);

}  // namespace Engine
