/*
 * Turns events and errors into keyed records and hands them to a sender or to the platform's app
 * analytics. SharedAnalytics reads the device and build facts once, at construction, while the
 * player id and the registration date arrive later through setters. Both setters must therefore
 * run before the events that carry their values. The sharing choice is read again for each event,
 * so a change takes effect with the next one.
 */
#include "services/analytics/shared_analytics.h"

#include "base/frame_loop.h"
#include "core/helpers.h"
#include "engine/device/device.h"
#include "services/sdk/app_analytics_sdk.h"
#include "services/sdk/build_info.h"
#include "services/sdk/publisher.h"

namespace Qev::Analytics {
namespace {

std::string UnixTimeText(Base::DateTime date) { return Base::ToText(DateTimeExt::ToUnixTime(date)); }

// An empty origin becomes no value, so an error without a known origin is not reported as one with
// an empty stack.
std::optional<std::string> StackOf(const std::exception_ptr& error) {
    std::string stack = Base::OriginOf(error);
    return stack.empty() ? std::nullopt : std::optional(std::move(stack));
}

}  // namespace

SharedAnalytics::SharedAnalytics(std::shared_ptr<IAnalyticsSender> analyticsSender, std::shared_ptr<Qaz::IZelk> zelk,
                                 std::string sessionId, std::string url, std::string projectId)
    : _analyticsSender(std::move(analyticsSender)),
      _zelk(std::move(zelk)),
      _sessionId(std::move(sessionId)),
      _projectId(std::move(projectId)),
      _osVersion(ApplicationUtilities::OSVersion()),
      _deviceVersion(Engine::Device::model()),
      _build(Qaz::BuildInfo::buildTag()) {
    _analyticsSender->SetEnabled(true);
    _analyticsSender->SetUseQueue(false);
    _analyticsSender->SetTargetUrl(std::move(url));
}

void SharedAnalytics::LogEvent(const std::string& evtName, Record& record) {
    // Checked before the record is touched, so a dropped event leaves the caller's record as it
    // was.
    if (_zelk->ccpaPreference() == Qaz::CcpaPreference::NotSharing) return;
    record.Add("evt_name", evtName);
    record.Add("ts", UnixTimeText(Base::UtcNow()));
    record.Add("player_id", _playerId);
    record.Add("player_id_zelk", Base::Value::From(_zelk->userId()));
    record.Add("project", _projectId);
    _analyticsSender->SendEventInfo(record);
}

void SharedAnalytics::LogException(const std::exception_ptr& exception) {
    // Going through LogEvent puts errors under the same sharing choice and gives them the same
    // common keys as other events.
    Record record{{"st1", Base::Value::From(StackOf(exception))}};
    LogEvent("exception", record);
}

void SharedAnalytics::ZelkMetric(const std::string& name) { _zelk->AddMetric(name); }

void SharedAnalytics::OnApplicationLoad(const std::string& env) {
    // SetRegDate must have run by now, or the installation date is that of a default DateTime.
    Record record{{"build", _build},
                  {"device_version", _deviceVersion},
                  {"installation_date", UnixTimeText(_regDate)},
                  {"os_version", _osVersion},
                  {"sess_dur", Base::ToText(static_cast<float>(Base::FrameLoop::Current().time()))},
                  {"sid", _sessionId},
                  {"test_group", ""},
                  {"env", env}};
    LogEvent("app_loaded", record);
}

PlatformAnalytics::PlatformAnalytics(std::shared_ptr<Qaz::IAppAnalyticsSdk> sdk, const std::string& playerId)
    : _sdk(std::move(sdk)) {
    if (!_sdk) return;
    // If switching the collection on throws, the player id is not set either, but _sdk stays and
    // later events are still forwarded to it.
    try {
        _sdk->SetCollectionEnabled(true);
        _sdk->SetUserId(playerId);
    } catch (const std::exception&) {
        // The game must start without these analytics too.
    }
}

void PlatformAnalytics::LogEvent(const std::string& evtName, Record& record) {
    if (!_sdk) return;
    // The list is completed before the library is called, so a null value throws with nothing
    // logged.
    Qaz::IAppAnalyticsSdk::Parameters parameters;
    for (const auto& [key, value] : record) {
        if (value.isNull()) throw Base::NullReferenceException("The parameter " + key + " has no value.");
        parameters.emplace_back(key, value.ToString());
    }
    _sdk->LogEvent(evtName, parameters);
}

void PlatformAnalytics::LogException(const std::exception_ptr& exception) {
    // This bypasses LogEvent, whose null check would answer a missing stack with a second
    // exception.
    if (_sdk) _sdk->LogEvent("exception", {{"stack", StackOf(exception)}});
}

}  // namespace Qev::Analytics
