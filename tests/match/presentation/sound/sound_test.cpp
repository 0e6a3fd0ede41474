/*
 * Plays configured sounds through the sound manager and judges them by the level of the mix, the
 * number of playing sources and the state of single sources. Each `Sounds` test first describes
 * its effects in `Configure`, starts them with `Fire` or `Start`, and moves time on with `Listen`.
 * Levels are mostly compared with a full level measured in the same test, which keeps the checks
 * free of the clip's own loudness. The plain tests at the end cover resource paths and the event
 * pump without a sound system.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "engine/audio/audio_source.h"
#include "engine/device/console.h"
#include "match/presentation/sound/audio_mixers_controller.h"
#include "match/presentation/sound/configuration.h"
#include "match/presentation/sound/ducking.h"
#include "match/presentation/sound/update_pump.h"
#include "support/sound/sound_fixture.h"

namespace Vyx::SoundManager {
namespace {

// Loops, so it plays until something stops it, which makes it fit for measuring levels over time.
const std::string Hum = "clip: Resources/tone.wav, loop: true";
// Ends by itself after a second, and fits the tests that count what is still playing.
const std::string Beep = "clip: Resources/tone.wav";
/// One second long, and so quiet that only its effect on the others is heard.
const std::string Voice = Beep + ", volume: 0";

class Sounds : public Testing::SoundTest {
protected:
    // Plays by id and leaves the caller nothing to hold. A sound that fails this way is logged and
    // does not throw.
    void Fire(const std::string& id) { PlaySound(sounds.get(), id); }

    // Returns the instance for tests that stop, move or dispose it. The id must be a configured
    // one, since the instance is used at once.
    std::shared_ptr<ISoundEffectInstance> Start(const std::string& id) {
        auto instance = sounds->GetEffectInstance(id);
        instance->Play();
        return instance;
    }
};

TEST_F(Sounds, FadesAndGlobalVolumesAreHeardInTheMix) {
    Configure({{"hum", Hum + ", timingSettings: {fadeInTime: 1, fadeOutTime: 1}"}});
    const auto hum = Start("hum");
    Listen(.47);
    const float halfway = Level();
    Listen(.5);
    const float full = Level();
    // About half of the one-second fade has passed. The ratio to the full level is what counts.
    EXPECT_NEAR(halfway / full, .5f, .03f);

    // The hum has no `type` and does not count as music, so turning the music down leaves it
    // alone.
    sounds->SetVolumeMusic(0);
    EXPECT_NEAR(Level() / full, 1, .01f);
    sounds->SetVolumeSounds(0);
    EXPECT_LT(Level(), 1e-5f);
    sounds->SetVolumeSounds(1);

    hum->Stop();
    Listen(.22);
    // Ten seconds pass while the application is paused, and the fade must not use them up. Only
    // about a quarter of the fade-out has run, which leaves 0.75.
    stage.NotifyPause(true);
    loop.Jump(Base::TimeSpan::FromSeconds(10));
    stage.NotifyPause(false);
    EXPECT_NEAR(Level() / full, .75f, .03f);
    Listen(.8);
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(Sounds, ABusyPoolRevokesOrRefuses) {
    Configure({{"pushy", Hum}, {"polite", Beep + ", concurrencySettings: {isInterruptable: false}"}});
    const auto first = Start("pushy");
    const auto second = Start("pushy");
    // The second start took over the single source of the pool. Stopping the first instance must
    // not silence a source that now belongs to the second.
    first->Stop();
    EXPECT_EQ(std::tuple(first->volume(), second->volume(), PlayingCount()), std::tuple(0.f, 1.f, 1));

    Fire("polite");
    Listen(.5);
    Fire("polite");
    // A refused sound leaves the running one at 0.5 seconds. Had it been taken over, the time
    // would be back near 0.
    EXPECT_NEAR(SourceOf("polite").time(), .5f, .01f);
}

TEST_F(Sounds, ASharedSourceForgetsTheLoopAndFiltersOfItsLastSound) {
    const std::string shared = ", concurrencySettings: {useUniquePool: false";
    Configure({{"hum", Hum + shared + "}, filters: [[!HighPassFilterConfiguration {}]]"},
               {"beep", Beep + shared + "}"},
               {"lost", Beep + shared + ", sharedPoolID: Attic}"}});
    Fire("hum");
    EXPECT_TRUE(SourceOf("_Default").GetComponent<Engine::AudioHighPassFilter>());
    // Takes the shared source from the looping hum. The filter must go with it, and so must the
    // loop, or the beep would still be playing after 1.1 seconds.
    Fire("beep");
    EXPECT_FALSE(SourceOf("_Default").GetComponent<Engine::AudioHighPassFilter>());
    Listen(1.1);
    EXPECT_EQ(PlayingCount(), 0);
    EXPECT_THAT([&] { sounds->GetEffect("lost"); },
                testing::ThrowsMessage<Base::Exception>("Shared Pool Attic does not exist"));
}

TEST_F(Sounds, AFiredSoundThatCannotPlayIsLoggedAsAnErrorAndTheCallerGoesOn) {
    Configure({{"beep", Beep + ", concurrencySettings: {useUniquePool: false}"}});
    std::vector<Engine::ConsoleEntry> logged;
    const Base::Disposable listening =
        Engine::Console::OnEntry([&](const Engine::ConsoleEntry& entry) { logged.push_back(entry); });
    // With its source destroyed the sound cannot be played, which forces the error.
    Engine::DestroyImmediate(&SourceOf("_Default").sceneObject());
    EXPECT_NO_THROW(Fire("beep"));
    listening.Dispose();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].kind, Engine::ConsoleEntryKind::Error);
    EXPECT_THAT(logged[0].message,
                testing::StartsWith("Caught exception when trying to play SampleEffect! \nMessage:\n"));
    EXPECT_THAT(logged[0].message, testing::HasSubstr("\nStackTrace:\n"));
}

TEST_F(Sounds, IntervalsChancesAndDelaysDecideWhatPlays) {
    Configure({{"rare", Beep + ", timingSettings: {minInterval: 0.2}, concurrencySettings: {uniquePoolSize: 5}"},
               {"never", Beep + ", playProbability: 0"},
               {"late", Beep + ", timingSettings: {delayBeforePlay: 2}, concurrencySettings: {uniquePoolSize: 2}"},
               {"missing", "clip: Resources/nothing.wav"}});
    // At 0 seconds `rare` plays and `late` is scheduled, while the others stay silent without
    // stopping the loop.
    for (const char* id : {"never", "missing", "unknown", "", "late", "rare"}) Fire(id);
    // The pool of two keeps this instance apart from the fired one, so stopping it cancels its own
    // delayed start and not the other.
    Start("late")->Stop();
    Listen(.1);
    // Only 0.1 of the required 0.2 seconds have passed, so this one is dropped. The next try comes
    // at 0.25 and plays beside the first.
    Fire("rare");
    EXPECT_EQ(PlayingCount(), 1);
    Listen(.15);
    Fire("rare");
    EXPECT_EQ(PlayingCount(), 2);
    // At 1.95 seconds both `rare` sounds have ended. At 2.05 the fired `late` has begun, and the
    // count of 1 shows that the stopped one did not.
    Listen(1.7);
    EXPECT_EQ(PlayingCount(), 0);
    Listen(.1);
    EXPECT_EQ(PlayingCount(), 1);
}

TEST_F(Sounds, ASenderDucksTheOthersAndTheyRecover) {
    const std::string sender = Voice + ", duckingSettings: {duckingEffect: Sender";
    Configure({{"hum", Hum},
               {"voice", sender + "}"},
               {"slow", sender + ", DuckingDelay: 0.3}"},
               {"announced", sender + "}, timingSettings: {delayBeforePlay: 0.7}"}});
    Start("hum");
    const float full = Level();
    Fire("voice");
    Listen(.5);
    EXPECT_NEAR(Level() / full, 1, .01f) << "a fired effect does not duck";

    for (const char* id : {"voice", "slow", "announced"}) {
        // Giving up the instance at once must not end the ducking.
        Start(id)->Dispose();
        Listen(.55);
        // `slow` has waited out its 0.3 seconds by now. `announced` is not heard before 0.7, yet
        // the hum is already down to half.
        EXPECT_NEAR(Level() / full, .5f, .01f) << id;
        Listen(.5);
        EXPECT_NEAR(Level() / full, .5f, .01f) << id;
        Listen(1.3);
        EXPECT_NEAR(Level() / full, 1, .01f) << id;
    }
}

TEST_F(Sounds, AFadeValueRunsAheadButNeverOvershoots) {
    std::vector<float> seen;
    // The callback reads `value` itself, which works because it first runs after the constructor
    // is done. The expected list has no entry from the construction.
    Internals::FadeValue value(0, [&] { seen.push_back(value.value()); });
    value.Fade(3, 1);
    // A straight line would give 0.75, 1.5 and 2.7, but the value is already at 1, 2 and 3. The
    // fourth jump passes the end and must not report again.
    for (double step : {.25, .25, .4, .2}) loop.Jump(Base::TimeSpan::FromSeconds(step));
    EXPECT_THAT(seen, testing::ElementsAre(1, 2, 3));
}

TEST_F(Sounds, PausingTakesOneTypeAndResumesWhereItStood) {
    Configure({{"tune", Hum + ", type: Music"}, {"hum", Hum}});
    Start("tune");
    Start("hum");
    sounds->PauseSoundSystem(.5f, AudioType::Music);
    Listen(2.2);
    EXPECT_FALSE(SourceOf("tune").isPlaying());
    EXPECT_TRUE(SourceOf("hum").isPlaying());
    sounds->ResumeSoundSystem(0);
    // The tune faded for half a second and then stood still. Had it run on through the 2.2
    // seconds, the one-second loop would be near 0.2.
    EXPECT_NEAR(SourceOf("tune").time(), .5f, .02f);

    sounds->PauseSoundSystem(1);
    Listen(.4);
    sounds->ResumeSoundSystem(1);
    Listen(.5);
    // The broken-off pause got down to 0.6. The resume spreads the remaining 0.4 over its full
    // second, so half a second brings 0.6 + 0.2.
    EXPECT_NEAR(SourceOf("hum").volume, .8f, .01f);
}

TEST_F(Sounds, ARandomLoopGoesOnDrawingClipsAfterAnInterruptedPause) {
    Configure({{"birds", "clip: [Resources/short.wav, Resources/short.wav], loop: true, loopType: RandomClip"}});
    Start("birds");
    sounds->PauseSoundSystem(1);
    sounds->ResumeSoundSystem(0);
    Listen(.5);
    // The source must not loop by itself, because each new round has to draw its own clip.
    EXPECT_FALSE(SourceOf("birds").loop);
    EXPECT_GT(Listen(.2).Level(), .05f);
}

TEST_F(Sounds, ALowPassCurveFollowsTheListener) {
    Configure({{"hum", Hum + ", filters: [[!LowPassFilterConfiguration {freq: {isConstant: false, valueCurve: {0: "
                             "9000, 100: 1000}}}]]"}});
    const auto hum = Start("hum");
    hum->SetPosition({50, 0});
    loop.Frames();
    const auto& filter = *SourceOf("hum").GetComponent<Engine::AudioLowPassFilter>();
    // Without a listener the curve is read at distance 0.
    EXPECT_EQ(filter.cutoffFrequency, 9000);
    Spawn("AudioListener:");
    loop.Frames();
    // At distance 50 the curve is halfway from 9000 to 1000.
    EXPECT_EQ(filter.cutoffFrequency, 5000);

    sounds->PauseSoundSystem(0);
    loop.Frames(2);
    hum->SetPosition({100, 0});
    loop.Frames(2);
    EXPECT_EQ(filter.cutoffFrequency, 5000) << "a paused source no longer follows";
    sounds->ResumeSoundSystem(0);
    loop.Frames();
    EXPECT_EQ(filter.cutoffFrequency, 1000);
}

TEST_F(Sounds, ASceneLoadFreesWhatNobodyHoldsAndShutdownFreesAll) {
    Configure({{"held", Hum}, {"fired", Beep}});
    const auto held = Start("held");
    Fire("fired");
    EXPECT_TRUE(stage.Find("fired"));
    // A single-mode load drops the `fired` source, which nobody holds, while the held hum lives
    // on. The next `Fire` must build what it needs again.
    stage.AddScene("Next", nullptr, Engine::SceneLoadMode::Single);
    EXPECT_FALSE(stage.Find("fired"));
    EXPECT_TRUE(stage.Find("ZZZ_AudioPoolDisposer"));
    Fire("fired");
    EXPECT_EQ(PlayingCount(), 2);

    SoundManager::Shutdown();
    // An instance may outlive the manager. Calls on it must then do nothing, and above all create
    // no new objects on the stage.
    held->Play();
    held->Dispose();
    EXPECT_THAT(stage.rootObjects(), testing::IsEmpty());
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(Sounds, EveryShippedSoundIsHeardUnderItsNameUntilTheMixersAreTurnedDown) {
    // Replaces the test configuration by the shipped one, so a sound file without an entry there
    // fails the test.
    SoundManager::Init();
    sounds = SoundManager::Instance();
    const std::vector<std::string> files = Engine::Resources::List("sounds", ".wav");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        const auto sound = sounds->GetEffectInstance(std::filesystem::path(file).filename());
        ASSERT_TRUE(sound) << file << " is missing from Conf/SoundManager";
        sound->Play();
        EXPECT_GT(Listen(.5).Level(), 1e-3f) << file;
        sound->Stop();
        // Lets the sound die away, so that the next file is measured alone.
        Listen(.7);
    }

    AudioMixersController mixers;
    // A volume below zero must silence the sounds, which the last check hears. The music at 0.5 is
    // stored as -40 in the mixer and must read back as 0.5.
    mixers.SetSoundVolume(-.2f);
    mixers.SetMusicVolume(.5f);
    const auto mixer = Engine::Resources::Require<Engine::AudioMixer>("Conf/SoundManager/Mixer");
    EXPECT_EQ(mixer->GetFloat("MusicVolume"), -40);
    EXPECT_EQ(AudioMixersController::GetVolumeFromMixerField(*mixer, "MusicVolume"), .5f);
    Fire("merge");
    EXPECT_LT(Level(), 1e-5f);
}

TEST(SoundResources, AnAssetPathIsCutDownToItsResourcePath) {
    // The path after the `Resources` folder is kept and the last extension is cut, so `hit.v2`
    // keeps its dot. The folder must match by its whole name and have something after it.
    EXPECT_EQ(ResourceLoader::ToResourcePath("Assets/Art/Resources/Sfx/Hit/hit.v2.asset"), "Sfx/Hit/hit.v2");
    EXPECT_EQ(ResourceLoader::ToResourcePath("Assets/MyResources/hit.asset"), std::nullopt);
    EXPECT_EQ(ResourceLoader::ToResourcePath("Resources"), std::nullopt);
}

TEST(SoundPump, AChangeDuringADispatchWaitsForTheNextAndTheLaterOfTwoChangesWins) {
    Internals::PumpEvent frame;
    std::vector<std::string> calls;
    const auto handler = [&](std::string name) {
        // Handlers are shared pointers, so the pump can tell them apart and the same one can be
        // added twice or removed.
        return std::make_shared<const std::function<void()>>([&calls, name] { calls.push_back(name); });
    };
    const auto late = handler("late");
    const auto gone = handler("gone");
    const auto back = handler("back");
    const auto first = std::make_shared<const std::function<void()>>([&] {
        // `late` joins during the dispatch and is first called in the next one. `gone` is taken
        // out before its turn and is not called at all.
        calls.push_back("first");
        frame.AddHandler(late);
        frame.RemoveHandler(gone);
    });
    frame.AddHandler(first);
    // A second adding of the same handler must not lead to a second call.
    frame.AddHandler(first);
    frame.AddHandler(gone);
    frame.AddHandler(back);
    frame.RemoveHandler(back);
    // Removed and added again before any dispatch, `back` counts as added.
    frame.AddHandler(back);
    frame.Dispatch();
    EXPECT_THAT(calls, testing::ElementsAre("first", "back"));
    calls.clear();
    frame.RemoveHandler(first);
    frame.Dispatch();
    EXPECT_THAT(calls, testing::ElementsAre("back", "late"));
}

}  // namespace
}  // namespace Vyx::SoundManager
