/*
 * Takes a failed assertion from report to break. `AssertFailure` builds one critical record, logs
 * it if logging was switched on, works out the place of the failure, and then asks the user
 * through the alert delegate or, with none set, breaks at once. The delegates, the logging switch
 * and the ignored places live in one static state.
 */
#include "foundation/logging/assertion.h"

#include <cstdio>
#include <cstdlib>

namespace Qev::Diagnostics {
namespace {

using AssertionIdentifier = std::pair<std::string, int>;

// The values are indices into the button list of `UserWantsBreak`, so both must keep the same
// order.
enum Answer { Break, Ignore, IgnoreAlways };

struct State {
    Assertion::ShowAlertSyncDelegate showAlertSyncDelegate;
    Assertion::BreakDelegate breakDelegate = &Assertion::DefaultBreak;
    bool isLoggingEnabled = false;
    Base::Set<AssertionIdentifier> ignoredAssertions;
};

State& Shared() {
    static State state;
    return state;
}

std::string AlertText(LogRecord record, const StackTrace& trace) {
    const auto formatter = Logging::control().logFormatter();
    if (!formatter) return record.message;
    // The record is a copy, so these changes affect the alert's text alone.
    record.level = LogLevel::Nothing;
    record.stackTrace = trace;
    return formatter->Format({.addStackTrace = true}, record);
}

bool UserWantsBreak(const LogRecord& record, const AssertionIdentifier& place, const StackTrace& trace) {
    // Without a file name, unrelated failures could share one key, and ignoring one would silence
    // the others.
    const bool isPlaceKnown = !place.first.empty();
    if (isPlaceKnown && Shared().ignoredAssertions.Contains(place)) return false;

    std::vector<std::string> buttons{"Break", "Ignore"};
    if (isPlaceKnown) buttons.emplace_back("IgnoreAlways");
    const int answer = Shared().showAlertSyncDelegate(Assertion::ASSERTION_LOGGER, AlertText(record, trace), buttons);
    if (answer == IgnoreAlways && isPlaceKnown) Shared().ignoredAssertions.Add(place);
    // An index that matches no button, such as -1, counts as ignoring this once.
    return answer == Break;
}

}  // namespace

void Assertion::InitShowAlertSyncDelegate(ShowAlertSyncDelegate showAlertSyncDelegate) {
    Shared().showAlertSyncDelegate = std::move(showAlertSyncDelegate);
}

void Assertion::InitBreakDelegate(BreakDelegate breakDelegate) { Shared().breakDelegate = std::move(breakDelegate); }

void Assertion::InitLogging() { Shared().isLoggingEnabled = true; }

void Assertion::DefaultBreak(std::string_view callerFilePath, int callerLineNumber) {
    std::fputs(Base::Format("Assertion failed at {0}:{1}\n", callerFilePath, callerLineNumber).c_str(), stderr);
    // `_Exit` need not flush open streams, so all of them are flushed here.
    std::fflush(nullptr);
    std::_Exit(1);
}

void Assertion::AssertFailure(std::string message, Base::Value context, Caller caller) {
    const LogRecord record{ASSERTION_LOGGER, LogLevel::Critical, std::move(message), std::move(context), caller};
    // Comes before the ignore list is consulted, so a place ignored for good is still logged.
    if (Shared().isLoggingEnabled) Logging::Log(record);
    const StackTrace trace = CaptureStackTrace(caller);
    AssertionIdentifier place(caller.filePath, caller.lineNumber);
    if (place.first.empty() && !trace.empty()) place = {trace.front().filePath, trace.front().lineNumber};
    if (!Shared().showAlertSyncDelegate || UserWantsBreak(record, place, trace))
        Shared().breakDelegate(place.first, place.second);
}

}  // namespace Qev::Diagnostics
