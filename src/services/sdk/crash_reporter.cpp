/*
 * Holds crash reports back until the SDK's state is known. Each reporting call of the wrapper
 * becomes a command that `Send` stores, runs or discards according to `_mode`. `Initialize` starts
 * `Connect`, which awaits the check, replays the stored commands in the order of the calls and
 * then sets the mode. Until then the commands just collect.
 */
#include "services/sdk/crash_reporter.h"

#include <functional>
#include <vector>

namespace Qev::Qaz {

class CrashReporterWrapper::CrashReporterBuffer : public std::enable_shared_from_this<CrashReporterBuffer> {
public:
    using Command = std::function<void(ICrashReporterBridge&)>;

    explicit CrashReporterBuffer(std::shared_ptr<ICrashReportingSdk> sdk) : _sdk(std::move(sdk)) {}

    void Send(Command command) {
        if (_mode == Mode::Buffering)
            _commands.push_back(std::move(command));
        else if (_mode == Mode::Reporting)
            command(*_sdk);
    }

    // The mode changes after the replay, so a call made by a replayed command joins the end of the
    // list and keeps its turn. A command is copied before it runs, because such a call may make
    // the vector reallocate. If the SDK is not available, the stored commands are cleared
    // unplayed.
    Async::Task<> Connect() {
        const bool isAvailable = co_await _sdk->CheckAndFixDependencies() == ICrashReportingSdk::Available;
        // By index, because a replayed call may log.
        for (std::size_t i = 0; isAvailable && i < _commands.size(); ++i) Command(_commands.at(i))(*_sdk);
        _commands.clear();
        _mode = isAvailable ? Mode::Reporting : Mode::Dropping;
    }

private:
    enum class Mode { Buffering, Reporting, Dropping };

    std::shared_ptr<ICrashReportingSdk> _sdk;
    std::vector<Command> _commands;
    Mode _mode = Mode::Buffering;
};

CrashReporterWrapper::CrashReporterWrapper(std::shared_ptr<ICrashReportingSdk> sdk)
    : _buffer(std::make_shared<CrashReporterBuffer>(std::move(sdk))) {}

// A crash reporter that fails to start is no reason to show the player an error.
void CrashReporterWrapper::Initialize() { _buffer->Connect().Ignore(); }

void CrashReporterWrapper::SetUserIdentifier(const std::string& identifier) {
    // The lambda copies its arguments, here and below, because it may run long after the caller's
    // are gone.
    _buffer->Send([identifier](ICrashReporterBridge& sdk) { sdk.SetUserIdentifier(identifier); });
}

void CrashReporterWrapper::SetKeyValue(const std::string& key, const std::string& value) {
    _buffer->Send([key, value](ICrashReporterBridge& sdk) { sdk.SetKeyValue(key, value); });
}

void CrashReporterWrapper::Log(const std::string& message) {
    _buffer->Send([message](ICrashReporterBridge& sdk) { sdk.Log(message); });
}

void CrashReporterWrapper::LogException(const std::exception_ptr& error) {
    _buffer->Send([error](ICrashReporterBridge& sdk) { sdk.LogException(error); });
}

}  // namespace Qev::Qaz
