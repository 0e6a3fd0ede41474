/*
 * Checks which logging and assertion macros evaluate their arguments at a chosen build level. The
 * switches must stay above the include of the assertion header, because macros are expanded by
 * what the preprocessor has seen so far.
 */
#undef TILLHOUSE_DIAGNOSTICS
#define LOGGING_LEVEL_ERROR

#include <gtest/gtest.h>

#include "foundation/logging/assertion.h"

namespace Qev::Diagnostics {
namespace {

struct Logger : StaticLogger<Logger> {};

TEST(LoggingSwitches, CallsBelowTheBuildsLevelDoNotEvaluateTheirArguments) {
    Logging::control().SetLogHandler(Logging::LOG_HANDLER_GROUP_CONSOLE, nullptr);
    std::string evaluated;
    LOG_DEBUG(Logger, evaluated += 'd');
    LOG_WARN(Logger, evaluated += 'w');
    LOG_ERROR(Logger, evaluated += 'e');
    LOG_CRITICAL(Logger, evaluated += 'c');
    ASSERTION_CHECK((evaluated += 'a').empty());
    EXPECT_EQ(evaluated, "ec");
    Logging::Reset();
}

TEST(LoggingSwitches, AreNamedByConstants) {
#undef LOGGING_LEVEL_ERROR
    EXPECT_STREQ(Logging::LOGGING_LEVEL_DEBUG, "LOGGING_LEVEL_DEBUG");
    EXPECT_STREQ(Logging::LOGGING_LEVEL_INFO, "LOGGING_LEVEL_INFO");
    EXPECT_STREQ(Logging::LOGGING_LEVEL_WARN, "LOGGING_LEVEL_WARN");
    // The switch is defined as an empty macro, so without the #undef this name would vanish from
    // the expression and the line would not compile.
    EXPECT_STREQ(Logging::LOGGING_LEVEL_ERROR, "LOGGING_LEVEL_ERROR");
    EXPECT_STREQ(Logging::LOGGING_LEVEL_CRITICAL, "LOGGING_LEVEL_CRITICAL");
    EXPECT_STREQ(Assertion::ASSERTION_ENABLED, "ASSERTION_ENABLED");
}

}  // namespace
}  // namespace Qev::Diagnostics
