#define LOGGING_LEVEL_DEBUG
#define ASSERTION_ENABLED

#include <gmock/gmock.h>

#include <iostream>
#include <sstream>

#include "base/text.h"
#include "foundation/logging/assertion.h"
#include "foundation/logging/handlers.h"
#include "support/loop/virtual_loop.h"

namespace Shop {

struct Cart {
    struct Logger : ClassLogger<Cart, Logger> {};
    std::string ToString() const { return "Cart#1"; }
};

}  // namespace Shop

namespace Qev::Diagnostics {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

struct TillLogger : StaticLogger<TillLogger> {
    static constexpr LoggerNameAttribute loggerName{"Shop.Till.Drawer"};
};

struct Recorder : ILogHandler {
    void Handle(const LogRecord&, const std::string& formattedMessage) override { lines.push_back(formattedMessage); }
    std::vector<std::string> lines;
};

std::optional<LoggingSettings> Parse(const std::string& xml) {
    std::istringstream stream(xml);
    return LoggingSettingsSerialization::Deserialize(stream);
}

class Logs : public Testing::LoopTest {
protected:
    void SetUp() override { Logging::control().SetLogHandler("Console", recorder); }
    void TearDown() override { Logging::Reset(); }
    static void Configure(const FormatSettings& format, Base::Map<std::string, LoggerSettings> loggers = {}) {
        Logging::control().SetSettings({{{"Console", format}}, std::move(loggers)});
    }

