/*
 * Checks how the application starts and ends: its options, the order of shutting down, the time
 * limit on quitting, the lock on the data folder and the messages for bad surroundings. Apart from
 * the option parsing, the tests run `RunApplication` in a child process and judge it by its exit
 * code and by what it wrote to standard error. Components and the disposable returned by the start
 * function write markers there, so a pattern can check their order. Tests whose child needs the
 * parent's locks or folders switch to the forking style of death test; the others start the test
 * program afresh.
 */
#include "engine/app/launch_options.h"
#include "engine/app/main_loop.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "engine/input/screen.h"
#include "support/driver/app_driver.h"
#include "support/main/failing_locks.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

namespace Engine {
namespace {

using testing::ExitedWithCode;

using Arguments = std::vector<const char*>;

TEST(LaunchOptions, TakesValuesInBothFormsAndRefusesMistakes) {
    // The value ends at the argument's end, not at the next equals sign, so "/tmp/a=b" stays
    // whole. The program's name is not part of this list, whereas `RunApplication` receives it as
    // the first argument.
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
    // Left to its default action the signal would kill the process; the tests expect an exit code
    // instead, so the application has to turn it into an orderly quit.
    void OnStart() override { std::raise(SIGTERM); }
    // The width must still be readable at this point; it comes from the `--size` option.
    void OnApplicationQuit() override { std::cerr << "quit at width " << Screen::width() << ';'; }
    void OnDestroyed() override { std::cerr << "destroyed;"; }
};

/// Asks to quit in its first update, which then goes on for as long as it is told to, as a long load would.
class SlowLoad : public Component {
public:
    std::function<void()> ask;
    int seconds = 0;

protected:
    void OnStart() override {
        // The request comes before the sleep, so it is already pending while the update is stuck.
        ask();
        for (int second = 0; second < seconds; ++second) std::this_thread::sleep_for(std::chrono::seconds(1));
        std::cerr << "the load ended;";
    }
};

/// Each runs a whole application in a process of its own.
class WholeProgram : public testing::Test {
protected:
    // This style runs the test program again for the child, which then inherits neither threads
    // nor locks. GoogleTest restores its flags after a test, so a test that chooses "fast" does
    // not affect the next one.
    WholeProgram() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Runs the application, then writes the stored note to standard error behind the application's
    // own markers. Never returns.
    static void RunAndExit(const StartUp& start) {
        // Optional, so that the folders can be removed by hand: `_Exit` runs no destructors.
        std::optional<TemporaryFolders> folders(std::in_place);
        const Arguments arguments{"tillhouse", "--size=200x300", "--data-dir", folders->root().c_str()};
        const int exitCode = RunApplication(static_cast<int>(arguments.size()), arguments.data(), start);
        // Reloading comes before the folders are removed, since the note is kept in them. It makes
        // the note printed the one that was saved, not one left in memory.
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
    // The order is fixed: components hear of the quit first, then the disposable from the start
    // function is disposed, and only then are the objects destroyed.
    EXPECT_EXIT(RunAndExit(start), ExitedWithCode(0), "quit at width 200;disposed;destroyed;saved");
}

TEST_F(WholeProgram, ARequestToQuitEndsTheProgramWithinASecondWhateverItIsDoing) {
    // One way of asking to quit, with how long the load and the shutdown then take. `unfinished`
    // is the marker that must not appear, because the process has to end before the 20 seconds are
    // over.
    struct Case {
        std::function<void()> request;
        int loadSeconds, shutdownSeconds;
        const char* unfinished;
    };
    // The window's close button asks as `Quit` does, in a frame of its own.
    const Case cases[] = {
        {[] { std::raise(SIGTERM); }, 20, 0, "the load ended"},
        {[] { std::raise(SIGTERM); }, 0, 20, "the shutdown ended"},
        {[] { Application::Quit(); }, 0, 20, "the shutdown ended"},
    };
    for (const Case& slow : cases) {
        const auto start = [&slow] {
            auto& load = SceneObject::Create("Loader").AddComponent<SlowLoad>();
            load.ask = slow.request;
            load.seconds = slow.loadSeconds;
            return Base::Disposable::Create([seconds = slow.shutdownSeconds] {
                std::this_thread::sleep_for(std::chrono::seconds(seconds));
                std::cerr << "the shutdown ended;";
            });
        };
        EXPECT_EXIT(RunAndExit(start), ExitedWithCode(0),
                    testing::AllOf(testing::HasSubstr("did not end within a second"),
                                   testing::Not(testing::HasSubstr(slow.unfinished))))
            << slow.unfinished;
    }
}

TEST_F(WholeProgram, ASecondGameOnTheSameFolderSaysSoEndsAndTouchesNothing) {
    // Forked as it is, so that the child's game meets the lock this process holds.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Belongs to the parent and outlives the children, which leave through `_Exit` and so do not
    // remove it.
    const TemporaryFolders folders;
    const Arguments arguments{"tillhouse", "--size=200x300", "--data-dir", folders.root().c_str()};
    const auto run = [&] {
        const int exitCode = RunApplication(static_cast<int>(arguments.size()), arguments.data(), [] {
            Preferences::SetString("note", "saved");
            SceneObject::Create("Witness").AddComponent<Witness>();
            return Base::Disposable();
        });
        std::_Exit(exitCode);
    };
    // Lists paths with file sizes, folders counting as 0. Sorted, because a directory iterator
    // promises no order and two listings are compared.
    const auto listing = [&] {
        std::vector<std::string> files;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folders.root())) {
            files.push_back(file.path().string() + " " + std::to_string(file.is_regular_file() ? file.file_size() : 0));
        }
        std::ranges::sort(files);
        return files;
    };
    {
        // Held only within this block, so that the later runs find the folder free.
        const FolderLock first(Folders::persistentData());
        const std::vector<std::string> before = listing();
        EXPECT_EXIT(run(), ExitedWithCode(1),
                    "tillhouse: The game is already open on the folder " + Folders::persistentData().string());
        // The start function would have stored a note; the unchanged listing shows that the second
        // game left no file behind.
        EXPECT_EQ(listing(), before);
    }

