#pragma once

// Checks for diagnostic builds. Without `ASSERTION_ENABLED` they are not run, nor are their arguments evaluated.
//
//     ASSERTION_CHECK(slot >= 0, "No slot for {0}", ware);     // condition[, context][, format, arguments...]
//     ASSERTION_FAIL("Unknown effect");                        // [context][, format, arguments...]

#include <functional>
#include <string>
#include <vector>

#include "foundation/logging/logger.h"

#if defined(TILLHOUSE_DIAGNOSTICS) || defined(ASSERTION_ENABLED)
#define ASSERTIONS_ARE_ON true
#else
#define ASSERTIONS_ARE_ON false
#endif

#define ASSERTION_CHECK(condition, ...)                                                                          \
    do {                                                                                                         \
        if constexpr (ASSERTIONS_ARE_ON) {                                                                       \
            if (!(condition)) {                                                                                  \
                ::Qev::Diagnostics::Assertion::Fail(::Qev::Diagnostics::Caller::Here(__builtin_frame_address(0)) \
                                                        __VA_OPT__(, ) __VA_ARGS__);                             \
            }                                                                                                    \
        }                                                                                                        \
    } while (false)
#define ASSERTION_FAIL(...) ASSERTION_CHECK(false __VA_OPT__(, ) __VA_ARGS__)

namespace Qev::Diagnostics {

/// What happens when a check fails: it is logged, the user may be asked, and then the program breaks.
class Assertion {
public:
    static constexpr const char* ASSERTION_LOGGER = "Assertion";
// The name of the build switch, declared with the macro of a file that sets it set aside.
#pragma push_macro("ASSERTION_ENABLED")
#undef ASSERTION_ENABLED
    static constexpr const char* ASSERTION_ENABLED = "ASSERTION_ENABLED";
#pragma pop_macro("ASSERTION_ENABLED")

    /// Shows a blocking alert and gives the index of the button pressed.
    using ShowAlertSyncDelegate = std::function<int(const std::string& title, const std::string& message,
                                                    const std::vector<std::string>& buttonTitles)>;
    using BreakDelegate = std::function<void(std::string_view callerFilePath, int callerLineNumber)>;

    /// For a break callback that throws rather than end the process.
    BASE_DECLARE_EXCEPTION(Exception, Base::Exception, "An assertion failed.");

    static void InitShowAlertSyncDelegate(ShowAlertSyncDelegate showAlertSyncDelegate);
    static void InitBreakDelegate(BreakDelegate breakDelegate);
    /// From now on failures are logged.
    static void InitLogging();
    /// Ends the process with exit code 1.
    [[noreturn]] static void DefaultBreak(std::string_view callerFilePath, int callerLineNumber);

    /// Without a caller, the code that calls this is the place of the failure; with a caller that names no file, the
    /// first frame of the stack is.
    static void AssertFailure(std::string message, Base::Value context = {},
                              Caller caller = Caller::Here(nullptr, std::source_location::current()));

    static void Fail(Caller caller, std::string_view format = {}, const auto&... args) {
        AssertFailure(FormatIfNeeded(format, args...), {}, caller);
    }
    static void Fail(Caller caller, const std::same_as<Base::Value> auto& context, std::string_view format = {},
                     const auto&... args) {
        AssertFailure(FormatIfNeeded(format, args...), context, caller);
    }
};

}  // namespace Qev::Diagnostics
