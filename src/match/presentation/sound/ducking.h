#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "match/presentation/sound/configuration.h"
#include "match/presentation/sound/update_pump.h"

namespace Vyx::SoundManager::Internals {

class AudioSourceWrapper;

/// A number that moves to a target over time on the library's clock, slightly ahead of a straight line.
class FadeValue {
public:
    FadeValue(float value, std::function<void()> onChanged) : _value(value), _onChanged(std::move(onChanged)) {}
    FadeValue(const FadeValue&) = delete;

    float value() const { return _value; }
    /// Even a fade of no time ends only in the next frame.
    void Fade(float target, float seconds);

private:
    void Step();

    float _value;
    std::function<void()> _onChanged;
    float _target = 0;
    double _remaining = 0;
    double _lastStepTime = 0;
    FrameAction _step{[this] { Step(); }};
};

/// Lowers the ordinary sounds for as long as a sender is in use, and a while longer.
class DuckingVolumeEffectImplementation {
public:
    DuckingVolumeEffectImplementation(const GlobalDuckingSettings& config, std::function<void()> onRatioChanged)
        : _config(config), _ratio(1, std::move(onRatioChanged)) {}

    float volumeEffectRatio() const { return _ratio.value(); }
    void AddSender(std::shared_ptr<AudioSourceWrapper> source);

private:
    /// `fullTime` is that of the whole way between 1 and the ducked ratio.
    void FadeTo(float target, float fullTime);
    void Update();

    GlobalDuckingSettings _config;
    FadeValue _ratio;
    std::vector<std::shared_ptr<AudioSourceWrapper>> _senders;
    bool _isActive = false;
    double _fadeOutDelay = 0;
    double _lastUpdateTime = 0;
    FrameAction _update{[this] { Update(); }};
};

}  // namespace Vyx::SoundManager::Internals
