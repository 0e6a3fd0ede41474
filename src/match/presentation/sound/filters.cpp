/*
 * Turns filter configurations into filter components on a source's scene object. A configuration
 * creates an unattached filter; Attach adds the component and Dispose destroys it. A low-pass
 * filter with a curve also takes its cutoff from the distance to the listener: on attaching, on
 * each play, and then frame by frame until the source pauses or stops.
 */
#include "match/presentation/sound/filters.h"

#include "base/errors.h"
#include "engine/audio/audio_source.h"
#include "match/presentation/sound/update_pump.h"

namespace Vyx::SoundManager {
namespace {

/// Puts one of the engine's filter components on the source.
template <class EngineFilter>
class ComponentFilter : public ISoundFilter {
public:
    ComponentFilter(float cutoffFrequency, float resonanceQ)
        : _cutoffFrequency(cutoffFrequency), _resonanceQ(resonanceQ) {}

    void Attach(Engine::SceneObject& sourceObject) override {
        _component = &sourceObject.AddComponent<EngineFilter>();
        _component->cutoffFrequency = _cutoffFrequency;
        _component->resonanceQ = _resonanceQ;
    }

    void Dispose() override { Engine::DestroyImmediate(_component); }

protected:
    Engine::Handle<EngineFilter> _component;

private:
    float _cutoffFrequency;
    float _resonanceQ;
};

using LowPassFilter = ComponentFilter<Engine::AudioLowPassFilter>;
using HighPassFilter = ComponentFilter<Engine::AudioHighPassFilter>;

/// A low-pass filter whose cutoff follows the distance to the listener while the source plays.
class DynamicLowPassFilter : public LowPassFilter {
public:
    DynamicLowPassFilter(AnimatedFloat cutoff, float resonanceQ)
        : LowPassFilter(0, resonanceQ), _cutoff(std::move(cutoff)) {}

    void Attach(Engine::SceneObject& sourceObject) override {
        // The base class writes the 0 its constructor was given, so FollowDistance must come
        // second to replace it.
        LowPassFilter::Attach(sourceObject);
        FollowDistance();
    }

    void OnSourcePlay() override {
        // The source or the listener may have moved while nothing was followed, so the cutoff is
        // set without waiting for a frame.
        FollowDistance();
        _follow.Start();
    }

    void OnSourcePause() override { _follow.Stop(); }
    void OnSourceStop() override { _follow.Stop(); }

    void Dispose() override {
        LowPassFilter::Dispose();
        // Disposing can come while the source still plays, so the frame action is ended here too.
        _follow.Stop();
    }

private:
    void FollowDistance() {
        if (!_component) return;
        const Engine::AudioListener* listener = Engine::AudioListener::Current();
        const Engine::Vector3 position = _component->transform().position();
        // Without a listener the curve is read at position 0.
        const float distance = listener ? Engine::Vector3::Distance(position, listener->transform().position()) : 0;
        _component->cutoffFrequency = _cutoff.Evaluate(distance);
    }

    AnimatedFloat _cutoff;
    Internals::FrameAction _follow{[this] { FollowDistance(); }};
};

}  // namespace

std::unique_ptr<ISoundFilter> LowPassFilterConfiguration::GetFilter() const {
    // A constant cutoff needs no frame action. The dynamic filter keeps its own copy of the curve,
    // so later changes to the asset do not reach it.
    if (freq.isConstant) return std::make_unique<LowPassFilter>(freq.valueConstant, lowpassResonaceQ);
    return std::make_unique<DynamicLowPassFilter>(freq, lowpassResonaceQ);
}

std::unique_ptr<ISoundFilter> HighPassFilterConfiguration::GetFilter() const {
    return std::make_unique<HighPassFilter>(cutoffFrequency, highpassResonanceQ);
}

std::vector<std::unique_ptr<ISoundFilter>> SoundFilterConfigurationContainer::CreateFilters() const {
    // The filters are new on each call, because each holds the component of one source. They keep
    // the list's order.
    std::vector<std::unique_ptr<ISoundFilter>> filters;
    for (const auto& configuration : _configurationList) filters.push_back(Base::Deref(configuration).GetFilter());
    return filters;
}

}  // namespace Vyx::SoundManager
