// A build that sets a switch keeps its name as a constant all the same.
#define ON_SCREEN_LOG_ENABLED 1
#include "foundation/logging/engine/logging_engine.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "base/file.h"
#include "engine/device/console.h"
#include "engine/device/folders.h"
#include "foundation/logging/logging.h"
#include "support/stage/stage_fixture.h"

namespace Qev::Diagnostics {
namespace {

using Base::File::ReadAllText;
using Engine::ConsoleEntryKind;
using testing::ElementsAre;

// Under these settings log.txt takes only Critical messages from most loggers but everything from
// Debug up below Shop. It shows the level and a leading logger name, and no time stamp.
constexpr std::string_view kSettings = R"(<LoggingSettings>
<formatSettings><Format name="log.txt" addLevel="true" addLoggerName=" TRUE " loggerNamePosition="Leading"/></formatSettings>
<loggerSettings>
  <Logger name=""><logLevels><Format name="log.txt" LogLevel="Critical"/><Format name="Engine log" LogLevel="6"/></logLevels></Logger>
  <Logger name="Shop"><logLevels><Format name="log.txt" LogLevel="Debug"/></logLevels></Logger>
</loggerSettings></LoggingSettings>)";

class GameLog : public Testing::StageTest {
protected:
    void SetUp() override {
        // Keeps the kind of each console entry in order of arrival, which is all the tests
        // compare.
        Engine::Console::OnEntry([this](const Engine::ConsoleEntry& entry) {
            console.push_back(entry.kind);
        }).AddTo(subscriptions);
    }
    // The engine's set-up is static and would otherwise reach into the next test.
    void TearDown() override { LoggingEngine::Shutdown(); }
    static void WriteOverride(std::string_view xml) {
        Base::File::WriteAllText(Engine::Folders::persistentData() / "loggingSettings.xml", xml);
    }
    // Plays one start of the game. The second Init must do nothing: if it set the log up again,
    // the file holding the first message would be put aside and the second message would start a
    // new one.
    static void Run() {
        LoggingEngine::Shutdown();
        LoggingEngine::Init();
        Logging::Log({"Shop.Cart", LogLevel::Info, "Opened"});
        LoggingEngine::Init();
        Logging::Log({"Till", LogLevel::Warn, "Jammed"});
    }

