#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"

namespace Engine {

/// A sound in memory, mono or stereo.
class AudioClip : public Asset {
public:
    /// Stereo samples alternate, left first.
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate);

    /// Reads uncompressed WAV of 8 to 32 bits. Throws `InvalidDataException`.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes);

    std::span<const int16_t> samples() const { return _samples; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    size_t frameCount() const { return _samples.size() / _channels; }
    /// In seconds.
    double length() const { return static_cast<double>(frameCount()) / _sampleRate; }

private:
    std::vector<int16_t> _samples;
    int _channels;
    int _sampleRate;
};

}  // namespace Engine
