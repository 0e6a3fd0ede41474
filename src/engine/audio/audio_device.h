#pragma once

#include <memory>
#include <span>

namespace Engine {

class AudioClip;

/// Where the mix goes. There is at most one; without it, sources are silent but keep time as usual.
class AudioDevice {
public:
    static constexpr int LoopbackSampleRate = 44100;

    /// The system's output. Null when there is none.
    static std::unique_ptr<AudioDevice> Open();
    /// An output that mixes only when `Render` asks it to.
    static std::unique_ptr<AudioDevice> OpenLoopback();
    ~AudioDevice();

    /// Mixes the next stereo frames of a loopback device, left first.
    void Render(std::span<float> samples);

private:
    friend class Voice;
    struct State;

    explicit AudioDevice(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};

/// One clip being mixed by the device. Without a device, or when it has no channel left, it does nothing. Destroyed
/// while it sounds, it fades out within a few milliseconds instead of ending with a click.
class Voice {
public:
    struct Settings {
        float gain = 1;
        float pitch = 1;
        /// From -1 (left) to 1. It moves mono clips only.
        float pan = 0;
        /// What is left of the treble (at 5 kHz) and of the bass (at 250 Hz).
        float trebleGain = 1;
        float bassGain = 1;
        bool loop = false;

        bool operator==(const Settings&) const = default;
    };

    static constexpr float TrebleFrequency = 5000;
    static constexpr float BassFrequency = 250;

    /// Starts `seconds` into the clip.
    Voice(const std::shared_ptr<AudioClip>& clip, double seconds, const Settings& settings);
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice();

    void Apply(const Settings& settings);
    bool isSounding() const;

private:
    void Send(const AudioDevice::State& device);

    std::weak_ptr<AudioDevice::State> _device;
    std::shared_ptr<AudioClip> _clip;
    Settings _settings;
    unsigned _source = 0;
};

}  // namespace Engine