    // A game that was killed leaves nothing in the way.
    int locked[2];
    // The pipe tells the parent when the child holds the lock. Without it the kill could arrive
    // before the lock was taken, and the test would prove nothing.
    ASSERT_EQ(pipe(locked), 0);
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        const FolderLock held(Folders::persistentData());
        [[maybe_unused]] const auto written = write(locked[1], "l", 1);
        // Keeps the lock held until the kill, so the child never runs on into the rest of the
        // test.
        pause();
    }
    char byte = 0;
    // Blocks until the child has written its byte.
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    kill(killed, SIGKILL);
    // Waits until the process is really gone, and its lock with it, before the next game starts.
    waitpid(killed, nullptr, 0);
    EXPECT_EXIT(run(), ExitedWithCode(0), "quit at width 200");

    // Nor does anything that lies in the folder, such as what stands at the name of earlier versions' lock file.
    const std::filesystem::path lockFile = Folders::persistentData() / "instance.lock";
    const std::pair<const char*, std::function<void()>> obstacles[] = {
        {"a folder", [&] { std::filesystem::create_directories(lockFile / "inside"); }},
        {"a link to itself", [&] { std::filesystem::create_symlink(lockFile.filename(), lockFile); }},
        {"a link to nowhere", [&] { std::filesystem::create_symlink(folders.root() / "absent" / "lock", lockFile); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(lockFile.c_str(), 0600), 0); }},
    };
    for (const auto& [name, place] : obstacles) {
        // Clears the previous obstacle, as a link or pipe cannot be created at a name in use. A
        // link is removed itself, not what it points to, and on the first round there may be
        // nothing to remove.
        std::filesystem::remove_all(lockFile);
        place();
        EXPECT_EXIT(run(), ExitedWithCode(0), "quit at width 200") << name;
    }
}

