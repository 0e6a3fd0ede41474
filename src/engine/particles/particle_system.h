#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Engine {

class Mesh;

/// A number drawn anew each time. Authored as one number or as `[min, max]`.
struct RandomRange {
    float min = 0;
    float max = 0;

    float Draw() const;
};

/// Particles are always measured in world units along the world's axes. `Local` ones are measured from their system's
/// position, and so follow it; `World` and `Custom` ones stay where they were born.
enum class SimulationSpace { Local, World, Custom };

enum class EmitterShape { Point, Circle, Ring, Box, Mesh };

struct ParticleBurst {
    float time = 0;
    int count = 0;
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    /// Clockwise, in degrees, and its change per second.
    float rotation = 0;
    float spin = 0;
    float startSize = 1;
    Color startColor = Color::white;
    float startLifetime = 1;
    float remainingLifetime = 1;
    /// Tells the particle from the others of its system.
    uint32_t randomSeed = 0;
    /// The present size and colour.
    float size = 1;
    Color32 color;
};

/// Emits and moves particles in the x-y plane. A `ParticleRenderer` or a canvas graphic on the same object draws them.
///
/// Lengths and speeds are authored in the object's own units, and scaled with it when a particle is born.
class ParticleSystem : public Component {
public:
    /// Seconds of emission, or of one round of it.
    float duration = 1;
    bool loop = false;
    bool playOnEnable = true;
    float startDelay = 0;
    bool unscaled = false;
    int maxParticles = 100;
    SimulationSpace simulationSpace = SimulationSpace::Local;

    /// Particles per second, besides the bursts.
    float rate = 0;
    std::vector<ParticleBurst> bursts;

    EmitterShape shape = EmitterShape::Point;
    float radius = 0;
    Vector2 boxSize;
    /// Particles are born on its triangles.
    std::shared_ptr<Mesh> shapeMesh;
    /// The middle and the whole width of the fan that particles fly out in, in degrees from +x. From a circle or a
    /// ring they fly outward.
    float direction = 90;
    float spread = 360;

    RandomRange lifetime{1, 1};
    RandomRange speed;
    RandomRange size{1, 1};
    RandomRange rotation;
    RandomRange spin;
    /// Each particle takes one of these; white without any.
    std::vector<Color> colors;

    Vector2 gravity;
    /// The rate at which speed decays, per second.
    float drag = 0;
    /// Factors over a particle's life, from 0 to 1.
    Curve sizeOverLifetime = Curve::Constant(1);
    Gradient colorOverLifetime;

    /// Starts emitting from the beginning, unless it is emitting already.
    void Play(bool withChildren = true);
    /// Stops emitting; the particles live on.
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    /// Takes a step now, as a frame of that length would.
    void Simulate(float deltaTime);

    bool isEmitting() const { return _isEmitting; }
    /// From `Play` until `Stop`, or until the emission is over and its last particle has died.
    bool isPlaying() const { return _isEmitting || (!_isStopped && !_particles.empty()); }
    bool IsAlive(bool withChildren = true) const;

    /// The live particles, oldest first, to read and to change in place.
    std::span<Particle> particles() { return _particles; }
    std::span<const Particle> particles() const { return _particles; }
    /// What the particles' positions are measured from, in the world.
    Vector3 origin() const;

protected:
    void OnEnabled() override;
    void OnAnimate() override;
    void OnDisabled() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Move(float deltaTime);
    void RunEmission(float deltaTime);
    void EmitBetween(float from, float to);
    Vector3 DrawBirthplace(Vector2 heading) const;
    void UpdateLook(Particle& particle) const;

    std::vector<Particle> _particles;
    float _time = 0;
    float _owed = 0;
    uint32_t _lastSeed = 0;
    bool _isEmitting = false;
    bool _isStopped = false;
};

}  // namespace Engine
