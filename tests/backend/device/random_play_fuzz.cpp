#include <cstdlib>
#include <cstring>
#include <iostream>

#include "support/device/random_play.h"

// The input is a seed, and a count of days beyond the first thirty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t seed = 0;
    std::memcpy(&seed, data, std::min(size, sizeof seed));
    const int days = 30 + (size > sizeof seed ? data[sizeof seed] : 0);
    Testing::RandomPlay play(seed, Testing::RandomPlay::Generated());
    const std::vector<std::string> wrong = play.Play(days);
    for (const std::string& fault : wrong) std::cerr << fault << '\n';
    if (!wrong.empty()) std::abort();
    return 0;
}