    const std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(Logs, TheNearestParentLoggerSetsTheLevel) {
    LOG_INFO(TillLogger, "dropped under the initial settings");
    Configure({}, {{"", {.logLevels = {{"Console", LogLevel::Warn}}}},
                   {"Shop", {.logLevels = {{"Console", LogLevel::Info}}}},
                   {"Shop.Till", {.logLevels = {{"Console", LogLevel::NotSet}}}}});
    const auto unconfigured = std::make_shared<Recorder>();
    Logging::control().SetLogHandler("Other", unconfigured);
    LOG_DEBUG(TillLogger, "debug");
    LOG_INFO(TillLogger, "info ");
    Logging::Log({"Shopping", LogLevel::Info, "elsewhere"});
    EXPECT_THAT(recorder->lines, ElementsAre("info"));
    EXPECT_THAT(unconfigured->lines, ElementsAre("debug", "info ", "elsewhere"));
}

TEST_F(Logs, EachFrontEndNamesItsLoggerAndContext) {
    Configure({.addLoggerName = true, .addLoggerNamePrefix = true, .addContext = true, .addCallerMemberName = true});
    const Shop::Cart cart;
    LOG_WARN(TillLogger, "jammed", 7);
    LOG_WARN(DiagnosticsObjectExtension, cart, "full");
    LOG_WARN(Shop::Cart::Logger, "x {0}");
    LOG_WARN(Shop::Cart::Logger, Base::Value(3), "x {0}", 5);
    EXPECT_THAT(recorder->lines, ElementsAre("jammed (context: 7) (Shop.Till.Drawer:TestBody())",
                                             "full (context: Cart#1) (Shop.Cart:TestBody())", "x {0} (Shop.Cart)",
                                             "x 5 (context: 3) (Shop.Cart)"));
}

TEST_F(Logs, AStackIsCapturedOnlyWhereALoggerAsksForIt) {
    Configure({.addStackTrace = true}, {{"Shop", {LoggerCaptureStackTrace::Capture}}});
    LOG_ERROR(TillLogger, "traced");
    Logging::Log({"Other", LogLevel::Error, "plain"});
    EXPECT_THAT(
        recorder->lines,
        ElementsAre(testing::ContainsRegex("^traced\n\t[^\n]*:TestBody\\(\\) \\(at logging_test.cpp:[0-9]+\\)\n\t"),
                    "plain"));
}

TEST_F(Logs, TheFormatterLaysOutEveryPart) {
    LogRecord record{
        "Shop.Cart", LogLevel::Warn, "Stock low\n", "Cart#1", {"int Shop::Cart::Buy(int)", "src/cart.cpp", 42}};
    FormatSettings format{.addTimeStamp = true,
                          .addDateToTimeStamp = true,
                          .addLevel = true,
                          .addLoggerName = true,
                          .addContext = true,
                          .addCallerMemberName = true,
                          .addCallerFile = true,
                          .addCallerLineNumber = true};
    EXPECT_EQ(LogFormatter().Format(format, record),
              "[01/15/2024 12:00:00] WARNING : Stock low (context: Cart#1) (Cart:Buy() at cart.cpp:42)");
    format.addDateToTimeStamp = format.addCallerMemberName = false;
    format.loggerNamePosition = LoggerNamePosition::Leading;
    record = {"Shop.Cart", LogLevel::Nothing, "one\ntwo", {}, {"Buy", "src/cart.cpp"}};
    EXPECT_EQ(LogFormatter().Format(format, record), "[12:00:00] Cart: one\n\ttwo\n\t(at cart.cpp)");
}

TEST_F(Logs, CapturedConsoleOutputIsLoggedOnceAndNotEchoed) {
    std::ostringstream terminal;
    auto* const original = std::cerr.rdbuf(terminal.rdbuf());
    Configure({});
    Logging::control().SetLogHandler("Terminal", Logging::defaultLogHandlerConsole());
    ConsoleErrorLogger::Start();
    ConsoleErrorLogger::Start();
    std::cerr << "stray" << std::endl;
    LOG_WARN(TillLogger, "own");
    ConsoleErrorLogger::Stop();
    std::cerr << "after";
    std::cerr.rdbuf(original);
    EXPECT_EQ(terminal.str(), "stray\nown\nafter");
    EXPECT_THAT(recorder->lines, ElementsAre("stray", "own"));
}

TEST_F(Logs, AnUnobservedFailureIsLoggedAndStillReachesTheHook) {
    Configure({});
    UnobservedTaskExceptionLogger::Start();
    UnobservedTaskExceptionLogger::Start();
    loop.ReportUnhandled(std::make_exception_ptr(Base::IOException("first")));
    UnobservedTaskExceptionLogger::Stop();
    loop.ReportUnhandled(std::make_exception_ptr(Base::IOException("second")));
    EXPECT_THAT(recorder->lines, ElementsAre(StartsWith("IOException: first")));
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("first", "second"));
}

TEST_F(Logs, AFailedAssertionAsksWhetherToBreakUntilItIsIgnoredForGood) {
    Configure({.addLevel = true});
    std::vector answers{2, 0, 1};
    int breaks = 0;
    Assertion::InitLogging();
    Assertion::InitBreakDelegate([&](std::string_view, int) { ++breaks; });
    Assertion::InitShowAlertSyncDelegate([&](const std::string&, const std::string& message, const auto& buttons) {
        EXPECT_THAT(message, StartsWith("Slot "));
        EXPECT_THAT(buttons, ElementsAre("Break", "Ignore", "IgnoreAlways"));
        const int answer = answers.at(answers.size() - 1);
        answers.pop_back();
        return answer;
    });
    for (int slot = 0; slot < 5; ++slot) ASSERTION_CHECK(slot == 0, "Slot {0}", slot);
    Assertion::InitShowAlertSyncDelegate(nullptr);
    Assertion::InitBreakDelegate(&Assertion::DefaultBreak);
    EXPECT_EQ(breaks, 1);
    EXPECT_THAT(recorder->lines,
                ElementsAre("CRITICAL: Slot 1", "CRITICAL: Slot 2", "CRITICAL: Slot 3", "CRITICAL: Slot 4"));
}

TEST(LogsDeathTest, FailuresThatEndTheProcessLeaveATrace) {
    EXPECT_EXIT(ASSERTION_FAIL(), testing::ExitedWithCode(1), "logging_test.cpp");
    const auto crash = [] {
        UnhandledExceptionLogger::Start();
        try {
            throw Base::IOException("fatal");
        } catch (...) {
            std::terminate();
        }
    };
    EXPECT_DEATH(crash(), "ERROR   : IOException: fatal");
}

TEST_F(Logs, TheInitialSettingsHaveAnExactDocumentThatReadsBack) {
    std::ostringstream stream;
    LoggingSettingsSerialization::Serialize(Logging::control().GetSettings(), stream);
    EXPECT_EQ(
        Base::Replace(stream.str(), "\r\n", "|"),
        "<LoggingSettings>|\t<formatSettings>|\t\t<Format name=\"Console\" addCallerFile=\"True\" "
        "addCallerLineNumber=\"True\" "
        "addLevel=\"True\" addLoggerName=\"True\" addTimeStamp=\"True\" />|\t</formatSettings>|\t<loggerSettings>|"
        "\t\t<Logger name=\"\" captureStackTrace=\"DontCapture\">|\t\t\t<logLevels>|"
        "\t\t\t\t<Format name=\"Console\" LogLevel=\"Warn\" "
        "/>|\t\t\t</logLevels>|\t\t</Logger>|\t</loggerSettings>|</LoggingSettings>");
    EXPECT_EQ(Parse(stream.str()), Logging::control().GetSettings());
}

TEST(LoggingSettingsFile, ReadsForwardOnlyAndRefusesMistakes) {
    const auto inRoot = [](const std::string& body) { return "<LoggingSettings>" + body + "</LoggingSettings>"; };
    EXPECT_EQ(Parse(inRoot("<other/>")), std::nullopt);
    const auto misordered = Parse(inRoot(
        "<loggerSettings><Logger name='a'/></loggerSettings><formatSettings><Format name='raw'/></formatSettings>"));
    EXPECT_TRUE(misordered->loggerSettings.empty());
    EXPECT_EQ(misordered->formatSettings.At("raw"), std::nullopt);

    const std::pair<std::string, const char*> mistakes[] = {
        {"<Other/>", "root element"},
        {"<!DOCTYPE x>" + inRoot(""), "document type"},
        {inRoot("<formatSettings><Format/></formatSettings>"), "Format has no name attribute"},
        {inRoot("<loggerSettings><Logger name='a' captureStackTrace='capture'/></loggerSettings>"), "'capture'"},
        {inRoot("<loggerSettings><Logger name='a'/><Logger name='a'/></loggerSettings>"), "same key"},
        {inRoot("<loggerSettings><Logger name=''><logLevels><Format/></logLevels></Logger></loggerSettings>"),
         "Format inside Logger must have name attribute"}};
    for (const auto& mistake : mistakes) {
        EXPECT_THAT([&] { Parse(mistake.first); }, testing::ThrowsMessage<Base::Exception>(HasSubstr(mistake.second)));
    }
}

}  // namespace
}  // namespace Qev::Diagnostics
