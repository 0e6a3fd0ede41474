#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "app/shell/root_view_model.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "support/bench/measure.h"
#include "support/game/game_fixture.h"
#include "support/players/pointer_player.h"
#include "support/players/screen.h"

namespace {

using namespace std::chrono_literals;
using Testing::AppDriver;

constexpr int Width = 540;
constexpr int Height = 1170;
constexpr int PicturesPerSample = 30;

double WallMilliseconds(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// Reading the picture back waits for the rasterizer, as showing it would.
double MillisecondsPerPicture(AppDriver& app) {
    app.Screenshot();
    return WallMilliseconds([&] {
               for (int picture = 0; picture < PicturesPerSample; ++picture) app.Screenshot();
           }) /
           PicturesPerSample;
}

double Megabytes() { return static_cast<double>(Engine::Device::usedMemoryBytes()) / (1 << 20); }

/// What the allocator has handed out and not had back, which on a software rasterizer holds the textures too.
double HeapMegabytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
}

struct MemorySample {
    double residentMb;
    double heapMb;
};

/// The shipped game, of a player who is past the tutorials.
class Game final : public Testing::GameTest {
public:
    Game() {
        // As many rasterizer threads as the game would have.
        setenv("LP_NUM_THREADS", std::to_string(Engine::Device::processorCount()).c_str(), 0);
    }

    /// The clock is virtual, so no wait takes any time. It must be the first thing that the process does.
    void MeasureStart() {
        const double time = WallMilliseconds([this] {
            Launch();
            app->frameLength = 100ms;
            WaitForMeta();
            app->Screenshot();
        });
        Bench::Report("start.over_waits_ms", time, "ms");
    }

    /// The first day, after twenty seconds of play.
    AppDriver& EnterBusyMatch() {
        OpenMenu();
        app->Resize(Width, Height);
        Resolve<Qev::Jub::Meta::Model::StartMission>()(
            meta().reference().Get<Vyx::Portable::Reference::MissionRef>("bakery_01"));
        Testing::PointerPlayer(*app).PlayUntil([] { return false; }, 20s);
        if (!Testing::Screen::Match()) throw Base::InvalidOperationException("The match has not begun.");
        app->SetDrawing(true);
        return *app;
    }

    /// The resident megabytes after each match, in which a player plays twenty seconds and then gives up. The matches
    /// take turns between two days of the first shop.
    std::vector<double> PlayMatchesInARow(int count) {
        OpenMenu();
        app->Resize(Width, Height);
        app->frameLength = 50ms;
        std::vector<double> after;
        for (int match = 0; match < count; ++match) {
            PlayAMatchAndLeave(match % 2 == 0 ? "bakery_01" : "bakery_02");
            after.push_back(Megabytes());
        }
        return after;
    }

