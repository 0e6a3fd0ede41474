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

class WindowSizes : public RoadTest {
protected:
    /// Resizes the window to each size in turn, and checks that each of the objects lies wholly inside it.
    void ExpectInEveryWindow(const std::string& screen, const std::vector<std::string>& paths,
                             const std::vector<std::string>& lists = {}) {
        for (const auto& window : Windows) {
            app->Resize(window.first, window.second);
            Settle();
            Shot(Base::Format("{0}-{1}x{2}", screen, window.first, window.second));
            for (const std::string& path : paths) EXPECT_TRUE(IsInWindow(app->Find(path), window)) << path;
            for (const std::string& list : lists) {
                for (const Engine::SceneObject* child : ChildrenOf(list)) EXPECT_TRUE(IsInWindow(*child, window));
            }
        }
    }
};

TEST_F(WindowSizes, TheMenuTheDayDialogAndTheDayFitEveryWindow) {
    OpenMenuAfterWins(4);
    ClearDialogs();
    ExpectInEveryWindow("menu",
                        {"TopPanel/Player", "TopPanel/Lives", "TopPanel/Money", "TopPanel/Settings", "CustomersTab",
                         "QuestsTab", "RegionsTab", "HomeTab", "HomeTab/Play", "Controls/ShowUpgrades"});

    app->Tap("HomeTab");
    app->WaitFor("MissionInfo");
    ExpectInEveryWindow("day", {"MissionInfo/Frame", "MissionInfo/Frame/Close"});

    app->Tap("StartPlace/Start");
    AwaitBoard();
    // The day's lessons come first.
    while (app->AdvanceUntil([] { return AppDriver::IsShown("TapHint"); }, 3s)) {
        app->Tap("TapHint");
        Settle();
    }
    ExpectInEveryWindow("match", {"Top/Till", "Top/Queue", "Top/Pause", "Top/Goals", "Gauges/NextDelivery"},
                        {"Slots", "Shelf/Buttons"});
}

}  // namespace
}  // namespace Qev::Qaz::Meta
