/*
 * Plays clips by keeping a playhead on the real clock and letting a `Voice` make the sound. The
 * playhead is an anchor (`_position` at `_caughtUpAt`) plus the time since, scaled by `_pace`, so
 * it moves on even when nothing is audible. In late update a playing source moves the anchor up,
 * recomputes its settings from fields, mixer, filters and listener, and passes them to the voice.
 * `CatchUp` has to come before anything that changes the pace, looping or state.
 */
#include "engine/audio/audio_source.h"

#include <complex>

#include "base/frame_loop.h"

namespace Engine {
namespace {

constexpr float SpeedOfSound = 343;

std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

/// The gain of a second-order filter for a tone that lies `ratio` times beyond its cutoff. The device can only lower.
float FilterGain(float ratio, float resonanceQ) {
    // The magnitude of a second-order low-pass. With a Q of 1, a ratio of 2 gives 1 / hypot(-3,
    // 2), about 0.28. Resonant peaks above 1 are cut to 1, and a Q below 1 counts as 1.
    return Math::Clamp01(1 / std::hypot(1 - ratio * ratio, ratio / std::max(resonanceQ, 1.f)));
}

float TrebleGain(float cutoff, float resonanceQ) {
    return FilterGain(Voice::TrebleFrequency / std::max(cutoff, 1.f), resonanceQ);
}

}  // namespace

AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().front(); }

void AudioListener::OnEnabled() { Listeners().push_back(this); }

void AudioListener::OnDisabled() { std::erase(Listeners(), this); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // A paused source keeps its clip and position and goes on from there. One that is already
    // playing starts over, with whatever `clip` holds now.
    if (_state != State::Paused) {
        Stop();
        _current = clip;
    }
    if (!_current) return;
    _state = State::Playing;
    StartVoice();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Must precede the change of state, as `Playhead` ignores the clock unless the state is
    // `Playing`.
    CatchUp();
    _state = State::Paused;
    _voice.reset();
}

void AudioSource::Stop() {
    _voice.reset();
    _current = nullptr;
    _state = State::Stopped;
    _position = 0;
}

bool AudioSource::isPlaying() const { return _state == State::Playing && Playhead() < _current->length(); }

float AudioSource::time() const { return isPlaying() || _state == State::Paused ? static_cast<float>(Playhead()) : 0; }

int AudioSource::timeSamples() const { return _current ? static_cast<int>(time() * _current->sampleRate()) : 0; }

double AudioSource::Playhead() const {
    if (_state != State::Playing || _isSuspended) return _position;
    // From position 2, three seconds at a pace of 1.5 lead to 6.5, which in a looping clip of 4
    // seconds wraps to 2.5. A clip of no length is not wrapped, since `fmod` by zero yields NaN.
    const double position = _position + (Base::FrameLoop::Current().realTimeSinceStartup() - _caughtUpAt) * _pace;
    return _isLooping && _current->length() > 0 ? std::fmod(position, _current->length()) : position;
}

void AudioSource::CatchUp() {
    _position = Playhead();
    _caughtUpAt = Base::FrameLoop::Current().realTimeSinceStartup();
}

void AudioSource::StartVoice() {
    _caughtUpAt = Base::FrameLoop::Current().realTimeSinceStartup();
    _lastDistance.reset();
    // Computed even while suspended, because it also sets `_pace` and `_isLooping`, which the
    // playhead needs. The distance was cleared first so that an old one causes no Doppler shift.
    const Voice::Settings settings = CurrentSettings();
    if (!_isSuspended) _voice.emplace(_current, _position, settings);
}

Voice::Settings AudioSource::CurrentSettings() {
    const AudioMixer::Output mix = output ? output->output() : AudioMixer::Output{};
    Voice::Settings settings{mute ? 0 : Math::Clamp01(volume) * mix.gain, std::max(pitch, 0.f), panStereo};
    // An open cutoff of 22000 Hz gives slightly more than 1 before clamping, so it leaves the
    // treble untouched. `bypassEffects` does not skip this filter, only those on the object.
    settings.trebleGain = TrebleGain(mix.lowPass, 1);
    settings.loop = loop;
    if (!bypassEffects) ApplyFilters(settings);
    if (spatialBlend > 0 && AudioListener::Current()) ApplyPlace(settings, *AudioListener::Current());
    settings.pan = Math::Clamp(settings.pan, -1, 1);
    // The pitch here includes the Doppler shift, so the playhead keeps step with what is heard.
    _pace = settings.pitch;
    _isLooping = loop;
    return settings;
}

