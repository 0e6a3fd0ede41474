/*
 * Sends the timed heartbeat events and keeps the profiler's collecting flag. Both hang their
 * callbacks on their own disposables, since the callbacks use `this`.
 */
#include "meta/flow/support/heartbeat.h"

#include "engine/device/application.h"
#include "rules/game_analytics.h"

namespace Qev::Qaz::Meta {
namespace {

double RealTime() { return Base::FrameLoop::Current().realTimeSinceStartup(); }

}  // namespace

HeartBeatService::HeartBeatService(std::shared_ptr<Portable::IGameAnalytics> gameAnalytics, int heartBeatPeriodSecs,
                                   float heartBeatProbabilityPercents,
                                   const Rx::Observable<std::string>& selectedTabName, Base::Random& random)
    : _analytics(std::move(gameAnalytics)),
      _periodSeconds(heartBeatPeriodSecs),
      _nextBeatTime(RealTime() + heartBeatPeriodSecs) {
    // Left out of the sample, the service subscribes to nothing and so never beats.
    if (static_cast<float>(random.Next(100)) > heartBeatProbabilityPercents) return;
    // A repeat of the same tab name does not overwrite a display set since by SetCurrentDisplay.
    selectedTabName.DistinctUntilChanged()
        .Subscribe([this](const std::string& name) { SetCurrentDisplay(name); })
        .AddTo(*this);
    Rx::EveryUpdate().Subscribe([this] { BeatIfDue(); }).AddTo(*this);
}

void HeartBeatService::BeatIfDue() {
    if (RealTime() < _nextBeatTime) return;
    // Counted from now, so a stall brings one beat and no burst: with a period of 60, a beat due
    // at 100 but sent at 250 is followed at 310.
    _nextBeatTime = RealTime() + _periodSeconds;
    _analytics->LogHeartBeatEvent(_displayName);
}

MetaProfiler::MetaProfiler(std::string collectorUrl)
    : _analyzer(FrametimeAnalyzer::MakeGameFrametimeAnalyzer(std::move(collectorUrl))) {
    // Focus, pause, enter and exit write the same flag, and the latest one wins.
    Engine::Application::OnFocus([this](bool isFocused) { _isCollecting = isFocused; }).AddTo(*this);
    Engine::Application::OnPause([this](bool isPaused) { _isCollecting = !isPaused; }).AddTo(*this);
    OnDispose([this] { OnMetaExit(); });
}

}  // namespace Qev::Qaz::Meta
