/*
 * Turns WAV bytes into 16-bit samples, the one form in which a clip keeps its sound. `FromWav`
 * checks the container, finds the format and data chunks by walking the chunk list, and converts
 * each sample according to its width and encoding. Reads of numbers go through a bounds check, so
 * data that ends early throws. Channel count and sample rate are checked in the constructor, which
 * covers clips made directly from samples as well.
 */
#include "engine/audio/audio_clip.h"

#include <bit>

#include "base/errors.h"
#include "engine/scene/math.h"

namespace Engine {
namespace {

constexpr uint32_t IntegerFormat = 1;
constexpr uint32_t FloatFormat = 3;
constexpr uint32_t ExtensibleFormat = 0xFFFE;

// Starts at the highest byte and shifts the lower ones in: the bytes 44 AC (hex) give 0xAC44, or
// 44100. `width` may be at most 4, the size of the result.
uint32_t LittleEndian(std::string_view bytes, size_t offset, size_t width) {
    if (offset + width > bytes.size()) throw Base::InvalidDataException("the WAV data is cut short");
    uint32_t number = 0;
    for (size_t i = width; i-- > 0;) number = number << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return number;
}

std::string_view FindChunk(std::string_view bytes, std::string_view id) {
    // The list starts after the 12 bytes of "RIFF", size and "WAVE". Each chunk has an 8-byte
    // header, and an odd size is followed by a padding byte: a chunk of 5 bytes moves the offset
    // by 8 + 5 + 1 = 14.
    for (size_t offset = 12; offset + 8 <= bytes.size();) {
        const size_t size = LittleEndian(bytes, offset + 4, 4);
        // If the stated size runs past the end, `substr` returns the bytes that are there.
        if (bytes.substr(offset, 4) == id) return bytes.substr(offset + 8, size);
        offset += 8 + size + size % 2;
    }
    throw Base::InvalidDataException("the WAV data has no '" + std::string(id) + "' chunk");
}

int16_t ToSample(uint32_t bits, size_t width, bool isFloat) {
    if (isFloat) {
        const float level = std::bit_cast<float>(bits);
        // NaN is caught first because converting it to an integer is undefined. The clamp keeps
        // louder levels from overflowing: 1.5 becomes 32767.
        return std::isnan(level) ? 0 : static_cast<int16_t>(Math::Clamp(level, -1, 1) * INT16_MAX);
    }
    // Single bytes are the one width that is stored without a sign.
    return static_cast<int16_t>(width == 1 ? (bits ^ 0x80) << 8 : bits >> (8 * width - 16));
}

}  // namespace

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : _samples(std::move(samples)), _channels(channels), _sampleRate(sampleRate) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) {
        throw Base::InvalidDataException("a sound needs one or two channels and a sample rate");
    }
    // Drops an incomplete last frame: 5 stereo samples are 2 frames, so 4 remain. `frameCount`
    // divides by the channel count, which is why the check comes first.
    _samples.resize(frameCount() * channels);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes) {
    if (bytes.size() < 12 || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WAVE") {
        throw Base::InvalidDataException("this is not WAV data");
    }
    const std::string_view header = FindChunk(bytes, "fmt ");
    // An extensible header stores the actual format at the start of its sub-format field, at byte
    // 24.
    const uint32_t format = LittleEndian(header, LittleEndian(header, 0, 2) == ExtensibleFormat ? 24 : 0, 2);
    const size_t width = LittleEndian(header, 14, 2) / 8;
    const bool isFloat = format == FloatFormat && width == 4;
    if (!isFloat && (format != IntegerFormat || width < 1 || width > 4)) {
        throw Base::InvalidDataException("the WAV encoding is not supported");
    }
    const std::string_view data = FindChunk(bytes, "data");
    // The division leaves out trailing bytes that do not fill a sample.
    std::vector<int16_t> samples(data.size() / width);
    // The bytes already have the layout of the samples in memory, so they can be copied in one go.
    if (width == sizeof(int16_t) && std::endian::native == std::endian::little) {
        data.copy(reinterpret_cast<char*>(samples.data()), samples.size() * width);
    } else {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = ToSample(LittleEndian(data, i * width, width), width, isFloat);
    }
    return std::make_shared<AudioClip>(std::move(samples), static_cast<int>(LittleEndian(header, 2, 2)),
                                       static_cast<int>(LittleEndian(header, 4, 4)));
}

}  // namespace Engine
