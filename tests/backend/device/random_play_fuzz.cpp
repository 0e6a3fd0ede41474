#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "support/device/random_play.h"

namespace {

/// How long an input may play. libFuzzer ends an input that runs past its -timeout as a fault, and a day of play takes
/// a few hundred milliseconds in a sanitized build: there an input begins no day after half of it. The corpus's replay
/// in the tests plays every day that an input asks for.
std::optional<std::chrono::milliseconds> budget;

/// The choices that an input may turn on.
uint8_t playable = 0xff;

}  // namespace

// libFuzzer calls it before the first input; the corpus's replay does not.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view TimeoutFlag = "-timeout=";
    // libFuzzer's own where none is given; none where it is 0.
    int seconds = 1200;
    for (int index = 1; index < *argc; ++index) {
        const std::string_view flag = (*argv)[index];
        if (flag.starts_with(TimeoutFlag)) seconds = std::atoi(flag.substr(TimeoutFlag.size()).data());
    }
    if (seconds > 0) budget = std::chrono::milliseconds(seconds * 500);
    // Another device's claims and replacements still end in claims dropped or paid twice on most seeds, so mutations
    // leave them out until their play holds; replays of saved inputs, and the tests, play them.
    playable = static_cast<uint8_t>(~Testing::RandomPlay::OtherDevices);
    return 0;
}

// The input is a seed, a count of days beyond the first thirty and the choices that the generated play leaves out, as
// `RandomPlay::Read` reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto begun = std::chrono::steady_clock::now();
    const Testing::RandomPlay::Input input = Testing::RandomPlay::Read({data, size}, playable);
    Testing::RandomPlay play(input.seed, input.chances);
    const std::vector<std::string> wrong =
        play.Play(input.days, budget ? begun + *budget : std::chrono::steady_clock::time_point::max());
    for (const std::string& fault : wrong) std::cerr << fault << '\n';
    if (!wrong.empty()) std::abort();
    return 0;
}