// The arm64 build runs under qemu-user, which installs no seccomp filter: see Testing::FailingLocks.
#ifndef TILLHOUSE_EMULATED
TEST_F(WholeProgram, AFolderThatCannotBeLockedLeavesItToTheGameToTellAndAnInterruptedLockIsTriedAgain) {
    // Forked as it is, so that the child's locks fail as this process says.
    GTEST_FLAG_SET(death_test_style, "fast");
    const TemporaryFolders folders;
    const Arguments arguments{"tillhouse", "--size=200x300", "--data-dir", folders.root().c_str()};
    // `error` is the code that locking fails with and `failures` how often: -1 for as long as the
    // game runs, 3 for three attempts before one succeeds.
    const auto run = [&](int error, int failures) {
        const Testing::FailingLocks locks(error, failures);
        const int exitCode = RunApplication(static_cast<int>(arguments.size()), arguments.data(), [] {
            try {
                // Asked for by the game's own start function, which catches the failure and
                // carries on. That is why the pattern below finds both the message and the later
                // quit.
                FolderLock::Require();
                std::cerr << "held;";
            } catch (const Base::IOException& failure) {
                std::cerr << "told: " << failure.what() << ';';
            }
            SceneObject::Create("Witness").AddComponent<Witness>();
            return Base::Disposable();
        });
        std::_Exit(exitCode);
    };
    const std::string data = Folders::persistentData().string();
    // Closed while the folder still cannot be locked, the game was never played: that ends in failure.
    EXPECT_EXIT(
        run(ENOLCK, -1), ExitedWithCode(1),
        "told: Cannot lock the folder " + data + ": No locks available; .* with --data-dir;.*quit at width 200");
    // An interrupted call is no refusal: after three of them the lock is held and the game ends
    // with 0.
    EXPECT_EXIT(run(EINTR, 3), ExitedWithCode(0), "held;.*quit at width 200");
}
#endif

TEST_F(WholeProgram, APropertiesFileThatIsNoFileIsNamedForWhatItIs) {
    // Forked as it is, so that the child sees this process's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const TemporaryFolders folders;
    // Opening a pipe to read would wait for a writer and `/dev/zero` never ends, so the kind of
    // file has to be found out before anything is read.
    const std::filesystem::path pipe = folders.root() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folders.root() / "absent", "there is no file " + (folders.root() / "absent").string()},
        {folders.root(), folders.root().string() + " is a folder, not a properties file"},
        {pipe, pipe.string() + " is no plain file, not a properties file"},
        {"/dev/zero", "/dev/zero is no plain file, not a properties file"},
    };
    // The pattern is anchored at both ends: the message must be the only output, on one line.
    for (const auto& [file, message] : cases) {
        const Arguments arguments{"tillhouse", "--data-dir", folders.root().c_str(), "--properties", file.c_str()};
        EXPECT_EXIT(std::_Exit(RunApplication(static_cast<int>(arguments.size()), arguments.data(),
                                              [] { return Base::Disposable(); })),
                    ExitedWithCode(1), "^tillhouse: " + message + "\n$")
            << file;
    }
}

TEST_F(WholeProgram, WithoutADisplayItSaysSoAndFails) {
    const auto runWithoutDisplay = [] {
        // A preset video driver could do without a display, so that variable goes as well. The
        // changes are made in the child and leave the other tests' environment alone.
        for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY"}) unsetenv(variable);
        setenv("WAYLAND_DISPLAY", "absent", 1);
        RunAndExit([] { return Base::Disposable(); });
    };
    EXPECT_EXIT(runWithoutDisplay(), ExitedWithCode(1), "tillhouse: there is no display");
}

}  // namespace
}  // namespace Engine