    Engine::TemporaryFolders folders;
    const std::string file = Engine::Folders::temporaryCache() / "Linux-log.txt";
    std::vector<ConsoleEntryKind> console;
    Base::CompositeDisposable subscriptions;
};

// The header leaves a build's switch as it found it.
static_assert(ON_SCREEN_LOG_ENABLED == 1);
#undef ON_SCREEN_LOG_ENABLED

// Works only below the #undef, since the macro would turn the last name in the list into the
// number 1.
TEST(LoggingEngineSwitches, AreNamedByConstants) {
    const std::vector<std::string> names{LoggingEngine::ASSERTION_ENABLED,
                                         LoggingEngine::ENGINE_LOG_CAPTURE_ENABLED,
                                         LoggingEngine::CONSOLE_OUT_CAPTURE_ENABLED,
                                         LoggingEngine::CONSOLE_ERROR_CAPTURE_ENABLED,
                                         LoggingEngine::UNHANDLED_EXCEPTION_CAPTURE_ENABLED,
                                         LoggingEngine::UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED,
                                         LoggingEngine::ON_SCREEN_LOG_ENABLED};
    EXPECT_THAT(names, ElementsAre("ASSERTION_ENABLED", "ENGINE_LOG_CAPTURE_ENABLED", "CONSOLE_OUT_CAPTURE_ENABLED",
                                   "CONSOLE_ERROR_CAPTURE_ENABLED", "UNHANDLED_EXCEPTION_CAPTURE_ENABLED",
                                   "UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED", "ON_SCREEN_LOG_ENABLED"));
}

TEST_F(GameLog, TheOverrideFileShapesTheLogAndThePreviousRunIsKept) {
    Run();
    WriteOverride(kSettings);
    Run();
    // The first run has no override. The initial settings drop the Info message and write the
    // warning with its time, and the second run moves that file to .bak.
    EXPECT_EQ(ReadAllText(file + ".bak"), "[01/15/2024 12:00:00] WARNING : Jammed (Till)\n");
    // Shop.Cart takes the Debug level of Shop, so its Info message is written under the short name
    // Cart. Till has only the root entry, where a warning is below Critical.
    EXPECT_EQ(ReadAllText(file), "INFO    : Cart: Opened\n");
    // The one warning comes from the first run. In the second, the level for the engine log keeps
    // it out.
    EXPECT_THAT(console, ElementsAre(ConsoleEntryKind::Warning));
}

TEST_F(GameLog, LinksAtTheNamesOfTheLogLeadNowhere) {
    const std::filesystem::path others[] = {Engine::Folders::persistentData() / "save",
                                            Engine::Folders::persistentData() / "kept"};
    for (const auto& other : others) Base::File::WriteAllText(other, "the player's");
    // Writing the log or its backup through one of these links would overwrite the file it points
    // to.
    std::filesystem::create_symlink(others[0], file);
    std::filesystem::create_symlink(others[1], file + ".bak");
    Run();
    for (const auto& other : others) EXPECT_EQ(ReadAllText(other), "the player's") << other;
    EXPECT_EQ(ReadAllText(file), "[01/15/2024 12:00:00] WARNING : Jammed (Till)\n");
}

TEST_F(GameLog, AHugeLogOfTheLastRunIsKeptWithoutTakingMoreOfTheDisk) {
    // A file of holes: as large as the log of a run that went wrong for days, on a disk that has no room for a copy.
    constexpr off_t bytes = off_t{64} << 20;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    Base::File::WriteAllText(file, "");
    // Growing a file this way writes no data, so on a file system with sparse files the 64 MiB
    // take up almost no blocks.
    std::filesystem::resize_file(file, bytes);
    Run();
    struct stat kept {};
    ASSERT_EQ(stat((file + ".bak").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_size, bytes);
    // st_blocks counts units of 512 bytes. The kept log may use less than 1 MiB of disk while its
    // size reads 64 MiB, which a copy that writes out the zeros would fail.
    EXPECT_LT(kept.st_blocks * 512, 1 << 20);
    EXPECT_EQ(ReadAllText(file), "[01/15/2024 12:00:00] WARNING : Jammed (Till)\n");
}

TEST_F(GameLog, ABrokenOverrideIsReportedAndTheResourceTakesOver) {
    WriteOverride("<LoggingSettings>");
    assets.Write("Conf/loggingSettings.xml", kSettings);
    Run();
    EXPECT_EQ(ReadAllText(file), "INFO    : Cart: Opened\n");
    // The broken override is the only entry: the resource's settings then keep the Till warning
    // off the console, as they do when they come from the override.
    EXPECT_THAT(console, ElementsAre(ConsoleEntryKind::Exception));
}

// Here the report of the broken override fails, after the file is made: the set-up is not done until all of it is.
TEST_F(GameLog, ASetUpThatFailedHalfWayIsDoneWholeByTheNextStart) {
    Run();
    WriteOverride("<LoggingSettings>");
    bool failsToReport = true;
    Engine::Console::OnEntry([&](const Engine::ConsoleEntry& entry) {
        // The exchange makes only the first report throw. The override is still broken at the
        // second Init, which must be able to report it and go on.
        if (entry.kind == ConsoleEntryKind::Exception && std::exchange(failsToReport, false))
            throw Base::IOException("The console is gone");
    }).AddTo(subscriptions);
    LoggingEngine::Shutdown();
    EXPECT_THROW(LoggingEngine::Init(), Base::IOException);
    // No handler is left from the failed start, so the next Init does not take the set-up for
    // finished.
    EXPECT_EQ(LoggingEngine::defaultLogHandlerFile(), nullptr);

    LoggingEngine::Init();
    Logging::Log({"Till", LogLevel::Warn, "Jammed again"});
    EXPECT_NE(LoggingEngine::defaultLogHandlerFile(), nullptr);
    EXPECT_EQ(ReadAllText(file), "[01/15/2024 12:00:00] WARNING : Jammed again (Till)\n");
    // The failed Init had already moved the first log to .bak. Moving again on the retry would
    // replace it with the file made by the failed start.
    EXPECT_EQ(ReadAllText(file + ".bak"), "[01/15/2024 12:00:00] WARNING : Jammed (Till)\n")
        << "the last run's log is put aside once";
}

TEST_F(GameLog, PerRunFilesAreNumberedAndTheOldestRemoved) {
    const auto folder = Engine::Folders::persistentData();
    Base::File::WriteAllText(folder / "other.txt", "");
    // Each temporary handler stands for one run. All three start within the same second of the
    // virtual clock, so their time stamps alone would give them the same name.
    for (const char* message : {"first", "second", "third"}) MultifileHandler("run", 2).Handle({}, message);
    loop.Jump(Base::TimeSpan::FromSeconds(1));
    MultifileHandler("run", 2).Handle({}, "fourth");

    Base::Map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.Add(entry.path().filename(), ReadAllText(entry));
    // With a limit of 2, second and third stay beside fourth, so the limit counts the earlier
    // files and not the current one. The empty text is other.txt, which is not a log of this
    // handler and is left alone.
    EXPECT_THAT(files.Values(), testing::UnorderedElementsAre("", "second\n", "third\n", "fourth\n"));
    EXPECT_EQ(files.At("Linux-run_[01.15.24_12-00-00]_2.txt"), "second\n");
}

}  // namespace
}  // namespace Qev::Diagnostics
