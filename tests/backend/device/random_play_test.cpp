#include "support/device/random_play.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

/// A number from the environment, with which a developer asks for a longer run.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::stoi(text) : fallback;
}

class PlayedAtRandom : public testing::TestWithParam<uint64_t> {};

TEST_P(PlayedAtRandom, EndsAsABackendThatTookEveryCommandWouldHaveItUnlessThePlayerWasTold) {
    RandomPlay play(GetParam());
    EXPECT_THAT(play.Play(Setting("TILLHOUSE_DAYS", 60)), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayedAtRandom, testing::Values(1, 2, 3));

}  // namespace
}  // namespace Testing
