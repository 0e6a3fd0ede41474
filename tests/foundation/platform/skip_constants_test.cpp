/*
 * Tests switches that are on while a marker file exists in the persistent data folder. Each read
 * looks at the disk again, so writing or deleting a marker takes effect at once, and one marker
 * leaves the other switch alone.
 */
#include "foundation/platform/skip_constants.h"

#include <gtest/gtest.h>

#include "base/file.h"
#include "engine/device/folders.h"

namespace Qev::Qaz {
namespace {

TEST(SkipConstants, MarkersAreLookedForAtEveryRead) {
    const Engine::TemporaryFolders folders;
    EXPECT_FALSE(SkipConstants::shouldSkipMaintenance());
    EXPECT_FALSE(SkipConstants::isEnabledExceptionStore());

    SkipConstants::WriteText("skip-maintenance", "first");
    SkipConstants::WriteText("skip-maintenance", "second");
    EXPECT_TRUE(SkipConstants::shouldSkipMaintenance());
    EXPECT_TRUE(SkipConstants::IsFileExist("skip-maintenance"));
    // The later write replaces the text instead of appending to it.
    EXPECT_EQ(Base::File::ReadAllText(Engine::Folders::persistentData() / "skip-maintenance"), "second");
    EXPECT_FALSE(SkipConstants::isEnabledExceptionStore());

    Base::File::Delete(Engine::Folders::persistentData() / SkipConstants::SkipMaintenance);
    EXPECT_FALSE(SkipConstants::shouldSkipMaintenance());
}

}  // namespace
}  // namespace Qev::Qaz
