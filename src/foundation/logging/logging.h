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

    /// Replaces the settings with those of a file.
    static void Init(const std::filesystem::path& loggingSettingsFilePath);
    /// Goes back to the streams and settings of the start.
    static void Reset();

    /// Sends the record to each stream whose level, as the nearest parent of the logger sets it, is not above its own.
    static void Log(LogRecord record);

    static ILoggingControl& control();
    static std::shared_ptr<const ILogFormatter> defaultLogFormatter();
    static std::shared_ptr<ILogHandler> defaultLogHandlerConsole();
};

}  // namespace Qev::Diagnostics
