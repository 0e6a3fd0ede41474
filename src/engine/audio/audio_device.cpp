/*
 * Plays clips through OpenAL, with one device open at a time. The device owns the shared state,
 * while voices and the static `current` refer to it weakly, so a voice without a device is silent
 * and does nothing. Each voice has its own source, and voices of the same clip share a buffer. A
 * voice that ends while sounding hands its source over to be faded out; there is no timer, so
 * faded sources are collected when voices start or end and after each loopback render.
 */
#include "engine/audio/audio_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "engine/audio/audio_clip.h"

namespace Engine {

struct AudioDevice::State {
    struct Buffer {
        // Weak, so that the cache does not keep a clip alive; the buffer is released some time
        // after the clip has gone.
        std::weak_ptr<AudioClip> clip;
        ALuint id = 0;
    };
    /// A source that was cut short while it sounded, and is faded out before it goes.
    struct Fading {
        ALuint source = 0;
        // Keeps the clip, and with it the buffer, until the source is deleted. OpenAL refuses to
        // delete a buffer that a source still uses.
        std::shared_ptr<AudioClip> clip;
        ALint startOffset = 0;
    };
    /// The device lowers a gain over one pass of its mixer, which is 1024 frames unless configured otherwise.
    static constexpr ALint FadeFrames = 2048;

    static inline std::weak_ptr<State> current;

    /// Takes the device over. Null when it is none or cannot be used.
    static std::shared_ptr<State> Start(ALCdevice* device, const ALCint* attributes) {
        if (!device) return nullptr;
        auto state = std::make_shared<State>();
        state->device = device;
        state->context = alcCreateContext(device, attributes);
        // Returning null drops `state`, whose destructor closes the device and destroys the
        // context if there is one.
        if (!state->context || !alcMakeContextCurrent(state->context)) return nullptr;
        // Turns off attenuation by distance, so a source's position affects its direction and not
        // its loudness.
        alDistanceModel(AL_NONE);
        alGenFilters(1, &state->filter);
        alFilteri(state->filter, AL_FILTER_TYPE, AL_FILTER_BANDPASS);
        // Published last, so voices never find a state that failed to start.
        current = state;
        return state;
    }

    static void RequireNone() {
        if (!current.expired()) throw Base::InvalidOperationException("An audio device is open already");
    }

    ~State() {
        if (context) {
            // A context should not be current when it is destroyed, and it has to go before its
            // device can be closed.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
    }

    ALuint BufferOf(const std::shared_ptr<AudioClip>& clip) {
        for (const Buffer& buffer : buffers) {
            if (buffer.clip.lock() == clip) return buffer.id;
        }
        // Clearing out happens when a new buffer is needed, which keeps the list from growing with
        // clips that are gone.
        ReleaseOrphanedBuffers();
        Buffer& buffer = buffers.emplace_back(Buffer{clip});
        alGenBuffers(1, &buffer.id);
        alBufferData(buffer.id, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size_bytes()), clip->sampleRate());
        return buffer.id;
    }

    void ReleaseOrphanedBuffers() {
        std::erase_if(buffers, [](const Buffer& buffer) {
            if (buffer.clip.expired()) alDeleteBuffers(1, &buffer.id);
            return buffer.clip.expired();
        });
    }

    /// Deleting a source that sounds would end its wave at once, with a click.
    void Retire(ALuint source, std::shared_ptr<AudioClip> clip) {
        ALint state = AL_STOPPED;
        ALint offset = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        // A source that has stopped or never played makes no sound, so it can go at once.
        if (state != AL_PLAYING) return alDeleteSources(1, &source);
        // The source plays on at zero gain, giving the mixer time to ramp it down; the offset
        // stored next marks where that began.
        alSourcef(source, AL_GAIN, 0);
        fadingSources.push_back({source, std::move(clip), offset});
    }

