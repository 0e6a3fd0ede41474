#include "ui/particles/canvas_particles.h"

#include <cmath>

#include "engine/particles/particle_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace Qev::UI {
namespace {

using Engine::Particle;
using Engine::Vector2;
using Engine::Vector3;

/// In the order of `Sprite::uv()`.
constexpr std::array<Vector2, 4> Corners{{{-.5f, -.5f}, {-.5f, .5f}, {.5f, .5f}, {.5f, -.5f}}};

Vector2 TurnedLeft(Vector2 direction) { return {-direction.y, direction.x}; }

std::shared_ptr<Engine::Mesh> MeshOf(const Engine::Rect& rect) {
    std::vector<Vector3> vertices;
    for (const Vector2 corner : Corners) vertices.emplace_back(rect.center() + corner * rect.size());
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetIndices({2, 0, 1, 0, 2, 3});
    return mesh;
}

}  // namespace

ParticleGeometryGenerator::Edges SimpleParticleGeometryGenerator::EdgesOf(const Particle& particle,
                                                                          Vector2 size) const {
    const float angle = -particle.rotation * Engine::Math::DegreesToRadians;
    const Vector2 direction{std::cos(angle), std::sin(angle)};
    return {direction * size.x, TurnedLeft(direction) * size.y};
}

ParticleGeometryGenerator::Edges StretchedParticleGeometryGenerator::EdgesOf(const Particle& particle,
                                                                             Vector2 size) const {
    const Vector2 velocity = particle.velocity.xy();
    const Vector2 direction = velocity.normalized();
    return {direction * (size.x * lengthToWidthRatio + velocity.magnitude() * velocityScale),
            TurnedLeft(direction) * size.y};
}

void ParticleSystemToCanvas::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
    if (Assign(_sprite, std::move(sprite))) SetAllDirty();
}

std::shared_ptr<Engine::Texture> ParticleSystemToCanvas::mainTexture() const {
    return _sprite ? _sprite->texture() : Graphic::mainTexture();
}

void ParticleSystemToCanvas::OnCreated() {
    _system = GetComponent<Engine::ParticleSystem>();
    if (!GetComponent<ParticleGeometryGenerator>()) sceneObject().AddComponent<SimpleParticleGeometryGenerator>();
}

// Ahead of the system's own step, so that its very first burst already has the shape.
void ParticleSystemToCanvas::OnUpdate() {
    if (!generateMesh || _system->shape != Engine::EmitterShape::Mesh || _emitterRect == transform().rect()) return;
    _emitterRect = transform().rect();
    _system->shapeMesh = MeshOf(*_emitterRect);
}

void ParticleSystemToCanvas::OnLateUpdate() {
    const bool isAlive = !_system->particles().empty();
    if (std::exchange(_wasAliveOnPreviousFrame, isAlive) || isAlive) SetVerticesDirty();
}

void ParticleSystemToCanvas::PopulateMesh(Engine::MeshBuilder& mesh) {
    if (!_system) return;
    for (const ParticleGeometryGenerator* generator : GetComponents<ParticleGeometryGenerator>()) {
        if (generator->enabled()) AddParticles(*generator, mesh);
    }
}

void ParticleSystemToCanvas::AddParticles(const ParticleGeometryGenerator& generator, Engine::MeshBuilder& mesh) const {
    const bool isCustom = _system->simulationSpace == Engine::SimulationSpace::Custom;
    const Engine::Matrix4 toGraphic =
        isCustom ? Engine::Matrix4() : transform().worldToLocal() * Engine::Matrix4::Translate(_system->origin());
    const Vector2 scale{toGraphic.MultiplyVector(Vector3::right).magnitude(),
                        toGraphic.MultiplyVector(Vector3::up).magnitude()};
    const auto* renderer = GetComponent<Engine::ParticleRenderer>();
    const Vector2 pivot = renderer ? renderer->pivot.xy() : Vector2();
    const std::array<Vector2, 4> uv = _sprite ? _sprite->uv() : std::array<Vector2, 4>{};

    for (const Particle& particle : _system->particles()) {
        const Vector2 centre = toGraphic.MultiplyPoint(particle.position).xy();
        const auto [along, across] = generator.EdgesOf(particle, scale * particle.size);
        for (size_t corner = 0; corner < Corners.size(); ++corner) {
            const Vector2 share = Corners[corner] + pivot;
            mesh.AddVertex(centre + along * share.x + across * share.y, particle.color, uv[corner]);
        }
        mesh.CloseQuad();
    }
}

}  // namespace Qev::UI
