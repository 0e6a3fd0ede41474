#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "base/collections.h"

namespace Qev::Diagnostics {

/// The level of a record, or the lowest level that a stream receives. `NotSet` defers to the parent logger.
enum class LogLevel { NotSet, Debug, Info, Warn, Error, Critical, Nothing };
enum class LoggerCaptureStackTrace { NotSet, DontCapture, Capture };
enum class LoggerNamePosition { Trailing, Leading };

/// What one stream writes beside the message.
struct FormatSettings {
    bool addTimeStamp = false;
    bool addDateToTimeStamp = false;
    bool addLevel = false;
    bool addLoggerName = false;
    /// The full dotted name rather than its last part.
    bool addLoggerNamePrefix = false;
    LoggerNamePosition loggerNamePosition = LoggerNamePosition::Trailing;
    bool addContext = false;
    bool addCallerMemberName = false;
    bool addCallerFile = false;
    bool addCallerFilePath = false;
    bool addCallerLineNumber = false;
    bool addStackTrace = false;
    bool addStackTracePaths = false;

    bool operator==(const FormatSettings&) const = default;
};

/// The settings of one logger name, which its children inherit.
struct LoggerSettings {
    LoggerCaptureStackTrace captureStackTrace = LoggerCaptureStackTrace::NotSet;
    /// By stream name.
    Base::Map<std::string, LogLevel> logLevels;

    bool operator==(const LoggerSettings&) const = default;
};

/// Everything that can be configured about logging.
struct LoggingSettings {
    /// By stream name. A stream without a format gets the bare message.
    Base::Map<std::string, std::optional<FormatSettings>> formatSettings;
    /// By logger name; the root logger's is empty.
    Base::Map<std::string, LoggerSettings> loggerSettings;

    bool operator==(const LoggingSettings&) const = default;
};

/// The XML form of the settings. A mistake throws, and a document with neither section gives nothing.
struct LoggingSettingsSerialization {
    static void Serialize(const LoggingSettings& loggingSettings, std::ostream& stream);
    static std::optional<LoggingSettings> Deserialize(std::istream& stream);
    static std::optional<LoggingSettings> LoadFromFile(const std::filesystem::path& filePath);
    /// Creates the file's folder if it is missing.
    static void SaveToFile(const LoggingSettings& loggingSettings, const std::filesystem::path& filePath);
};

}  // namespace Qev::Diagnostics
