/*
 * Drives the log window through a running app with taps and drags at fixed screen points, so a
 * changed layout breaks these steps.
 */
#include "foundation/logging/on_screen/on_screen_log.h"

#include <gmock/gmock.h>

#include "support/driver/app_driver.h"

namespace Qev::Diagnostics {
namespace {

using Engine::Vector2;
using LogWindow = Testing::AppTest;

TEST_F(LogWindow, KeepsTheNewestRecordsAndObeysItsButtons) {
    OnScreenLog& log = Engine::SceneObject::Create("Log").AddComponent<OnScreenLog>();
    std::vector<bool> changes;
    log.OnVisibilityChanged()
        .Subscribe([&](const OnScreenLog::VisibilityChange& change) {
            EXPECT_EQ(change.log.get(), &log) << "the window that changed comes with the change";
            changes.push_back(change.visible);
        })
        .AddTo(log);
    // One hundred records are kept: of these 130 the oldest 30 are gone, which makes Record 31 the
    // first.
    for (int i = 1; i <= 130; ++i) log.Handle({.level = static_cast<LogLevel>(i % 6)}, "Record " + std::to_string(i));
    app.Frames(2);
    EXPECT_EQ(log.messages().front().formattedString, "Record 31");

    app.Tap(Vector2{27, 912});
    app.Frames(4);
    app.Drag(Vector2{200, 100}, Vector2{200, 60});
    EXPECT_FALSE(log.autoScroll);
    app.Tap(Vector2{450, 266});
    EXPECT_TRUE(log.autoScroll);
    app.Tap(Vector2{498, 266});
    EXPECT_FALSE(log.Visible());
    // Hiding a window that is already hidden must announce nothing, so the list stays at true from
    // opening and false from closing.
    log.SetVisible(false);
    EXPECT_THAT(changes, testing::ElementsAre(true, false));
}

}  // namespace
}  // namespace Qev::Diagnostics
