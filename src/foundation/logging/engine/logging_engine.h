#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/logging/handlers.h"
#include "foundation/logging/settings.h"

namespace Qev::Diagnostics {

/// Sets logging up for the running game: the engine's console, the log file and the settings.
class LoggingEngine {
public:
    static constexpr const char* LOG_HANDLER_GROUP_ENGINE_LOG = "Engine log";
    static constexpr const char* LOG_HANDLER_GROUP_DEFAULT_FILE = "log.txt";
    static constexpr const char* LOG_HANDLER_GROUP_ON_SCREEN_LOG = "OnScreenLog";
    static constexpr const char* LOGGING_SETTINGS_OVERRIDE_FILE_PATH = "loggingSettings.xml";
    static constexpr const char* LOGGING_SETTINGS_RESOURCE_NAME = "Conf/loggingSettings";

// The names of the build switches of the engine's side of logging, declared with the macros of a file that sets them
// set aside.
#pragma push_macro("ASSERTION_ENABLED")
#pragma push_macro("ENGINE_LOG_CAPTURE_ENABLED")
#pragma push_macro("CONSOLE_OUT_CAPTURE_ENABLED")
#pragma push_macro("CONSOLE_ERROR_CAPTURE_ENABLED")
#pragma push_macro("UNHANDLED_EXCEPTION_CAPTURE_ENABLED")
#pragma push_macro("UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED")
#pragma push_macro("ON_SCREEN_LOG_ENABLED")
#undef ASSERTION_ENABLED
#undef ENGINE_LOG_CAPTURE_ENABLED
#undef CONSOLE_OUT_CAPTURE_ENABLED
#undef CONSOLE_ERROR_CAPTURE_ENABLED
#undef UNHANDLED_EXCEPTION_CAPTURE_ENABLED
#undef UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED
#undef ON_SCREEN_LOG_ENABLED
    static constexpr const char* ASSERTION_ENABLED = "ASSERTION_ENABLED";
    static constexpr const char* ENGINE_LOG_CAPTURE_ENABLED = "ENGINE_LOG_CAPTURE_ENABLED";
    static constexpr const char* CONSOLE_OUT_CAPTURE_ENABLED = "CONSOLE_OUT_CAPTURE_ENABLED";
    static constexpr const char* CONSOLE_ERROR_CAPTURE_ENABLED = "CONSOLE_ERROR_CAPTURE_ENABLED";
    static constexpr const char* UNHANDLED_EXCEPTION_CAPTURE_ENABLED = "UNHANDLED_EXCEPTION_CAPTURE_ENABLED";
    static constexpr const char* UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED =
        "UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED";
    static constexpr const char* ON_SCREEN_LOG_ENABLED = "ON_SCREEN_LOG_ENABLED";
#pragma pop_macro("ON_SCREEN_LOG_ENABLED")
#pragma pop_macro("UNOBSERVED_TASK_EXCEPTION_CAPTURE_ENABLED")
#pragma pop_macro("UNHANDLED_EXCEPTION_CAPTURE_ENABLED")
#pragma pop_macro("CONSOLE_ERROR_CAPTURE_ENABLED")
#pragma pop_macro("CONSOLE_OUT_CAPTURE_ENABLED")
#pragma pop_macro("ENGINE_LOG_CAPTURE_ENABLED")
#pragma pop_macro("ASSERTION_ENABLED")

    /// Call it before the first scene loads; repeating it changes nothing. The settings come from the override file in
    /// the persistent folder, else from the resource, else from the defaults. A broken source is reported and skipped.
    static void Init() { InitEnginePlayer(); }
    static void InitEnginePlayer();
    /// The same without listening to the engine's console.
    static void InitEngineCore();
    /// Undoes the set-up, as for a new run.
    static void Shutdown();

    /// In the cache folder; on a desktop the name starts with that of the platform.
    static std::filesystem::path GetLogFilePath(const std::string& fileName);
    /// Warnings and above on every stream.
    static LoggingSettings defaultSettings();

    /// Null before the set-up.
    static std::shared_ptr<ILogHandler> defaultLogHandlerFile();
    static std::shared_ptr<ILogHandler> defaultLogHandlerEngineLog();
};

/// Logs what others write to the engine's console, in builds that keep the level of the entry's kind.
struct EngineLogLogger {
    static constexpr const char* ENGINE_LOG_LOGGER = "EngineLog";
    static void Start();
    static void Stop();
};

namespace Internal {

/// Writes to the engine's console, unless the record came from there.
class LogHandlerEngine final : public ILogHandler {
public:
    void Handle(const LogRecord& record, const std::string& formattedMessage) override;
};

using EngineLogLock = LogLock<LogHandlerEngine>;

}  // namespace Internal

/// Writes a new file in the persistent folder for each run, after removing all but the newest `maxFilesCount` earlier
/// ones. Failures are ignored.
class MultifileHandler final : public ILogHandler {
public:
    static constexpr const char* DATETIME_FORMAT = "MM.dd.yy_HH-mm-ss";
    static constexpr const char* NAME_PATTERN = "??.??.??_?\?-?\?-??";

    MultifileHandler(const std::string& filenamePrefix, int maxFilesCount);
    void Handle(const LogRecord& record, const std::string& formattedMessage) override;

private:
    std::mutex _mutex;
    std::ofstream _streamWriter;
};

}  // namespace Qev::Diagnostics
