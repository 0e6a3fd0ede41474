/*
 * Renders mesh and material effects on a small canvas and compares single pixels, colours or
 * vertices with values worked out by hand. Show puts the graphic under test on a black background,
 * and a screenshot then reads what the effect made of it. Settings are changed between screenshots
 * on the same object, so a later check also covers the return from an earlier state. Positions
 * count from the lower left corner.
 */
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/material_effects.h"
#include "ui/toolkit/mesh_effects.h"

namespace {

using namespace std::chrono_literals;
using namespace Engine;
using Testing::ColorsMatch;

/// A black canvas of 200 x 200 pixels.
class VisualEffects : public ToolkitTest {
protected:
    VisualEffects() { app.Resize(200, 200); }

    // The root of the given YAML must carry a T, since the result is dereferenced. The background
    // takes no raycasts, so a hit can only come from the graphic under test.
    template <class T>
    T& Show(std::string_view yaml) {
        SceneObject& canvas = app.Build(R"({Canvas: {}, Image: {color: "#000000", raycastTarget: false}})");
        return *app.Build(yaml, &canvas.transform()).GetComponent<T>();
    }
};

TEST_F(VisualEffects, AGradientSpansTheWholeGraphic) {
    Show<Transform>(R"(
        /Upward: {rect: left 100 200, Image: {}, GradientMeshEffect: {topColor: "#ff0000", bottomColor: "#0000ff"}}
        /Across: {rect: right 100 200, Image: {}, AnimatableGradientMeshEffect: {horizontal: true}}
    )");
    const Bitmap picture = app.Screenshot();
    // Height 150 of 200 is three quarters of the way up from blue to red. In the second picture, x
    // = 125 is a quarter of the way across its 100 pixels.
    EXPECT_TRUE(ColorsMatch(picture.At(50, 150), {.75f, 0, .25f}));
    EXPECT_TRUE(ColorsMatch(picture.At(125, 150), {.25f, .25f, .25f}));

    // Three vertices at one point span no height, so there is nothing to divide by. The bottom
    // colour is expected then.
    MeshBuilder flat{std::vector<Vertex>(3), {0, 1, 2}};
    app.Find<GradientMeshEffect>("Upward").ModifyMesh(flat);
    EXPECT_EQ(flat.vertices[0].color, Color32(Color::blue));
}

TEST_F(VisualEffects, ASaturationGroupGreysPicturesAndRichLabelsAlsoAfterBeingHidden) {
    auto& group = Show<UISaturateGroup>(R"(
        UISaturateGroup: {graphics: [Picture, Caption], material: Conf/UiMaterials#Saturation}
        /Picture: {Image: {color: "#ff0000"}}
        /Caption: {RichLabel: {color: "#00ff0080"}}
        /Available: {UISaturateGroupControl: {targetSaturateGroup: ..}}
    )");
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), Color::red));
    // The control greys its group by being inactive, so hiding this object is the switch.
    app.Find("Available").SetActive(false);
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.3f, .3f, .3f}));
    // The label is greyed through its own colour. Pure green becomes .59, as pure red becomes .3
    // in the picture, and the alpha of one half is kept.
    EXPECT_TRUE(ColorsMatch(app.Find<Label>("Caption").color(), {.59f, .59f, .59f, .5f}));
    // The group is hidden and shown while its control stays inactive, so the grey has to come back
    // without a new signal from the control.
    group.sceneObject().SetActive(false);
    group.sceneObject().SetActive(true);
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.3f, .3f, .3f}));
}

TEST_F(VisualEffects, TheColourTransformTurnsTheHueAndFlattensTheContrast) {
    HSV& hsv = Show<HSV>("{RawImage: {}, HSV: {sprite: ., material: Conf/UiMaterials#ColorMatrix}}");
    hsv.sprite->SetTexture(Texture::White());
    hsv.SetColor({.6f, .4f, .2f});
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.6f, .4f, .2f}));
    hsv.Hue = 180;
    // Half a turn mirrors each channel about the colour's luminance, here about .437: 2 * .437 -
    // .6 = .274, and .474 and .674 in the same way.
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.274f, .474f, .674f}));
    hsv.Contrast = -100;
    hsv.Brightness = .2f;
    // A contrast of -100 pulls each channel to .5, and the brightness then adds .2.
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.7f, .7f, .7f}));
    // A factor of 0 brings back the plain colour although hue, contrast and brightness are still
    // set.
    hsv.Factor = 0;
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), {.6f, .4f, .2f}));
}

