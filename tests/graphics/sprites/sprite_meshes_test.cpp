/*
 * Checks the meshes of SimpleSpriteRenderer and SpritesCounter by their vertices and by pixels
 * sampled from the rendered picture. The tests build objects from YAML, tick the app so that the
 * meshes exist, and then read the mesh or the picture. Comparing a mesh's version() before and
 * after a setter shows whether it was rebuilt.
 */
#include "graphics/sprites/sprite_meshes.h"

#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "graphics/sprites/registration.h"
#include "support/pictures/picture_fixture.h"

namespace Vyx::Ubn {
namespace {

using namespace Engine;
using Testing::ColorsMatch;

class SpriteMeshes : public Testing::PictureTest {
protected:
    SpriteMeshes() {
        RegisterSpriteMeshTypes();
        app.Build("{position: [0, 0, -10], Camera: {orthographicSize: 1}}");
    }

    // Ticks before returning, as the tests read the mesh straight away. The YAML must hold a T,
    // since the result is a reference to it.
    template <class T>
    T& Build(const std::string& yaml) {
        T& built = *app.Build(yaml).GetComponent<T>();
        app.Tick();
        return built;
    }
    static Mesh& MeshOf(const Component& component) { return *component.GetComponent<MeshRenderer>()->mesh; }
};

TEST_F(SpriteMeshes, AWareIsDrawnOverItsShadowAndRebuiltOnlyOnChange) {
    auto& ware = Build<SimpleSpriteRenderer>("SimpleSpriteRenderer: {sprite: ui/circle, color: red, sortingOrder: 1}");
    app.Build("{position: [0.3, 0, 0], SimpleSpriteRenderer: {sprite: ui/circle, color: gray}}");
    const Bitmap picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(100, 100), Color::red));
    EXPECT_TRUE(ColorsMatch(picture.At(198, 100), Color::gray));

    const uint64_t version = MeshOf(ware).version();
    // Same colour, same sprite, and a fill amount while no filled mode is set: nothing drawn
    // changes, so the version must stand still.
    ware.SetColor(Color::red);
    ware.SetSprite(ware.sprite());
    ware.SetFillAmount(0.3f);
    app.Tick();
    EXPECT_EQ(MeshOf(ware).version(), version);
    ware.SetColor(Color::blue);
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), Color::blue));
}

TEST_F(SpriteMeshes, SlicingKeepsTheCorners) {
    auto& panel = Build<SimpleSpriteRenderer>(
        "SimpleSpriteRenderer: {sprite: ui/rounded, mode: Sliced, slicedWidth: 3, slicedHeight: 2}");
    // Nine patches of four vertices each.
    EXPECT_EQ(MeshOf(panel).vertexCount(), 36);
    const Bitmap picture = Picture();
    // The first sample falls in the rounded-off corner. The others lie close to the bottom and
    // left edges but past the curve, which would reach further if the corners stretched with the
    // panel.
    EXPECT_TRUE(ColorsMatch(picture.At(5, 37), Color::black));
    EXPECT_TRUE(ColorsMatch(picture.At(36, 38), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(6, 100), Color::white));
}

TEST_F(SpriteMeshes, ARadialFillRunsClockwiseFromSixOClock) {
    auto& dial = Build<SimpleSpriteRenderer>("SimpleSpriteRenderer: {mode: Radial360Filled}");
    // The counts fit four vertices for a full quarter and three for one filled up to its diagonal:
    // 135 degrees gives 4 + 3 = 7, 315 gives 12 + 3 = 15, and one degree more needs the fourth
    // corner, 16.
    const std::pair<float, int> vertexCounts[] = {{0, 0}, {1, 16}, {315 / 360.f, 15}, {316 / 360.f, 16}, {0.375f, 7}};
    for (const auto& [fill, vertices] : vertexCounts) {
        dial.SetFillAmount(fill);
        app.Tick();
        EXPECT_EQ(MeshOf(dial).vertexCount(), vertices) << fill;
    }
    const Bitmap picture = Picture();
    // The loop leaves the dial at 0.375, which is 135 degrees. The samples lie at about 45, 111,
    // 159 and 315 degrees clockwise from the bottom, so only the first two are filled.
    EXPECT_TRUE(ColorsMatch(picture.At(75, 75), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(60, 115), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(85, 140), Color::black));
    EXPECT_TRUE(ColorsMatch(picture.At(125, 75), Color::black));

    const uint64_t version = MeshOf(dial).version();
    // 135.18 degrees instead of 135: too small a step to rebuild the mesh.
    dial.SetFillAmount(0.3755f);
    app.Tick();
    EXPECT_EQ(MeshOf(dial).version(), version);
}

TEST_F(SpriteMeshes, ACounterSetsItsDigitsFromTheRight) {
    auto& counter = Build<SpritesCounter>(
        "SpritesCounter: {count: 102, alignment: AlignCenter, _scale: 0.5, _spacing: 0.1, _digits: [icons/close, "
        "icons/info]}");
    // There is no picture of a 2, so only its spacing is left.
    EXPECT_EQ(MeshOf(counter).vertexCount(), 8);
    EXPECT_NEAR(MeshOf(counter).bounds().size.x, 0.48f + 0.1f + 0.48f, 1e-5);
    EXPECT_NEAR(MeshOf(counter).bounds().center.x, 0, 1e-5);
    EXPECT_GT(MeshOf(counter).vertices().front().x, MeshOf(counter).vertices().back().x);
    // The right digit's centre is 0.05 + 0.24 = 0.29 from the middle, hence 29 pixels right of
    // 100.
    EXPECT_TRUE(ColorsMatch(Picture().At(129, 100), Color::white));

    counter.SetCount(-5);
    app.Tick();
    // The list has no picture for 5, so the one quad left cannot be that digit; it fits a count
    // held at zero.
    EXPECT_EQ(MeshOf(counter).vertexCount(), 4);
}

}  // namespace
}  // namespace Vyx::Ubn
