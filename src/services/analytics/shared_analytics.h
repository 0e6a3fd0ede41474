#pragma once

#include <exception>
#include <memory>
#include <string>

#include "base/time.h"
#include "services/analytics/analytics_sender.h"

namespace Qev::Qaz {
class IAppAnalyticsSdk;
class IZelk;
}  // namespace Qev::Qaz

namespace Qev::Analytics {

struct DateTimeExt {
    /// Seconds since 1970, with their fraction. The date's kind is ignored.
    static double ToUnixTime(Base::DateTime date) { return (date - Base::DateTime::UnixEpoch()).totalSeconds(); }
};

/// Takes events and errors.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    /// May add keys to the record, which therefore serves only once.
    virtual void LogEvent(const std::string& evtName, Record& record) = 0;
    virtual void LogException(const std::exception_ptr& exception) = 0;
};

class IZelkAnalytics {
public:
    virtual ~IZelkAnalytics() = default;
    virtual void ZelkMetric(const std::string& name) = 0;
};

/// The analytics of one run of the application.
class ISharedAnalytics : public IAnalytics, public IZelkAnalytics {
public:
    virtual void SetRegDate(Base::DateTime time) = 0;
    virtual void SetPlayerId(const std::string& playerId) = 0;
    virtual void OnApplicationLoad(const std::string& env) = 0;
};

/// Completes each record with its name, time, player and project, and sends it at once. Nothing is sent while the
/// player has chosen not to share their data.
class SharedAnalytics final : public ISharedAnalytics {
public:
    SharedAnalytics(std::shared_ptr<IAnalyticsSender> analyticsSender, std::shared_ptr<Qaz::IZelk> zelk,
                    std::string sessionId, std::string url, std::string projectId);

    void LogEvent(const std::string& evtName, Record& record) override;
    void LogException(const std::exception_ptr& exception) override;
    void ZelkMetric(const std::string& name) override;
    void SetRegDate(Base::DateTime time) override { _regDate = time; }
    void SetPlayerId(const std::string& playerId) override { _playerId = playerId; }
    void OnApplicationLoad(const std::string& env) override;

private:
    std::shared_ptr<IAnalyticsSender> _analyticsSender;
    std::shared_ptr<Qaz::IZelk> _zelk;
    std::string _sessionId;
    std::string _projectId;
    std::string _osVersion;
    std::string _deviceVersion;
    std::string _build;
    std::string _playerId;
    Base::DateTime _regDate;
};

/// Sends nothing.
class SharedAnalyticsDummy final : public ISharedAnalytics {
public:
    void LogEvent(const std::string& evtName, Record& record) override { record.Add("event_name", evtName); }
    void LogException(const std::exception_ptr&) override {}
    void ZelkMetric(const std::string&) override {}
    void SetRegDate(Base::DateTime) override {}
    void SetPlayerId(const std::string&) override {}
    void OnApplicationLoad(const std::string&) override {}
};

/// Forwards to the platform's app analytics. Making one switches their collection on for the player. Without their
/// library, as on a desktop, it does nothing.
class PlatformAnalytics final : public IAnalytics {
public:
    PlatformAnalytics(std::shared_ptr<Qaz::IAppAnalyticsSdk> sdk, const std::string& playerId);

    /// A null value is an error.
    void LogEvent(const std::string& evtName, Record& record) override;
    void LogException(const std::exception_ptr& exception) override;

private:
    std::shared_ptr<Qaz::IAppAnalyticsSdk> _sdk;
};

}  // namespace Qev::Analytics
