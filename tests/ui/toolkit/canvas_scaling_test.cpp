/*
 * Checks how the size of the screen, its density and its safe area are turned into canvas units
 * and positions. Some tests build a scene and read the resulting rectangles, while others ask the
 * static preset provider directly through UnitsOn. The provider works from a preset file that a
 * test may replace with UsePresets before its first question. Screen settings outlive a single
 * scene, so the fixture puts the density back.
 */
#include "ui/toolkit/canvas_scaling.h"

#include <gmock/gmock.h>

#include "engine/device/device.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "toolkit_fixture.h"

namespace Qev::Packages::CanvasTools {
namespace {

using namespace Engine;
using Provider = CanvasScalerAdvancedPresetsProvider;

class CanvasScaling : public ToolkitTest {
protected:
    ~CanvasScaling() override { Screen::SetDpi(_dpi); }

    void UsePresets(const std::string& yaml) { assets.Write("CanvasScalerAdvancedPresets.yaml", yaml); }

    // Runs the provider's update by hand, so the tests that use it need no canvas in the scene.
    float UnitsOn(int width, int height) {
        app.Resize(width, height);
        app.Frames(1);
        Provider::Update();
        return Provider::GetSizeUnits();
    }

    static void ExpectOnScreen(const char* name, Rect expected) {
        const Rect actual = RectUtility::ScreenRect(Testing::AppDriver::Find(name).transform(), nullptr);
        // Adds the distances of two opposite corners, so an error in either position or size
        // counts against the tolerance.
        EXPECT_LT((actual.min() - expected.min()).magnitude() + (actual.max() - expected.max()).magnitude(), .05f)
            << name << " is at " << RectText(actual);
    }

private:
    float _dpi = Screen::dpi();
};

TEST_F(CanvasScaling, TheShippedPresetsKeepTheDesignSizeInViewOnEveryScreen) {
    const RectTransform& canvas = app.Build("{Canvas: {}, CanvasScalerAdvanced: {}}").transform();
    EXPECT_EQ(canvas.rect().size(), (Vector2{1080, 1920}));
    // A tall screen is 1080 units wide and at least 1920 tall; a wide one is 1080 units tall, like a phone on its side.
    const std::pair<Vector2Int, Vector2> cases[] = {{{540, 1170}, {1080, 2340}},
                                                    {{1080, 1440}, {1440, 1920}},
                                                    {{640, 360}, {1920, 1080}},
                                                    {{1280, 960}, {1440, 1080}}};
    // At 1080 units wide, the 1080 x 1440 screen would be only 1440 tall, short of the 1920. The
    // height is therefore set to 1920 and the width grows to 1440. On 1280 x 960 the height is set
    // to 1080, which makes the width 1280 * 1080 / 960 = 1440.
    for (const auto& [pixels, units] : cases) {
        app.Resize(pixels.x, pixels.y);
        app.Frames(1);
        EXPECT_EQ(canvas.rect().size(), units);
    }
    // Switching the scaler off must give the canvas back its plain scale, not leave the last one
    // in force.
    canvas.GetComponent<CanvasScalerAdvanced>()->SetEnabled(false);
    EXPECT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 1);
}

TEST_F(CanvasScaling, FittersFollowTheWindowAndItsSafeAreaAndTapsStillLand) {
    app.Build(R"(
        Canvas: {}
        CanvasScalerAdvanced: {}
        /ByAnchors: {SafeAreaFitter: {mode: Anchors, top: SafeArea, bottom: SafeArea}}
        /Safe:
          SafeAreaFitter: {left: SafeArea, right: SafeArea, top: SafeArea, bottom: SafeArea}
          /Header: {rect: top 200 100, SafeAreaFitter: {left: None, right: None, bottom: None}}
          /Close: {rect: top-right 100 100, Button: {}}
    )");
    int clicks = 0;
    app.Find<Button>("Close").onClick().Subscribe([&] { ++clicks; });
    app.Resize(1080, 2340);
    // Leaves a strip of 100 pixels free above the safe area, from 2240 to 2340. The checks below
    // depend on it.
    Screen::SetSafeArea({10, 40, 1060, 2200});
    app.Frames(1);

    ExpectOnScreen("Safe", {10, 40, 1060, 2200});
    ExpectOnScreen("ByAnchors", {0, 40, 1080, 2200});
    // Inside Safe the header would span 2140 to 2240. Its own fitter leaves three edges alone and
    // draws the top up to the screen's edge at 2340, which doubles its height.
    ExpectOnScreen("Header", {440, 2140, 200, 200});
    // Close covers 2140 to 2240 in height, so this tap falls in the strip above it and only the
    // next one counts.
    app.Tap({1020, 2290});
    app.Tap({1020, 2190});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasScaling, TheInfoViewReportsTheSafeAreaAndWhereItsMarkersLie) {
    app.Resize(1080, 2340);
    Screen::SetSafeArea({10, 40, 1060, 2200});
    app.Build(R"(
        /Eye: {position: [0, 0, -500], Camera: {}}
        /Canvas:
          Canvas: {worldCamera: Eye}
          CanvasScalerAdvanced: {}
          /Whole: {}
          /Safe: {SafeAreaFitter: {left: SafeArea, right: SafeArea, top: SafeArea, bottom: SafeArea}}
          /Info: {Label: {}, SafeAreaInfoView: {infoLabel: Info, unsafeAreaTransform: Whole, safeAreaTransform: Safe}}
    )");
    app.Frames(2);
    const std::string text = app.TextOf("Info");
    EXPECT_THAT(text, testing::HasSubstr("\nDevice safe area abs: (10, 40, 1060, 2200)\n"));
    EXPECT_THAT(text, testing::HasSubstr("\nUnsafe area rect: (0, 0, 1, 1)"));
    // Given as parts of the screen: 10 / 1080 = 0.009259, 40 / 2340 = 0.017094 and 2200 / 2340 =
    // 0.940171.
    EXPECT_THAT(text, testing::HasSubstr("\nSafe area rect: (0.009259, 0.017094, 0.981482, 0.940171)"));
}

TEST_F(CanvasScaling, AnUnknownDeviceIsInterpolatedByItsPhysicalSize) {
    UsePresets(R"(
        sizeReference: minSide
        presets:
          - {deviceModel: tablet, sizeInch: [6, 8], sizeUnits: 2000, pixelsPerUnit: 200}
          - {deviceModel: phone, sizeInch: [2, 4], sizeUnits: 1000, pixelsPerUnit: 100}
    )");
    // With no density reported, the results below fit 300 pixels per inch.
    Screen::SetDpi(0);
    // The shorter side is 1 inch, less than the phone's 2, and the result stays at the phone's
    // units and does not fall below them.
    EXPECT_EQ(UnitsOn(300, 900), 1000);
    EXPECT_EQ(UnitsOn(600, 900), 1000);
    // 3 inches lie a quarter of the way from the phone's 2 to the tablet's 6: 1000 + 1000 / 4 =
    // 1250, and likewise 100 + 100 / 4 = 125 pixels per unit.
    EXPECT_EQ(UnitsOn(900, 900), 1250);
    EXPECT_EQ(Provider::GetPixelsPerUnit(), 125);
    // Here the presets' heights of 4 and 8 inches are compared. 1800 pixels are 6 inches, halfway
    // between them.
    EXPECT_EQ(UnitsOn(3000, 1800), 1500) << "a wide screen is measured by its height";
    EXPECT_EQ(UnitsOn(3000, 4000), 2000);
    EXPECT_FALSE(Provider::GetIsPresetFounded());
}

TEST_F(CanvasScaling, APresetOfTheDeviceIsTakenAsItStands) {
    UsePresets(Base::Format(R"(
        sizeReference: width
        aspectRatioLimitation: [9, 16]
        presets:
          - {{name: Any, deviceModel: '{0}', sizeUnits: 700}}
          - {{name: Wide, deviceModel: '{0}', sizeUnits: 900, screenOrientations: [LandscapeLeft],
             safeAreaRect: [0.1, 0, 0.8, 1]}}
          - {{name: Other, deviceModel: OTHER, sizeUnits: 500}}
    )",
                            Device::model()));
    EXPECT_EQ(UnitsOn(500, 500), 700);
    EXPECT_EQ(Provider::GetSafeAreaRect(), (Rect{0, 0, 1, 1}));
    // Both Any and Wide name this device. Wide also names the current orientation and so wins,
    // although Any is listed first.
    EXPECT_EQ(UnitsOn(800, 400), 900);
    EXPECT_THAT(
        Provider::GetInfoString(),
        testing::AllOf(testing::HasSubstr("\nScreen size: 800 x 400\nSceen orientation: LandscapeLeft\n"),
                       testing::HasSubstr("\nUsed safe area rel: (0.1, 0, 0.8, 1)\nIs forced preset: True (Wide)")));
    // Matches the preset named OTHER, so the case of a model's name does not matter.
    Provider::EnforceDeviceModel("other");
    EXPECT_EQ(UnitsOn(800, 400), 500);
}

