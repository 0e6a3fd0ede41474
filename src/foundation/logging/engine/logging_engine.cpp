/*
 * Ties logging to the engine: it picks the settings, installs the engine console and file
 * handlers, and can feed the console's entries back into logging. One static `SetUp` holds the
 * handlers, the subscription and the flag that stops a finished set-up from being repeated, until
 * `Shutdown` clears it. Because records go to the console and entries come back from it, both
 * directions share a per-thread lock that breaks the loop. `MultifileHandler` stands apart from
 * this set-up and writes a dated file of its own.
 */
#include "foundation/logging/engine/logging_engine.h"

#include <fnmatch.h>

#include <sstream>

#include "base/file.h"
#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/device/application.h"
#include "engine/device/console.h"
#include "engine/device/folders.h"
#include "foundation/logging/logger.h"

namespace Qev::Diagnostics {
namespace {

namespace fs = std::filesystem;
using Engine::ConsoleEntryKind;

struct SetUp {
    /// Set once every step has succeeded, so that a start that failed half way is tried again whole.
    bool isInitializedCore = false;
    // This and `engineLog` are filled only at the end of `InitEngineCore`, so the public getters
    // give null after a failed first start, even if `runFile` already exists.
    std::shared_ptr<ILogHandler> file;
    std::shared_ptr<ILogHandler> engineLog;
    /// Made once a run: making it again would put this run's own log aside in place of the last run's.
    std::shared_ptr<ILogHandler> runFile;
    Base::Disposable forwarding;
};

SetUp& Current() {
    static SetUp setUp;
    return setUp;
}

std::string WithPlatformName(const std::string& name) {
    return Engine::Application::IsMobilePlatform ? name : std::string(Engine::Application::PlatformName) + "-" + name;
}

std::optional<LoggingSettings> ReadOverrideFile() {
    const fs::path path = Engine::Folders::persistentData() / LoggingEngine::LOGGING_SETTINGS_OVERRIDE_FILE_PATH;
    // A missing file is no error: the empty result sends `ChooseSettings` on to the resource.
    return Base::File::Exists(path) ? LoggingSettingsSerialization::LoadFromFile(path) : std::nullopt;
}

std::optional<LoggingSettings> ReadResource() {
    const auto text = Engine::Resources::LoadText(LoggingEngine::LOGGING_SETTINGS_RESOURCE_NAME);
    if (!text) return std::nullopt;
    std::istringstream stream(*text);
    return LoggingSettingsSerialization::Deserialize(stream);
}

LoggingSettings ChooseSettings() {
    for (const auto read : {&ReadOverrideFile, &ReadResource}) {
        // The try is inside the loop so that an exception from the override file ends that attempt
        // alone and the resource is still read.
        try {
            if (auto settings = read()) return *std::move(settings);
        } catch (const std::exception&) {
            Engine::Console::LogException(std::current_exception());
        }
    }
    return LoggingEngine::defaultSettings();
}

void OnLogMessageReceived(const Engine::ConsoleEntry& entry) {
    // Held while the entry is logged, so `LogHandlerEngine` finds it taken on this thread and does
    // not write the entry back to the console.
    const Internal::EngineLogLock lock;
    if (!lock.acquired()) return;
    LogLevel level = LogLevel::Error;
    if (entry.kind == ConsoleEntryKind::Information) level = LogLevel::Info;
    if (entry.kind == ConsoleEntryKind::Warning) level = LogLevel::Warn;
    // `LOGGING_LOWEST_LEVEL` is a macro for a level's name. Where it is `Warn`, an information
    // entry is dropped here.
    if (level >= LogLevel::LOGGING_LOWEST_LEVEL)
        Logging::Log({EngineLogLogger::ENGINE_LOG_LOGGER, level, entry.message});
}

// A run's file is last written before the next is made, so the times of writing order them as their creation does.
void RemoveOldFiles(const fs::path& folder, const std::string& prefix, int maxFilesCount) {
    // The backslashes make `fnmatch` take the brackets literally instead of as a character set.
    // The first star admits the platform's name, the last one a suffix such as "_2".
    const std::string pattern = Base::Format("*{0}_\\[{1}\\]*.txt", prefix, MultifileHandler::NAME_PATTERN);
    std::error_code ignored;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        if (fnmatch(pattern.c_str(), entry.path().filename().c_str(), 0) == 0)
            files.emplace_back(entry.last_write_time(ignored), entry.path());
    }
    // Pairs compare by time first, so the oldest files come first and the path decides ties.
    std::ranges::sort(files);
    // With 7 files and a limit of 5, indices 0 and 1 go. A negative limit counts as 0, which
    // removes every match.
    for (int i = 0; i < Base::Count(files) - std::max(maxFilesCount, 0); ++i) fs::remove(files[i].second, ignored);
}

// The time in the name is exact only to the second, so a handler made within the same second as
// another gets "_2" instead of the same file.
fs::path FreePath(const fs::path& folder, const std::string& baseName) {
    fs::path path = folder / (baseName + ".txt");
    for (int number = 2; number <= 9 && Base::File::Exists(path); ++number)
        path = folder / Base::Format("{0}_{1}.txt", baseName, number);
    return path;
}

}  // namespace

