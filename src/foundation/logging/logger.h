#pragma once

// Logging from game code:
//
//     struct Logger : Qev::Diagnostics::StaticLogger<Logger> {
//         static constexpr Qev::Diagnostics::LoggerNameAttribute loggerName{"Shop.Cart"};  // optional
//     };
//     LOG_WARN(Logger, Base::Format("Only {0} left", stock));
//
// A call below the build's level is not run, nor are its arguments evaluated. The shipped game sets no level.

#include <string>
#include <string_view>
#include <type_traits>

#include "base/format.h"
#include "foundation/logging/logging.h"

#if defined(TILLHOUSE_DIAGNOSTICS) || defined(LOGGING_LEVEL_DEBUG)
#define LOGGING_LOWEST_LEVEL Debug
#elif defined(LOGGING_LEVEL_INFO)
#define LOGGING_LOWEST_LEVEL Info
#elif defined(LOGGING_LEVEL_WARN)
#define LOGGING_LOWEST_LEVEL Warn
#elif defined(LOGGING_LEVEL_ERROR)
#define LOGGING_LOWEST_LEVEL Error
#elif defined(LOGGING_LEVEL_CRITICAL)
#define LOGGING_LOWEST_LEVEL Critical
#else
#define LOGGING_LOWEST_LEVEL Nothing
#endif

/// Runs a statement only in a build that keeps `level`.
#define IF_LOGGING(level, ...)                                                                                     \
    do {                                                                                                           \
        if constexpr (::Qev::Diagnostics::LogLevel::level >= ::Qev::Diagnostics::LogLevel::LOGGING_LOWEST_LEVEL) { \
            __VA_ARGS__;                                                                                           \
        }                                                                                                          \
    } while (false)

#define LOG_AT(level, FrontEnd, ...)                                         \
    IF_LOGGING(level, FrontEnd::LogImpl(::Qev::Diagnostics::LogLevel::level, \
                                        ::Qev::Diagnostics::Caller::Here(__builtin_frame_address(0)), __VA_ARGS__))
#define LOG_DEBUG(FrontEnd, ...) LOG_AT(Debug, FrontEnd, __VA_ARGS__)
#define LOG_INFO(FrontEnd, ...) LOG_AT(Info, FrontEnd, __VA_ARGS__)
#define LOG_WARN(FrontEnd, ...) LOG_AT(Warn, FrontEnd, __VA_ARGS__)
#define LOG_ERROR(FrontEnd, ...) LOG_AT(Error, FrontEnd, __VA_ARGS__)
#define LOG_CRITICAL(FrontEnd, ...) LOG_AT(Critical, FrontEnd, __VA_ARGS__)

namespace Qev::Diagnostics {

/// The name that a class logs under: its static member `loggerName`, or a facet of its description.
struct LoggerNameAttribute {
    std::string_view loggerName;
};

/// The dotted name of a class as a logger name: no anonymous namespace, which would add a level that no settings
/// file can name, and a "+" before a class that `T` declares as its enclosing one, as "Shop.Cart+Logger". The parent
/// of such a name is the enclosing class's namespace.
std::string LoggerFullName(const Base::Type& type, const Base::Type* enclosing = nullptr);

/// The declared logger name of `T`, or of its run-time type; without one, or with an empty one, that type's full
/// name.
template <class T>
std::string LoggerNameOf(const Base::Type& type = Base::TypeOf<T>()) {
    if (const auto* declared = type.Facet<LoggerNameAttribute>(); declared && !declared->loggerName.empty())
        return std::string(declared->loggerName);
    if constexpr (requires { T::loggerName.loggerName; }) {
        if (!T::loggerName.loggerName.empty()) return std::string(T::loggerName.loggerName);
    }
    if constexpr (requires { requires !std::is_void_v<typename T::EnclosingClass>; }) {
        if (type == Base::TypeOf<T>()) return LoggerFullName(type, &Base::TypeOf<typename T::EnclosingClass>());
    }
    return LoggerFullName(type);
}

/// Without arguments a format is the message as it stands, braces and all.
template <class... Arguments>
std::string FormatIfNeeded(std::string_view format, const Arguments&... arguments) {
    return sizeof...(Arguments) == 0 ? std::string(format) : Base::Format(format, arguments...);
}

/// The base of a class's own logger `T`: `LOG_INFO(Logger, message[, context])`. A logger nested in a class names
/// that class as `TEnclosing`: `struct Logger : StaticLogger<Logger, Cart> {};` inside `Cart`.
template <class T, class TEnclosing = void>
struct StaticLogger {
    using EnclosingClass = TEnclosing;

    static void LogImpl(LogLevel level, Caller caller, std::string message, Base::Value context = {}) {
        Logging::Log({LoggerNameOf<T>(), level, std::move(message), std::move(context), caller});
    }
};

/// Logs under the name of an object's class: `LOG_INFO(DiagnosticsObjectExtension, *this, message[, context])`.
struct DiagnosticsObjectExtension {
    template <class T>
    static void LogImpl(LogLevel level, Caller caller, const T& sender, std::string message, Base::Value context = {}) {
        if (context.isNull()) context = Base::Value::Borrow(sender);
        Logging::Log(
            {LoggerNameOf<T>(Base::RuntimeTypeOf(sender)), level, std::move(message), std::move(context), caller});
    }
};

/// The base of a logger `T` whose constructor names it: `LOG_INFO(Logger, [context, ]format, arguments...)`. Its
/// records name no caller.
template <class T>
class LoggerSingleton {
public:
    static void LogImpl(LogLevel level, Caller caller, std::string_view format, const auto&... arguments) {
        LogImpl(level, caller, Base::Value(), format, arguments...);
    }
    static void LogImpl(LogLevel level, Caller, const std::same_as<Base::Value> auto& context, std::string_view format,
                        const auto&... arguments) {
        static const T instance;
        Logging::Log({instance._name, level, FormatIfNeeded(format, arguments...), context});
    }

protected:
    void SetLoggerName(std::string name) { _name = std::move(name); }

private:
    std::string _name;
};

}  // namespace Qev::Diagnostics

/// A logger that carries the full name of another class: `struct Logger : ClassLogger<Cart, Logger> {};`.
template <class TLogSourceClass, class TLoggerSingleton>
class ClassLogger : public Qev::Diagnostics::LoggerSingleton<TLoggerSingleton> {
public:
    ClassLogger() { this->SetLoggerName(Base::TypeOf<TLogSourceClass>().fullName()); }
};