    /// The memory after each minute of a session drawn at every frame, in which a player plays the campaign by
    /// pointer from the landing screen.
    std::vector<MemorySample> PlayDrawnSession(int minutes) {
        OpenMenu();
        app->Resize(Width, Height);
        app->frameLength = 50ms;
        app->SetDrawing(true);
        Testing::PointerPlayer player(*app);
        std::vector<MemorySample> after;
        for (int minute = 0; minute < minutes; ++minute) {
            player.PlayUntil([] { return false; }, 1min);
            if (Testing::Screen::ShowsAnError()) throw Base::InvalidOperationException(Testing::Screen::Describe());
            after.push_back({Megabytes(), HeapMegabytes()});
        }
        return after;
    }

private:
    /// A day begun from the menu, played by pointer and given up; then every dialog is closed.
    void PlayAMatchAndLeave(const char* mission) {
        namespace Screen = Testing::Screen;
        // Lives come back meanwhile, since each match given up costs one.
        app->Jump(1h);
        Resolve<Qev::Jub::Meta::Model::StartMission>()(
            meta().reference().Get<Vyx::Portable::Reference::MissionRef>(mission));
        const bool isPlaying = Testing::PointerPlayer(*app).PlayUntil(
            [] { return Screen::Match() && Screen::World().state().timestampSimMS > 20'000; }, 2min);
        if (!isPlaying) throw Base::InvalidOperationException("No match was played: " + Screen::Describe());
        Screen::Match()->Resolve<Testing::Sim::IGameplayController>()->Abandon();
        app->AdvanceUntil([] { return !Screen::Match(); });
        const auto root = rootScope().Resolve<Qev::Qaz::UI::IRootViewModel>();
        for (int attempt = 0; attempt < 10 && !app->IsShown("HomeTab"); ++attempt) {
            root->CloseAllDialogs();
            Settle();
        }
        app->WaitFor("HomeTab");
        app->Advance(5s);
    }

    void TestBody() override {}
};

}  // namespace

MEASUREMENT(Start, "start.") { Game().MeasureStart(); }

MEASUREMENT(Memory, "memory.") {
    {
        AppDriver empty(Width, Height);
        empty.Screenshot();
    }
    const double emptyWindow = Megabytes();
    Game game;
    game.EnterBusyMatch().Advance(1s);
    Bench::Report("memory.match_mb", Megabytes() - emptyWindow, "MB");
}

/// Each match must give back what the one before it took: the last of twenty leaves the process as large as the first.
MEASUREMENT(MatchesInARow, "memory.matches.") {
    const std::vector<double> after = Game().PlayMatchesInARow(Bench::Once() ? 2 : 20);
    Bench::Report("memory.matches.after_first_mb", after.front(), "MB");
    Bench::Report("memory.matches.after_twentieth_mb", after.back(), "MB");
    Bench::Report("memory.matches.growth_mb", after.back() - after.front(), "MB");
    Bench::Report("memory.matches.highest_mb", *std::ranges::max_element(after), "MB");
}

/// What drawing costs must not grow with the time played: an hour drawn, in which the player moves on through the
/// shops of all three regions (the second from about the eighteenth minute, the third from about the thirty-seventh),
/// leaves the process about as large as its first ten minutes did. Each ten minutes report their median, which a
/// minute that ends in a dialog or in a change of shop, with their pictures, does not move.
MEASUREMENT(DrawnSession, "memory.drawn.") {
    constexpr int Stretch = 10;
    const int Minutes = Bench::Once() ? Stretch : 60;
    const std::vector<MemorySample> after = Game().PlayDrawnSession(Minutes);
    const auto medianOf = [&](int firstMinute, double MemorySample::*figure) {
        std::vector<double> values;
        for (int minute = firstMinute; minute < firstMinute + Stretch; ++minute) {
            values.push_back(after[static_cast<size_t>(minute - 1)].*figure);
        }
        std::ranges::sort(values);
        return values[Stretch / 2];
    };
    const auto growthOf = [&](double MemorySample::*figure) {
        return medianOf(Minutes - Stretch + 1, figure) - medianOf(1, figure);
    };
    Bench::Report("memory.drawn.after_first_minute_mb", after.front().residentMb, "MB");
    Bench::Report("memory.drawn.after_last_minute_mb", after.back().residentMb, "MB");
    Bench::Report("memory.drawn.growth_mb", after.back().residentMb - after.front().residentMb, "MB");
    for (int minute = 1; minute < Minutes; minute += Stretch) {
        Bench::Report(Base::Format("memory.drawn.median_of_minutes_{0}_to_{1}_mb", minute, minute + Stretch - 1),
                      medianOf(minute, &MemorySample::residentMb), "MB");
    }
    Bench::Report("memory.drawn.median_growth_mb", growthOf(&MemorySample::residentMb), "MB");
    Bench::Report("memory.drawn.heap_median_growth_mb", growthOf(&MemorySample::heapMb), "MB");
    Bench::Report("memory.drawn.highest_mb", std::ranges::max(after, {}, &MemorySample::residentMb).residentMb, "MB");
}

MEASUREMENT(Frame, "frame.match.") {
    double fill = 0;
    {
        AppDriver app(Width, Height);
        app.Build("Canvas: {}\n/Quad: {Image: {sprite: shops/bakery_room}}");
        fill = MillisecondsPerPicture(app);
    }

    Game game;
    AppDriver& app = game.EnterBusyMatch();
    std::vector<double> times;
    int drawCalls = 0;
    double frameStart = ThreadMilliseconds();
    Base::CompositeDisposable probes;
    app.Subscribe(Base::FramePhase::Input, [&] { frameStart = ThreadMilliseconds(); }).AddTo(probes);
    const auto onFrameEnd = [&] {
        times.push_back(ThreadMilliseconds() - frameStart);
        drawCalls = std::max(drawCalls, Engine::Graphics::statistics().drawCalls);
    };
    app.Subscribe(Base::FramePhase::Destruction, onFrameEnd).AddTo(probes);
    Testing::PointerPlayer(app).PlayUntil([] { return false; }, 8s);
    probes.Dispose();

    std::ranges::sort(times);
    Bench::Report("frame.match.cpu_ms", times[times.size() * 99 / 100], "ms");
    Bench::Report("frame.match.cpu_median_ms", times[times.size() / 2], "ms");
    Bench::Report("frame.match.draw_calls", drawCalls, "calls");
    Bench::Report("frame.match.over_fill", MillisecondsPerPicture(app) / fill, "times");
}
