#pragma once

#include <memory>
#include <string>

#include "base/random.h"
#include "base/rx/observable.h"
#include "foundation/di/with_composite_disposable.h"
#include "services/telemetry/frametime_analyzer.h"

namespace Qev::Qaz::Portable {
class IGameAnalytics;
}

namespace Qev::Qaz::Meta {

/// In a sampled share of runs, tells the analytics every so many real seconds where the player is.
class HeartBeatService final : public WithCompositeDisposable {
public:
    /// It is active if a draw from 0 to 99 is at most the percentage. Each new tab name becomes the display.
    HeartBeatService(std::shared_ptr<Portable::IGameAnalytics> gameAnalytics, int heartBeatPeriodSecs,
                     float heartBeatProbabilityPercents, const Rx::Observable<std::string>& selectedTabName,
                     Base::Random& random = Base::Random::Shared());

    /// The screen's name, or the mission's id.
    void SetCurrentDisplay(std::string displayName) { _displayName = std::move(displayName); }

private:
    void BeatIfDue();

    std::shared_ptr<Portable::IGameAnalytics> _analytics;
    int _periodSeconds;
    double _nextBeatTime;
    std::string _displayName;
};

class IMetaProfiler {
public:
    virtual ~IMetaProfiler() = default;
    virtual void OnMetaEnter() = 0;
    virtual void OnMetaExit() = 0;
};

/// Marks when the meta screens are in front. Its analyzer is never started, so it measures and sends nothing.
class MetaProfiler final : public WithCompositeDisposable, public IMetaProfiler {
public:
    explicit MetaProfiler(std::string collectorUrl = {});

    void OnMetaEnter() override { _isCollecting = true; }
    void OnMetaExit() override { _isCollecting = false; }
    bool isCollecting() const { return _isCollecting; }

private:
    std::unique_ptr<FrametimeAnalyzer::FrametimeAnalyzer> _analyzer;
    bool _isCollecting = false;
};

}  // namespace Qev::Qaz::Meta
