#include "meta/flow/support/heartbeat.h"

#include "base/encoding.h"
#include "engine/device/application.h"
#include "rules/game_analytics.h"
#include "services/sdk/build_info.h"

namespace Qev::Qaz::Meta {
namespace {

constexpr int FrameBufferBytes = 51200;

double RealTime() { return Base::FrameLoop::Current().realTimeSinceStartup(); }

}  // namespace

HeartBeatService::HeartBeatService(std::shared_ptr<Portable::IGameAnalytics> gameAnalytics, int heartBeatPeriodSecs,
                                   float heartBeatProbabilityPercents,
                                   const Rx::Observable<std::string>& selectedTabName, Base::Random& random)
    : _analytics(std::move(gameAnalytics)),
      _periodSeconds(heartBeatPeriodSecs),
      _nextBeatTime(RealTime() + heartBeatPeriodSecs) {
    if (static_cast<float>(random.Next(100)) > heartBeatProbabilityPercents) return;
    selectedTabName.DistinctUntilChanged()
        .Subscribe([this](const std::string& name) { SetCurrentDisplay(name); })
        .AddTo(*this);
    Rx::EveryUpdate().Subscribe([this] { BeatIfDue(); }).AddTo(*this);
}

void HeartBeatService::BeatIfDue() {
    if (RealTime() < _nextBeatTime) return;
    _nextBeatTime = RealTime() + _periodSeconds;
    _analytics->LogHeartBeatEvent(_displayName);
}

const std::string& FTSessionId::Get() {
    static const std::string id = Base::NewGuid();
    return id;
}

MetaProfiler::MetaProfiler(std::string collectorUrl)
    : _analyzer(BuildInfo::buildTag(), FTSessionId::Get(), FrameBufferBytes, std::move(collectorUrl), true) {
    Engine::Application::OnFocus([this](bool isFocused) { _isCollecting = isFocused; }).AddTo(*this);
    Engine::Application::OnPause([this](bool isPaused) { _isCollecting = !isPaused; }).AddTo(*this);
    OnDispose([this] { OnMetaExit(); });
}

}  // namespace Qev::Qaz::Meta
