#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "base/reflection/value.h"
#include "foundation/logging/settings.h"

namespace Qev::Diagnostics {

/// The code that made a record. A default one is unknown.
struct Caller {
    /// `frame` is the calling function's `__builtin_frame_address(0)`, which lets a stack trace start at its caller.
    static Caller Here(const void* frame = nullptr, std::source_location where = std::source_location::current()) {
        return {where.function_name(), where.file_name(), static_cast<int>(where.line()), frame};
    }

    /// The bare name of the function, and the dotted name of what encloses it.
    std::string memberName() const;
    std::string className() const;

    /// A plain name or a whole signature.
    std::string_view function;
    std::string_view filePath;
    int lineNumber = -1;
    /// The frame of the calling function, or null.
    const void* frame = nullptr;
};

/// One call of a stack trace. Without source information the path is empty and the line 0.
struct StackFrame {
    std::string className;
    std::string methodName;
    std::string filePath;
    int lineNumber = 0;
};

/// Innermost first.
using StackTrace = std::vector<StackFrame>;

/// The caller with its source position, then the frames that called it as the program knows them at run time: by
/// their exported name, or by module and offset. Without the caller's frame, this thread's frames outside the logging
/// classes follow the caller.
StackTrace CaptureStackTrace(const Caller& caller);

/// One thing that was logged.
struct LogRecord {
    std::string loggerName;
    LogLevel level = LogLevel::NotSet;
    std::string message;
    /// Any object that the message is about, or null.
    Base::Value context;
    Caller caller;
    StackTrace stackTrace;
};

/// Writes the records of one stream.
class ILogHandler {
public:
    virtual ~ILogHandler() = default;
    virtual void Handle(const LogRecord& record, const std::string& formattedMessage) = 0;
};

/// Turns a record into the text of one stream.
class ILogFormatter {
public:
    virtual ~ILogFormatter() = default;
    virtual std::string Format(const FormatSettings& formatSettings, const LogRecord& record) const = 0;
};

/// Writes "[14:03:07] WARNING : Stock low (Cart:Buy() at cart.cpp:42)", with a tab before each further line.
class LogFormatter final : public ILogFormatter {
public:
    std::string Format(const FormatSettings& formatSettings, const LogRecord& record) const override;
};

}  // namespace Qev::Diagnostics
