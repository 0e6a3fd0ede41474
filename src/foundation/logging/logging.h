#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/logging/record.h"
#include "foundation/logging/settings.h"

namespace Qev::Diagnostics {

/// Configures the dispatcher of log records.
class ILoggingControl {
public:
    virtual ~ILoggingControl() = default;

    virtual LoggingSettings GetSettings() const = 0;
    virtual void SetSettings(LoggingSettings settings) = 0;
    /// Without a formatter every stream gets bare messages, and no stack is captured.
    virtual std::shared_ptr<const ILogFormatter> logFormatter() const = 0;
    virtual void SetLogFormatter(std::shared_ptr<const ILogFormatter> formatter) = 0;
    /// Streams are served in the order of their first registration. Null switches a stream off.
    virtual void SetLogHandler(const std::string& handlingGroupName, std::shared_ptr<ILogHandler> logHandler) = 0;
};

/// The process's one dispatcher, which any thread may use. It starts with warnings and above on standard error. Code
/// logs through the macros of logger.h.
class Logging {
public:
    static constexpr const char* ROOT_LOGGER = "";
    static constexpr const char* LOG_HANDLER_GROUP_CONSOLE = "Console";

// The names of the build switches that keep a level and those above it. A file that sets a switch has the macro of
// that name, so the constants are declared with the macros set aside.
#pragma push_macro("LOGGING_LEVEL_DEBUG")
#pragma push_macro("LOGGING_LEVEL_INFO")
#pragma push_macro("LOGGING_LEVEL_WARN")
#pragma push_macro("LOGGING_LEVEL_ERROR")
#pragma push_macro("LOGGING_LEVEL_CRITICAL")
#undef LOGGING_LEVEL_DEBUG
#undef LOGGING_LEVEL_INFO
#undef LOGGING_LEVEL_WARN
#undef LOGGING_LEVEL_ERROR
#undef LOGGING_LEVEL_CRITICAL
    static constexpr const char* LOGGING_LEVEL_DEBUG = "LOGGING_LEVEL_DEBUG";
    static constexpr const char* LOGGING_LEVEL_INFO = "LOGGING_LEVEL_INFO";
    static constexpr const char* LOGGING_LEVEL_WARN = "LOGGING_LEVEL_WARN";
    static constexpr const char* LOGGING_LEVEL_ERROR = "LOGGING_LEVEL_ERROR";
    static constexpr const char* LOGGING_LEVEL_CRITICAL = "LOGGING_LEVEL_CRITICAL";
#pragma pop_macro("LOGGING_LEVEL_DEBUG")
#pragma pop_macro("LOGGING_LEVEL_INFO")
#pragma pop_macro("LOGGING_LEVEL_WARN")
#pragma pop_macro("LOGGING_LEVEL_ERROR")
#pragma pop_macro("LOGGING_LEVEL_CRITICAL")

    /// Replaces the settings with those of a file.
    static void Init(const std::filesystem::path& loggingSettingsFilePath);
    /// Goes back to the streams, settings and defaults of the start.
    static void Reset();

    /// Sends the record to each stream whose level, as the nearest parent of the logger sets it, is not above its own.
    static void Log(LogRecord record);

    static ILoggingControl& control();
    /// The formatter and console handler that the dispatcher made. Setting one changes only what these give: the
    /// dispatcher keeps what it has until it is told otherwise.
    static std::shared_ptr<const ILogFormatter> defaultLogFormatter();
    static void SetDefaultLogFormatter(std::shared_ptr<const ILogFormatter> formatter);
    static std::shared_ptr<ILogHandler> defaultLogHandlerConsole();
    static void SetDefaultLogHandlerConsole(std::shared_ptr<ILogHandler> handler);
};

}  // namespace Qev::Diagnostics
