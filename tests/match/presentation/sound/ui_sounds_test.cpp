/*
 * Checks the music player and the interface sound factory on top of a configured sound manager, by
 * playing short scripts and looking at the sources that remain.
 */
#include "match/presentation/sound/ui_sounds.h"

#include "support/sound/sound_fixture.h"

namespace Vyx::SoundManager {
namespace {

using UiSounds = Testing::SoundTest;

TEST_F(UiSounds, OneMusicPlaysAtATime) {
    const std::string music = "clip: Resources/tone.wav, loop: true, type: Music, timingSettings: {fadeOutTime: 0.2}";
    Configure({{"a", music}, {"b", music}});
    MusicPlayerImplementation player(sounds);
    player.Play("a", false);
    Listen(.3);
    player.Play("a", false);
    // Neither a repeated request without a restart nor an unknown name disturbs the running music.
    player.Play("unknown", true);
    EXPECT_NEAR(SourceOf("a").time(), .3f, .01f);
    player.Play("a", true);
    Listen(.5);
    EXPECT_NEAR(SourceOf("a").time(), .5f, .01f);

    // A second player still replaces the first one's music. Both sound while `a` fades out over
    // 0.2 seconds, and later the first player stops `b`.
    MusicPlayerImplementation(sounds).Play("b", false);
    EXPECT_EQ(PlayingCount(), 2);
    Listen(.3);
    EXPECT_FALSE(SourceOf("a").isPlaying());
    player.Stop();
    Listen(.3);
    EXPECT_LT(Level(), 1e-5f);
}

TEST_F(UiSounds, AnInterfaceSoundStopsOnlyItsLastPlay) {
    Configure({{"tap", "clip: Resources/tone.wav, concurrencySettings: {uniquePoolSize: 3}"}});
    UISoundFactoryImplementation factory(sounds);
    factory.Create("unknown")->Play();
    const auto tap = factory.Create("tap");
    tap->Play();
    tap->Play();
    tap->Stop();
    tap->Dispose();
    // `Stop` ended the second play, and `Dispose` leaves the first one running.
    EXPECT_EQ(PlayingCount(), 1);
}

}  // namespace
}  // namespace Vyx::SoundManager
