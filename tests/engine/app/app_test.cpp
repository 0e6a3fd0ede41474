#include "engine/app/launch_options.h"
#include "engine/app/main_loop.h"
#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "engine/input/screen.h"
#include "support/driver/app_driver.h"

#include <gmock/gmock.h>

#include <csignal>

namespace Engine {
namespace {

using testing::ExitedWithCode;

using Arguments = std::vector<const char*>;

TEST(LaunchOptions, TakesValuesInBothFormsAndRefusesMistakes) {
    const auto options = LaunchOptions::Parse(Arguments{"--size", "540x1170", "--data-dir=/tmp/a=b"});
    EXPECT_EQ(options.windowSize, (Vector2Int{540, 1170}));
    EXPECT_EQ(options.dataFolder, "/tmp/a=b");
    for (const Arguments& wrong :
         std::vector<Arguments>{{"--size"}, {"--size", "540"}, {"--size", "0x0"}, {"--size=500x500x"}, {"--fast"}}) {
        EXPECT_THROW(LaunchOptions::Parse(wrong), Base::ArgumentException) << wrong.back();
    }
}

/// Tells the standard error stream what happens to it, and has the process terminated in its first update.
class Witness : public Component {
protected:
    void OnStart() override { std::raise(SIGTERM); }
    void OnApplicationQuit() override { std::cerr << "quit at width " << Screen::width() << ';'; }
    void OnDestroyed() override { std::cerr << "destroyed;"; }
};

/// Each runs a whole application in a process of its own.
class WholeProgram : public testing::Test {
protected:
    WholeProgram() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static void RunAndExit(const StartUp& start) {
        std::optional<TemporaryFolders> folders(std::in_place);
        const Arguments arguments{"tillhouse", "--size=200x300", "--data-dir", folders->root().c_str()};
        const int exitCode = RunApplication(static_cast<int>(arguments.size()), arguments.data(), start);
        Preferences::Reload();
        std::cerr << Preferences::GetString("note");
        folders.reset();
        std::_Exit(exitCode);
    }
};

TEST_F(WholeProgram, TerminationQuitsInOrderAndSavesThePreferences) {
    const auto start = [] {
        Preferences::SetString("note", "saved");
        SceneObject::Create("Witness").AddComponent<Witness>();
        return Base::Disposable::Create([] { std::cerr << "disposed;"; });
    };
    EXPECT_EXIT(RunAndExit(start), ExitedWithCode(0), "quit at width 200;disposed;destroyed;saved");
}

TEST_F(WholeProgram, WithoutADisplayItSaysSoAndFails) {
    const auto runWithoutDisplay = [] {
        for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY"}) unsetenv(variable);
        setenv("WAYLAND_DISPLAY", "absent", 1);
        RunAndExit([] { return Base::Disposable(); });
    };
    EXPECT_EXIT(runWithoutDisplay(), ExitedWithCode(1), "tillhouse: there is no display");
}

}  // namespace
}  // namespace Engine
