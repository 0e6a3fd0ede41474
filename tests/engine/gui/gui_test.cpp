/*
 * Checks that a button in a developer window is pressed only where it is drawn, and vanishes with
 * its subscription.
 */
#include "engine/gui/gui.h"
#include "support/driver/app_driver.h"

namespace Engine {
namespace {

using DeveloperWindows = Testing::AppTest;

TEST_F(DeveloperWindows, AButtonIsPressedWhereItIsDrawnAndGoesWithItsSubscription) {
    int presses = 0;
    const Base::Disposable window = Gui::OnGui([&] {
        Gui::Window("Tools", {100, 60, 300, 200}, [&] {
            presses += Gui::ButtonAt("Go", {50, 40, 80, 40}, Color::red);
        });
    });
    app.Frames(2);
    // The button begins 100 + 50 = 150 from the left and 60 + 40 = 100 from the top, so this is 5
    // inside; 10 further left is outside.
    const Vector2 corner{155, 960 - 105};
    EXPECT_TRUE(Testing::ColorsMatch(app.Screenshot().At(155, 960 - 105), Color::red));
    app.Tap(corner);
    app.Tap(corner - Vector2{10, 0});
    EXPECT_EQ(presses, 1);

    window.Dispose();
    EXPECT_TRUE(Testing::ColorsMatch(app.Screenshot().At(155, 960 - 105), Color::black));
}

}  // namespace
}  // namespace Engine
