/*
 * Routes log records to named streams: the settings decide which streams take a record, and each
 * of those gets it with text made for that stream. The static functions of Logging forward to one
 * process-wide instance. For each record, Plan picks the handlers, their formats and the need for
 * a stack under the lock, and Log then carries the plan out without it. Whatever changes settings
 * or handlers must also clear the cache of dropped levels, since Plan consults it first.
 */
#include "foundation/logging/logging.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "base/text.h"
#include "foundation/logging/handlers.h"
#include "foundation/logging/logger.h"

namespace Qev::Diagnostics {
namespace {

/// How one stream takes one record.
struct Handling {
    std::shared_ptr<ILogHandler> logHandler;
    // Empty when the settings hold no format for the stream, which then gets the bare message.
    std::optional<FormatSettings> formatSettings;
};

/// What to do with one record. It is carried out without the lock, so that a handler may log or reconfigure.
struct Delivery {
    std::vector<Handling> handlings;
    std::shared_ptr<const ILogFormatter> formatter;
    bool capturesStack = false;
};

// "Shop.Cart" gives "Shop", "Shop" gives the empty root name, and the root gives itself, so a walk
// upwards has to stop at the empty name by its own test.
std::string ParentName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(0, dot);
}

LoggingSettings InitialSettings() {
    const FormatSettings format{.addTimeStamp = true,
                                .addLevel = true,
                                .addLoggerName = true,
                                .addCallerFile = true,
                                .addCallerLineNumber = true};
    // Loggers without values of their own inherit these, so at the start Info is dropped, Warn is
    // shown and no stack is captured.
    const LoggerSettings root{LoggerCaptureStackTrace::DontCapture,
                              {{Logging::LOG_HANDLER_GROUP_CONSOLE, LogLevel::Warn}}};
    return {{{Logging::LOG_HANDLER_GROUP_CONSOLE, format}}, {{Logging::ROOT_LOGGER, root}}};
}

class LoggingImpl final : public ILoggingControl {
public:
    LoggingImpl() { Reset(); }

    void Reset() {
        const std::lock_guard lock(_mutex);
        _defaultFormatter = _createdFormatter;
        _defaultConsole = _createdConsole;
        _logHandlers = {{Logging::LOG_HANDLER_GROUP_CONSOLE, _createdConsole}};
        _logFormatter = _createdFormatter;
        _settings = InitialSettings();
        _logLevelCache.clear();
    }

    std::shared_ptr<const ILogFormatter> defaultFormatter() const {
        const std::lock_guard lock(_mutex);
        return _defaultFormatter;
    }
    void SetDefaultFormatter(std::shared_ptr<const ILogFormatter> formatter) {
        const std::lock_guard lock(_mutex);
        _defaultFormatter = std::move(formatter);
    }
    std::shared_ptr<ILogHandler> defaultConsole() const {
        const std::lock_guard lock(_mutex);
        return _defaultConsole;
    }
    void SetDefaultConsole(std::shared_ptr<ILogHandler> handler) {
        const std::lock_guard lock(_mutex);
        _defaultConsole = std::move(handler);
    }

    LoggingSettings GetSettings() const override {
        const std::lock_guard lock(_mutex);
        return _settings;
    }
    void SetSettings(LoggingSettings settings) override {
        const std::lock_guard lock(_mutex);
        _settings = std::move(settings);
        // A lower threshold may now let through what was dropped before; a stale entry would go on
        // hiding it.
        _logLevelCache.clear();
    }
    std::shared_ptr<const ILogFormatter> logFormatter() const override {
        const std::lock_guard lock(_mutex);
        return _logFormatter;
    }
    void SetLogFormatter(std::shared_ptr<const ILogFormatter> formatter) override {
        const std::lock_guard lock(_mutex);
        // The cache can stay, since the formatter has no say in which streams take a record.
        _logFormatter = std::move(formatter);
    }
    void SetLogHandler(const std::string& handlingGroupName, std::shared_ptr<ILogHandler> logHandler) override {
        const std::lock_guard lock(_mutex);
        _logHandlers.Set(handlingGroupName, std::move(logHandler));
        _logLevelCache.clear();
    }

