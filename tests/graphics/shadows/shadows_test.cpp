/*
 * Renders a box over white ground and reads the ground's colour at chosen world points to see
 * whether a shadow falls there. The fixture builds the scene with its trackers, and Light then
 * makes a sun bound to one of them. Each Picture lets the tracker place the shadow camera before
 * the light's map is used. Other cases compare matrices directly, count the tracker's
 * preparations, or check the blob shadows, which work from casters and need no light. A static
 * switch that forces depth textures off is shared by the whole process, so the fixture resets it.
 */
#include <functional>

#include "engine/render/mesh.h"
#include "graphics/shadows/registration.h"
#include "graphics/shadows/shadow_blobs.h"
#include "graphics/shadows/shadow_light.h"
#include "support/pictures/picture_fixture.h"

namespace Vyx::Ubn {
namespace {

using namespace Engine;
using Testing::ColorsMatch;

/// A red box floats over white ground; the light falls so that its shadow lies to its right.
class Shadows : public Testing::PictureTest {
protected:
    // The sun points down at 45 degrees towards +x. The box floats 2 above the ground's surface at
    // y 0, so its shadow lands 2 units to the right. The other point is the mirror image and stays
    // lit.
    static constexpr Vector3 InShadow{2, 0, 0};
    static constexpr Vector3 InLight{-2, 0, 0};

    Shadows() {
        RegisterShadowTypes();
        app.Build(R"(
/Eye:
  position: [0, 7, -7]
  rotation: [45, 0, 0]
  Camera: {isMain: true, orthographic: false, farClipPlane: 30}
  ShadowTrackerCamera: {farDistance: 16}
/World:
  ShadowTrackerRendererBounds: {roots: [World]}
  ShadowTrackerPointOfInterest: {pointOfInterest: World, boundsMin: [-5, -1, -5], boundsMax: [5, 3, 5]}
  /Ground: {position: [0, -0.5, 0], scale: [10, 1, 10], BoxCollider: {}, MeshRenderer: {mesh: Cube, material: {shader: Ubn/World}}}
  /Box:
    layer: Game
    position: [0, 2, 0]
    MeshRenderer: {mesh: Cube, material: {shader: Ubn/World, colors: {_Color: red}, floats: {_ReceiveShadows: 0}}}
)");
    }
    // The switch is static and would otherwise carry over into the next case, even when this one
    // ended early.
    ~Shadows() override { ShadowLight::forceDepthTextureNotSupported = false; }

    ShadowLight& Light(const std::string& settings, ShadowTracker& tracker) {
        // One sun exists at a time, so a second call replaces the first instead of adding its
        // shadow to the scene.
        if (light) DestroyImmediate(&light->sceneObject());
        // The object is built inactive so that the tracker is in place before the light is first
        // enabled.
        SceneObject& object =
            app.Build("{name: Sun, active: false, rotation: [45, 90, 0], ShadowLight: {" + settings + "}}");
        light = object.GetComponent<ShadowLight>();
        light->shadowTracker = &tracker;
        object.SetActive(true);
        return *light;
    }
    ShadowTracker& area() { return app.Find<ShadowTrackerPointOfInterest>("World"); }

    static Color At(const Bitmap& picture, Vector3 world) {
        // The world point goes through the main camera, so the comparison stays right wherever the
        // eye stands.
        const Vector3 pixel = Camera::main()->WorldToScreenPoint(world);
        return picture.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }

