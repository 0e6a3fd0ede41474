/*
 * Checks helpers for 2D geometry, colour texts, rectangles and taps. The geometry and colour tests
 * call plain functions with fixed numbers. The rectangle test places objects on a stage and
 * measures them in another object's space and through a camera, while the tap test feeds touches
 * to an app and counts notifications.
 */
#include <gmock/gmock.h>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "foundation/engine/extensions.h"
#include "foundation/engine/math2d.h"
#include "foundation/engine/on_tap.h"
#include "support/driver/app_driver.h"
#include "support/stage/stage_fixture.h"

namespace Qev::Utils {
namespace {

using Engine::Vector2;
using Engine::Vector3;

TEST(Math2D, FindsWhereSegmentsCross) {
    float t = -1, tau = -1;
    // Parallel segments give -1, a crossing within both gives 1, and lines that meet outside a
    // segment give 0.
    EXPECT_EQ(Math2D::SegmentTest({0, 0}, {2, 0}, {0, 1}, {2, 1}, t, tau), -1);
    EXPECT_EQ(Math2D::SegmentTest({0, 0}, {2, 0}, {1, -1}, {1, 3}, t, tau), 1);
    // They cross at (1, 0): halfway along the first segment, and 1 of 4 units along the second.
    EXPECT_EQ(Vector2(t, tau), Vector2(0.5f, 0.25f));
    EXPECT_EQ(Math2D::SegmentTest({0, 0}, {2, 0}, {3, -1}, {3, 1}, t, tau), 0);
}

TEST(Math2D, ASegmentCountsWhereItRunsBetweenTwoCrossings) {
    const Vector2 square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    const std::tuple<float, float, bool> cases[] = {{-1, 3, true},   {0.5f, 1.5f, true}, {1, 5, true},
                                                    {-3, -2, false}, {4, 3, false},      {3, 4, false}};
    for (const auto& [from, to, inside] : cases)
        EXPECT_EQ(Math2D::PolygonTest(square, {from, 1}, {to, 1}), inside) << from;
    // Without the repeated first point the side at x = 0 is missing, which leaves a single
    // crossing.
    EXPECT_FALSE(Math2D::PolygonTest(std::span(square, 4), {-1, 1}, {3, 1}));
}

TEST(ColorExt, ReadsAndWritesColourTexts) {
    // Rich text gets only the colour; the alpha of 40 is dropped.
    EXPECT_EQ(ColorExt::ToRichTextString(ColorExt::FromString("#ff800040"), "Hot"), "<color=#FF8000>Hot</color>");
    EXPECT_EQ(ColorExt::FromString("nonsense").a, 0);
}

using Rectangles = Testing::StageTest;

TEST_F(Rectangles, AreMeasuredInAnotherSpaceAndOnTheScreen) {
    Engine::RectTransform& panel = Engine::SceneObject::Create("Panel").transform();
    panel.SetSizeDelta({4, 2});
    panel.SetLocalPosition({2, 1, 0});
    Engine::RectTransform& space = Engine::SceneObject::Create("Space").transform();
    space.SetLocalScale({2, -2, 1});
    const Engine::Bounds bounds = RectTransformExtensions::GetBoundsRelativeTo(panel, space);
    // The panel covers x 0 to 4 and y 0 to 2. Dividing by the scale (2, -2) gives x 0 to 2 and y 0
    // to -1, so the flipped corners have to be sorted again.
    EXPECT_EQ(bounds.min(), Vector3(0, -1, 0));
    EXPECT_EQ(bounds.max(), Vector3(2, 0, 0));

    const auto& camera = Engine::SceneObject::Create("Camera").AddComponent<Engine::Camera>();
    const Engine::Rect rect = RectTransformExtensions::GetScreenRect(panel, camera);
    const Vector2 screen = Engine::Screen::size();
    EXPECT_NEAR(rect.x, screen.x / 2, 0.01);
    // The camera shows twice its orthographicSize in height, so 2 units take screen.y /
    // orthographicSize pixels.
    EXPECT_NEAR(rect.height, screen.y / camera.orthographicSize, 0.01);
}

using Taps = Testing::AppTest;

TEST_F(Taps, CountOnceOnReleaseAndNotWhenCancelled) {
    int taps = 0;
    Base::CompositeDisposable subscriptions;
    ReactiveEx::OnTap().Subscribe([&] { ++taps; }).AddTo(subscriptions);
    app.Tap(Vector2{10, 10});
    EXPECT_EQ(taps, 1);
    using enum Engine::TouchPhase;
    // Only the first pair ends in a release, which raises the count from 1 to 2.
    for (const Engine::TouchPhase phase : {Began, Ended, Began, Canceled}) {
        Engine::InputQueue::PushTouch(0, phase, {10, 10});
        app.Frames(2);
    }
    EXPECT_EQ(taps, 2);
}

}  // namespace
}  // namespace Qev::Utils
