#include "support/offline/save_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/text.h"

namespace Testing {
namespace {

/// How many seeds to play: TILLHOUSE_SAVE_FOLDER_SEEDS, or a few. The fuzz target beside this plays on for as long
/// as it is given.
int64_t SeedCount() {
    const char* count = std::getenv("TILLHOUSE_SAVE_FOLDER_SEEDS");
    return count ? std::atoll(count) : 16;
}

TEST(SaveFolders, ARandomFolderOfSavesKeepsEveryPromiseAtEveryStart) {
    for (int64_t seed = 1; seed <= SeedCount(); ++seed) {
        Choices choices(seed);
        const std::vector<std::string> problems = PlaySaveFolders(choices, 12);
        EXPECT_TRUE(problems.empty()) << "seed " << seed << ":\n" << Base::Join("\n", problems);
    }
}

}  // namespace
}  // namespace Testing
