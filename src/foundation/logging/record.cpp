#include "foundation/logging/record.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unwind.h>

#include <cstdlib>

#include "base/frame_loop.h"
#include "base/text.h"

namespace Qev::Diagnostics {
namespace {

constexpr std::string_view kLevelStrings[] = {
    "NOTSET  :", "DEBUG   :", "INFO    :", "WARNING :", "ERROR   :", "CRITICAL:", "NOTHING :"};

std::string AfterLast(char separator, std::string_view text) {
    return std::string(text.substr(text.rfind(separator) + 1));
}

std::string Shortened(char separator, std::string_view text, bool keepWhole) {
    return keepWhole ? std::string(text) : AfterLast(separator, text);
}

/// "int Shop::Cart::Buy(int) const" gives "Shop.Cart.Buy".
std::string DottedName(std::string_view signature) {
    const std::string named = Base::Replace(signature, "(anonymous namespace)::", "");
    const std::string head = AfterLast(' ', std::string_view(named).substr(0, named.find('(')));
    return Base::Replace(Base::TrimStart(head, "*&"), "::", ".");
}

StackFrame FrameAt(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return {};
    if (!info.dli_sname) {
        const auto offset = static_cast<char*>(address) - static_cast<char*>(info.dli_fbase);
        return {AfterLast('/', info.dli_fname), Base::Format("0x{0:x}", offset)};
    }
    const std::unique_ptr<char, decltype(&std::free)> signature(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, nullptr), &std::free);
    const Caller caller{signature ? signature.get() : info.dli_sname};
    return {caller.className(), caller.memberName()};
}

/// Adds a part, after the separator unless it is the first.
void Append(std::string& text, char separator, std::string_view part) {
    if (!text.empty()) text += separator;
    text += part;
}

std::string Heading(const FormatSettings& format, const LogRecord& record) {
    std::string text;
    if (format.addTimeStamp) text = "[" + Base::LocalNow().ToString(format.addDateToTimeStamp ? "G" : "T") + "]";
    if (format.addLevel && record.level >= LogLevel::Debug && record.level <= LogLevel::Critical) {
        Append(text, ' ', kLevelStrings[static_cast<int>(record.level)]);
    }
    if (format.addLoggerName && format.loggerNamePosition == LoggerNamePosition::Leading &&
        !record.loggerName.empty()) {
        Append(text, ' ', Shortened('.', record.loggerName, format.addLoggerNamePrefix) + ":");
    }
    return text;
}

std::string Origin(const FormatSettings& format, const LogRecord& record) {
    const Caller& caller = record.caller;
    std::string text;
    if (format.addLoggerName && format.loggerNamePosition == LoggerNamePosition::Trailing) {
        text = Shortened('.', record.loggerName, format.addLoggerNamePrefix);
    }
    if (format.addCallerMemberName && !caller.function.empty()) Append(text, ':', caller.memberName() + "()");
    if (format.addCallerFile && !caller.filePath.empty()) {
        Append(text, ' ', "at " + Shortened('/', caller.filePath, format.addCallerFilePath));
        if (format.addCallerLineNumber && caller.lineNumber >= 0) Append(text, ':', Base::ToText(caller.lineNumber));
    }
    return text;
}

}  // namespace

std::string Caller::memberName() const { return AfterLast('.', DottedName(function)); }

std::string Caller::className() const {
    const std::string name = DottedName(function);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(0, dot);
}

StackTrace CaptureStackTrace(const Caller& caller) {
    struct Walk {
        StackTrace trace;
        /// Frames whose stack pointer lies below this are the caller's and those that it called; null once passed.
        const void* callerFrame;
        /// The code address in the caller's own frame, the last of those.
        uintptr_t callerAddress = 0;
        /// Without the caller's frame, the logging classes are known by name only.
        bool skipsByName;
    } walk{{}, caller.frame, 0, caller.frame == nullptr};
    if (!caller.filePath.empty()) {
        walk.trace.push_back(
            {caller.className(), caller.memberName(), std::string(caller.filePath), caller.lineNumber});
    }
    const auto step = [](_Unwind_Context* context, void* state) {
        constexpr size_t kMostFrames = 32;
        Walk& walk = *static_cast<Walk*>(state);
        const auto add = [&](uintptr_t address) {
            // A return address lies just past its call.
            StackFrame frame = FrameAt(reinterpret_cast<void*>(address - 1));
            if (!walk.skipsByName || !frame.className.starts_with("Qev.Diagnostics"))
                walk.trace.push_back(std::move(frame));
        };
        const uintptr_t address = _Unwind_GetIP(context);
        if (address == 0) return _URC_END_OF_STACK;
        // Here this is the stack pointer of the frame that `address` is in.
        if (walk.callerFrame && _Unwind_GetCFA(context) <= reinterpret_cast<uintptr_t>(walk.callerFrame)) {
            walk.callerAddress = address;
            return _URC_NO_REASON;
        }
        if (walk.callerFrame) {
            walk.callerFrame = nullptr;
            if (walk.trace.empty() && walk.callerAddress != 0) add(walk.callerAddress);
        }
        add(address);
        return walk.trace.size() < kMostFrames ? _URC_NO_REASON : _URC_END_OF_STACK;
    };
    _Unwind_Backtrace(step, &walk);
    return std::move(walk.trace);
}

std::string LogFormatter::Format(const FormatSettings& formatSettings, const LogRecord& record) const {
    const std::string message = Base::TrimEnd(record.message);
    const char separator = Base::Contains(message, "\n") ? '\n' : ' ';

    std::string text = Heading(formatSettings, record);
    Append(text, ' ', message);
    if (formatSettings.addContext && !record.context.isNull())
        Append(text, separator, "(context: " + record.context.ToString() + ")");
    if (const std::string origin = Origin(formatSettings, record); !origin.empty())
        Append(text, separator, "(" + origin + ")");
    if (formatSettings.addStackTrace) {
        for (const StackFrame& frame : record.stackTrace) {
            const std::string file = Shortened('/', frame.filePath, formatSettings.addStackTracePaths);
            Append(text, '\n',
                   Base::Format("{0}:{1}() (at {2}:{3})", frame.className, frame.methodName, file, frame.lineNumber));
        }
    }
    return Base::TrimEnd(Base::Replace(text, "\n", "\n\t"));
}

}  // namespace Qev::Diagnostics
