#include "foundation/logging/handlers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "base/frame_loop.h"
#include "foundation/logging/logging.h"

namespace Qev::Diagnostics {
namespace {

using Internal::TrackingStream;

void StartTracking(std::ostream& stream, const char* loggerName, LogLevel level) {
    if (dynamic_cast<TrackingStream*>(stream.rdbuf())) return;
    // The stream holds its buffer until `StopTracking`, and is still flushed after the last static object has gone.
    stream.rdbuf(new TrackingStream(stream.rdbuf(), loggerName, level));
}

void StopTracking(std::ostream& stream) {
    const std::unique_ptr<TrackingStream> tracking(dynamic_cast<TrackingStream*>(stream.rdbuf()));
    if (tracking) stream.rdbuf(tracking->stream());
}

std::terminate_handler previousTerminateHandler = nullptr;

[[noreturn]] void OnUnhandledException() {
    Logging::Log({UnhandledExceptionLogger::UNHANDLED_EXCEPTION_LOGGER, LogLevel::Error,
                  Base::Describe(std::current_exception())});
    if (previousTerminateHandler) previousTerminateHandler();
    std::abort();
}

/// One link in the chain of a frame loop's hooks. Others may have been put on top, so it is muted and not removed.
struct FailureTap {
    Base::FrameLoop::ExceptionHook next;
    bool isLogging = true;
};

std::weak_ptr<FailureTap> failureTap;

}  // namespace

std::streamsize Internal::TrackingStream::xsputn(const char* text, std::streamsize count) {
    const std::streamsize written = _stream->sputn(text, count);
    const LogLock<TrackingStream> lock;
    std::string message(text, written);
    if (lock.acquired() && !message.empty() && message != "\n")
        Logging::Log({_loggerName, _logLevel, std::move(message)});
    return written;
}

Internal::TrackingStream::int_type Internal::TrackingStream::overflow(int_type character) {
    if (character == traits_type::eof()) return traits_type::not_eof(character);
    const char text = traits_type::to_char_type(character);
    return xsputn(&text, 1) == 1 ? character : traits_type::eof();
}

void Internal::LogHandlerConsole::Handle(const LogRecord&, const std::string& formattedMessage) {
    const LogLock<TrackingStream> lock;
    if (lock.acquired()) std::cerr << formattedMessage + '\n';
}

namespace {

/// Takes the name from whatever stands there but a file of its own, which a log may write over: writing through a
/// link, or a second name of another file, would write over that file.
void ClaimForWriting(const std::filesystem::path& file) {
    struct stat named {};
    if (lstat(file.c_str(), &named) == 0 && (!S_ISREG(named.st_mode) || named.st_nlink > 1)) unlink(file.c_str());
}

}  // namespace

LogHandlerFile::LogHandlerFile(std::filesystem::path filePath) : _path(std::move(filePath)) {
    const std::filesystem::path kept = _path.string() + ".bak";
    ClaimForWriting(kept);
    // Moved, not copied: a log of any size then takes no more room on the disk than it took.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(_path, ignored))) {
        std::filesystem::rename(_path, kept, ignored);
    }
}

void LogHandlerFile::Handle(const LogRecord&, const std::string& formattedMessage) {
    const std::lock_guard lock(_mutex);
    if (!_streamWriter.is_open()) {
        ClaimForWriting(_path);
        _streamWriter.open(_path);
    }
    _streamWriter.clear();
    _streamWriter << formattedMessage << '\n' << std::flush;
}

void ConsoleOutLogger::Start() { StartTracking(std::cout, CONSOLE_OUT_LOGGER, LogLevel::Debug); }

void ConsoleOutLogger::Stop() { StopTracking(std::cout); }

void ConsoleErrorLogger::Start() { StartTracking(std::cerr, CONSOLE_ERROR_LOGGER, LogLevel::Error); }

void ConsoleErrorLogger::Stop() { StopTracking(std::cerr); }

void UnhandledExceptionLogger::Start() {
    if (std::get_terminate() != &OnUnhandledException)
        previousTerminateHandler = std::set_terminate(&OnUnhandledException);
}

void UnhandledExceptionLogger::Stop() {
    if (std::get_terminate() == &OnUnhandledException) std::set_terminate(previousTerminateHandler);
}

void UnobservedTaskExceptionLogger::Start() {
    Stop();
    const auto tap = std::make_shared<FailureTap>();
    tap->next = Base::FrameLoop::Current().SetUnhandledExceptionHook([tap](std::exception_ptr error) {
        if (tap->isLogging) Logging::Log({UNOBSERVED_TASK_EXCEPTION_LOGGER, LogLevel::Error, Base::Describe(error)});
        if (tap->next) {
            tap->next(error);
        } else {
            Internal::LogHandlerConsole().Handle({}, Base::Describe(error));
        }
    });
    failureTap = tap;
}

void UnobservedTaskExceptionLogger::Stop() {
    if (const auto tap = failureTap.lock()) tap->isLogging = false;
}

}  // namespace Qev::Diagnostics
