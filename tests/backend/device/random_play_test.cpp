#include "support/device/random_play.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

/// A number from the environment, with which a developer asks for a longer run.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::stoi(text) : fallback;
}

/// A seed, and the chance that the backend hands out new quests at a start: days of quests that no longer count are
/// folded.
class PlayedAtRandom : public testing::TestWithParam<std::tuple<uint64_t, double>> {};

TEST_P(PlayedAtRandom, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasTold) {
    const auto [seed, questRolls] = GetParam();
    RandomPlay play(seed, {.clocksOff = .2, .questRolls = questRolls});
    EXPECT_THAT(play.Play(Setting("TILLHOUSE_DAYS", 150)), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayedAtRandom, testing::Combine(testing::Values(2, 3), testing::Values(.2, 1.)));

}  // namespace
}  // namespace Testing
