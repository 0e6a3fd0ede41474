#include <set>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "graphics/scene/global_settings.h"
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
        RegisterSceneEffectTypes();
        eye =
            app.Build("{position: [0, 0, -5], Camera: {orthographic: false, fieldOfView: 90}}").GetComponent<Camera>();
    }

    SceneObject& Solid(const std::string& keys) {
        return app.Build("{MeshRenderer: {mesh: Quad, material: {shader: Ubn/World}}, " + keys + "}");
    }

    Handle<Camera> eye;
};

TEST_F(SceneEffects, TheLightIsClampedAndFollowsItsTransform) {
    Solid("scale: 4");
    auto& light = *app.Build(
                          "GlobalShaderSettings: {directionalLightTransform0: ., directionalLightColor: red, "
                          "ambientLightIntensity: 3}")
                       .GetComponent<GlobalShaderSettings>();
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), {1, 0.4f, 0.4f}));
    light.transform().SetLocalEulerAngles({0, 180, 0});
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), {0.4f, 0.4f, 0.4f}));
    light.SetEnabled(false);
    EXPECT_TRUE(ColorsMatch(Picture().At(100, 100), Color::white));
}

TEST_F(SceneEffects, SceneValuesAreWrittenAgainOnlyWhenTheyVisiblyChange) {
    auto& light = *app.Build("GlobalShaderSettings: {}").GetComponent<GlobalShaderSettings>();
    app.Tick();
    ShaderValues& globals = Shader::globals();
    EXPECT_EQ(globals.GetVector("_AmbientLightColor"), (Vector4{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(globals.GetVector("_GlobalIntensities"), (Vector4{1, 1, 1, 1}));
    globals.SetVector("_GlobalIntensities", {});
    light.ambientLightColor = {0.2f, 0.2f, 0.2f + 1e-6f, 1};
    app.Tick();
    EXPECT_EQ(globals.GetVector("_AmbientLightColor"), (Vector4{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(globals.GetVector("_GlobalIntensities"), Vector4{});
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
    fog.gradient = Texture::Black();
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
    const std::string facing = "rotation: [-90, 0, 0], scale: 2, ";
    SceneObject& left = app.Build("{position: [-2.5, 2.5, 0], " + facing +
                                  "StaticVolumetricGlow: {innerColor: red, outerColor: red/0}}");
    SceneObject& right = app.Build("{position: [2.5, 2.5, 0], " + facing + "StaticVolumetricGlow: {}}");
    auto& dynamic =
        *app.Build("{position: [0, -2, 0], " + facing + "DynamicVolumetricGlow: {restrictToGlowPlane: false}}")
             .GetComponent<DynamicVolumetricGlow>();
    Bitmap picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(50, 150), Color::red));
    EXPECT_NEAR(Color(picture.At(80, 150)).r, 0.5f, 0.05f);
    EXPECT_NEAR(Color(picture.At(150, 180)).g, 0.5f, 0.05f);
    EXPECT_NEAR(Color(picture.At(130, 60)).g, 0.5f, 0.1f);

    left.SetActive(false);
    dynamic.innerColor = Color::blue;
    picture = Picture();
    EXPECT_TRUE(ColorsMatch(picture.At(50, 150), Color::black));
    EXPECT_TRUE(ColorsMatch(picture.At(150, 150), Color::white));
    EXPECT_TRUE(ColorsMatch(picture.At(100, 60), Color::blue));
    right.SetActive(false);
    EXPECT_FALSE(app.stage().Find("Batched [StaticVolumetricGlow]"));
}

TEST_F(SceneEffects, StaticGlowsKeepTheirSlotsAndADynamicOneIgnoresUnseenChanges) {
    std::vector<SceneObject*> glows;
    for (int i = 0; i < 3; ++i) {
        glows.push_back(&app.Build("{position: [" + std::to_string(i) + ", 0, 0], StaticVolumetricGlow: {}}"));
    }
    app.Tick();
    const Mesh& mesh = *app.Find<MeshRenderer>("Batched [StaticVolumetricGlow]").mesh;
    const Vector3 firstCorner = mesh.vertices()[0];
    glows[1]->SetActive(false);
    app.Tick();
    EXPECT_EQ(mesh.indices().size(), 2 * 54u);
    SceneObject& fourth = app.Build("{position: [0, 7, 0], StaticVolumetricGlow: {}}");
    app.Tick();
    // The fourth takes the freed slot, in the middle of the streams, and the others stay where they were.
    ASSERT_EQ(mesh.vertexCount(), 3 * 16);
    EXPECT_EQ(mesh.indices().size(), 3 * 54u);
    EXPECT_NEAR(mesh.vertices()[16 + 5].y, 7, 1e-5);
    glows[2]->transform().SetLocalPosition({5, 0, 0});
    app.Tick();
    EXPECT_EQ(mesh.vertices()[0], firstCorner);
    EXPECT_NEAR(mesh.vertices()[32 + 5].x, 4.5f, 1e-5);
    for (SceneObject* glow : {glows[0], glows[2], &fourth}) glow->SetActive(false);
    EXPECT_FALSE(app.stage().Find("Batched [StaticVolumetricGlow]"));

    auto& dynamic = *app.Build("{name: Lamp, DynamicVolumetricGlow: {}}").GetComponent<DynamicVolumetricGlow>();
    app.Tick();
    const Material& material = *app.Find<MeshRenderer>("Lamp [DynamicVolumetricGlow]").material;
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
    EXPECT_EQ(glow.glowSize, 0);
    glow.glowSize = 2;
    app.Tick();
    const Mesh& mesh = *app.Find<MeshRenderer>("Lamp [DynamicVolumetricGlow]").mesh;
    ASSERT_EQ(mesh.vertexCount(), 16);
    EXPECT_EQ(mesh.indices().size(), 54u);

    // Row by row over the rectangle's corners, from the corner at -x and -z.
    constexpr std::string_view cornerOf = "AABBAABBCCDDCCDD";
    const std::set<int> inner = {5, 6, 9, 10}, corners = {0, 3, 12, 15};
    for (int i = 0; i < 16; ++i) {
        const bool right = cornerOf[i] == 'B' || cornerOf[i] == 'D', far = cornerOf[i] >= 'C';
        EXPECT_EQ(mesh.vertices()[i], (Vector3{right ? 0.5f : -0.5f, 0, far ? 0.5f : -0.5f})) << i;
        const Vector4 tangent = mesh.tangents()[i];
        EXPECT_NEAR(Vector3(tangent.x, tangent.y, tangent.z).magnitude(), inner.contains(i) ? 0 : 100, 1e-3) << i;
        EXPECT_EQ(tangent.w, inner.contains(i) ? 0 : 2) << i;
        EXPECT_NEAR(mesh.normals()[i].magnitude(), corners.contains(i) ? 100 : 0, 1e-3) << i;
        EXPECT_EQ(mesh.uvs(0)[i], (Vector4{0, 1, 0, 0})) << i;
        EXPECT_EQ(mesh.uvs(1)[i], (Vector4{0, 1, 0, 0})) << i;
        EXPECT_EQ(mesh.colors()[i], inner.contains(i) ? Color32(Color::green) : Color32(Color::red)) << i;
    }
}

TEST_F(SceneEffects, AGlowsNormalFollowsItsTurnButNotItsOwnScale) {
    const std::pair<const char*, Vector2> normals[] = {
        {"{scale: [3, -2, 1]}", {0, 1}},
        {"{rotation: [180, 0, 0], scale: [1, -1, 1]}", {0, -1}},
        {"{rotation: [0, 0, 90]}", {-1, 0}},
    };
    for (size_t i = 0; i < std::size(normals); ++i) {
        const auto& [placement, normal] = normals[i];
        SCOPED_TRACE(placement);
        const std::string name = "Lamp" + std::to_string(i);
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
GenerateStarfield: {cullingMask: [Game, GameVFX], nearClipPlane: 0, backgroundColor: "#000040", starfield: {shader: Ubn/Starfield}}
)")
                     .GetComponent<GenerateStarfield>();
    const auto isStar = [](Color c) { return c.r > 0.3f; };
    const Bitmap picture = Picture();
    EXPECT_GT(CountPixels(picture, isStar), 50);
    EXPECT_GT(CountPixels(picture, [](Color c) { return c.r < 0.1f && c.b > 0.2f; }), Side * Side * 9 / 10);
    EXPECT_EQ(sky.nearClipPlane, 0.01f);

    sky.Capture(1 << static_cast<int>(CubemapFace::NegativeY));
    EXPECT_GT(CountPixels(sky.cubmap()->ReadPixels(CubemapFace::NegativeY), isStar), 50);
}

TEST_F(SceneEffects, ASlaveCameraDrawsOnlyWhatIsBeyondItsPlane) {
    Solid("position: [-2, 0, -1]");
    Solid("position: [2, 0, 1]");
    SlavedOffscreenCamera portal(app.Build("rotation: [90, 0, 0]").transform());
    portal.textureSize = Side;
    auto& slave = portal.UpdateCameraModes(*eye);
    portal.ObliqueNearClip(*eye, *slave.camera, 0);
    slave.camera->Render();
    const Bitmap seen = slave.texture->ReadPixels();
    EXPECT_TRUE(ColorsMatch(seen.At(50, 100), Color::black));
    EXPECT_TRUE(ColorsMatch(seen.At(133, 100), Color::white));

    const std::shared_ptr<RenderTexture> texture = slave.texture;
    DestroyImmediate(&eye->sceneObject());
    EXPECT_EQ(portal.GetSlaveCamera(*app.Build("Camera: {}").GetComponent<Camera>()).texture, texture);
}

TEST_F(SceneEffects, APickFindsTheNearestFrontFace) {
    Solid("name: Far, scale: 8, position: [0, 0, 3], PickableMesh: {}");
    SceneObject& near = Solid("name: Near, layer: Game, scale: 2, PickableMesh: {}");
    Solid("name: Turned, scale: 8, position: [0, 0, -2], rotation: [0, 180, 0], PickableMesh: {}");
    const auto pick = [&](Vector2 pixel, LayerMask mask = LayerMask::Everything()) {
        return PickManager::instance().Pick(Ray::FromPixel(pixel, *eye), mask);
    };

    const auto hit = pick({110, 100}).value();
    EXPECT_EQ(hit.mesh->name(), "Near");
    EXPECT_NEAR(hit.texcoord.x, 0.75f, 0.01f);
    EXPECT_EQ(hit.normal, Vector3::back);
    EXPECT_EQ(pick({130, 100}).value().mesh->name(), "Far");
    EXPECT_EQ(pick({110, 100}, LayerMask::Of({Layer::Default})).value().mesh->name(), "Far");
    EXPECT_FALSE(pick({5, 5}));
    near.SetActive(false);
    EXPECT_EQ(pick({110, 100}).value().mesh->name(), "Far");
}

}  // namespace
}  // namespace Vyx::Ubn