    Handle<ShadowLight> light;
};

TEST_F(Shadows, FallUnderEachTrackerFitAndTechnique) {
    ShadowTracker* const trackers[] = {&area(), &app.Find<ShadowTrackerCamera>("Eye"),
                                       &app.Find<ShadowTrackerRendererBounds>("World")};
    // The flag is the value for the static switch. The last entry runs the depth technique as if
    // the device had no depth textures, so the fallback must give the same picture.
    const std::pair<std::string, bool> techniques[] = {
        {"cullingMask: Game", false}, {"shadowMapTechnique: Depth", false}, {"shadowMapTechnique: Depth", true}};
    for (ShadowTracker* tracker : trackers) {
        for (const std::string fit : {"Orthographic", "ViewDependent"}) {
            for (const auto& [technique, encoded] : techniques) {
                SCOPED_TRACE(tracker->ToString() + ", " + fit + ", " + technique);
                ShadowLight::forceDepthTextureNotSupported = encoded;
                // The switch has to be set before the light is made, so that it applies from the
                // moment the light is enabled.
                Light(technique + ", shadowMapProjection: " + fit, *tracker);
                const Bitmap picture = Picture();
                EXPECT_TRUE(ColorsMatch(At(picture, InShadow), Color::black));
                EXPECT_TRUE(ColorsMatch(At(picture, InLight), Color::white));
            }
        }
    }
    EXPECT_THAT(complaints, testing::IsEmpty());
}

TEST_F(Shadows, SofterEdgesAreWiderAndOnlyThePlainTechniqueHasThem) {
    Light("cullingMask: Game", area());
    // Starting at -1 lets the first step pass even if a hard shadow has no intermediate pixels at
    // all.
    int previous = -1;
    for (const auto softness : {ShadowLight::Shadows::Hard, ShadowLight::Shadows::Soft, ShadowLight::Shadows::Softer}) {
        light->shadows = softness;
        // Lit ground has full blue, while full shadow and the red box have none, so values in
        // between count only the soft rim.
        const int edge = CountPixels(Picture(), [](Color c) { return c.b > 0.05f && c.b < 0.95f; });
        EXPECT_GT(edge, previous);
        previous = edge;
    }
    light->shadowMapTechnique = ShadowLight::ShadowMapTechnique::Depth;
    // The light corrects the setting while a frame is drawn, so a picture is needed before the
    // fallback to hard shadows and its single complaint can be seen.
    Picture();
    EXPECT_EQ(light->shadows, ShadowLight::Shadows::Hard);
    EXPECT_THAT(complaints,
                testing::ElementsAre("ShadowLight[Sun]: soft shadows not supported (yet) for this technique."));
}

TEST_F(Shadows, StaticsAreDrawnOnceAfterTheFirstPlacement) {
    auto& tracker = app.Find<ShadowTrackerPointOfInterest>("World");
    // Without its point of interest the tracker has no box to place the camera round. The original
    // is kept for putting back later.
    const Handle<Transform> point = std::exchange(tracker.pointOfInterest, nullptr);
    // The box is excluded from the map drawn every frame and included in the static one, so any
    // shadow seen here comes from the static map.
    Light("cullingMask: Nothing, staticsCullingMask: Game", tracker);
    EXPECT_TRUE(ColorsMatch(At(Picture(), InShadow), Color::white));

    tracker.pointOfInterest = point;
    // The frames without a placement must not have used up the one drawing of the statics, or this
    // shadow would be missing.
    EXPECT_TRUE(ColorsMatch(At(Picture(), InShadow), Color::black));
    // From x -4 the box's shadow would fall at -2, but the map still holds the old position until
    // it is recached.
    app.Find("Box").transform().SetPosition({-4, 2, 0});
    EXPECT_TRUE(ColorsMatch(At(Picture(), InShadow), Color::black));
    light->RecacheStaticsShadowMap();
    EXPECT_TRUE(ColorsMatch(At(Picture(), InLight), Color::black));
    // The static map must also be right after the app has been suspended, with no second call to
    // recache it.
    app.Suspend(Base::TimeSpan::FromSeconds(1));
    EXPECT_TRUE(ColorsMatch(At(Picture(), InLight), Color::black));

    DestroyImmediate(&tracker);
    // Losing its tracker disables the light immediately, before another frame runs.
    EXPECT_FALSE(light->enabled());
    EXPECT_TRUE(ColorsMatch(At(Picture(), InLight), Color::white));
}

/// Places the camera round the world's box, and counts how often it is asked to get ready.
struct CountingTracker final : ShadowTracker {
    bool InitShadowCamera(ShadowLight& shadowLight, Camera& shadowCamera) override {
        ++inits;
        // The count rises even for a refusal, and a refusing tracker does not touch the shadow
        // camera.
        return !refuses && ShadowTracker::InitShadowCamera(shadowLight, shadowCamera);
    }
    std::optional<BoundsBox> WorldBox() override { return BoundsBox{{-5, -1, -5}, {5, 3, 5}}; }

