/*
 * Builds a sine tone as WAV bytes in memory and measures what the loopback device mixes while the
 * game runs. Listen alternates one rendered block with one game frame, and the resulting Recording
 * derives loudness and pitch from its interleaved left and right samples.
 */
#include "support/audio/audio_fixture.h"

#include "engine/audio/registration.h"

namespace Testing {
namespace {

constexpr int SampleRate = Engine::AudioDevice::LoopbackSampleRate;

std::string LittleEndian(uint32_t number, int width) {
    std::string bytes;
    // The shift binds first, so byte i is bits 8i and up: 0x1234 at width 2 gives 0x34, 0x12.
    // Width must not exceed 4.
    for (int i = 0; i < width; ++i) bytes += static_cast<char>(number >> 8 * i);
    return bytes;
}

std::string Chunk(const std::string& id, const std::string& content) {
    return id + LittleEndian(content.size(), 4) + content;
}

}  // namespace

float Recording::Level(int channel) const {
    double sum = 0;
    // Each channel owns every second sample, hence the doubled sum when dividing by the full size.
    for (size_t i = channel; i < samples.size(); i += 2) sum += samples[i] * samples[i];
    return static_cast<float>(std::sqrt(sum * 2 / samples.size()));
}

float Recording::Frequency() const {
    int rises = 0;
    // One upward zero crossing per period, counted on the left channel.
    for (size_t i = 2; i < samples.size(); i += 2) rises += samples[i - 2] < 0 && samples[i] >= 0;
    return 2.f * SampleRate * rises / samples.size();
}

std::string ToneWav(float frequency, float seconds) {
    std::string data;
    for (int i = 0; i < seconds * SampleRate; ++i) {
        data += LittleEndian(static_cast<int>(8000 * std::sin(2.0 * Engine::Math::Pi * frequency * i / SampleRate)), 2);
    }
    const std::string format = LittleEndian(1, 2) + LittleEndian(1, 2) + LittleEndian(SampleRate, 4) +
                               LittleEndian(2 * SampleRate, 4) + LittleEndian(2, 2) + LittleEndian(16, 2);
    return Chunk("RIFF", "WAVE" + Chunk("fmt ", format) + Chunk("data", data));
}

AudioTest::AudioTest() { Engine::RegisterAudioTypes(); }

Recording AudioTest::Listen(double seconds) {
    const double frameLength = loop.frameLength.totalSeconds();
    // Whole frames only, so that each Render fills its block exactly. Without a device the
    // recording stays silent.
    const size_t frameSize = 2 * std::lround(frameLength * SampleRate);
    Recording recording{std::vector<float>(frameSize * std::lround(seconds / frameLength))};
    for (size_t start = 0; start < recording.samples.size(); start += frameSize) {
        if (device) device->Render({&recording.samples[start], frameSize});
        loop.Frames();
    }
    return recording;
}

float AudioTest::Level() {
    Listen(.03);
    return Listen(.02).Level();
}

}  // namespace Testing
