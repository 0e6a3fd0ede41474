#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <streambuf>
#include <string>
#include <utility>

#include "foundation/logging/record.h"

namespace Qev::Diagnostics {
namespace Internal {

/// Keeps a thread from re-entering one kind of output, which `T` names, while the lock lives.
template <class T>
class LogLock {
public:
    LogLock() : _wasLocked(std::exchange(_isLocked, true)) {}
    LogLock(const LogLock&) = delete;
    LogLock& operator=(const LogLock&) = delete;
    ~LogLock() { _isLocked = _wasLocked; }

    /// False if this thread was already inside.
    bool acquired() const { return !_wasLocked; }

private:
    static inline thread_local bool _isLocked = false;
    bool _wasLocked;
};

/// Passes text on to another stream buffer and also logs each piece, except for a lone line end.
class TrackingStream final : public std::streambuf {
public:
    TrackingStream(std::streambuf* stream, std::string loggerName, LogLevel logLevel)
        : _stream(stream), _loggerName(std::move(loggerName)), _logLevel(logLevel) {}

    std::streambuf* stream() const { return _stream; }

private:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type character) override;
    int sync() override { return _stream->pubsync(); }

    std::streambuf* _stream;
    std::string _loggerName;
    LogLevel _logLevel;
};

/// Writes to standard error, unless the record is itself captured console output.
class LogHandlerConsole final : public ILogHandler {
public:
    void Handle(const LogRecord& record, const std::string& formattedMessage) override;
};

}  // namespace Internal

/// Writes one text file and ignores every failure. The previous run's file is copied to ".bak" at once, and is itself
/// cut only by the first record.
class LogHandlerFile final : public ILogHandler {
public:
    explicit LogHandlerFile(std::filesystem::path filePath);
    void Handle(const LogRecord& record, const std::string& formattedMessage) override;

private:
    std::filesystem::path _path;
    std::mutex _mutex;
    std::ofstream _streamWriter;
};

// Each of these logs something from `Start` until `Stop`; both may be repeated. Call them inside `IF_LOGGING`.

/// Logs what is written to `std::cout`, at the debug level.
struct ConsoleOutLogger {
    static constexpr const char* CONSOLE_OUT_LOGGER = "Console.Out";
    static void Start();
    static void Stop();
};

/// Logs what is written to `std::cerr`, as errors.
struct ConsoleErrorLogger {
    static constexpr const char* CONSOLE_ERROR_LOGGER = "Console.Error";
    static void Start();
    static void Stop();
};

/// Logs the exception that ends the process.
struct UnhandledExceptionLogger {
    static constexpr const char* UNHANDLED_EXCEPTION_LOGGER = "Process.UnhandledException";
    static void Start();
    static void Stop();
};

/// Logs the failures that reach the current frame loop's hook, such as those of forgotten tasks, and passes them on.
struct UnobservedTaskExceptionLogger {
    static constexpr const char* UNOBSERVED_TASK_EXCEPTION_LOGGER = "Tasks.UnobservedTaskException";
    static void Start();
    static void Stop();
};

}  // namespace Qev::Diagnostics
