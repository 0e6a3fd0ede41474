#pragma once

#include <memory>
#include <optional>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/scene/scene_object.h"

namespace Engine {

/// The place that sounds are heard from. Without an enabled one, every source sounds as if it were not spatial.
class AudioListener : public Component {
public:
    /// The first that was enabled, or null.
    static AudioListener* Current();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

/// Muffles the source on its object.
class AudioLowPassFilter : public Component {
public:
    /// In hertz.
    float cutoffFrequency = 5000;
    float resonanceQ = 1;
};

/// Thins the source on its object.
class AudioHighPassFilter : public Component {
public:
    /// In hertz.
    float cutoffFrequency = 5000;
    float resonanceQ = 1;
};

enum class AudioRolloffMode { Logarithmic, Linear };

/// Plays one clip at a time. It keeps time on the real clock, with or without a sound device, and stands still while
/// the application is paused. Changes to its fields are heard by the end of the frame.
class AudioSource : public Component {
public:
    /// Taken up by the next `Play` that is not a resumption.
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> output;
    float volume = 1;
    float pitch = 1;
    float panStereo = 0;
    bool loop = false;
    bool mute = false;
    bool playOnEnable = false;
    /// Ignores the filters on the object.
    bool bypassEffects = false;

    /// How much the place of the object matters, from 0 to 1.
    float spatialBlend = 0;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1;
    float maxDistance = 500;
    /// In degrees: at 180 the sound seems to come from all around.
    float spread = 0;
    /// How much the pitch follows the object's speed towards the listener.
    float dopplerLevel = 1;

    /// Goes on after `Pause`; otherwise starts `clip` from its beginning. Does nothing while disabled.
    void Play();
    void Pause();
    void Stop();
    /// False when paused, and once the clip has run out.
    bool isPlaying() const;
    /// The place in the clip, in seconds and in samples.
    float time() const;
    int timeSamples() const;

    /// The samples of one channel that were played last, at the source's volume.
    void GetOutputData(std::span<float> samples, int channel) const;
    /// Their strengths in equal bands from 0 to half the clip's sample rate.
    void GetSpectrumData(std::span<float> bands, int channel) const;

protected:
    void OnEnabled() override;
    void OnLateUpdate() override;
    void OnDisabled() override;
    void OnApplicationPause(bool isPaused) override;

private:
    enum class State { Stopped, Playing, Paused };

    /// Seconds into the clip now; past its length once it has run out.
    double Playhead() const;
    void CatchUp();
    void StartVoice();
    Voice::Settings CurrentSettings();
    void ApplyFilters(Voice::Settings& settings) const;
    void ApplyPlace(Voice::Settings& settings, const AudioListener& listener);
    float RolloffAt(float distance) const;

    std::shared_ptr<AudioClip> _current;
    std::optional<Voice> _voice;
    State _state = State::Stopped;
    /// The playhead at the real time `_caughtUpAt`, and how it has moved since.
    double _position = 0;
    double _caughtUpAt = 0;
    float _pace = 1;
    bool _isLooping = false;
    bool _isSuspended = false;
    std::optional<float> _lastDistance;
};

}  // namespace Engine
