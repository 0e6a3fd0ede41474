/*
 * Ages and moves the live particles, then emits new ones, once per frame or whenever `Simulate` is
 * called. Because moving comes first, particles born in a step stay at their birthplace until the
 * next one. Emission follows a clock that `Play` resets, and both bursts and the steady rate end
 * in `Emit`, which keeps to `maxParticles` and converts authored units to world units.
 */
#include "engine/particles/particle_system.h"

#include "base/frame_loop.h"
#include "base/random.h"
#include "engine/render/mesh.h"

namespace Engine {
namespace {

float DrawFraction() { return Base::Random::Shared().NextFloat(); }

Vector3 DrawPointOn(const Mesh& mesh) {
    const int triangleCount = static_cast<int>(mesh.indices().size() / 3);
    if (triangleCount == 0) return {};
    const int first = 3 * Base::Random::Shared().Next(triangleCount);
    const auto corner = [&](int i) { return mesh.vertices().at(mesh.indices()[first + i]); };
    const Vector3 onFarEdge = Vector3::Lerp(corner(1), corner(2), DrawFraction());
    // The square root evens out the density, as the triangle widens away from corner 0: a quarter
    // of the draws land in the nearer half, which has a quarter of the area.
    return Vector3::Lerp(corner(0), onFarEdge, std::sqrt(DrawFraction()));
}

}  // namespace

float RandomRange::Draw() const { return Base::Random::Shared().Range(min, max); }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (withChildren && sceneObject().activeInHierarchy()) return GetComponentsInChildren<ParticleSystem>();
    return {this};
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        // A system that is already emitting keeps its clock, while others of the family start
        // afresh.
        if (std::exchange(system->_isEmitting, true)) continue;
        system->_isStopped = false;
        system->_time = 0;
        system->_owed = 0;
    }
}

void ParticleSystem::Stop(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->_isEmitting = false;
        // Tells a stop from an emission that ran out: only after the latter does `isPlaying` stay
        // true until the last particle dies.
        system->_isStopped = true;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) system->_particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_isEmitting || !_particles.empty()) return true;
    if (!withChildren || transform().childCount() == 0) return false;
    return std::ranges::any_of(GetComponentsInChildren<ParticleSystem>(),
                               [](const ParticleSystem* system) { return system->IsAlive(false); });
}

Vector3 ParticleSystem::origin() const {
    return simulationSpace == SimulationSpace::Local ? transform().position() : Vector3::zero;
}

void ParticleSystem::Simulate(float deltaTime) {
    if (!_particles.empty()) Move(deltaTime);
    if (_isEmitting) RunEmission(deltaTime);
}

void ParticleSystem::Move(float deltaTime) {
    const Vector3 pull = Vector3(gravity) * std::abs(transform().lossyScale().y) * deltaTime;
    // The exponential makes the decay independent of the step length: with drag 1, two steps of
    // half a second leave the same share of a speed as one whole second, about .37.
    const float damping = std::exp(-drag * deltaTime);
    for (Particle& particle : _particles) {
        particle.remainingLifetime -= deltaTime;
        particle.velocity = (particle.velocity + pull) * damping;
        particle.position += particle.velocity * deltaTime;
        particle.rotation += particle.spin * deltaTime;
        UpdateLook(particle);
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.remainingLifetime <= 0; });
}

void ParticleSystem::RunEmission(float deltaTime) {
    // The delay is read on every step, so that it can be set just after `Play`.
    const float from = _time - startDelay;
    const float to = from + deltaTime;
    _time += deltaTime;
    EmitBetween(from, to);
    // The second test matters for a duration of 0: a burst at time 0 fires only in a step that
    // ends after 0, so the emission must not end before that.
    if (to < duration || to <= 0) return;
    _isEmitting = loop && duration > 0;
    if (!_isEmitting) return;
    const float overrun = Math::Repeat(to, duration);
    // The next step subtracts the delay again, so it is added here and served only once, before
    // the first round. With duration 1, a step from .9 to 1.2 carries .2 into the new round.
    _time = startDelay + overrun;
    EmitBetween(0, overrun);
}

void ParticleSystem::EmitBetween(float from, float to) {
    for (const ParticleBurst& burst : bursts) {
        // The end is exclusive, so a burst that falls between two steps fires in just one of them.
        if (burst.time >= from && burst.time < to) Emit(burst.count);
    }
    // Only the part of the step inside the round counts, and fractions carry over: rate 10 over
    // .25 seconds owes 2.5, so 2 are emitted now and .5 waits.
    _owed += rate * std::max(std::min(to, duration) - std::max(from, 0.f), 0.f);
    const float due = std::floor(_owed);
    _owed -= due;
    // Capped while still a float, so that a huge rate or a long step cannot overflow the int.
    Emit(static_cast<int>(std::min(due, static_cast<float>(maxParticles))));
}

void ParticleSystem::Emit(int count) {
    // Particles beyond the free room are dropped, not postponed.
    count = std::min(count, maxParticles - static_cast<int>(_particles.size()));
    if (count <= 0) return;
    const Matrix4& toWorld = transform().localToWorld();
    const float scale = std::abs(transform().lossyScale().y);
    for (int i = 0; i < count; ++i) {
        const float angle = (direction + spread * (DrawFraction() - .5f)) * Math::DegreesToRadians;
        const Vector2 heading{std::cos(angle), std::sin(angle)};
        Particle& particle = _particles.emplace_back();
        // Taking off the origin stores the position in the form the renderer expects, which adds
        // the origin back.
        particle.position = toWorld.MultiplyPoint(DrawBirthplace(heading)) - origin();
        particle.velocity = toWorld.MultiplyVector(heading * speed.Draw());
        particle.rotation = rotation.Draw();
        particle.spin = spin.Draw();
        particle.startSize = size.Draw() * scale;
        if (!colors.empty()) particle.startColor = colors[Base::Random::Shared().Next(static_cast<int>(colors.size()))];
        particle.startLifetime = particle.remainingLifetime = lifetime.Draw();
        particle.randomSeed = ++_lastSeed;
        UpdateLook(particle);
    }
}

Vector3 ParticleSystem::DrawBirthplace(Vector2 heading) const {
    switch (shape) {
        case EmitterShape::Point: return {};
        case EmitterShape::Circle: return heading * radius * std::sqrt(DrawFraction());
        case EmitterShape::Ring: return heading * radius;
        case EmitterShape::Box: return boxSize * Vector2{DrawFraction() - .5f, DrawFraction() - .5f};
        case EmitterShape::Mesh: return shapeMesh ? DrawPointOn(*shapeMesh) : Vector3::zero;
    }
    return {};
}

void ParticleSystem::UpdateLook(Particle& particle) const {
    // Runs from 0 at birth to 1 at death: with a lifetime of 4 and 1 second remaining it is .75.
    const float age = Math::InverseLerp(particle.startLifetime, 0, particle.remainingLifetime);
    particle.size = particle.startSize * sizeOverLifetime.Evaluate(age);
    particle.color = particle.startColor * colorOverLifetime.Evaluate(age);
}

void ParticleSystem::OnEnabled() {
    if (playOnEnable) Play(false);
}

void ParticleSystem::OnAnimate() {
    const Base::FrameLoop& frames = Base::FrameLoop::Current();
    Simulate(unscaled ? frames.unscaledDeltaTime() : frames.deltaTime());
}

void ParticleSystem::OnDisabled() {
    Stop(false);
    Clear(false);
}

}  // namespace Engine
