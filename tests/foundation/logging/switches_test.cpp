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

}  // namespace
}  // namespace Qev::Diagnostics