    int inits = 0;
    bool refuses = false;
};

TEST_F(Shadows, AChangeOfProjectionPreparesTheTrackerAgain) {
    auto& tracker = app.Find("World").AddComponent<CountingTracker>();
    Light("cullingMask: Game", tracker);
    Picture();
    Picture();
    // Two pictures but one preparation: the tracker is initialised when something changes, not for
    // each frame.
    EXPECT_EQ(tracker.inits, 1);
    light->shadowMapProjection = ShadowLight::ShadowMapProjection::ViewDependent;
    EXPECT_TRUE(ColorsMatch(At(Picture(), InShadow), Color::black));
    Picture();
    EXPECT_EQ(tracker.inits, 2);

    tracker.refuses = true;
    light->shadowMapProjection = ShadowLight::ShadowMapProjection::Orthographic;
    Picture();
    // A tracker that refuses turns the light off, so the failure is reported once and not again in
    // each frame.
    EXPECT_FALSE(light->enabled());
    EXPECT_THAT(complaints, testing::ElementsAre(testing::HasSubstr("]: failed to initialise ")));
}

TEST(ShadowBias, DepthThatAlreadyStartsAtZeroIsKept) {
    const Matrix4 glOrtho = Matrix4::Ortho(-1, 1, -1, 1, 1, 10);
    Matrix4 zeroToOne = glOrtho;
    // The two projections differ in this one element, so it alone makes BiasMatrix keep the depth
    // as it is.
    zeroToOne(2, 3) = 0;
    const std::pair<const Matrix4*, Vector4> cases[] = {{&glOrtho, {0.5f, 0.5f, 0.5f, 1}},
                                                        {&zeroToOne, {0.5f, 0.5f, 0, 1}}};
    for (const auto& [projection, nearCentre] : cases) {
        const Matrix4 bias = ShadowLight::BiasMatrix(*projection);
        // Clip coordinates from -1 to 1 become texture coordinates from 0 to 1, so x and y of 0
        // give 0.5. Depth is treated likewise for the first projection, but passes through
        // unchanged for the second. A 1 stays 1 in both.
        EXPECT_EQ(bias * Vector4(0, 0, 0, 1), nearCentre);
        EXPECT_EQ(bias * Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1));
    }
}

TEST_F(Shadows, DepthTexturesAreTheDevicesUnlessForcedOff) {
    EXPECT_TRUE(ShadowLight::DepthTexturesSupported());
    EXPECT_TRUE(Graphics::SupportsRenderTextureFormat(TextureFormat::R8));
    ShadowLight::forceDepthTextureNotSupported = true;
    EXPECT_FALSE(ShadowLight::DepthTexturesSupported());
}

TEST_F(Shadows, AViewAlongTheLightAndAFlatBoxStillGiveFiniteMatrices) {
    Camera& eye = app.Find<Camera>("Eye");
    auto& shadowCamera = SceneObject::Create("Shadow camera").AddComponent<Camera>();
    // The box has no height, so a fit that divides by its extent along y would not give finite
    // numbers.
    BoundsBox flat{{-1, 0, -1}, {1, 0, 1}};
    // Using the eye as the sun makes view and light parallel, which leaves no angle between them
    // to build the perspective from. The second case passes the shadow camera's own transform as
    // the sun.
    for (const Transform* sun : {&eye.transform(), &shadowCamera.transform()}) {
        LightSpacePerspectiveShadowMap::UpdateShadowCamera(eye, *sun, shadowCamera, flat);
        for (const float element : (shadowCamera.projectionMatrix() * shadowCamera.worldToCameraMatrix()).m) {
            EXPECT_TRUE(std::isfinite(element));
        }
    }
}

TEST_F(Shadows, AnAuthoredLightGetsItsMap) {
    // No tracker is assigned in code here. The light has to find the one on its own object.
    const auto& light = *app.Build(R"(
rotation: [20, 15, 0]
ShadowLight: {shadows: Soft, shadowStrength: 0.4, cullingMask: Game}
ShadowTrackerPointOfInterest: {pointOfInterest: ., boundsMin: [-500, -700, -200], boundsMax: [500, 700, 200]}
)")
                             .GetComponent<ShadowLight>();
    Picture();
    EXPECT_TRUE(light.enabled() && light.shadowMap());
}

TEST_F(Shadows, TrackersFollowWhatCarriesTheirBox) {
    auto& eye = app.Find<ShadowTrackerCamera>("Eye");
    ShadowLight& sun = Light("cullingMask: Game", area());
    auto& probe = SceneObject::Create("Probe").AddComponent<Camera>();
    const auto placed = [&](ShadowTracker& tracker) {
        // The update comes first, since the matrices read below are the ones it has just set on
        // the probe.
        EXPECT_TRUE(tracker.UpdateShadowCamera());
        return probe.projectionMatrix() * probe.worldToCameraMatrix();
    };
    const std::pair<ShadowTracker*, std::function<void()>> moves[] = {
        {&area(),
         [&] {
             app.Find("World").transform().SetPosition({1, 0, 0});
         }},
        {&eye,
         [&] {
             app.Find("Eye").transform().SetPosition({0, 6, -7});
         }},
        {&eye, [&] { app.Find<Camera>("Eye").fieldOfView = 40; }},
        {&eye, [&] { eye.SetFarDistance(12); }},
        {&area(),
         [&] {
             area().GetComponent<ShadowTrackerPointOfInterest>()->boundsMax = {6, 3, 5};
         }},
    };
    for (const auto& [tracker, move] : moves) {
        // The tracker is pointed at the probe for each entry, so the probe's matrices reflect this
        // tracker and not the previous one. Earlier moves stay in force, which is harmless because
        // each entry compares only its own before and after.
        tracker->InitShadowCamera(sun, probe);
        const Matrix4 before = placed(*tracker);
        // The comparison is exact: with nothing moved, a second update must leave the very same
        // matrices.
        EXPECT_EQ(placed(*tracker), before);
        move();
        EXPECT_NE(placed(*tracker), before) << tracker->ToString();
    }
}

struct Ball final : IShadowBlobCaster {
    explicit Ball(Vector3 at) : position(at) {}
    // The blob fades with height over this distance: at 1 of 4 units it darkens by 0.75, and
    // beyond 4 there is none.
    float GetShadowBlobMaxDistance() const override { return 4; }
    Placement GetShadowBlobPositionAndSize() const override { return {position, 0.5f}; }

