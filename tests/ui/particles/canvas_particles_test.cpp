#include "ui/particles/canvas_particles.h"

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
        app.Frames();
        app.Build("{name: Sparks, rect: 400 100, " + components + "}", &canvas.transform());
        app.Frames(2);
        return app.Find<ParticleSystemToCanvas>("Sparks");
    }

    static Vector2 Corner(ParticleSystemToCanvas& graphic, size_t index) {
        return graphic.mesh().vertices.at(index).position.xy();
    }
};

TEST_F(CanvasParticles, AreDrawnInCanvasUnitsUntilTheyDie) {
    auto& graphic = Emit(
        "ParticleSystem: {bursts: [[0, 1]], size: 100, rotation: 90, colors: ['#ff0000']}, ParticleSystemToCanvas: {}");
    EXPECT_LT(Vector2::Distance(Corner(graphic, 0), {-50, 50}), .01f);
    EXPECT_TRUE(ColorsMatch(app.Screenshot().At(290, 500), Engine::Color::red));
    app.Advance(1100ms);
    EXPECT_FALSE(ColorsMatch(app.Screenshot().At(290, 500), Engine::Color::red));
}

TEST_F(CanvasParticles, EachGeneratorDrawsEveryParticle) {
    auto& graphic = Emit(
        "ParticleSystem: {bursts: [[0, 1]], size: 2, speed: 8, direction: 0, spread: 0}, ParticleSystemToCanvas: {}, "
        "SimpleParticleGeometryGenerator: {}, StretchedParticleGeometryGenerator: {velocityScale: 0.5}");
    EXPECT_LT(Vector2::Distance(Corner(graphic, 2) - Corner(graphic, 0), {2, 2}), .01f);
    EXPECT_LT(Vector2::Distance(Corner(graphic, 6) - Corner(graphic, 4), {4, 2}), .01f);
}

TEST_F(CanvasParticles, CanBeBornAllOverTheRectangle) {
    auto& graphic =
        Emit("ParticleSystem: {bursts: [[0, 80]], shape: Mesh}, ParticleSystemToCanvas: {generateMesh: true}");
    Vector2 reach;
    for (const Engine::Vertex& vertex : graphic.mesh().vertices) reach = Vector2::Max(reach, vertex.position.xy());
    EXPECT_NEAR(reach.x, 150, 51);
    EXPECT_NEAR(reach.y, 35, 16);
}

}  // namespace
}  // namespace Testing
