#pragma once

#include <vector>

#include "engine/audio/audio_device.h"
#include "support/stage/stage_fixture.h"

namespace Testing {

/// A stretch of the stereo mix.
struct Recording {
    std::vector<float> samples;

    /// The root mean square of a channel (0 is left).
    float Level(int channel = 0) const;
    /// Of a single tone, in hertz.
    float Frequency() const;
};

/// The bytes of a mono WAV file that holds a sine tone.
std::string ToneWav(float frequency, float seconds);

/// The loopback device, as a base class so that it outlives the stage's sources.
struct LoopbackDevice {
    std::unique_ptr<Engine::AudioDevice> device = Engine::AudioDevice::OpenLoopback();
};

/// A stage whose sound can be listened to.
class AudioTest : protected LoopbackDevice, public StageTest {
protected:
    AudioTest();

    /// Runs the game and the mix side by side.
    Recording Listen(double seconds);
    /// The level over a moment, once recent changes have settled. Takes 0.05 s.
    float Level();
};

}  // namespace Testing
