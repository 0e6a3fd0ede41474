/*
 * Builds one quad per live particle of the system on the same object, anew on every draw, and
 * hands them all over in a single call. Vertices stay relative to the system's origin and one
 * translation places them, so `Local` particles follow the object without being rewritten.
 * `bounds` walks the same particles separately, in world space.
 */
#include "engine/particles/particle_renderer.h"

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"

namespace Engine {
namespace {

/// In the order of `Sprite::uv()`.
constexpr Vector2 Corners[] = {{-.5f, -.5f}, {-.5f, .5f}, {.5f, .5f}, {.5f, -.5f}};

/// The edges of a particle's quad: across, then upward.
std::pair<Vector2, Vector2> EdgesOf(const Particle& particle, float stretch, float aspect) {
    const float angle = -particle.rotation * Math::DegreesToRadians;
    const Vector2 motion = particle.velocity.xy();
    const Vector2 along = stretch > 0 ? motion.normalized() : Vector2{std::cos(angle), std::sin(angle)};
    // Stretch lengthens only the first edge: size 1, speed 4 and stretch .5 give 1 + 2 = 3 across,
    // while the height stays size / aspect.
    return {along * particle.size + motion * stretch, Vector2{-along.y, along.x} * particle.size / aspect};
}

}  // namespace

Bounds ParticleRenderer::bounds() const {
    Bounds all{transform().position(), {}};
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system) return all;
    const Vector3 origin = system->origin();
    for (const Particle& particle : system->particles()) {
        // The stretched length counts in both directions, since the quad may be turned any way.
        const float reach = 2 * (particle.size + particle.velocity.magnitude() * stretch);
        all.Encapsulate(Bounds{origin + particle.position, {reach, reach, 0}});
    }
    return all;
}

Bounds ParticleRenderer::localBounds() const { return bounds().Transformed(transform().worldToLocal()); }

void ParticleRenderer::Draw(DrawList& list) {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particles().empty()) return;
    const std::array<Vector2, 4> uv = sprite ? sprite->uv() : std::array<Vector2, 4>{};
    const float aspect = sprite ? sprite->size().x / sprite->size().y : 1;
    _vertices.clear();
    _indices.clear();
    for (const Particle& particle : system->particles()) {
        // Indices go in before the quad's vertices, so the vertex count is still the number of its
        // first corner: 8 for the third particle.
        for (uint16_t corner : Sprite::Triangles) _indices.push_back(static_cast<uint32_t>(_vertices.size()) + corner);
        const auto [across, upward] = EdgesOf(particle, stretch, aspect);
        for (size_t corner = 0; corner < uv.size(); ++corner) {
            const Vector2 share = Corners[corner] + pivot.xy();
            _vertices.push_back({particle.position + (across * share.x + upward * share.y),
                                 particle.color,
                                 {uv[corner].x, uv[corner].y}});
        }
    }
    list.AddTriangles(_vertices, _indices, Matrix4::Translate(system->origin()),
                      sprite ? sprite->texture().get() : nullptr);
}

}  // namespace Engine
