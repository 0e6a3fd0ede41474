/*
 * Checks that a logged exception becomes one message holding its whole chain of causes, outermost
 * first, while one without a cause stays a single line.
 */
#include "engine/device/console.h"

#include <gmock/gmock.h>

#include "base/errors.h"

namespace Engine {
namespace {

TEST(Console, AnExceptionIsLoggedWithEveryErrorThatCausedIt) {
    std::vector<std::string> messages;
    const Base::Disposable listening =
        Console::OnEntry([&](const ConsoleEntry& entry) { messages.push_back(entry.message); });
    // The chain is built from the inside out, since each exception takes its cause when it is
    // made.
    const auto cause = std::make_exception_ptr(Base::IOException("Cannot reach the shop"));
    const auto middle = std::make_exception_ptr(Base::Exception("Download failed", cause));
    Console::LogException(std::make_exception_ptr(Base::TimeoutException("Start-up", middle)));
    Console::LogException(std::make_exception_ptr(Base::IOException("alone")));
    listening.Dispose();

    EXPECT_THAT(messages, testing::ElementsAre("TimeoutException: Start-up\n ---> Exception: Download failed\n ---> "
                                               "IOException: Cannot reach the shop",
                                               "IOException: alone"));
}

}  // namespace
}  // namespace Engine
