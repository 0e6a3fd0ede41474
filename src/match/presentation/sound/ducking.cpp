/*
 * Lowers a volume ratio while registered senders are in use and raises it again after a delay.
 * AddSender starts the fade down and a per-frame check. Update drops idle senders and, once the
 * delay has run out without any, starts the fade up and stops itself.
 */
#include "match/presentation/sound/ducking.h"

#include "match/presentation/sound/audio_source_pool.h"

namespace Vyx::SoundManager::Internals {

void FadeValue::Fade(float target, float seconds) {
    _target = target;
    _remaining = seconds;
    _lastStepTime = UpdatePump::Now();
    _step.Start();
}

void FadeValue::Step() {
    const double now = UpdatePump::Now();
    const double elapsed = now - std::exchange(_lastStepTime, now);
    _remaining -= elapsed;
    const bool isOver = _remaining <= 0;
    if (isOver) _step.Stop();
    // The remaining time is already reduced here: going from 1 to 0 in 1 s with frames of 0.25 s,
    // the first step covers 0.25 / 0.75 of the way and gives 0.67.
    const float next = isOver ? _target : Engine::Math::Lerp(_value, _target, static_cast<float>(elapsed / _remaining));
    if (std::exchange(_value, next) != next) _onChanged();
}

void DuckingVolumeEffectImplementation::AddSender(std::shared_ptr<AudioSourceWrapper> source) {
    if (!_config.enabled) return;
    _senders.push_back(std::move(source));
    // A new sender restores the full delay, even in the middle of a countdown.
    _fadeOutDelay = _config.fadeOutDelay;
    if (std::exchange(_isActive, true)) return;
    _lastUpdateTime = UpdatePump::Now();
    FadeTo(_config.volumeRatio, _config.fadeInTime);
    _update.Start();
}

void DuckingVolumeEffectImplementation::FadeTo(float target, float fullTime) {
    const float fullWay = 1 - _config.volumeRatio;
    // Scales the time by the way left: with a ducked ratio of 0.25, going from 0.625 to 1 takes
    // 0.375 / 0.75, half of it. A ducked ratio of 1 would divide by zero.
    _ratio.Fade(target, fullWay > 0 ? fullTime * std::abs(target - _ratio.value()) / fullWay : 0);
}

void DuckingVolumeEffectImplementation::Update() {
    const double now = UpdatePump::Now();
    const double elapsed = now - std::exchange(_lastUpdateTime, now);
    std::erase_if(_senders, [](const auto& sender) { return !sender->isUsed(); });
    if (!_senders.empty()) return;
    _fadeOutDelay -= elapsed;
    if (_fadeOutDelay >= 0) return;
    FadeTo(1, _config.fadeOutTime);
    _update.Stop();
    _isActive = false;
}

}  // namespace Vyx::SoundManager::Internals