    void Log(LogRecord& record) {
        const Delivery delivery = Plan(record.loggerName, record.level);
        // The stack must be in the record before the first handler runs, because the formatter
        // reads it from there. It is captured on demand only, as naming the frames can mean
        // reading symbol tables from disk.
        if (delivery.capturesStack) record.stackTrace = CaptureStackTrace(record.caller);
        for (const auto& [handler, format] : delivery.handlings) {
            handler->Handle(
                record, delivery.formatter && format ? delivery.formatter->Format(*format, record) : record.message);
        }
    }

private:
    Delivery Plan(const std::string& loggerName, LogLevel level) {
        const std::lock_guard lock(_mutex);
        const auto dropped = _logLevelCache.find(loggerName);
        // Thresholds cut from below, so a level that reached no stream rules out the lower ones
        // too: after a dropped Info from "Shop.Cart", its Debug records return here at once, while
        // a Warn is still checked.
        if (dropped != _logLevelCache.end() && dropped->second >= level) return {};

        Delivery delivery{.formatter = _logFormatter};
        bool wantsStack = false;
        for (const auto& entry : _logHandlers) {
            const auto levelOfStream = [&](const LoggerSettings& logger) {
                return logger.logLevels.GetValueOrDefault(entry.first);
            };
            // Passes over switched-off streams and those whose threshold lies above the record. A
            // threshold set nowhere up to the root is NotSet, which holds nothing back.
            if (!entry.second || Inherited(loggerName, levelOfStream) > level) continue;
            const auto format = _settings.formatSettings.GetValueOrDefault(entry.first);
            delivery.handlings.push_back({entry.second, format});
            wantsStack = wantsStack || (format && format->addStackTrace);
        }
        if (delivery.handlings.empty()) _logLevelCache[loggerName] = level;
        delivery.capturesStack =
            wantsStack && _logFormatter &&
            Inherited(loggerName, &LoggerSettings::captureStackTrace) == LoggerCaptureStackTrace::Capture;
        return delivery;
    }

    /// The first value above `NotSet` on the way from the logger up to the root.
    template <class Pick, class Setting = std::remove_cvref_t<std::invoke_result_t<Pick, const LoggerSettings&>>>
    Setting Inherited(std::string name, Pick pick) const {
        // For "Shop.Cart" this looks at "Shop.Cart", then "Shop", then the root. It reads
        // _settings without locking, so the caller must hold the lock.
        for (;; name = ParentName(name)) {
            const LoggerSettings* logger = _settings.loggerSettings.Find(name);
            if (logger && std::invoke(pick, *logger) > Setting::NotSet) return std::invoke(pick, *logger);
            if (name.empty()) return Setting::NotSet;
        }
    }

    // Kept apart from the replaceable ones below so that Reset can bring back the same two
    // objects.
    const std::shared_ptr<const ILogFormatter> _createdFormatter = std::make_shared<LogFormatter>();
    const std::shared_ptr<ILogHandler> _createdConsole = std::make_shared<Internal::LogHandlerConsole>();
    // Not recursive, so no method that holds it may call another that takes it.
    mutable std::mutex _mutex;
    std::shared_ptr<const ILogFormatter> _defaultFormatter;
    std::shared_ptr<ILogHandler> _defaultConsole;
    Base::Map<std::string, std::shared_ptr<ILogHandler>> _logHandlers;
    /// For each logger, the highest level at which a record reached no stream.
    std::unordered_map<std::string, LogLevel> _logLevelCache;
    LoggingSettings _settings;
    std::shared_ptr<const ILogFormatter> _logFormatter;
};

// Never destroyed, so that static objects can log to the end.
LoggingImpl& Instance() {
    static auto* const instance = new LoggingImpl();
    return *instance;
}

}  // namespace

void Logging::Init(const std::filesystem::path& loggingSettingsFilePath) {
    auto settings = LoggingSettingsSerialization::LoadFromFile(loggingSettingsFilePath);
    // Thrown before anything is replaced, so the present settings stay in force.
    if (!settings) throw Base::ArgumentNullException("settings");
    control().SetSettings(*std::move(settings));
}

void Logging::Reset() { Instance().Reset(); }

void Logging::Log(LogRecord record) { Instance().Log(record); }

ILoggingControl& Logging::control() { return Instance(); }

std::shared_ptr<const ILogFormatter> Logging::defaultLogFormatter() { return Instance().defaultFormatter(); }

void Logging::SetDefaultLogFormatter(std::shared_ptr<const ILogFormatter> formatter) {
    Instance().SetDefaultFormatter(std::move(formatter));
}

std::shared_ptr<ILogHandler> Logging::defaultLogHandlerConsole() { return Instance().defaultConsole(); }

void Logging::SetDefaultLogHandlerConsole(std::shared_ptr<ILogHandler> handler) {
    Instance().SetDefaultConsole(std::move(handler));
}

// A nested type gives "Shop.Cart+Line". The plus is no dot, so its parent logger is "Shop" and
// settings for "Shop.Cart" do not reach it. Unnamed namespaces are cut out, which keeps them from
// becoming a step of their own on the way to the root.
std::string LoggerFullName(const Base::Type& type, const Base::Type* enclosing) {
    if (enclosing) return LoggerFullName(*enclosing) + "+" + type.name();
    return Base::Replace(type.fullName(), "(anonymous namespace).", "");
}

}  // namespace Qev::Diagnostics
