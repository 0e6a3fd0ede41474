#include <set>

#include "app/shell/persistent_settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/stage.h"
#include "engine/ui/button.h"
#include "support/audio/audio_fixture.h"
#include "support/game/game_fixture.h"
#include "support/players/pointer_player.h"
#include "support/players/screen.h"

namespace {

using namespace std::chrono_literals;
namespace Screen = Testing::Screen;

constexpr int Rate = Engine::AudioDevice::LoopbackSampleRate;

/// The whole application, with its sound mixed as a speaker would play it.
class HeardGame : protected Testing::LoopbackDevice, public Testing::GameTest {
protected:
    void OpenAndListen() {
        OpenMenu();
        app->frameLength = 50ms;
        app->Subscribe(Base::FramePhase::EndOfFrame,
                       [this] {
                           const size_t start = mix.size();
                           mix.resize(start + 2 * std::lround(app->frameLength.totalSeconds() * Rate));
                           device->Render({&mix[start], mix.size() - start});
                           NoteTheEndOfTheDay();
                       })
            .AddTo(_listening);
    }

    /// The pools whose sources play now: each sound has a pool under its own name.
    std::set<std::string> Playing() {
        std::set<std::string> names;
        for (const Engine::AudioSource* source : app->stage().FindComponents<Engine::AudioSource>(true)) {
            if (source->isPlaying()) names.insert(source->transform().parent()->sceneObject().name());
        }
        return names;
    }

    /// The root mean square of the mix over the next `span`.
    float Level(Base::TimeSpan span) {
        const size_t start = mix.size();
        app->Advance(span);
        double sum = 0;
        for (size_t i = start; i < mix.size(); ++i) sum += mix[i] * mix[i];
        return static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size() - start)));
    }

    /// The level of the mix over the next `span`, over that of the stretch of the music that its source played.
    float MusicShare(const std::string& music, Base::TimeSpan span) {
        const auto isMusic = [&](const Engine::AudioSource* source) {
            return source->isPlaying() && source->transform().parent()->sceneObject().name() == music;
        };
        const auto sources = app->stage().FindComponents<Engine::AudioSource>(true);
        const auto found = std::ranges::find_if(sources, isMusic);
        if (found == sources.end()) return 0;
        const Engine::AudioSource& source = **found;
        const float start = source.time();
        const float level = Level(span);
        const Engine::AudioClip& clip = *source.clip;
        const size_t length = clip.frameCount();
        const auto from = static_cast<size_t>(start * clip.sampleRate());
        // The music may have come round to its start.
        const size_t count = (static_cast<size_t>(source.time() * clip.sampleRate()) + length - from) % length;
        double sum = 0;
        for (size_t i = 0; i < count; ++i) sum += std::pow(clip.samples()[(from + i) % length] / 32768.0, 2);
        return level / static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
    }

    bool PlayUntil(const std::function<bool()>& isDone) { return Testing::PointerPlayer(*app).PlayUntil(isDone, 5min); }

    std::vector<float> mix;
    /// When the world was first over, and when the day's music was no longer heard after that.
    std::optional<Base::TimeSpan> dayOver, dayMusicOver;

private:
    void NoteTheEndOfTheDay() {
        if (!dayOver && Screen::Match() && Screen::World().isAllFinished()) dayOver = app->Now();
        if (dayOver && !dayMusicOver && !Playing().contains("music_match")) dayMusicOver = app->Now();
    }

    Base::CompositeDisposable _listening;
};

bool IsReachable(std::string_view button) {
    return std::ranges::any_of(Screen::ReachableButtons(), [&](const Engine::Button* reachable) {
        return reachable->sceneObject().name() == button;
    });
}

bool IsMusic(const std::set<std::string>& playing, const std::string& music) {
    return playing.contains(music) && playing.contains("music_home") + playing.contains("music_match") == 1;
}

TEST_F(HeardGame, TheMenuAndADayHaveTheirMusicWhichTheSwitchSilencesAndThePauseMenuLowers) {
    OpenAndListen();
    const float menu = Level(2s);
    EXPECT_GT(menu, .005f);
    EXPECT_TRUE(IsMusic(Playing(), "music_home"));

    const auto settings = Resolve<Qev::Qaz::IPersistentSettings>();
    settings->music().Set(false);
    Level(100ms);
    EXPECT_LT(Level(1s), 1e-6f);
    settings->music().Set(true);
    EXPECT_NEAR(Level(2s) / menu, 1, .5f);

    ASSERT_TRUE(PlayUntil([] { return Screen::Match() != nullptr; }));
    app->Advance(1s);
    EXPECT_TRUE(IsMusic(Playing(), "music_match"));
    EXPECT_GT(Level(2s), .005f);

    ASSERT_TRUE(PlayUntil([] { return IsReachable("Pause"); }));
    app->Tap("Pause");
    // Under the pause menu the music steps back by 5 dB, and comes forward again after. With the sounds off, the
    // music is all there is to hear.
    settings->sound().Set(false);
    Level(300ms);
    const float paused = MusicShare("music_match", 1s);
    app->PressKey(Engine::Key::Escape);
    Level(300ms);
    EXPECT_NEAR(paused / MusicShare("music_match", 1s), .56f, .05f);
    settings->sound().Set(true);

    // The day's music fades out, in its 0.6 s, once the day is over; the menu's comes back after the results.
    ASSERT_TRUE(PlayUntil([&] { return !Screen::Match() && app->IsShown("HomeTab"); }));
    ASSERT_TRUE(dayOver && dayMusicOver);
    EXPECT_NEAR((*dayMusicOver - *dayOver).totalSeconds(), .6, .1);
    EXPECT_TRUE(IsMusic(Playing(), "music_home"));

    // Nothing was clipped, and no sound started or ended with a click: the steps from sample to sample stay those of
    // the music and the sounds themselves.
    float peak = 0;
    float step = 0;
    for (size_t i = 2; i < mix.size(); ++i) {
        peak = std::max(peak, std::abs(mix[i]));
        step = std::max(step, std::abs(mix[i] - mix[i - 2]));
    }
    EXPECT_LT(peak, .7f);
    EXPECT_LT(step, .1f);
}

}  // namespace
