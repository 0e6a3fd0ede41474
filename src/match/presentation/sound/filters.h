#pragma once

#include <memory>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/scene_object.h"

namespace Vyx::SoundManager {

/// Shapes the sound of one audio source. Disposing takes it off again.
class ISoundFilter : public virtual Base::IDisposable {
public:
    virtual void Attach(Engine::SceneObject& sourceObject) = 0;
    virtual void OnSourcePlay() {}
    virtual void OnSourcePause() {}
    virtual void OnSourceStop() {}
};

/// An asset that describes a filter.
class ISoundFilterConfiguration : public Engine::Asset {
public:
    virtual std::unique_ptr<ISoundFilter> GetFilter() const = 0;
};

/// A constant, or a curve over some position.
struct AnimatedFloat {
    /// Bounds for authoring tools; the game does not read them.
    float min = 0;
    float max = 100;
    Engine::Curve valueCurve = Engine::Curve::Linear(0, 0, 100, 0);
    float valueConstant = 0;
    bool isConstant = true;

    float Evaluate(float position) const { return isConstant ? valueConstant : valueCurve.Evaluate(position); }
};

class LowPassFilterConfiguration : public ISoundFilterConfiguration {
public:
    /// The cutoff in hertz; a curve runs over the distance to the listener.
    AnimatedFloat freq{.valueConstant = 5000};
    float lowpassResonaceQ = 1;

    std::unique_ptr<ISoundFilter> GetFilter() const override;
};

class HighPassFilterConfiguration : public ISoundFilterConfiguration {
public:
    float cutoffFrequency = 5000;
    float highpassResonanceQ = 1;

    std::unique_ptr<ISoundFilter> GetFilter() const override;
};

/// The filters of a sound effect.
struct SoundFilterConfigurationContainer {
    std::vector<std::shared_ptr<ISoundFilterConfiguration>> _configurationList;

    std::vector<std::unique_ptr<ISoundFilter>> CreateFilters() const;
};

}  // namespace Vyx::SoundManager
