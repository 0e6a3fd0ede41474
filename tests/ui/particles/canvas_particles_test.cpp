/*
 * Checks the geometry that particles produce when they are drawn as a canvas graphic. Emit builds
 * a canvas with one emitter named Sparks and runs frames until there is a mesh to read. The tests
 * then compare vertex positions, which are in canvas units, and in one case also pixels of the
 * screen. A particle takes four vertices per generator, so corners 0 and 2 of each group of four
 * give its size.
 */
#include "ui/particles/canvas_particles.h"

#include "engine/render/mesh.h"
#include "support/driver/app_driver.h"
#include "ui/particles/registration.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using Engine::Vector2;
using Qev::UI::ParticleSystemToCanvas;

class CanvasParticles : public AppTest {
protected:
    /// On a canvas at half scale.
    ParticleSystemToCanvas& Emit(const std::string& components) {
        Qev::UI::RegisterUiParticlesTypes();
        Engine::SceneObject& canvas = app.Build("{Canvas: {}, CanvasScaler: {}}");
        // Lets the scaler settle the canvas before the emitter is placed on it.
        app.Frames();
        app.Build("{name: Sparks, rect: 400 100, " + components + "}", &canvas.transform());
        app.Frames(2);
        return app.Find<ParticleSystemToCanvas>("Sparks");
    }

    // Throws if there is no such vertex, so a mesh that was not built fails the test instead of
    // being read out of bounds.
    static Vector2 Corner(ParticleSystemToCanvas& graphic, size_t index) {
        return graphic.mesh().vertices.at(index).position.xy();
    }
};

TEST_F(CanvasParticles, AreDrawnInCanvasUnitsUntilTheyDie) {
    auto& graphic = Emit(
        "ParticleSystem: {bursts: [[0, 1]], size: 100, rotation: 90, colors: ['#ff0000']}, ParticleSystemToCanvas: {}");
    // Corner 0 of an unturned square is the lower left one, at (-50, -50). A clockwise quarter
    // turn brings it to (-50, 50).
    EXPECT_LT(Vector2::Distance(Corner(graphic, 0), {-50, 50}), .01f);
    // The pixel lies 20 to the right of and above the screen's middle. At half scale that is 40
    // canvas units, still inside the square's 50.
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(290, 500), Engine::Color::red));
    app.Advance(1100ms);
    EXPECT_FALSE(ColorsMatch(app.Screenshot().At(290, 500), Engine::Color::red));
}

TEST_F(CanvasParticles, AreNotRebuiltWhileAMaskCutsThemAway) {
    Qev::UI::RegisterUiParticlesTypes();
    Engine::SceneObject& canvas = app.Build("{Canvas: {}, CanvasScaler: {}}");
    app.Frames();
    // Built by hand and not through Emit, since the emitter has to be a child of the masked
    // window. It starts at (1000, 1000), far outside the window's 100 by 100.
    Engine::SceneObject& window = app.Build("{rect: bottom-left 100 100, RectMask: {}}", &canvas.transform());
    app.Build(
        "{name: Sparks, rect: 400 100 at 1000 1000, ParticleSystem: {bursts: [[0, 1]], size: 100}, "
        "ParticleSystemToCanvas: {}}",
        &window.transform());
    app.Frames(3);
    auto& graphic = app.Find<ParticleSystemToCanvas>("Sparks");
    EXPECT_TRUE(graphic.isCulled());
    EXPECT_TRUE(graphic.mesh().vertices.empty());

    graphic.transform().SetAnchoredPosition({0, 0});
    app.Frames(3);
    EXPECT_FALSE(graphic.isCulled());
    // One particle gives one quad, now that the emitter has come back into the window.
    EXPECT_EQ(graphic.mesh().vertices.size(), 4u);
}

TEST_F(CanvasParticles, EachGeneratorDrawsEveryParticle) {
    auto& graphic = Emit(
        "ParticleSystem: {bursts: [[0, 1]], size: 2, speed: 8, direction: 0, spread: 0}, ParticleSystemToCanvas: {}, "
        "SimpleParticleGeometryGenerator: {}, StretchedParticleGeometryGenerator: {velocityScale: 0.5}");
    // Vertices 0 to 3 belong to the simple square, 2 by 2, and 4 to 7 to the streak, 4 by 2. The
    // different lengths show which generator drew which quad.
    EXPECT_LT(Vector2::Distance(Corner(graphic, 2) - Corner(graphic, 0), {2, 2}), .01f);
    EXPECT_LT(Vector2::Distance(Corner(graphic, 6) - Corner(graphic, 4), {4, 2}), .01f);

    // Enabled again, the simple square now comes after the streak.
    auto& simple = app.Find<Qev::UI::SimpleParticleGeometryGenerator>("Sparks");
    simple.SetEnabled(false);
    simple.SetEnabled(true);
    app.Frames();
    EXPECT_LT(Vector2::Distance(Corner(graphic, 2) - Corner(graphic, 0), {4, 2}), .01f);
    EXPECT_LT(Vector2::Distance(Corner(graphic, 6) - Corner(graphic, 4), {2, 2}), .01f);
}

TEST_F(CanvasParticles, AStreakIntoTheScreenLooksShorterAndNarrower) {
    auto& graphic = Emit(
        "ParticleSystem: {bursts: [[0, 1]], size: 2}, ParticleSystemToCanvas: {}, "
        "StretchedParticleGeometryGenerator: {velocityScale: 0.5}");
    // Overwrites the velocity of the living particle, so another frame is needed before the mesh
    // shows it. The speed is 5, the root of 9 + 16, of which 3 lie in the plane of the screen.
    // That gives 4.5 * 0.6 = 2.7 and 2 * 0.6 = 1.2.
    app.Find<Engine::ParticleSystem>("Sparks").particles()[0].velocity = {3, 0, 4};
    app.Frames();
    // Length 2 + 5 * 0.5 and width 2, both seen at 3/5 of the direction.
    EXPECT_LT(Vector2::Distance(Corner(graphic, 2) - Corner(graphic, 0), {2.7f, 1.2f}), .01f);
}

TEST_F(CanvasParticles, CanBeBornAllOverTheRectangle) {
    auto& graphic =
        Emit("ParticleSystem: {bursts: [[0, 80]], shape: Mesh}, ParticleSystemToCanvas: {generateMesh: true}");
    Vector2 reach;
    for (const Engine::Vertex& vertex : graphic.mesh().vertices) reach = Vector2::Max(reach, vertex.position.xy());
    // The rectangle reaches 200 and 50 from its middle. The accepted ranges, 99 to 201 and 19 to
    // 51, allow for scattered births but rule out particles that are all born in the middle or
    // outside.
    EXPECT_NEAR(reach.x, 150, 51);
    EXPECT_NEAR(reach.y, 35, 16);

    const auto& emitter = Base::Deref(app.Find<Engine::ParticleSystem>("Sparks").shapeMesh);
    EXPECT_EQ(emitter.colors(), std::vector<Engine::Color32>(4, Engine::Color32(Engine::Color::white)));
    EXPECT_EQ(emitter.uvs(0).at(1), Engine::Vector4(0, 1, 0, 0));
    EXPECT_EQ(emitter.uvs(1).size(), 4u);
    // The normal of a corner points outwards along the diagonal at length 1, so each part is 1 /
    // sqrt(2).
    EXPECT_LT(Engine::Vector3::Distance(emitter.normals().at(2), {0.7071068f, 0.7071068f, 0}), 1e-6f);
    EXPECT_EQ(emitter.tangents().size(), 4u);
}

}  // namespace
}  // namespace Testing
