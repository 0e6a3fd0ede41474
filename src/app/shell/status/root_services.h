#pragma once

#include <memory>
#include <string>

#include "foundation/localization/localization.h"
#include "services/sdk/crash_reporter.h"
#include "ui/mvvm/binder_services.h"

namespace Qev::Qaz {

/// What the backend is told about the device.
class IPlatformInfo {
public:
    virtual ~IPlatformInfo() = default;
    /// The language, and the script if there is one: "pt", "zh-Hans".
    virtual std::string GetLocale() const = 0;
    /// "android", "ios", "mac" or "win"; empty anywhere else.
    virtual std::string GetPlatform() const = 0;
};

class PlatformInfo final : public IPlatformInfo {
public:
    explicit PlatformInfo(std::shared_ptr<Vyx::Localization::ILocalization> localization)
        : _localization(std::move(localization)) {}

    std::string GetLocale() const override;
    std::string GetPlatform() const override;

private:
    std::shared_ptr<Vyx::Localization::ILocalization> _localization;
};

/// Passes the breadcrumbs of the views on to the crash reporter.
class MvvmCrashReporter final : public Vyx::RxMvvm::IMvvmLogger {
public:
    explicit MvvmCrashReporter(std::shared_ptr<ICrashReporter> logger) : _logger(std::move(logger)) {}

    void Info(const std::string& message) override { _logger->Log(message); }
    void Info(const std::string& prefix, const Base::Member& method) override;
    void Info(const std::string& prefix, const std::vector<std::exception_ptr>& exceptions) override;

private:
    std::shared_ptr<ICrashReporter> _logger;
};

}  // namespace Qev::Qaz
