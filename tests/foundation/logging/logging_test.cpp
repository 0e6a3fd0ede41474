/*
 * Tests the logging front ends, the settings, the formatter, the capture of stray output and
 * failures, and the assertions. A message goes from a LOG macro or Logging::Log through the level
 * found for its logger name, then through the formatter, and on to the handlers in order. The
 * fixture puts a recording handler in the place of Console and resets Logging after each test,
 * because that state is static. The two switches stand above the includes so that the logging
 * headers see them.
 */
#define LOGGING_LEVEL_DEBUG
#define ASSERTION_ENABLED

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "base/file.h"
#include "base/text.h"
#include "foundation/logging/assertion.h"
#include "foundation/logging/handlers.h"
#include "support/loop/virtual_loop.h"

namespace Shop {

struct Cart {
    // Logs under the name of the class itself, Shop.Cart.
    struct Logger : ClassLogger<Cart, Logger> {};
    // Logs as a nested type, Shop.Cart+Audit, which is not a child of the logger Shop.Cart.
    struct Audit : Qev::Diagnostics::StaticLogger<Audit, Cart> {};
    // Supplies the context text when a Cart is passed to a log call.
    std::string ToString() const { return "Cart#1"; }
};

}  // namespace Shop

namespace Qev::Diagnostics {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

struct TillLogger : StaticLogger<TillLogger> {
    // Takes the place of the name derived from the type, and puts the logger three levels deep for
    // the parent lookups.
    static constexpr LoggerNameAttribute loggerName{"Shop.Till.Drawer"};
};

struct UnnamedLogger : StaticLogger<UnnamedLogger> {
    static constexpr LoggerNameAttribute loggerName{""};
};

struct Recorder : ILogHandler {
    void Handle(const LogRecord&, const std::string& formattedMessage) override { lines.push_back(formattedMessage); }
    std::vector<std::string> lines;
};

// Needs a stack frame of its own, since a test looks for this function by name; inlined, it would
// vanish from the trace.
[[gnu::noinline]] void LogFromAHelper() { LOG_ERROR(TillLogger, "nested"); }

std::optional<LoggingSettings> Parse(const std::string& xml) {
    std::istringstream stream(xml);
    return LoggingSettingsSerialization::Deserialize(stream);
}

class Logs : public Testing::LoopTest {
protected:
    void SetUp() override { Logging::control().SetLogHandler("Console", recorder); }
    void TearDown() override { Logging::Reset(); }
    // Replaces the settings as a whole, with one format for Console. Where no logger entry gives a
    // handler a level, even Debug messages pass.
    static void Configure(const FormatSettings& format, Base::Map<std::string, LoggerSettings> loggers = {}) {
        Logging::control().SetSettings({{{"Console", format}}, std::move(loggers)});
    }

