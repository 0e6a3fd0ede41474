/*
 * Draws lines and trails with the debug drawer on a test stage and reads them back from the
 * LineRenderer components found there. A test enables the drawer, draws, and then advances the
 * loop so that lines reach the end of their time. Renderers are looked up by numbered names, so
 * the order of the draw calls decides which name holds which line.
 */
#include "services/devtools/debug_draw.h"

#include <gmock/gmock.h>

#include "base/errors.h"
#include "base/rx/subject.h"
#include "engine/render/renderer.h"
#include "support/stage/stage_fixture.h"

namespace {

using namespace std::chrono_literals;
using Engine::Color;
using Engine::Vector3;
using testing::ElementsAre;

class DebugLines : public Testing::StageTest {
protected:
    std::vector<Vector3> PointsOf(const char* name) const {
        return Base::Deref(stage.Find(name)).GetComponent<Engine::LineRenderer>()->positions;
    }
    std::size_t LineCount() const { return stage.FindComponents<Engine::LineRenderer>().size(); }

    Qev::Utils::DebugDraw draw;
};

TEST_F(DebugLines, ALineIsFlatAndShortLivedAndNeedsTheDrawerEnabled) {
    draw.DrawLine({0, 0, 5}, {1, 1, 7}, Color::white, 1);
    EXPECT_EQ(LineCount(), 0u);
    draw.SetEnabled(true);
    draw.DrawLine({0, 0, 5}, {1, 1, 7}, Color::white, 1);
    draw.DrawLine({}, {}, Color::white, 5);
    // The z values 5 and 7 come out as 0. The call made while the drawer was disabled took no
    // number, so this line is debugLR0.
    EXPECT_THAT(PointsOf("debugLR0"), ElementsAre(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    loop.Advance(1s);
    // One second ends the first line, while the second has 4 of its 5 seconds left.
    EXPECT_EQ(LineCount(), 1u);
    draw.SetEnabled(false);
    loop.Advance(5s);
    EXPECT_EQ(LineCount(), 0u);
}

TEST_F(DebugLines, ATrailKeepsARendererOfItsOwnAndFadesFromItsTail) {
    draw.SetEnabled(true);
    const Rx::Subject<Vector3> finger;
    draw.RegisterDynamic(finger, Color::white, 1);
    draw.DrawLine({7, 0, 0}, {8, 0, 0}, Color::white, 9);
    for (const float x : {1.f, 2.f, 3.f}) {
        finger.OnNext({x, 0, 0});
        loop.Advance(600ms);
    }
    EXPECT_EQ(LineCount(), 2u);
    // Points came at 0, 0.6 and 1.2 s, and it is now 1.8 s. The point at x=2 is 1.2 s old, yet it
    // stays as the start of a segment whose end is 0.6 s old.
    EXPECT_THAT(PointsOf("debugLR0"), ElementsAre(Vector3{2, 0, 0}, Vector3{3, 0, 0}));
    finger.OnCompleted();
    loop.Advance(1s);
    EXPECT_EQ(LineCount(), 1u);
    EXPECT_THAT(PointsOf("debugLR1"), ElementsAre(Vector3{7, 0, 0}, Vector3{8, 0, 0}));
}

}  // namespace
