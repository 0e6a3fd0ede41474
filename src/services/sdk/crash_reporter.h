#pragma once

#include <exception>
#include <memory>
#include <string>

#include "base/async/task.h"

namespace Qev::Qaz {

/// Takes what should be known about a run when it crashes.
class ICrashReporterBridge {
public:
    virtual ~ICrashReporterBridge() = default;
    virtual void SetUserIdentifier(const std::string& identifier) = 0;
    virtual void SetKeyValue(const std::string& key, const std::string& value) = 0;
    virtual void Log(const std::string& message) = 0;
    virtual void LogException(const std::exception_ptr& error) = 0;
};

/// The platform's crash reporting.
class ICrashReportingSdk : public ICrashReporterBridge {
public:
    static constexpr int Available = 0;
    /// Gives a status. The other operations may be used only after it gave `Available`.
    virtual Async::Task<int> CheckAndFixDependencies() = 0;
};

/// The game's crash reporter. It takes calls before it is initialized too.
class ICrashReporter : public ICrashReporterBridge {
public:
    virtual void Initialize() = 0;
};

/// Buffers calls until the SDK is known to be available, and drops them if it is not.
class CrashReporterWrapper final : public ICrashReporter {
public:
    explicit CrashReporterWrapper(std::shared_ptr<ICrashReportingSdk> sdk);

    void Initialize() override;
    void SetUserIdentifier(const std::string& identifier) override;
    void SetKeyValue(const std::string& key, const std::string& value) override;
    void Log(const std::string& message) override;
    void LogException(const std::exception_ptr& error) override;

private:
    class CrashReporterBuffer;
    std::shared_ptr<CrashReporterBuffer> _buffer;
};

/// For platforms without crash reporting.
class CrashReporterWrapper_Mock final : public ICrashReporter {
public:
    void Initialize() override {}
    void SetUserIdentifier(const std::string&) override {}
    void SetKeyValue(const std::string&, const std::string&) override {}
    void Log(const std::string&) override {}
    void LogException(const std::exception_ptr&) override {}
};

}  // namespace Qev::Qaz