    const std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(Logs, TheNearestParentLoggerSetsTheLevel) {
    LOG_INFO(TillLogger, "dropped under the initial settings");
    // Shop.Till.Drawer has no entry, so the search climbs to Shop.Till, whose NotSet passes it on
    // to Shop and Info. Shopping is no child of Shop, because names are matched by their dotted
    // parts, so the root's Warn applies to it.
    Configure({}, {{"", {.logLevels = {{"Console", LogLevel::Warn}}}},
                   {"Shop", {.logLevels = {{"Console", LogLevel::Info}}}},
                   {"Shop.Till", {.logLevels = {{"Console", LogLevel::NotSet}}}}});
    const auto unconfigured = std::make_shared<Recorder>();
    Logging::control().SetLogHandler("Other", unconfigured);
    LOG_DEBUG(TillLogger, "debug");
    LOG_INFO(TillLogger, "info ");
    Logging::Log({"Shopping", LogLevel::Info, "elsewhere"});
    EXPECT_THAT(recorder->lines, ElementsAre("info"));
    // This handler has no format settings and no level. It hears the Debug message, and the
    // trailing space of "info " is not trimmed as it is for Console.
    EXPECT_THAT(unconfigured->lines, ElementsAre("debug", "info ", "elsewhere"));
}

TEST_F(Logs, EachFrontEndNamesItsLoggerAndContext) {
    Configure({.addLoggerName = true, .addLoggerNamePrefix = true, .addContext = true, .addCallerMemberName = true});
    const Shop::Cart cart;
    LOG_WARN(TillLogger, "jammed", 7);
    LOG_WARN(DiagnosticsObjectExtension, cart, "full");
    // With no arguments the text is not a template, so {0} stays as written.
    LOG_WARN(Shop::Cart::Logger, "x {0}");
    // The value before the text is the context and those after it fill the template, so 3 goes
    // into the brackets and 5 into the text.
    LOG_WARN(Shop::Cart::Logger, Base::Value(3), "x {0}", 5);
    // Lines from the class logger carry no caller member, although the format asks for one; the
    // other two front ends name TestBody.
    EXPECT_THAT(recorder->lines, ElementsAre("jammed (context: 7) (Shop.Till.Drawer:TestBody())",
                                             "full (context: Cart#1) (Shop.Cart:TestBody())", "x {0} (Shop.Cart)",
                                             "x 5 (context: 3) (Shop.Cart)"));
}

TEST_F(Logs, ANestedLoggerHangsFromItsClasssNamespaceAndAnEmptyNameIsNoName) {
    // The root and Shop.Cart are silent, so each line proves which parent was used. Audit is heard
    // through Shop, not through Shop.Cart, and the logger with the empty name falls back to its
    // type name and is heard through Qev.Diagnostics.
    Configure({.addLoggerName = true, .addLoggerNamePrefix = true},
              {{"", {.logLevels = {{"Console", LogLevel::Nothing}}}},
               {"Shop", {.logLevels = {{"Console", LogLevel::Debug}}}},
               {"Shop.Cart", {.logLevels = {{"Console", LogLevel::Nothing}}}},
               {"Qev.Diagnostics", {.logLevels = {{"Console", LogLevel::Debug}}}}});
    LOG_DEBUG(Shop::Cart::Audit, "audited");
    LOG_DEBUG(UnnamedLogger, "unnamed");
    EXPECT_THAT(recorder->lines, ElementsAre("audited (Shop.Cart+Audit)", "unnamed (Qev.Diagnostics.UnnamedLogger)"));
}

TEST_F(Logs, TheDefaultsCanBeReplacedWithoutTouchingTheDispatcher) {
    const auto formatter = std::make_shared<LogFormatter>();
    const auto created = Logging::defaultLogHandlerConsole();
    Logging::SetDefaultLogFormatter(formatter);
    Logging::SetDefaultLogHandlerConsole(recorder);
    EXPECT_EQ(Logging::defaultLogFormatter(), formatter);
    EXPECT_EQ(Logging::defaultLogHandlerConsole(), recorder);
    // Replacing the default does not reach the dispatcher, which goes on with the formatter it
    // already has.
    EXPECT_NE(Logging::control().logFormatter(), formatter);
    Logging::Reset();
    // Reset brings back the very handler that was there first, not a new one.
    EXPECT_EQ(Logging::defaultLogHandlerConsole(), created);
}

TEST_F(Logs, AStackIsCapturedOnlyWhereALoggerAsksForIt) {
    // The format asks for a stack on every Console line, but only Shop captures one. Other has
    // nothing to print, so its line stays plain.
    Configure({.addStackTrace = true}, {{"Shop", {LoggerCaptureStackTrace::Capture}}});
    LOG_ERROR(TillLogger, "traced");
    Logging::Log({"Other", LogLevel::Error, "plain"});
    EXPECT_THAT(
        recorder->lines,
        ElementsAre(testing::ContainsRegex("^traced\n\t[^\n]*:TestBody\\(\\) \\(at logging_test.cpp:[0-9]+\\)\n\t"),
                    "plain"));
}

TEST_F(Logs, ACapturedStackStartsAtTheCodeThatLoggedOrAsserted) {
    struct Traces : ILogHandler {
        void Handle(const LogRecord& record, const std::string&) override { traces.push_back(record.stackTrace); }
        std::vector<StackTrace> traces;
    };
    const auto traces = std::make_shared<Traces>();
    Logging::control().SetLogHandler("Console", traces);
    Configure({.addStackTrace = true}, {{"", {LoggerCaptureStackTrace::Capture}}});
    std::string alert;
    Assertion::InitShowAlertSyncDelegate([&](const std::string&, const std::string& message, const auto&) {
        alert = message;
        // Chooses Ignore: the buttons are counted from 0, in the order Break, Ignore,
        // IgnoreAlways.
        return 1;
    });
    LOG_ERROR(TillLogger, "here");
    ASSERTION_FAIL("there");
    // The delegate refers to the local alert, so it has to be removed before this test returns.
    Assertion::InitShowAlertSyncDelegate(nullptr);
    LogFromAHelper();

    // Lists the frames from a given index on. Line numbers are left out because the compared calls
    // stand on different lines of the test.
    const auto names = [](const StackTrace& trace, size_t first) {
        std::vector<std::string> named;
        for (size_t i = first; i < trace.size(); ++i) named.push_back(trace[i].className + ":" + trace[i].methodName);
        return named;
    };
    // Two traces and not three: the failed assertion went to the alert and not to this handler.
    ASSERT_THAT(traces->traces, testing::SizeIs(2));
    const StackTrace& direct = traces->traces[0];
    const StackTrace& nested = traces->traces[1];
    ASSERT_THAT(direct, testing::SizeIs(testing::Gt(2)));
    EXPECT_EQ(direct[0].methodName, "TestBody");
    EXPECT_THAT(direct[0].filePath, testing::EndsWith("logging_test.cpp"));
    EXPECT_THAT(direct[1].className, StartsWith("testing"));
    // Functions that the program does not export are named from its symbol table.
    EXPECT_EQ(nested[0].methodName, "LogFromAHelper");
    // Once the helper's own frame is skipped, the rest of the nested stack is the same as that of
    // the direct call.
    EXPECT_EQ(names(nested, 1), names(direct, 0));
    EXPECT_THAT(alert,
                testing::ContainsRegex("^there\n\t[^\n]*:TestBody\\(\\) \\(at logging_test.cpp:[0-9]+\\)\n\ttesting"));
    // Each frame is preceded by one newline, so the newlines count the frames. The assertion's
    // stack is thus as deep as the log call's, with no frame of the assertion code left in it.
    EXPECT_EQ(std::ranges::count(alert, '\n'), direct.size());
}

TEST(LogCaller, IsNamedByWhatEnclosesItAndItsOwnName) {
    // The return type, the parameters and a trailing const are cut away, and :: becomes a dot.
    // Spaces and commas inside template brackets must not end the name, and the signs in operator<
    // and operator-> are not such brackets. A lambda takes the name of the function around it, and
    // an anonymous namespace leaves the class name empty.
    const std::pair<const char*, const char*> cases[] = {
        {"int Shop::Cart::Buy(int) const", "Shop.Cart:Buy"},
        {"std::vector<int> Shop::Cart::Items() const", "Shop.Cart:Items"},
        {"void Shop::Till<int, std::pair<int, int> >::Open()", "Shop.Till<int, std.pair<int, int> >:Open"},
        {"bool Shop::operator<(const Shop::Cart &, const Shop::Cart &)", "Shop:operator<"},
        {"Shop::Cart *Shop::Cart::operator->()", "Shop.Cart:operator->"},
        {"auto Shop::Cart::Buy()::(anonymous class)::operator()() const", "Shop.Cart:Buy"},
        {"void (anonymous namespace)::Restock()", ":Restock"},
        {"main", ":main"},
    };
    for (const auto& [signature, name] : cases) {
        const Caller caller{signature};
        EXPECT_EQ(caller.className() + ":" + caller.memberName(), name) << signature;
    }
}

TEST_F(Logs, TheNearestCaptureSettingDecidesAndStreamsKeepTheirFirstPlace) {
    // Shop.Till is NotSet and passes the question to Shop, whose DontCapture beats the root's
    // Capture. Other finds only the root entry and is traced.
    Configure({.addStackTrace = true}, {{"", {LoggerCaptureStackTrace::Capture}},
                                        {"Shop", {LoggerCaptureStackTrace::DontCapture}},
                                        {"Shop.Till", {LoggerCaptureStackTrace::NotSet}},
                                        {"Mute", {.logLevels = {{"Console", LogLevel::Nothing}}}}});
    LOG_ERROR(TillLogger, "untraced");
    Logging::Log({"Other", LogLevel::Error, "traced"});
    // Nothing lies above every real level, so even a Critical message is dropped.
    Logging::Log({"Mute.Cart", LogLevel::Critical, "unheard"});
    EXPECT_THAT(recorder->lines, ElementsAre("untraced", StartsWith("traced\n\t")));

    std::string order;
    struct Tagging : ILogHandler {
        Tagging(std::string& journal, char name) : order(journal), tag(name) {}
        void Handle(const LogRecord&, const std::string&) override { order += tag; }
        std::string& order;
        char tag;
    };
    // A null handler takes Console out but leaves its place in the order.
    Logging::control().SetLogHandler("Console", nullptr);
    Logging::control().SetLogHandler("Later", std::make_shared<Tagging>(order, 'l'));
    Logging::Log({"Other", LogLevel::Error, "only later"});
    Logging::control().SetLogHandler("Console", std::make_shared<Tagging>(order, 'c'));
    Logging::Log({"Other", LogLevel::Error, "both"});
    // The first message reaches only Later and gives l. Console then returns ahead of Later,
    // though it was set after it, so the second message gives c and l.
    EXPECT_EQ(order, "lcl");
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
    // The level is padded to eight characters, the length of CRITICAL, so that the colons line up.
    // The logger name and the caller share one pair of brackets, and the message loses its
    // trailing newline.
    EXPECT_EQ(LogFormatter().Format(format, record),
              "[01/15/2024 12:00:00] WARNING : Stock low (context: Cart#1) (Cart:Buy() at cart.cpp:42)");
    format.addDateToTimeStamp = format.addCallerMemberName = false;
    format.loggerNamePosition = LoggerNamePosition::Leading;
    // This caller has no line number, and the level Nothing has no label, so both are left out
    // although the format asks for them.
    record = {"Shop.Cart", LogLevel::Nothing, "one\ntwo", {}, {"Buy", "src/cart.cpp"}};
    // A message of several lines is indented after its first, and the parts that follow it move to
    // lines of their own. A leading name stands before the text and no longer inside the brackets.
    EXPECT_EQ(LogFormatter().Format(format, record), "[12:00:00] Cart: one\n\ttwo\n\t(at cart.cpp)");
}

TEST_F(Logs, TheFormatterLeavesOutEachPartThatDoesNotApply) {
    const Caller buy{"void Shop::Cart::Buy()", "src/cart.cpp", 42};
    // The second frame has no file and no line, and is still printed in full as (at :0). A caller
    // without a line number just loses that part.
    const StackTrace trace{{"Shop.Cart", "Buy", "src/cart.cpp", 42}, {"libc.so.6", "0x2724a", "", 0}};
    // Each case turns on only the parts it checks. Spaces before a message are kept and those
    // after it are cut, so a blank message leaves just the time and the level. A line number is
    // printed only together with its file, and the file is cut to its name unless the path is
    // asked for.
    const struct {
        FormatSettings format;
        LogRecord record;
        const char* text;
    } cases[] = {
        {{}, {"Shop.Cart", LogLevel::Warn, "  Stock low \n", "Cart#1", buy, trace}, "  Stock low"},
        {{.addTimeStamp = true, .addLevel = true}, {"", LogLevel::Critical, "   "}, "[12:00:00] CRITICAL:"},
        {{.addLevel = true}, {"", LogLevel::NotSet, "x"}, "x"},
        {{.addLevel = true}, {"", LogLevel::Nothing, "x"}, "x"},
        {{.addCallerLineNumber = true}, {"", LogLevel::Warn, "x", {}, buy}, "x"},
        {{.addCallerFile = true, .addCallerLineNumber = true},
         {"", LogLevel::Warn, "x", {}, {"", "cart.cpp"}},
         "x (at cart.cpp)"},
        {{.addCallerMemberName = true, .addCallerFile = true, .addCallerLineNumber = true},
         {"", LogLevel::Warn, "x", {}, buy},
         "x (Buy() at cart.cpp:42)"},
        {{.addCallerMemberName = true}, {"", LogLevel::Warn, "x", {}, buy}, "x (Buy())"},
        {{.addCallerFile = true, .addCallerFilePath = true}, {"", LogLevel::Warn, "x", {}, buy}, "x (at src/cart.cpp)"},
        {{.addLoggerName = true}, {"Shop.Cart", LogLevel::Warn, ""}, "(Cart)"},
        {{.addLoggerName = true, .addLoggerNamePrefix = true, .loggerNamePosition = LoggerNamePosition::Leading},
         {"Shop.Cart", LogLevel::Warn, "x", {}, buy},
         "Shop.Cart: x"},
        {{.addContext = true}, {"", LogLevel::Warn, "line\n", "Cart#1"}, "line (context: Cart#1)"},
        {{.addContext = true, .addCallerFile = true},
         {"", LogLevel::Warn, "one\ntwo\n", "Cart#1", buy},
         "one\n\ttwo\n\t(context: Cart#1)\n\t(at cart.cpp)"},
        {{.addStackTrace = true},
         {"", LogLevel::Warn, "x", {}, buy, trace},
         "x\n\tShop.Cart:Buy() (at cart.cpp:42)\n\tlibc.so.6:0x2724a() (at :0)"},
        {{.addStackTrace = true, .addStackTracePaths = true},
         {"", LogLevel::Warn, "x", {}, buy, {trace[0]}},
         "x\n\tShop.Cart:Buy() (at src/cart.cpp:42)"},
    };
    for (const auto& [format, record, text] : cases) EXPECT_EQ(LogFormatter().Format(format, record), text);
}

TEST_F(Logs, CapturedConsoleOutputIsLoggedOnceAndNotEchoed) {
    std::ostringstream terminal;
    // Sends std::cerr into a string so that the test can count what reaches the terminal. The old
    // buffer must be put back at the end, or std::cerr would go on using a stream that no longer
    // exists.
    auto* const original = std::cerr.rdbuf(terminal.rdbuf());
    Configure({});
    Logging::control().SetLogHandler("Terminal", Logging::defaultLogHandlerConsole());
    ConsoleErrorLogger::Start();
    // A second Start must not add a second capture; stray would then be logged twice, and the
    // single Stop would not end the capture.
    ConsoleErrorLogger::Start();
    std::cerr << "stray" << std::endl;
    LOG_WARN(TillLogger, "own");
    ConsoleErrorLogger::Stop();
    std::cerr << "after";
    std::cerr.rdbuf(original);
    // The console handler writes stray once, and its own output is not captured again, which would
    // log each line without end. After Stop the text goes straight through, with no newline added.
    EXPECT_EQ(terminal.str(), "stray\nown\nafter");
    EXPECT_THAT(recorder->lines, ElementsAre("stray", "own"));
}

TEST_F(Logs, AnUnobservedFailureIsLoggedAndStillReachesTheHook) {
    Configure({});
    UnobservedTaskExceptionLogger::Start();
    // Starting twice must not log the failure twice.
    UnobservedTaskExceptionLogger::Start();
    loop.ReportUnhandled(std::make_exception_ptr(Base::IOException("first")));
    UnobservedTaskExceptionLogger::Stop();
    loop.ReportUnhandled(std::make_exception_ptr(Base::IOException("second")));
    EXPECT_THAT(recorder->lines, ElementsAre(StartsWith("IOException: first")));
    // The loop's own hook gets both failures, so the logger passes on what it logs. The second is
    // missing from the recorder because it came after Stop.
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("first", "second"));
}

TEST_F(Logs, AFailedAssertionAsksWhetherToBreakUntilItIsIgnoredForGood) {
    Configure({.addLevel = true});
    // Taken from the back: 1 ignores slot 1, 0 breaks at slot 2, and 2 ignores the place for good
    // at slot 3.
    std::vector answers{2, 0, 1};
    int breaks = 0;
    // From here on a failed assertion is logged too, and not only shown.
    Assertion::InitLogging();
    // Counts the breaks in place of stopping the process in a debugger.
    Assertion::InitBreakDelegate([&](std::string_view, int) { ++breaks; });
    Assertion::InitShowAlertSyncDelegate([&](const std::string&, const std::string& message, const auto& buttons) {
        EXPECT_THAT(message, StartsWith("Slot "));
        EXPECT_THAT(buttons, ElementsAre("Break", "Ignore", "IgnoreAlways"));
        // Once the answers are used up, size() - 1 wraps round and at() throws, so an unwanted
        // alert for slot 4 could not pass unnoticed.
        const int answer = answers.at(answers.size() - 1);
        answers.pop_back();
        return answer;
    });
    // All rounds fail at one place in the code. It is the place that is ignored and not the
    // message, which differs for each slot.
    for (int slot = 0; slot < 5; ++slot) ASSERTION_CHECK(slot == 0, "Slot {0}", slot);
    Assertion::InitShowAlertSyncDelegate(nullptr);
    Assertion::InitBreakDelegate(&Assertion::DefaultBreak);
    EXPECT_EQ(breaks, 1);
    // Slot 4 raises no alert but is still logged, so ignoring for good silences only the question.
    EXPECT_THAT(recorder->lines,
                ElementsAre("CRITICAL: Slot 1", "CRITICAL: Slot 2", "CRITICAL: Slot 3", "CRITICAL: Slot 4"));
}

TEST_F(Logs, AnAssertionOfUnknownPlaceCannotBeIgnoredForGood) {
    std::vector<std::string> alerts;
    int breaks = 0;
    Assertion::InitBreakDelegate([&](std::string_view, int) { ++breaks; });
    Assertion::InitShowAlertSyncDelegate(
        [&](const std::string& title, const std::string& message, const auto& buttons) {
            alerts.push_back(title + "|" + message + "|" + Base::Join(",", buttons));
            // Answers with the number of IgnoreAlways, which is not on offer here. It neither
            // breaks nor silences the next round.
            return 2;
        });
    // With no formatter the alert shows the bare message, both trailing spaces included. With the
    // default one back in place, the third alert is trimmed and followed by a stack.
    Logging::control().SetLogFormatter(nullptr);
    // Passes an empty place, so there is nothing by which the failure could be remembered.
    for (int round = 0; round < 2; ++round) Assertion::AssertFailure("Slot  ", {}, {});
    Logging::control().SetLogFormatter(Logging::defaultLogFormatter());
    Assertion::AssertFailure("Slot  ", {}, {});
    Assertion::InitShowAlertSyncDelegate(nullptr);
    Assertion::InitBreakDelegate(&Assertion::DefaultBreak);
    EXPECT_THAT(alerts, ElementsAre("Assertion|Slot  |Break,Ignore", "Assertion|Slot  |Break,Ignore",
                                    StartsWith("Assertion|Slot\n\t")));
    EXPECT_EQ(breaks, 0);
}

TEST_F(Logs, AFailureCalledDirectlyTakesItsCallersPlaceAndCanBeIgnoredForGood) {
    std::vector<std::string> offers;
    int breaks = 0;
    Assertion::InitBreakDelegate([&](std::string_view, int) { ++breaks; });
    Assertion::InitShowAlertSyncDelegate([&](const std::string&, const std::string&, const auto& buttons) {
        offers.push_back(Base::Join(",", buttons));
        return 2;
    });
    // Both rounds share one place, that of this call. The answer 2 is IgnoreAlways, so the second
    // round asks nothing and only one offer is recorded.
    for (int round = 0; round < 2; ++round) Assertion::AssertFailure("Out of stock");
    Assertion::InitShowAlertSyncDelegate(nullptr);
    Assertion::InitBreakDelegate(&Assertion::DefaultBreak);
    EXPECT_THAT(offers, ElementsAre("Break,Ignore,IgnoreAlways"));
    EXPECT_EQ(breaks, 0);
}

TEST(LogsDeathTest, FailuresThatEndTheProcessLeaveATrace) {
    // With no delegate to ask, a failed assertion writes its place to the error stream and ends
    // the process with code 1.
    EXPECT_EXIT(ASSERTION_FAIL(), testing::ExitedWithCode(1), "logging_test.cpp");
    // Runs in the child process of the death test, so the handler it installs does not stay in the
    // test program.
    const auto crash = [] {
        UnhandledExceptionLogger::Start();
        try {
            throw Base::IOException("fatal");
        } catch (...) {
            // Called inside the catch block, where the exception is still the current one and a
            // terminate handler can read its type and message.
            std::terminate();
        }
    };
    EXPECT_DEATH(crash(), "ERROR   : IOException: fatal");
}

TEST_F(Logs, TheInitialSettingsHaveAnExactDocumentThatReadsBack) {
    std::ostringstream stream;
    LoggingSettingsSerialization::Serialize(Logging::control().GetSettings(), stream);
    // The document uses CRLF line ends, shown here as bars. Flags that are off, such as
    // addContext, are not written, and reading the text back gives the same settings because an
    // absent flag means off.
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
    // A root with neither section gives no settings at all, which is not the same as empty
    // settings.
    EXPECT_EQ(Parse(inRoot("<other/>")), std::nullopt);
    const auto misordered = Parse(inRoot(
        "<loggerSettings><Logger name='a'/></loggerSettings><formatSettings><Format name='raw'/></formatSettings>"));
    // The reader never goes back. On its way to formatSettings it passes over the loggerSettings
    // that came too early, so the logger a is lost without an error while the format raw is read.
    EXPECT_TRUE(misordered->loggerSettings.empty());
    // A Format with nothing but a name keeps its key and has no settings.
    EXPECT_EQ(misordered->formatSettings.At("raw"), std::nullopt);

    // Each mistake is paired with a part of the message it must raise. Names of values are
    // case-sensitive, so 'capture' is refused, and a logger may appear only once.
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

TEST(LoggingSettingsFile, ASaveThatCannotFinishLeavesTheOldFileWhole) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("logging_settings_" + std::to_string(::getpid()));
    const auto file = folder / "settings.xml";
    // The test has not made the folder, so the save has to create it.
    LoggingSettingsSerialization::SaveToFile(Logging::control().GetSettings(), file);
    const std::string saved = Base::File::ReadAllText(file);
    // A save goes through settings.xml.tmp before it touches the real file. A folder of that name
    // with something in it can be neither opened for writing nor simply removed, so the save must
    // fail there.
    std::filesystem::create_directories(folder / "settings.xml.tmp" / "in_the_way");
    EXPECT_THROW(LoggingSettingsSerialization::SaveToFile(LoggingSettings{}, file), Base::IOException);
    EXPECT_EQ(Base::File::ReadAllText(file), saved);
    std::filesystem::remove_all(folder);
}

TEST(LoggingSettingsFile, ReadsEachValueForm) {
    const auto settings = Parse(
        "<LoggingSettings><formatSettings>"
        "<Format name='a' addLevel=' TRUE ' addContext='false' loggerNamePosition='1'/><Format name='b' "
        "addLevel='False'/>"
        "</formatSettings><loggerSettings>"
        "<Logger name='x' captureStackTrace='2'><logLevels><Format name='a'/><Format name='b' "
        "LogLevel='Error'/></logLevels></Logger>"
        "<Logger name=''/></loggerSettings></LoggingSettings>");
    // The position 1 is read as Leading by its number, and a flag may have spaces around it and
    // any case.
    EXPECT_EQ(settings->formatSettings.At("a"),
              (FormatSettings{.addLevel = true, .loggerNamePosition = LoggerNamePosition::Leading}));
    // One attribute is enough to give settings, even if its value is the default; compare the bare
    // Format above, which has none.
    EXPECT_EQ(settings->formatSettings.At("b"), FormatSettings{});
    // Capture is given by its number 2, and a level that is left out reads as NotSet.
    EXPECT_EQ(settings->loggerSettings.At("x"),
              (LoggerSettings{LoggerCaptureStackTrace::Capture, {{"a", LogLevel::NotSet}, {"b", LogLevel::Error}}}));
    EXPECT_EQ(settings->loggerSettings.At(""), LoggerSettings{});

    // A flag takes no other word for true, an enum name must match in case, and a format may be
    // named only once.
    for (const char* wrong : {"<Format name='a' addLevel='yes'/>", "<Format name='a' loggerNamePosition='leading'/>",
                              "<Format name='a'/><Format name='a'/>"}) {
        EXPECT_THROW(
            Parse(std::string("<LoggingSettings><formatSettings>") + wrong + "</formatSettings></LoggingSettings>"),
            Base::Exception)
            << wrong;
    }
}

}  // namespace
}  // namespace Qev::Diagnostics
