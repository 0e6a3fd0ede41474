/*
 * Judges the audio engine by its sound: sources are spawned in a scene, the mix is recorded, and
 * the recording is measured for level, frequency and jumps between samples. Several tests take a
 * first level as their measure and divide later ones by it, so the absolute loudness hardly
 * matters. Listening moves the sound on, which makes the order of the calls part of each test.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "engine/audio/audio_source.h"
#include "support/audio/audio_fixture.h"

namespace Engine {
namespace {

class Audio : public Testing::AudioTest {
protected:
    Audio() {
        assets.Write("sounds/low.wav", Testing::ToneWav(100, 1));
        assets.Write("sounds/mid.wav", Testing::ToneWav(1000, 1));
        assets.Write("sounds/high.wav", Testing::ToneWav(8000, 1));
    }

    AudioSource& Play(const std::string& fields) {
        return *Spawn("AudioSource: {playOnEnable: true, " + fields + "}").GetComponent<AudioSource>();
    }
};

TEST_F(Audio, TheMixShowsAClipWithItsVolumePitchAndPan) {
    AudioSource& source = Play("clip: mid, loop: true");
    const float full = Level();
    EXPECT_GT(full, .05f);
    EXPECT_NEAR(Listen(.2).Frequency(), 1000, 15);

    source.volume = .25f;
    source.pitch = 1.5f;
    EXPECT_NEAR(Level() / full, .25f, .02f);
    EXPECT_NEAR(Listen(1).Frequency(), 1500, 15);

    source.panStereo = -1;
    Level();
    const Testing::Recording panned = Listen(.05);
    EXPECT_GT(panned.Level(0), 3 * panned.Level(1));
    source.Stop();
    EXPECT_LT(Level(), 1e-4f);
}

TEST_F(Audio, FiltersTakeAwayOneEndOfTheSound) {
    const std::tuple<std::string, std::string, bool> cases[] = {{"high", "AudioLowPassFilter", true},
                                                                {"low", "AudioLowPassFilter", false},
                                                                {"low", "AudioHighPassFilter", true},
                                                                {"high", "AudioHighPassFilter", false}};
    for (const auto& [clip, filter, isCut] : cases) {
        // The cut-off of 800 lies between the tones of 100 and 8000, so each filter removes one
        // and passes the other. Bypassing the effects on the same source then gives the unfiltered
        // level to divide by.
        SceneObject& object =
            Spawn("{AudioSource: {playOnEnable: true, clip: " + clip + "}, " + filter + ": {cutoffFrequency: 800}}");
        const float filtered = Level();
        object.GetComponent<AudioSource>()->bypassEffects = true;
        EXPECT_NEAR(filtered / Level(), isCut ? 0 : 1, .2f) << clip << " " << filter;
        DestroyImmediate(&object);
    }
}

TEST_F(Audio, ClipsEndOnTimeWithoutADeviceAndWaitOutPauses) {
    device.reset();
    loop.SetTimeScale(0);
    // At pitch 2, .2 seconds of listening move the one-second clip to .4. Neither the second spent
    // paused nor the ten seconds of the stage's pause may add to that.
    AudioSource& source = Play("clip: mid, pitch: 2");
    Listen(.2);
    source.Pause();
    Listen(1);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    stage.NotifyPause(true);
    loop.Jump(Base::TimeSpan::FromSeconds(10));
    stage.NotifyPause(false);
    EXPECT_NEAR(source.time(), .4f, 1e-3f);

    std::vector<float> bands(64);
    source.GetSpectrumData(bands, 0);
    EXPECT_EQ(std::ranges::max_element(bands) - bands.begin(), 3);
    // .2 + .29 is .49 seconds of play, just short of the .5 that the clip lasts at this pitch; .02
    // more goes past it.
    Listen(.29);
    EXPECT_TRUE(source.isPlaying());
    Listen(.02);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(Audio, MixerParametersAndSnapshotsShapeTheirGroups) {
    assets.Write("Mixer.yaml", R"(
groups: {Master: {parameter: All}, Music: {parent: Master}}
snapshots: {Hushed: {Music: {volume: -20}}}
)");
    Play("clip: mid, loop: true, output: Mixer#Music");
    const float full = Level();
    Resources::Require<AudioMixerSnapshot>("Mixer#Hushed")->TransitionTo(1);
    Listen(.47);
    // About half of the transition is over: -10 of the -20 decibels, a factor of 10^(-10/20) =
    // .316. The full -20 gives the .1 below.
    EXPECT_NEAR(Level() / full, .316f, .03f);
    Listen(.5);
    EXPECT_NEAR(Level() / full, .1f, .01f);

    const auto mixer = Resources::Require<AudioMixer>("Mixer");
    EXPECT_FALSE(mixer->SetFloat("Nothing", 0));
    // The parameter belongs to Master, yet it silences the source in Music, whose sound passes
    // through its parent.
    EXPECT_TRUE(mixer->SetFloat("All", AudioMixer::Silence));
    EXPECT_LT(Level(), 1e-6f);
}

TEST_F(Audio, DistanceMattersOnlyOnceThereIsAListener) {
    Play("clip: mid, spatialBlend: 1, rolloffMode: Linear, minDistance: 0, maxDistance: 100");
    const float full = Level();
    Spawn("{position: [0, 0, -75], AudioListener: {}}");
    // On a linear roll-off from 0 to 100, a distance of 75 leaves 1 - 75/100 = .25.
    EXPECT_NEAR(Level() / full, .25f, .02f);
}

/// The largest change from one sample of the left channel to the next.
float Steepest(const Testing::Recording& recording) {
    float steepest = 0;
    // The samples of the two channels alternate, so a step of two stays on the left one.
    for (size_t i = 2; i < recording.samples.size(); i += 2) {
        steepest = std::max(steepest, std::abs(recording.samples[i] - recording.samples[i - 2]));
    }
    return steepest;
}

// A wave that stops at once, away from a zero, is heard as a click.
TEST_F(Audio, ASoundCutShortFadesOutRatherThanClicking) {
    // No whole number of its waves fits in a frame, so it is cut where it is loud.
    assets.Write("sounds/odd.wav", Testing::ToneWav(1234, 1));
    SceneObject& object = Spawn("AudioSource: {playOnEnable: true, clip: odd, loop: true}");
    AudioSource& source = *object.GetComponent<AudioSource>();
    Testing::Recording heard = Listen(.1);
    const float ownStep = Steepest(heard);
    // Appending to one recording lets Steepest also compare the samples on both sides of each
    // seam, where a click would lie.
    const auto hear = [&](double seconds) {
        std::ranges::copy(Listen(seconds).samples, std::back_inserter(heard.samples));
    };
    source.Stop();
    hear(.05);
    source.Play();
    hear(.13);
    DestroyImmediate(&object);
    hear(.1);
    EXPECT_LT(Steepest(heard), 1.2f * ownStep);
    EXPECT_LT(Listen(.05).Level(), 1e-6f);
}

TEST_F(Audio, ADamagedFileIsRefusedByName) {
    const std::string whole = Testing::ToneWav(100, .01f);
    // The usual WAV header takes 44 bytes: 30 end within the format, 38 within the head of the
    // data.
    for (const std::string& bytes : {std::string("OggS"), whole.substr(0, 30), whole.substr(0, 38)}) {
        assets.Write("sounds/broken.wav", bytes);
        EXPECT_THAT([] { Resources::Load<AudioClip>("broken"); },
                    testing::ThrowsMessage<Base::InvalidDataException>(testing::HasSubstr("broken.wav: ")));
    }
}

}  // namespace
}  // namespace Engine