TEST_F(CanvasScaling, HandlersHearOfEachChangeOnce) {
    struct Counter : ICanvasScalerAdvancedPresetsProviderHandler {
        void OnPresetsDataChanged() override { ++changes; }
        void OnPresetProviderReset() override {}
        int changes = 0;
    } counter;
    const Base::Disposable token = Provider::Subscribe(counter);
    // A second subscription of the same handler gives back the same token and does not make it
    // hear changes twice.
    EXPECT_EQ(Provider::Subscribe(counter), token);
    UnitsOn(400, 800);
    // The same size again is no change, so the count stays at 1.
    UnitsOn(400, 800);
    EXPECT_EQ(counter.changes, 1);
    token.Dispose();
    UnitsOn(500, 800);
    EXPECT_EQ(counter.changes, 1);
}

TEST_F(CanvasScaling, UnusablePresetsAreReportedOnceAndTheFallbackTakesOver) {
    UsePresets("presets: []");
    // Only the first question raises the error. Until the next update there is no reference side
    // either, hence NaN; after it the fallback gives 1080 units, measured by height on this wide
    // screen.
    EXPECT_THROW(Provider::GetSizeUnits(), Base::Exception);
    EXPECT_TRUE(std::isnan(Provider::SelectWidthOrHeight({1, 2})));
    EXPECT_EQ(UnitsOn(800, 400), 1080);
    EXPECT_EQ(Provider::SelectWidthOrHeight({1, 2}), 2);
}

}  // namespace
}  // namespace Qev::Packages::CanvasTools
