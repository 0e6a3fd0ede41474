#include <cstdlib>
#include <cstring>
#include <iostream>

#include "support/device/random_play.h"

// The input is a seed, and a count of days beyond the first thirty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t seed = 0;
    std::memcpy(&seed, data, std::min(size, sizeof seed));
    const int days = 30 + (size > sizeof seed ? data[sizeof seed] : 0);
    Testing::RandomPlay play(seed, {.clocksOff = .2, .claims = 0, .quests = false});
    const std::vector<std::string> untold = play.Play(days);
    for (const std::string& difference : untold) std::cerr << difference << '\n';
    if (!untold.empty()) std::abort();
    return 0;
}
