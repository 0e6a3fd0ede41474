#include "engine/ui/label.h"
#include "meta/flow/road.h"
#include "ui/lists/children_list.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace std::chrono_literals;
using Engine::Rect;
using Testing::AppDriver;

/// Phones and tablets held either way, and desktop windows up to a wide one.
constexpr std::pair<int, int> Windows[] = {{360, 640},  {540, 1170}, {640, 360},   {1080, 1920},
                                           {1280, 720}, {1300, 700}, {1920, 1080}, {2560, 1080}};

/// The height of the smallest letters that a player must read on a phone at arm's length.
constexpr float MinTextPixels = 11;

/// Whether all of the object is drawn inside the window.
testing::AssertionResult IsInWindow(const Engine::SceneObject& object, std::pair<int, int> window) {
    const Rect drawn = AppDriver::ScreenRectOf(object);
    constexpr float Slack = .5f;
    if (drawn.xMin() >= -Slack && drawn.yMin() >= -Slack && drawn.xMax() <= window.first + Slack &&
        drawn.yMax() <= window.second + Slack) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << object.name() << " lies at " << drawn.xMin() << ", " << drawn.yMin() << " to "
                                       << drawn.xMax() << ", " << drawn.yMax() << " in a window of " << window.first
                                       << "x" << window.second;
}

std::vector<const Engine::SceneObject*> ChildrenOf(std::string_view list) {
    std::vector<const Engine::SceneObject*> children;
    const auto& shown = AppDriver::Find<Vyx::RxMvvm::ChildrenList>(list);
    for (int index = 0; index < shown.ChildrenCount(); ++index) {
        if (const Engine::SceneObject* child = shown.ChildAt(index)) children.push_back(child);
    }
    return children;
}

/// The smallest text that a player sees under the object, as high in pixels as its letters are set.
struct SmallestText {
    float pixels = std::numeric_limits<float>::infinity();
    std::string text;
};

SmallestText SmallestTextUnder(const Engine::SceneObject& root, std::pair<int, int> window) {
    SmallestText smallest;
    for (Engine::Label* label : root.GetComponentsInChildren<Engine::Label>()) {
        const Engine::SceneObject& object = label->sceneObject();
        const float height = object.transform().rect().height;
        if (label->text().empty() || label->color().a < .5f || AppDriver::OpacityOf(object) < .5f || height <= 0) {
            continue;
        }
        const Rect drawn = AppDriver::ScreenRectOf(object);
        if (drawn.xMax() <= 0 || drawn.yMax() <= 0 || drawn.xMin() >= window.first || drawn.yMin() >= window.second) {
            continue;
        }
        const float pixels = label->textLayout().fontSize * drawn.height / height;
        if (pixels < smallest.pixels) smallest = {pixels, object.name() + " \"" + label->text() + "\""};
    }
    return smallest;
}

class WindowSizes : public RoadTest {
protected:
    /// Resizes the window to each size in turn, and checks that each of the objects lies wholly inside it and that
    /// the text under the screen's root can be read.
    void ExpectInEveryWindow(const std::string& screen, const std::string& root, const std::vector<std::string>& paths,
                             const std::vector<std::string>& lists = {}) {
        for (const auto& window : Windows) {
            app->Resize(window.first, window.second);
            Settle();
            Shot(Base::Format("{0}-{1}x{2}", screen, window.first, window.second));
            for (const std::string& path : paths) EXPECT_TRUE(IsInWindow(app->Find(path), window)) << path;
            for (const std::string& list : lists) {
                for (const Engine::SceneObject* child : ChildrenOf(list)) EXPECT_TRUE(IsInWindow(*child, window));
            }
            const SmallestText smallest = SmallestTextUnder(app->Find(root), window);
            EXPECT_GE(smallest.pixels, MinTextPixels)
                << screen << " at " << window.first << "x" << window.second << ": " << smallest.text;
        }
    }
};

TEST_F(WindowSizes, EveryScreenFitsAndReadsInEveryWindow) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    ExpectInEveryWindow("menu", "LandingScreen",
                        {"TopPanel/Player", "TopPanel/Lives", "TopPanel/Money", "TopPanel/Settings", "CustomersTab",
                         "QuestsTab", "RegionsTab", "HomeTab", "HomeTab/Play", "Controls/ShowUpgrades"});

    app->Tap("TopPanel/Settings");
    app->WaitFor("SettingsMenu");
    ExpectInEveryWindow("settings", "SettingsMenu", {"SettingsMenu/Frame", "SettingsMenu/Frame/Close"});
    ClearDialogs();

    app->Tap("HomeTab");
    app->WaitFor("MissionInfo");
    ExpectInEveryWindow("day", "MissionInfo", {"MissionInfo/Frame", "MissionInfo/Frame/Close"});

    app->Tap("StartPlace/Start");
    AwaitBoard();
    // The day's lessons come first.
    while (app->AdvanceUntil([] { return AppDriver::IsShown("TapHint"); }, 3s)) {
        app->Tap("TapHint");
        Settle();
    }
    ExpectInEveryWindow("match", "HUD", {"Top/Till", "Top/Queue", "Top/Pause", "Top/Goals", "Gauges/NextDelivery"},
                        {"Slots", "Shelf/Buttons"});

    match()->Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
    app->WaitFor("MissionWinDialog", 60s);
    ExpectInEveryWindow("win", "MissionWinDialog", {"MissionWinDialog/Frame", "MissionWinDialog/Frame/Body/Continue"});
}

}  // namespace
}  // namespace Qev::Qaz::Meta