// The contrast's factor is the square of (contrast + 100) / 100, so that below -100 it grows again, inverted.
TEST_F(VisualEffects, TheColourTransformSquaresTheContrastFactorEvenBelowMinusOneHundred) {
    HSV& hsv = Show<HSV>("{RawImage: {}, HSV: {sprite: ., material: Conf/UiMaterials#ColorMatrix}}");
    hsv.sprite->SetTexture(Texture::White());
    hsv.SetColor({.6f, .4f, .2f});
    // Each channel becomes .5 + (value - .5) * factor, cut off at 0 and 1. At -50 and at -150 the
    // factor is .25, so .6 gives .525 both times. At -300 it is 4: .6 gives .9, .4 gives .1, and
    // .2 would give -.7 and ends at 0.
    const struct {
        float contrast;
        Color seen;
    } cases[] = {
        {0, {.6f, .4f, .2f}},          {-50, {.525f, .475f, .425f}}, {-100, {.5f, .5f, .5f}},
        {-150, {.525f, .475f, .425f}}, {-300, {.9f, .1f, 0}},        {2000, {1, 0, 0}},
    };
    for (const auto& [contrast, seen] : cases) {
        SCOPED_TRACE(Base::Format("contrast {0}", contrast));
        hsv.Contrast = contrast;
        EXPECT_TRUE(ColorsMatch(app.Screenshot().At(5, 5), seen));
    }
}

TEST_F(VisualEffects, AGlarePassesOverAGraphic) {
    Show<Transform>(R"({Image: {color: "#ff0000"}, UIGlareEffect: {materialGlare: Conf/UiMaterials#Glare, speed: 5}})");
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(100, 100), Color::red));
    app.Advance(250ms);
    // The glare has reached the middle by now and lightens red towards white, lifting green and
    // blue from 0 to .6.
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(100, 100), {1, .6f, .6f}));
}

TEST_F(VisualEffects, SkewedTextKeepsItsStemsUprightAndItsOutlineWithIt) {
    auto& skew =
        Show<Vyx::RichText::RichTextSkewedText>("{RichLabel: {text: H, outlineWidth: 2}, RichTextSkewedText: {}}");
    Label& label = *skew.GetComponent<Label>();
    app.Frames();
    // Copied before the angle changes, and compared at the default angle, where the effect must
    // leave the text as it was laid out.
    const std::vector<Vertex> plain = label.textLayout().vertices;
    EXPECT_LT(Vector3::Distance(label.mesh().vertices.back().position, plain.back().position), .001f);
    skew.angle = 30;
    app.Frames();
    const std::vector<Vertex>& turned = label.mesh().vertices;
    ASSERT_EQ(turned.size(), 8u);
    // One letter with an outline makes two quads, which start at vertices 0 and 4. In both, the
    // left edge must stay vertical while the lower edge rises by 30 degrees.
    for (const size_t quad : {0u, 4u}) {
        EXPECT_NEAR(turned[quad].position.x, turned[quad + 1].position.x, .001f);
        EXPECT_NEAR(Vector3::Angle(turned[quad + 3].position - turned[quad].position, Vector3::right), 30, .01f);
    }
}

TEST_F(VisualEffects, ARingSegmentIsDrawnAndHitOnlyOnItsBand) {
    auto& segment = Show<Vyx::RxMvvm::Segment>("Segment: {startDegrees: 0, endDegrees: 90, width: 30}");
    const Bitmap picture = app.Screenshot();
    // The ring's middle is (100, 100) and its band runs from radius 70 to 100. The first point
    // lies about 85 away in the right quarter. The next two lie at about 42 and 127, and the last
    // two at the right distance but in other quarters.
    const std::pair<Vector2, bool> cases[] = {
        {{160, 160}, true}, {{130, 130}, false}, {{190, 190}, false}, {{40, 160}, false}, {{160, 40}, false}};
    for (const auto& [point, isOnBand] : cases) {
        EXPECT_EQ(picture.At(static_cast<int>(point.x), static_cast<int>(point.y)).r > 128, isOnBand);
        EXPECT_EQ(EventSystem::Raycast(point).object != nullptr, isOnBand);
    }
    segment.SetNSegments(0);
    EXPECT_TRUE(segment.mesh().vertices.empty());
}

}  // namespace