    Vector3 position;
};

TEST_F(Shadows, BlobsFollowTheirCastersAndLeaveNoGhosts) {
    Ball tooHigh({3, 9, 0}), low({-2, 1, 0});
    IShadowBlobCaster* const casters[] = {&tooHigh, &low};
    auto& blobs = ShadowBlobManager::Get(LayerMask::Everything(), casters);
    // The low ball is 1 above the ground, so white drops to 1 - 0.75 = 0.25. The other ball, at
    // height 9, is past its limit.
    EXPECT_TRUE(ColorsMatch(At(Picture(), InLight), {0.25f, 0.25f, 0.25f}));

    low.position = {2, 2, 0};
    const Bitmap moved = Picture();
    // The old spot must be white again, and the new blob, at 2 of 4 units, leaves half grey.
    EXPECT_TRUE(ColorsMatch(At(moved, InLight), Color::white));
    EXPECT_TRUE(ColorsMatch(At(moved, InShadow), Color::gray));
    blobs.RemoveCaster(low);
    EXPECT_TRUE(ColorsMatch(At(Picture(), InShadow), Color::white));
}

TEST_F(Shadows, BlobsKeepTheirQuadsAndUploadOnlyWhatChanged) {
    Ball left({-2, 1, 0}), right({2, 1, 0}), high({0, 9, 0});
    IShadowBlobCaster* const casters[] = {&left, &high, &right};
    ShadowBlobManager::Get(LayerMask::Everything(), casters);
    app.Tick();
    const Mesh& mesh = *app.Find<MeshRenderer>("ShadowBlobsSattelite").mesh;
    // The high ball stands between the others in the list but gets no quad, so two blobs of four
    // corners make 8 vertices.
    ASSERT_EQ(mesh.vertexCount(), 8);
    const uint64_t still = mesh.version();
    app.Tick();
    // The version tells whether the mesh was written. With no caster moved, a frame must not
    // upload it again.
    EXPECT_EQ(mesh.version(), still);

    // The right ball moves up into the first quad; the second is collapsed but kept.
    left.position = {-2, 9, 0};
    app.Tick();
    ASSERT_EQ(mesh.vertexCount(), 8);
    for (int corner = 0; corner < 4; ++corner) {
        // The right ball is centred at x 2 with size 0.5, so its corners lie at 1.5 and 2.5.
        EXPECT_NEAR(mesh.vertices()[corner].x, 2, 0.5f + 1e-5f) << corner;
        EXPECT_EQ(mesh.vertices()[4 + corner], Vector3::zero) << corner;
    }
    // The index count stays at two quads of six, since the collapsed one has no area and draws
    // nothing.
    EXPECT_EQ(mesh.indices().size(), 12u);
}

}  // namespace
}  // namespace Vyx::Ubn