void AudioSource::ApplyFilters(Voice::Settings& settings) const {
    for (const Component* component : sceneObject().components()) {
        if (!component->enabled()) continue;
        if (const auto* lowPass = dynamic_cast<const AudioLowPassFilter*>(component)) {
            settings.trebleGain *= TrebleGain(lowPass->cutoffFrequency, lowPass->resonanceQ);
        } else if (const auto* highPass = dynamic_cast<const AudioHighPassFilter*>(component)) {
            // The ratio is inverted compared with `TrebleGain`: a high-pass weakens tones below
            // its cutoff.
            settings.bassGain *= FilterGain(highPass->cutoffFrequency / Voice::BassFrequency, highPass->resonanceQ);
        }
    }
}

void AudioSource::ApplyPlace(Voice::Settings& settings, const AudioListener& listener) {
    const Vector3 offset = transform().position() - listener.transform().position();
    const float distance = offset.magnitude();
    // A spread of 0 keeps the full left or right position, 90 halves it and 180 centres the sound.
    const float side = Vector3::Dot(offset.normalized(), listener.transform().right()) * (1 - spread / 180);
    settings.gain *= Math::Lerp(1, RolloffAt(distance), spatialBlend);
    settings.pan = Math::Lerp(settings.pan, side, spatialBlend);

    const float deltaTime = Base::FrameLoop::Current().unscaledDeltaTime();
    const float retreat = _lastDistance && deltaTime > 0 ? (distance - *_lastDistance) / deltaTime : 0;
    // Moving away at 34.3 units a second divides the pitch by 1.1. The clamp keeps the divisor
    // between 0.5 and 2, so a teleport shifts the pitch by an octave at most.
    settings.pitch /= 1 + Math::Clamp(retreat * dopplerLevel * spatialBlend / SpeedOfSound, -.5f, 1);
    _lastDistance = distance;
}

float AudioSource::RolloffAt(float distance) const {
    if (distance <= minDistance) return 1;
    if (rolloffMode == AudioRolloffMode::Linear) return Math::InverseLerp(maxDistance, minDistance, distance);
    // With a `minDistance` of 1 the gain at distance 4 is 0.25. Past `maxDistance` it stops
    // falling but does not reach zero, unlike the linear mode.
    return minDistance / std::min(distance, maxDistance);
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) const {
    std::ranges::fill(samples, 0.f);
    if (!isPlaying() || mute) return;
    const int channels = _current->channels();
    const size_t end = std::min<size_t>(timeSamples(), _current->frameCount());
    // Filled backwards so that the newest sample comes last. With 100 frames played and room for
    // 256, the first 156 stay zero; a looping clip does not reach back across its start.
    for (size_t back = 1; back <= std::min(samples.size(), end); ++back) {
        const int16_t sample = _current->samples()[(end - back) * channels + std::clamp(channel, 0, channels - 1)];
        samples[samples.size() - back] = volume * sample / INT16_MAX;
    }
}

void AudioSource::GetSpectrumData(std::span<float> bands, int channel) const {
    std::vector<float> samples(bands.size() * 2);
    GetOutputData(samples, channel);
    const float step = 2 * Math::Pi / static_cast<float>(samples.size());
    for (size_t band = 0; band < bands.size(); ++band) {
        std::complex<float> sum;
        for (size_t i = 0; i < samples.size(); ++i) {
            const float taper = 1 - std::cos(step * static_cast<float>(i));
            // A plain Fourier sum, whose cost grows with the square of the band count. Taking the
            // product modulo the sample count keeps the angle small, and so precise in a float.
            sum += samples[i] * taper * std::polar(1.f, -step * static_cast<float>(band * i % samples.size()));
        }
        // The taper averages 1 and a sine puts half the sample count into its band, so dividing by
        // the number of bands gives back its amplitude.
        bands[band] = std::abs(sum) / static_cast<float>(bands.size());
    }
}

void AudioSource::OnEnabled() {
    if (playOnEnable) Play();
}

void AudioSource::OnLateUpdate() {
    if (_state != State::Playing) return;
    if (!isPlaying()) {
        // The device lags the clock a little, and is left to finish the tail.
        if (!_voice || !_voice->isSounding()) Stop();
        return;
    }
    // Settles the time gone by at the old pace before `CurrentSettings` replaces it.
    CatchUp();
    const Voice::Settings settings = CurrentSettings();
    if (_voice) _voice->Apply(settings);
}

void AudioSource::OnDisabled() {
    Stop();
    _isSuspended = false;
}

void AudioSource::OnApplicationPause(bool isPaused) {
    if (isPaused == _isSuspended) return;
    // Uses the old `_isSuspended`: on pausing it adds the time played so far, on resuming it only
    // moves the anchor to now, so the pause itself is not counted.
    CatchUp();
    _isSuspended = isPaused;
    _voice.reset();
    if (!isPaused && isPlaying()) StartVoice();
}

}  // namespace Engine
