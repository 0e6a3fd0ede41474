/*
 * Tests particle systems end to end: each case spawns objects from YAML, moves them on by
 * simulated time or a manual emit, then checks the live particles or the drawn corners. The
 * fixture's loop supplies the time, so successive waits add up within a case.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/registration.h"
#include "support/stage/stage_fixture.h"

namespace Engine {
namespace {

/// Keeps the corners that a renderer hands over, in the world.
struct Outline : DrawList {
    // Throwing here and in AddMesh fails a test whose renderer takes any route but AddTriangles.
    const Camera& camera() const override { throw Base::NotSupportedException(); }
    bool Shows(const Bounds&) const override { return true; }
    void AddMesh(Mesh&, const Matrix4&, Texture*) override { throw Base::NotSupportedException(); }
    void AddTriangles(std::span<const Vertex> vertices, std::span<const uint32_t>, const Matrix4& toWorld,
                      Texture*) override {
        // Indices are ignored, so corners keep vertex order and pile up over calls; use a new
        // Outline per draw.
        for (const Vertex& vertex : vertices) corners.push_back(toWorld.MultiplyPoint(vertex.position).xy());
    }

    std::vector<Vector2> corners;
};

class Particles : public Testing::StageTest {
protected:
    Particles() { RegisterParticlesTypes(); }

    // The YAML's root object must have a ParticleSystem, since the result is dereferenced
    // unchecked.
    ParticleSystem& Start(const std::string& yaml) { return *Spawn(yaml).GetComponent<ParticleSystem>(); }
    void Wait(double seconds) { loop.Advance(Base::TimeSpan::FromSeconds(seconds)); }
};

TEST_F(Particles, ABurstWaitsFliesFadesAndDies) {
    ParticleSystem& system = Start(R"(
scale: 2
ParticleSystem: {duration: 0, startDelay: 0.105, bursts: [[0, 3]], speed: 10, direction: 0, spread: 0, size: 5,
                 sizeOverLifetime: {0: 1, 1: 0}, colorOverLifetime: {0: white, 1: white/0}}
)");
    Wait(.1);
    EXPECT_TRUE(system.particles().empty());
    Wait(.51);
    ASSERT_EQ(system.particles().size(), 3u);
    const Particle& particle = system.particles()[0];
    // At half its life the particle has gone 10 * 0.5 = 5, doubled by the scale to 10; size is
    // likewise 5 * 2 * 0.5 = 5.
    EXPECT_NEAR(particle.position.x, 10, .01f);
    EXPECT_NEAR(particle.size, 5, .01f);
    EXPECT_NEAR(particle.color.a, 128, 1);
    EXPECT_NE(particle.randomSeed, system.particles()[1].randomSeed);
    EXPECT_TRUE(system.isPlaying());
    Wait(.52);
    EXPECT_FALSE(system.isPlaying() || system.IsAlive());
}

TEST_F(Particles, ALoopKeepsItsRateUntilItIsStoppedWithItsChildren) {
    ParticleSystem& system = Start(R"(
ParticleSystem: {loop: true, duration: 0.25, rate: 20}
/Capped: {ParticleSystem: {loop: true, rate: 1000, maxParticles: 7, lifetime: 3.05}}
)");
    Wait(2);
    // Particles living one second at 20 per second level off at 20, across many 0.25 s loops.
    EXPECT_NEAR(system.particles().size(), 20, 1);
    EXPECT_EQ(system.transform().GetChild(0).GetComponent<ParticleSystem>()->particles().size(), 7u);
    system.Stop();
    EXPECT_FALSE(system.isPlaying());
    Wait(1.02);
    // At 3.02 s the parent's last particles are gone, but the child's, living 3.05 s, remain;
    // passing false leaves children out.
    EXPECT_TRUE(system.IsAlive() && !system.IsAlive(false));
    Wait(.1);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(Particles, OnlyLocalParticlesFollowTheirSystem) {
    for (const auto& [space, x] : {std::pair("Local", 100.f), std::pair("World", 10.f)}) {
        ParticleSystem& system =
            Start(std::string("{position: [10, 0], ParticleRenderer: {}, ParticleSystem: {size: 4, simulationSpace: ") +
                  space + "}}");
        system.Emit(1);
        system.transform().SetPosition({100, 0});
        Outline outline;
        system.GetComponent<ParticleRenderer>()->Draw(outline);
        // Size 4 reaches 2 each side of the centre: x runs 98 to 102 for Local, 8 to 12 for World.
        EXPECT_EQ(outline.corners, (std::vector<Vector2>{{x - 2, -2}, {x - 2, 2}, {x + 2, 2}, {x + 2, -2}})) << space;
    }
}

}  // namespace
}  // namespace Engine
