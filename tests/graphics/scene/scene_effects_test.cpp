/*
 * Builds small scenes from text, runs frames through a shared picture fixture, and checks the
 * drawn pixels or the mesh, material and global shader values left behind. Most cases put the
 * objects before one perspective camera, so expected pixels follow from plain projection. The
 * scene cases share the running app, the camera handle and the global shader values, so a change
 * to a component shows only after the next Tick or Picture. Glow cases read generated meshes
 * through their renderer's name, picking cases send rays through the pick manager or one mesh, and
 * the last group checks the matrix helpers by themselves.
 */
#include <set>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "graphics/scene/global_settings.h"
#include "graphics/scene/math_helpers.h"
#include "graphics/scene/picking.h"
#include "graphics/scene/registration.h"
#include "graphics/scene/slaved_offscreen_camera.h"
#include "graphics/scene/starfield.h"
#include "graphics/scene/volumetric_glow.h"
#include "support/pictures/picture_fixture.h"

namespace Vyx::Ubn {
namespace {

using namespace Engine;
using Testing::ColorsMatch;

/// The camera sees ten units across at the origin: twenty pixels to a unit.
class SceneEffects : public Testing::PictureTest {
protected:
    SceneEffects() {
        // Registration comes before the first Build that names one of these component types, since
        // the scene text refers to them by name.
        RegisterSceneEffectTypes();
        // With 90 degrees of view, half the visible width equals the distance. From z -5 that is 5
        // units at the origin, so world x maps to pixel 100 + 20x there, and a point at another
        // depth scales by 5 over its distance.
        eye =
            app.Build("{position: [0, 0, -5], Camera: {orthographic: false, fieldOfView: 90}}").GetComponent<Camera>();
    }

    SceneObject& Solid(const std::string& keys) {
        // The keys are appended inside the same braces, so they must be plain key and value pairs
        // without braces of their own.
        return app.Build("{MeshRenderer: {mesh: Quad, material: {shader: Ubn/World}}, " + keys + "}");
    }

    // A handle rather than a reference, because one case destroys this camera while the fixture is
    // still alive.
    Handle<Camera> eye;
};

TEST_F(SceneEffects, TheLightIsClampedAndFollowsItsTransform) {
    Solid("scale: 4");
    auto& light = *app.Build(
                          "GlobalShaderSettings: {directionalLightTransform0: ., directionalLightColor: red, "
                          "ambientLightIntensity: 3}")
                       .GetComponent<GlobalShaderSettings>();
    // Green and blue get no directional light, so they show the ambient part alone. The default
    // ambient 0.2 comes out doubled at 0.4, whereas an unclamped intensity of 3 would give 0.6.
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), {1, 0.4f, 0.4f}));
    // Half a turn about y makes the light shine from behind the quad, which leaves the ambient
    // part in all three channels.
    light.transform().SetLocalEulerAngles({0, 180, 0});
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), {0.4f, 0.4f, 0.4f}));
    // Without enabled settings the quad is drawn plain white, so disabling has to undo the values
    // written earlier rather than leave the last ones standing.
    light.SetEnabled(false);
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), Color::white));
}