void LoggingEngine::InitEnginePlayer() {
    // Listening starts only after the settings and handlers are in place; if this throws, it does
    // not start at all.
    InitEngineCore();
    EngineLogLogger::Start();
}

void LoggingEngine::InitEngineCore() {
    SetUp& setUp = Current();
    if (setUp.isInitializedCore) return;
    if (!setUp.runFile)
        setUp.runFile = std::make_shared<LogHandlerFile>(GetLogFilePath(LOG_HANDLER_GROUP_DEFAULT_FILE));
    const auto engineLog = std::make_shared<Internal::LogHandlerEngine>();

    ILoggingControl& control = Logging::control();
    control.SetSettings(ChooseSettings());
    control.SetLogHandler(Logging::LOG_HANDLER_GROUP_CONSOLE, nullptr);
    control.SetLogHandler(LOG_HANDLER_GROUP_ENGINE_LOG, engineLog);
    control.SetLogHandler(LOG_HANDLER_GROUP_DEFAULT_FILE, setUp.runFile);
    setUp.file = setUp.runFile;
    setUp.engineLog = engineLog;
    setUp.isInitializedCore = true;
}

void LoggingEngine::Shutdown() {
    // The subscription ends before logging is reset and before the struct that holds it is
    // cleared. Clearing also drops `runFile`, so the next set-up makes a new one and puts this
    // run's log aside.
    EngineLogLogger::Stop();
    Logging::Reset();
    Current() = {};
}

fs::path LoggingEngine::GetLogFilePath(const std::string& fileName) {
    return Engine::Folders::temporaryCache() / WithPlatformName(fileName);
}

LoggingSettings LoggingEngine::defaultSettings() {
    const FormatSettings engineLog{
        .addTimeStamp = true, .addLoggerName = true, .addCallerFile = true, .addCallerLineNumber = true};
    // Each format starts as a copy of the one before, so the order matters: the level reaches the
    // console, the screen and the file but not the engine log, and only the file gets the date and
    // context.
    FormatSettings console = engineLog;
    console.addLevel = true;
    FormatSettings onScreen = console;
    onScreen.addCallerMemberName = onScreen.addStackTrace = true;
    FormatSettings file = onScreen;
    file.addDateToTimeStamp = file.addContext = true;

    LoggingSettings settings{.formatSettings = {{Logging::LOG_HANDLER_GROUP_CONSOLE, console},
                                                {LOG_HANDLER_GROUP_ENGINE_LOG, engineLog},
                                                {LOG_HANDLER_GROUP_DEFAULT_FILE, file},
                                                {LOG_HANDLER_GROUP_ON_SCREEN_LOG, onScreen}}};
    LoggerSettings& root = settings.loggerSettings.Add(Logging::ROOT_LOGGER, {LoggerCaptureStackTrace::DontCapture});
    // Goes by the keys of the formats above, so a stream added there gets its threshold here too.
    for (const std::string& stream : settings.formatSettings.Keys()) root.logLevels.Add(stream, LogLevel::Warn);
    return settings;
}

std::shared_ptr<ILogHandler> LoggingEngine::defaultLogHandlerFile() { return Current().file; }

std::shared_ptr<ILogHandler> LoggingEngine::defaultLogHandlerEngineLog() { return Current().engineLog; }

void EngineLogLogger::Start() {
    // A second subscription would log each entry twice.
    if (!Current().forwarding) Current().forwarding = Engine::Console::OnEntry(&OnLogMessageReceived);
}

// The field is emptied as well as disposed of, so a later `Start` subscribes again.
void EngineLogLogger::Stop() { std::exchange(Current().forwarding, nullptr).Dispose(); }

void Internal::LogHandlerEngine::Handle(const LogRecord& record, const std::string& formattedMessage) {
    // Must outlive the `Write` below: an entry that the console reports back on this thread is
    // then not logged again.
    const EngineLogLock lock;
    if (!lock.acquired()) return;
    ConsoleEntryKind kind = ConsoleEntryKind::Information;
    // Levels above `Warn`, such as `Critical`, all become errors.
    if (record.level >= LogLevel::Warn)
        kind = record.level == LogLevel::Warn ? ConsoleEntryKind::Warning : ConsoleEntryKind::Error;
    Engine::Console::Write({kind, formattedMessage});
}

MultifileHandler::MultifileHandler(const std::string& filenamePrefix, int maxFilesCount) {
    const fs::path folder = Engine::Folders::persistentData();
    // Runs before the new file exists, so that file is not counted: a limit of 5 can leave 6
    // files.
    RemoveOldFiles(folder, filenamePrefix, maxFilesCount);
    _streamWriter.open(
        FreePath(folder, WithPlatformName(filenamePrefix + "_[" + Base::LocalNow().ToString(DATETIME_FORMAT) + "]")));
}

void MultifileHandler::Handle(const LogRecord&, const std::string& formattedMessage) {
    // Keeps a message and its line end together when several threads log.
    const std::lock_guard lock(_mutex);
    _streamWriter << formattedMessage << '\n' << std::flush;
}

}  // namespace Qev::Diagnostics