    void DeleteFadedSources() {
        std::erase_if(fadingSources, [](const Fading& fading) {
            ALint state = AL_STOPPED;
            ALint offset = 0;
            alGetSourcei(fading.source, AL_SOURCE_STATE, &state);
            alGetSourcei(fading.source, AL_SAMPLE_OFFSET, &offset);
            // A looping clip comes round again.
            const auto length = static_cast<ALint>(std::max<size_t>(fading.clip->frameCount(), 1));
            // Frames played since the fade began, allowing for one wrap. With 48000 frames, a
            // start at 47500 and an offset of 1600, the difference is -45900, which becomes 2100;
            // that is past 2048, so the source can go.
            const ALint mixed = ((offset - fading.startOffset) % length + length) % length;
            // Progress wraps at the clip's length, so a short loop could never reach 2048. A clip
            // of 1000 frames counts as faded after 500.
            const bool hasFaded = state != AL_PLAYING || mixed >= std::min(FadeFrames, length / 2);
            if (hasFaded) alDeleteSources(1, &fading.source);
            return hasFaded;
        });
    }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Fading> fadingSources;
    /// A source copies a filter's values, so one filter serves them all.
    ALuint filter = 0;
    std::vector<Buffer> buffers;
};

AudioDevice::AudioDevice(std::shared_ptr<State> state) : _state(std::move(state)) {}

AudioDevice::~AudioDevice() {
    // Sources go before buffers, since a buffer in use cannot be deleted. Resetting the clips then
    // makes each buffer count as orphaned, so the ordinary clean-up releases them all. This has to
    // happen here, while the context still exists; the state closes it afterwards.
    for (const State::Fading& fading : std::exchange(_state->fadingSources, {})) alDeleteSources(1, &fading.source);
    for (State::Buffer& buffer : _state->buffers) buffer.clip.reset();
    _state->ReleaseOrphanedBuffers();
    alDeleteFilters(1, &_state->filter);
}

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    State::RequireNone();
    auto state = State::Start(alcOpenDevice(nullptr), nullptr);
    // Null means that no sound device could be used. Voices can still be made then, and stay
    // silent.
    return std::unique_ptr<AudioDevice>(state ? new AudioDevice(std::move(state)) : nullptr);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback() {
    State::RequireNone();
    // Pairs of name and value, ended by a zero. They fix the output as stereo floats, which
    // `Render` relies on.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 LoopbackSampleRate,
                                 0};
    auto state = State::Start(alcLoopbackOpenDeviceSOFT(nullptr), attributes);
    if (!state) throw Base::NotSupportedException("The audio library has no loopback device");
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(state)));
}

void AudioDevice::Render(std::span<float> samples) {
    // OpenAL counts frames, and a stereo frame takes two floats: a span of 1024 holds 512 frames.
    alcRenderSamplesSOFT(_state->device, samples.data(), static_cast<ALCsizei>(samples.size() / 2));
    // Comes after rendering, which is what moves the fading sources on.
    _state->DeleteFadedSources();
}

Voice::Voice(const std::shared_ptr<AudioClip>& clip, double seconds, const Settings& settings)
    : _clip(clip), _settings(settings) {
    const auto device = AudioDevice::State::current.lock();
    if (!device) return;
    device->DeleteFadedSources();
    // Clears an earlier error, so that the check below is about `alGenSources` alone.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) return;
    // Set only once there is a source. The other methods take an empty `_device` to mean that
    // `_source` must not be used.
    _device = device;
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(device->BufferOf(clip)));
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(_source, AL_SEC_OFFSET, static_cast<float>(seconds));
    // Settings go in before playback starts, so the first samples already have the right gain,
    // pitch and pan.
    Send(*device);
    alSourcePlay(_source);
}

Voice::~Voice() {
    const auto device = _device.lock();
    if (!device) return;
    device->DeleteFadedSources();
    // The clip moves along with the source, as its buffer is needed until the fade is over.
    device->Retire(_source, std::move(_clip));
}

void Voice::Apply(const Settings& settings) {
    // Stores the new settings and compares the old ones with them, which spares the OpenAL calls
    // when nothing has changed.
    if (std::exchange(_settings, settings) == settings) return;
    if (const auto device = _device.lock()) Send(*device);
}

void Voice::Send(const AudioDevice::State& device) {
    alSourcef(_source, AL_GAIN, _settings.gain);
    alSourcef(_source, AL_PITCH, _settings.pitch);
    alSourcei(_source, AL_LOOPING, _settings.loop);
    // Puts the source on a half circle of radius 1 in front of the listener: pan 0 gives (0, 0,
    // -1), 0.6 gives (0.6, 0, -0.8) and 1 is fully to the right. Outside -1 to 1 the root is not a
    // number.
    alSource3f(_source, AL_POSITION, _settings.pan, 0, -std::sqrt(1 - _settings.pan * _settings.pan));
    alFilterf(device.filter, AL_BANDPASS_GAINHF, _settings.trebleGain);
    alFilterf(device.filter, AL_BANDPASS_GAINLF, _settings.bassGain);
    // Attached again on each call, because changing the shared filter does not reach sources that
    // already copied it.
    alSourcei(_source, AL_DIRECT_FILTER, static_cast<ALint>(device.filter));
}

bool Voice::isSounding() const {
    ALint state = AL_STOPPED;
    // Once the device is gone the source id means nothing, so the state stays at stopped.
    if (!_device.expired()) alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace Engine