TEST_F(SceneEffects, SceneValuesAreWrittenAgainOnlyWhenTheyVisiblyChange) {
    auto& light = *app.Build("GlobalShaderSettings: {}").GetComponent<GlobalShaderSettings>();
    app.Tick();
    ShaderValues& globals = Shader::globals();
    EXPECT_EQ(globals.GetVector("_AmbientLightColor"), (Vector4{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(globals.GetVector("_GlobalIntensities"), (Vector4{1, 1, 1, 1}));
    // The zero vector is a marker planted behind the component's back. If the next Tick wrote the
    // scene values again, the marker would be overwritten, so its survival proves that the 1e-6
    // change below was skipped.
    globals.SetVector("_GlobalIntensities", {});
    light.ambientLightColor = {0.2f, 0.2f, 0.2f + 1e-6f, 1};
    app.Tick();
    EXPECT_EQ(globals.GetVector("_AmbientLightColor"), (Vector4{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(globals.GetVector("_GlobalIntensities"), Vector4{});
    // A visible change writes both vectors again: the intensity arrives in w of the ambient colour
    // and in x of the intensities, replacing the marker.
    light.ambientLightIntensity = 1.5f;
    app.Tick();
    EXPECT_EQ(globals.GetVector("_AmbientLightColor").w, 1.5f);
    EXPECT_EQ(globals.GetVector("_GlobalIntensities").x, 1.5f);
}

TEST_F(SceneEffects, FogThickensByItsMode) {
    Solid("scale: 4");
    auto& fog =
        *app.Build("FogShaderSettings: {fogColor: black, density: 0.1, rangeEnd: 20, vRangeStart: -1, vRangeEnd: 1}")
             .GetComponent<FogShaderSettings>();
    // The gradient is assigned in code, ahead of the loop, because the LinearGradient entry reads
    // it.
    fog.gradient = Texture::Black();
    // The quad is 5 units from the camera, and with black fog over white the red channel is the
    // share that stays clear. Linear gives 1 - 5/20 = 0.75, exponential exp(-0.1 * 5) = 0.61, and
    // squared exp(-0.5 * 0.5) = 0.78. The gradient's 0.875 is 1 - 0.125, half of the linear fog.
    const std::pair<Fog::Mode, float> clearness[] = {{Fog::Mode::Linear, 0.75f},
                                                     {Fog::Mode::Exponential, 0.61f},
                                                     {Fog::Mode::ExponentialSquared, 0.78f},
                                                     {Fog::Mode::LinearGradient, 0.875f},
                                                     {Fog::Mode::Off, 1}};
    for (const auto& [mode, clear] : clearness) {
        fog.mode = mode;
        EXPECT_NEAR(Color(Picture().At(100, 100)).r, clear, 0.015f) << static_cast<int>(mode);
    }
}

TEST_F(SceneEffects, GlowsFadeAroundTheirRectangles) {
    // A glow's rectangle lies in its local xz plane, so a quarter turn about x makes it face the
    // camera. Scale 2 gives it 40 pixels a side, 20 to each side of its centre.
    const std::string facing = "rotation: [-90, 0, 0], scale: 2, ";
    SceneObject& left = app.Build("{position: [-2.5, 2.5, 0], " + facing +
                                  "StaticVolumetricGlow: {innerColor: red, outerColor: red/0}}");
    SceneObject& right = app.Build("{position: [2.5, 2.5, 0], " + facing + "StaticVolumetricGlow: {}}");
    auto& dynamic =
        *app.Build("{position: [0, -2, 0], " + facing + "DynamicVolumetricGlow: {restrictToGlowPlane: false}}")
             .GetComponent<DynamicVolumetricGlow>();
    Bitmap picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(50, 150), Color::red));
    // The left glow is centred at pixel (50, 150) and its rectangle ends at x 70. Pixel 80 is half
    // a unit past that edge, where the colour has faded to one half. The two checks below repeat
    // this 30 pixels from the centres of the others.
    EXPECT_NEAR(Color(picture.At(80, 150)).r, 0.5f, 0.05f);
    EXPECT_NEAR(Color(picture.At(150, 180)).g, 0.5f, 0.05f);
    EXPECT_NEAR(Color(picture.At(130, 60)).g, 0.5f, 0.1f);

    // The left and right glows are drawn by one batch. Turning the left one off must clear its
    // pixels while the right one keeps its colour.
    left.SetActive(false);
    dynamic.innerColor = Color::blue;
    picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(50, 150), Color::black));
    EXPECT_TRUE(ColorsMatch(picture.At(150, 150), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(100, 60), Color::blue));
    right.SetActive(false);
    // No frame runs between the deactivation and this check, so the batch object has to go as soon
    // as its last glow is turned off.
    EXPECT_FALSE(app.stage().Find("Batched [StaticVolumetricGlow]"));
}

TEST_F(SceneEffects, StaticGlowsKeepTheirSlotsAndADynamicOneIgnoresUnseenChanges) {
    std::vector<SceneObject*> glows;
    for (int i = 0; i < 3; ++i) {
        glows.push_back(&app.Build("{position: [" + std::to_string(i) + ", 0, 0], StaticVolumetricGlow: {}}"));
    }
    app.Tick();
    // The reference is kept across the following frames, which works because the batch refills
    // this same mesh. The first corner below is copied instead, so that it can be compared with
    // later contents.
    const Mesh& mesh = *app.Find<MeshRenderer>("Batched [StaticVolumetricGlow]").mesh;
    const Vector3 firstCorner = mesh.vertices()[0];
    glows[1]->SetActive(false);
    app.Tick();
    // One glow takes 16 vertices and 54 indices: a grid of 4 by 4 points has 9 cells of two
    // triangles each. The hidden glow's triangles are dropped at once.
    EXPECT_EQ(mesh.indices().size(), 2 * 54u);
    SceneObject& fourth = app.Build("{position: [0, 7, 0], StaticVolumetricGlow: {}}");
    app.Tick();
    // The fourth takes the freed slot, in the middle of the streams, and the others stay where they were.
    ASSERT_EQ(mesh.vertexCount(), 3 * 16);
    EXPECT_EQ(mesh.indices().size(), 3 * 54u);
    // Slot 1 starts at vertex 16, and vertex 5 of a glow is an inner corner at local (-0.5, 0,
    // -0.5). Its y is therefore the glow's own height of 7.
    EXPECT_NEAR(mesh.vertices()[16 + 5].y, 7, 1e-5);
    glows[2]->transform().SetLocalPosition({5, 0, 0});
    app.Tick();
    EXPECT_EQ(mesh.vertices()[0], firstCorner);
    // The third glow still owns slot 2, which starts at vertex 32. Moved to x 5, its corner at
    // local -0.5 lands on 4.5, while the first slot's data is untouched.
    EXPECT_NEAR(mesh.vertices()[32 + 5].x, 4.5f, 1e-5);
    // The second glow is already inactive, so these three are the last ones and the batch object
    // must disappear with them.
    for (SceneObject* glow : {glows[0], glows[2], &fourth}) glow->SetActive(false);
    EXPECT_FALSE(app.stage().Find("Batched [StaticVolumetricGlow]"));

    auto& dynamic = *app.Build("{name: Lamp, DynamicVolumetricGlow: {}}").GetComponent<DynamicVolumetricGlow>();
    app.Tick();
    const Material& material = *app.Find<MeshRenderer>("Lamp [DynamicVolumetricGlow]").material;
    // A difference of 1e-6 is too small to see, so the material keeps the exact 1 it got first.
    // The step to 0.999 further down is large enough to be passed on.
    dynamic.innerColor = Color(1, 1, 1 - 1e-6f, 1);
    app.Tick();
    EXPECT_EQ(material.GetVector("_InnerColor"), (Vector4{1, 1, 1, 1}));
    dynamic.innerColor = Color(1, 1, 0.999f, 1);
    app.Tick();
    EXPECT_EQ(material.GetVector("_InnerColor"), (Vector4{1, 1, 0.999f, 1}));
}

TEST_F(SceneEffects, AGlowMeshNamesItsEdgesForTheShader) {
    auto& glow =
        *app.Build("{name: Lamp, DynamicVolumetricGlow: {glowSize: -3}}").GetComponent<DynamicVolumetricGlow>();
    app.Tick();
    // A negative size is raised to zero in the component itself during the Tick, so later readers
    // of the field see the corrected value.
    EXPECT_EQ(glow.glowSize, 0);
    glow.glowSize = 2;
    app.Tick();
    const Mesh& mesh = *app.Find<MeshRenderer>("Lamp [DynamicVolumetricGlow]").mesh;
    ASSERT_EQ(mesh.vertexCount(), 16);
    EXPECT_EQ(mesh.indices().size(), 54u);

    // Row by row over the rectangle's corners, from the corner at -x and -z.
    constexpr std::string_view cornerOf = "AABBAABBCCDDCCDD";
    // The 16 points form a grid of four rows by four columns. The middle four are the rectangle
    // proper, the grid's four corners have a neighbour on two sides only, and the remaining eight
    // lie along the edges.
    const std::set<int> inner = {5, 6, 9, 10}, corners = {0, 3, 12, 15};
    for (int i = 0; i < 16; ++i) {
        const bool right = cornerOf[i] == 'B' || cornerOf[i] == 'D', far = cornerOf[i] >= 'C';
        // Four points share each rectangle corner, so the outer ring has no width in the mesh
        // itself. Point 6 is a B and sits at (0.5, 0, -0.5); point 9 is a C and sits at (-0.5, 0,
        // 0.5).
        EXPECT_EQ(mesh.vertices()[i], (Vector3{right ? 0.5f : -0.5f, 0, far ? 0.5f : -0.5f})) << i;
        const Vector4 tangent = mesh.tangents()[i];
        // Inner points carry a zero tangent and so have no direction to move in. The outer ones
        // carry a direction of length 100 and the glow size in w, and only the grid's corners have
        // a second direction, in the normal.
        EXPECT_NEAR(Vector3(tangent.x, tangent.y, tangent.z).magnitude(), inner.contains(i) ? 0 : 100, 1e-3) << i;
        EXPECT_EQ(tangent.w, inner.contains(i) ? 0 : 2) << i;
        EXPECT_NEAR(mesh.normals()[i].magnitude(), corners.contains(i) ? 100 : 0, 1e-3) << i;
        EXPECT_EQ(mesh.uvs(0)[i], (Vector4{0, 1, 0, 0})) << i;
        EXPECT_EQ(mesh.uvs(1)[i], (Vector4{0, 1, 0, 0})) << i;
        EXPECT_EQ(mesh.colors()[i], inner.contains(i) ? Color32(Color::green) : Color32(Color::red)) << i;
    }
}

TEST_F(SceneEffects, AGlowsNormalFollowsItsTurnButNotItsOwnScale) {
    // Each entry pairs a placement with the x and y expected in the first uv set. The second turns
    // the glow over and mirrors it as well: if scale counted, the two flips would cancel and give
    // +1 instead of -1. In the third, a quarter turn about z carries up onto -x.
    const std::pair<const char*, Vector2> normals[] = {
        {"{scale: [3, -2, 1]}", {0, 1}},
        {"{rotation: [180, 0, 0], scale: [1, -1, 1]}", {0, -1}},
        {"{rotation: [0, 0, 90]}", {-1, 0}},
    };
    for (size_t i = 0; i < std::size(normals); ++i) {
        const auto& [placement, normal] = normals[i];
        SCOPED_TRACE(placement);
        const std::string name = "Lamp" + std::to_string(i);
        // Inserting at position 1 puts the keys just behind the opening brace. The name carries
        // the index because earlier lamps stay in the scene, and the lookup by name below must
        // find the new one.
        app.Build(std::string(placement).insert(1, "name: " + name + ", DynamicVolumetricGlow: {}, "));
        app.Tick();
        const Mesh& mesh = *app.Find<MeshRenderer>(name + " [DynamicVolumetricGlow]").mesh;
        EXPECT_NEAR(mesh.uvs(0)[0].x, normal.x, 1e-5f);
        EXPECT_NEAR(mesh.uvs(0)[0].y, normal.y, 1e-5f);
    }
}

TEST_F(SceneEffects, TheStarfieldBecomesTheBackground) {
    auto& sky = *app.Build(R"(
scale: 10
MeshRenderer: {mesh: Quad, material: {shader: Ubn/Background}}
GenerateStarfield: {cubemapSize: _64, cullingMask: [Game, GameVFX], nearClipPlane: 0, backgroundColor: "#000040", starfield: {shader: Ubn/Starfield}}
)")
                     .GetComponent<GenerateStarfield>();
    // The background has no red at all, so a red value above 0.3 can only come from a star.
    const auto isStar = [](Color c) { return c.r > 0.3f; };
    const Bitmap picture = Picture();
    EXPECT_GT(CountPixels(picture, isStar), 50);
    // The blue of the background is 0x40 of 255, about 0.25, which passes the limit of 0.2. The
    // quad is ten units wide and fills the view, so sky must cover nine tenths of the picture.
    EXPECT_GT(CountPixels(picture, [](Color c) { return c.r < 0.1f && c.b > 0.2f; }), Side * Side * 9 / 10);
    // The scene text asks for a near plane of 0, and the component raises it to 0.01.
    EXPECT_EQ(sky.nearClipPlane, 0.01f);
    EXPECT_EQ(sky.cubmap()->width(), 64);

    // The argument is a mask with one bit for each cube face, so this captures the downward face
    // alone, which the camera does not look at.
    sky.Capture(1 << static_cast<int>(CubemapFace::NegativeY));
    EXPECT_GT(CountPixels(sky.cubmap()->ReadPixels(CubemapFace::NegativeY), isStar), 50);
}

TEST_F(SceneEffects, ASlaveCameraDrawsOnlyWhatIsBeyondItsPlane) {
    Solid("position: [-2, 0, -1]");
    Solid("position: [2, 0, 1]");
    // A quarter turn about x points the portal's up axis along +z. Its plane is then z 0, with the
    // left quad on the camera's side and the right quad beyond it.
    SlavedOffscreenCamera portal(app.Build("rotation: [90, 0, 0]").transform());
    auto& slave = portal.UpdateCameraModes(*eye);
    // This replaces the slave's projection, so it follows UpdateCameraModes, which sets the slave
    // up from its master, and precedes Render.
    portal.ObliqueNearClip(*eye, *slave.camera, 0);
    slave.camera->Render();
    const Bitmap seen = slave.texture->ReadPixels();
    ASSERT_EQ(seen.width, 256);
    // The left quad stands 4 units from the camera and would appear at 128 - 128 * 2/4 = 64, but
    // it is clipped. The right one stands 6 away and appears at 128 + 128 * 2/6, about 170.
    EXPECT_TRUE(ColorsMatch(seen.At(64, 128), Color::black));
    EXPECT_TRUE(ColorsMatch(seen.At(170, 128), Color::white));

    // Holding the texture keeps it alive, so the equality checks below cannot be met by a new
    // texture that happens to get the same address.
    const std::shared_ptr<RenderTexture> texture = slave.texture;
    portal.textureSize = SlavedOffscreenCamera::TextureSize::Size128;
    EXPECT_EQ(portal.GetSlaveCamera(*eye).texture->width(), 128);
    portal.textureSize = SlavedOffscreenCamera::TextureSize::Size256;
    EXPECT_EQ(portal.GetSlaveCamera(*eye).texture, texture) << "the pooled texture of that size comes back";
    // Destroying the master gives its slave's texture back to the pool, and the slave of an
    // entirely new camera picks it up.
    DestroyImmediate(&eye->sceneObject());
    EXPECT_EQ(portal.GetSlaveCamera(*app.Build("Camera: {}").GetComponent<Camera>()).texture, texture);
}

// The slave draws its master's sky with the master's own material; a master that keeps its picture gets a cleared one.
TEST_F(SceneEffects, ASlaveCameraTakesItsMastersSkyOrClearsToItsColour) {
    SlavedOffscreenCamera portal(app.Build("rotation: [90, 0, 0]").transform());
    const auto sky = std::make_shared<Material>(Shader::Find("copy"));
    eye->clearMode = CameraClearMode::Skybox;
    eye->skyMaterial = sky;
    const Camera& slave = *portal.UpdateCameraModes(*eye).camera;
    EXPECT_EQ(slave.clearMode, CameraClearMode::Skybox);
    // The comparison is of pointers, so an equal copy of the material would not pass.
    EXPECT_EQ(slave.skyMaterial, sky);
    for (const CameraClearMode kept : {CameraClearMode::Depth, CameraClearMode::Nothing}) {
        eye->clearMode = kept;
        EXPECT_EQ(portal.UpdateCameraModes(*eye).camera->clearMode, CameraClearMode::SolidColor);
    }
}

TEST_F(SceneEffects, APickFindsTheNearestFrontFace) {
    Solid("name: Far, scale: 8, position: [0, 0, 3], PickableMesh: {}");
    SceneObject& near = Solid("name: Near, layer: Game, scale: 2, PickableMesh: {}");
    // This quad is the closest to the camera but shows its back, so rays must pass through it.
    // Without the facing test it would win nearly every pick below.
    Solid("name: Turned, scale: 8, position: [0, 0, -2], rotation: [0, 180, 0], PickableMesh: {}");
    const auto pick = [&](Vector2 pixel, LayerMask mask = LayerMask::Everything()) {
        return PickManager::instance().Pick(Ray::FromPixel(pixel, *eye), mask);
    };

    const auto hit = pick({110, 100}).value();
    EXPECT_EQ(hit.mesh->name(), "Near");
    const std::vector<uint32_t>& quad = Mesh::Quad()->indices();
    // The three indices of a hit are those of its triangle in the mesh's index list, with three
    // entries to a triangle.
    EXPECT_EQ((std::array{hit.i0, hit.i1, hit.i2}),
              (std::array{quad[3 * hit.triangle], quad[3 * hit.triangle + 1], quad[3 * hit.triangle + 2]}));
    // Pixel 110 is 0.5 units right of the centre at z 0. The quad spans -1 to 1, so that is three
    // quarters of its width.
    EXPECT_NEAR(hit.texcoord.x, 0.75f, 0.01f);
    EXPECT_EQ(hit.normal, Vector3::back);
    // Pixel 130 is 1.5 units out, past the near quad's edge at 1. By z 3 the ray has spread to 1.5
    // * 8/5 = 2.4, still within the far quad's 4.
    EXPECT_EQ(pick({130, 100}).value().mesh->name(), "Far");
    EXPECT_EQ(pick({110, 100}, LayerMask::Of({Layer::Default})).value().mesh->name(), "Far");
    // This ray goes through the turned quad from behind and passes the far one at 7.6 units out,
    // so nothing is hit.
    EXPECT_FALSE(pick({5, 5}));
    near.SetActive(false);
    EXPECT_EQ(pick({110, 100}).value().mesh->name(), "Far");
}

// One triangle without area, then one that rises towards +y and +z and is hit at (0, 0, 2), two units past a segment
// from z -1 that stops inside the mesh's box. Its corners are listed out of order, so that its indices tell.
TEST_F(SceneEffects, APickReachesPastTheSegmentsEndButNeverAFaceFromBehind) {
    auto slope = std::make_shared<Mesh>();
    slope->SetVertices({{10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {0, 2, 4}, {2, -2, 0}, {-2, -2, 0}});
    slope->SetUvs(0, std::vector<Vector2>{{}, {}, {}, {0.5f, 1}, {1, 0}, {0, 0}});
    slope->SetIndices({0, 1, 2, 5, 3, 4});
    SceneObject& object = SceneObject::Create("Slope");
    object.AddComponent<MeshRenderer>().mesh = slope;
    auto& mesh = object.AddComponent<PickableMesh>();
    const LayerMask all = LayerMask::Everything();

    const Ray ahead{{0, 0, -1}, {0, 0, 1.5f}};
    const Intersection hit = mesh.Pick(ahead, all).value();
    // Distance counts lengths of the ray's direction, not world units: from z -1 in steps of 1.5,
    // the point at z 2 is reached after 2.
    EXPECT_NEAR(hit.distance, 2, 1e-5f);
    EXPECT_EQ(hit.triangle, 1u);
    EXPECT_EQ((std::array{hit.i0, hit.i1, hit.i2}), (std::array<uint32_t, 3>{5, 3, 4}));
    // The hit lies halfway up the triangle, so the apex, listed second, weighs 0.5 and shows up as
    // v. The two base corners share the rest at 0.25 each, which gives the texture coordinate 0.5
    // * (0.5, 1) + 0.25 * (1, 0) = (0.5, 0.5).
    EXPECT_NEAR(hit.u, 0.25f, 1e-5f);
    EXPECT_NEAR(hit.v, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.texcoord.x, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.texcoord.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(PickManager::instance().Pick(ahead, all).value().mesh.get(), &mesh);

    EXPECT_TRUE(mesh.PickBounds({{0, 0, 5}, {0, 0, -1.5f}}));
    // The mesh's box starts at x -2, so this ray runs exactly along one of its sides. With no
    // movement in x, the box test must not depend on dividing by that zero.
    EXPECT_TRUE(mesh.PickBounds({{-2, 0, -1}, {0, 0, 1.5f}})) << "a ray in the plane of a face is inside";
    EXPECT_FALSE(mesh.Pick({{0, 0, 5}, {0, 0, -1.5f}}, all)) << "the same face from behind";
    // The point is within the box, but at y 1.9 the triangle is only 0.05 wide to each side of the
    // centre.
    EXPECT_FALSE(mesh.Pick({{1.9f, 1.9f, -1}, {0, 0, 1.5f}}, all)) << "beside the triangle";
    // The segment ends at z -0.5 and the box begins at z 0. Reaching the box is a condition,
    // though reaching the triangle is not.
    EXPECT_FALSE(mesh.Pick({{0, 0, -2}, {0, 0, 1.5f}}, all)) << "short of the box";
    const LayerMask others = LayerMask::Of({Layer::Game});
    EXPECT_FALSE(mesh.PickBounds(ahead, others));
    EXPECT_FALSE(mesh.Pick(ahead, others));
}

TEST(MathHelpers, NormalizeGivesZeroUpToTheShortestDirection) {
    // The targets start out filled, so a result of zero shows that the helper wrote it rather than
    // left the target alone. A length of 1e-5 still counts as zero, while 2e-5 is normalised.
    Vector2 flat{9, 9};
    MATH::NORMALIZE(flat, Vector2(0, -1e-5f));
    EXPECT_EQ(flat, Vector2::zero);
    MATH::NORMALIZE(flat, Vector2(3, 4));
    EXPECT_EQ(flat, Vector2(0.6f, 0.8f));
    Vector3 space;
    MATH::NORMALIZE(space, Vector3(1e-5f, 0, 0));
    EXPECT_EQ(space, Vector3::zero);
    MATH::NORMALIZE(space, Vector3(2e-5f, 0, 0));
    EXPECT_EQ(space, Vector3::right);
    Vector4 four{1, 1, 1, 1};
    MATH::NORMALIZE(four, Vector4{0, 0, 0, 1e-5f});
    EXPECT_EQ(four, Vector4::zero);
    MATH::NORMALIZE(four, Vector4{0, 0, 0, -4});
    EXPECT_EQ(four, (Vector4{0, 0, 0, -1}));
    MATH::CROSS(space, Vector3::right, Vector3::up);
    EXPECT_EQ(space, Vector3::forward);
}

TEST(MathHelpers, MatricesGiveBackTheirTurnAndTranslationAndMultiplyInPlace) {
    for (const Quaternion turn : {Quaternion::identity, Quaternion::Euler(30, 45, 60),
                                  Quaternion::AngleAxis(170, Vector3(1, 2, 3)), Quaternion::Euler(0, -90, 0)}) {
        Matrix4 placed;
        MATH::TRS(placed, {1, -2, 3}, turn);
        Quaternion back;
        MATH::XTR(back, placed);
        // A quaternion and its negative describe the same turn. The helper is expected to return
        // the one whose w is not negative, so the expected parts change sign to match.
        const float sign = turn.w < 0 ? -1 : 1;
        for (int axis = 0; axis < 4; ++axis) {
            EXPECT_NEAR((&back.x)[axis], sign * (&turn.x)[axis], 1e-5f) << axis;
        }
        Vector3 offset;
        MATH::XTR(offset, placed);
        EXPECT_EQ(offset, Vector3(1, -2, 3));
    }

    Matrix4 a = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    const Matrix4 b = Matrix4::TRS({-4, 0, 5}, Quaternion::Euler(0, 90, 0), {1, 3, 1});
    const Matrix4 affine = a * b;
    // The bottom row is spoiled after the reference product was taken. The 3x4 product must ignore
    // it and write the affine row 0, 0, 0, 1 itself.
    a(3, 0) = 5;
    a(3, 3) = 7;
    // The target is also the left operand, so the helper may not overwrite an element of it that
    // it still has to read.
    MATH::MUL_3x4(a, a, b);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) EXPECT_NEAR(a(row, column), affine(row, column), 1e-5f);
    }
    EXPECT_EQ(a(3, 0), 0) << "the bottom row is that of an affine matrix";
    EXPECT_EQ(a(3, 3), 1);

    Vector3 moved;
    // A zero point comes out as the matrix's translation, whereas a zero vector stays zero because
    // directions are not translated.
    MATH::MUL_POINT_3x4(moved, b, Vector3::zero);
    EXPECT_EQ(moved, Vector3(-4, 0, 5));
    MATH::MUL_VECTOR(moved, b, Vector3::zero);
    EXPECT_EQ(moved, Vector3::zero);
}

// The fixture's camera stands at z -5 and looks along +z with a quarter turn of view and a square picture.
TEST_F(SceneEffects, NdcToWorldReachesFromTheNearPlaneToTheFar) {
    Matrix4 ndcToWorld;
    MATH::NDC_TO_WORLD(ndcToWorld, *eye);
    const auto world = [&](Vector3 ndc) {
        Vector3 point;
        MATH::MUL_POINT(point, ndcToWorld, ndc);
        return point;
    };
    const float near = eye->nearClipPlane, far = eye->farClipPlane;
    // Depth -1 is the near plane and 1 the far one. With a quarter turn of view, the half width of
    // a slice equals its distance, so the corner (1, 1) at the near plane is near units right and
    // up.
    for (const auto& [ndc, expected] : {std::pair(Vector3(0, 0, -1), Vector3(0, 0, near - 5)),
                                        {Vector3(1, 1, -1), Vector3(near, near, near - 5)},
                                        {Vector3(-1, 0, 1), Vector3(-far, 0, far - 5)}}) {
        const Vector3 point = world(ndc);
        // The tolerance grows with the size of the expected point, because float error at the far
        // plane is much larger than at the near one.
        EXPECT_LT(Vector3::Distance(point, expected), 1e-3f * std::max(1.f, expected.magnitude())) << ndc.x;
    }
    const Ray centre = Ray::FromViewport({0.5f, 0.5f}, ndcToWorld);
    EXPECT_LT(Vector3::Distance(centre.origin, {0, 0, near - 5}), 1e-4f);
    // The direction is not normalised: it spans the whole way from the near plane to the far one.
    EXPECT_NEAR(centre.direction.z, far - near, far * 1e-4f);
}

}  // namespace
}  // namespace Vyx::Ubn
