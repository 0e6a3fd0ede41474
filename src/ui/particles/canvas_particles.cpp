/*
 * Turns the particles of a particle system into flat quads in the mesh of a canvas graphic.
 * Generators register with the graphic on their own object when enabled and withdraw when
 * disabled. The late update records whether there is anything to draw and marks the vertices
 * dirty; the rebuild then has each registered generator store its matrix and scale before it adds
 * quads from them. Separately, the update step can keep the system's emitter mesh matched to the
 * graphic's rectangle and colour.
 */
#include "ui/particles/canvas_particles.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "engine/particles/particle_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace Qev::UI {
namespace {

using Engine::Particle;
using Engine::Vector2;
using Engine::Vector3;

using Engine::Color32;
using Engine::Vector4;

// Gives the diagonal corner normals unit length: 0.7071² + 0.7071² = 1.
constexpr float Sqrt2Div2 = 0.70710677f;

/// The rectangle as an emitter: corners from the lower left, clockwise, with the graphic's colour, and normals that
/// point out of them.
std::shared_ptr<Engine::Mesh> EmitterMeshOf(const Engine::Rect& rect, Color32 color) {
    const float s = Sqrt2Div2;
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetVertices({{rect.x, rect.y, 0},
                       {rect.x, rect.y + rect.height, 0},
                       {rect.x + rect.width, rect.y + rect.height, 0},
                       {rect.x + rect.width, rect.y, 0}});
    mesh->SetColors({color, color, color, color});
    mesh->SetUvs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetUvs(1, std::vector<Vector2>(4));
    mesh->SetNormals({{-s, -s, 0}, {-s, s, 0}, {s, s, 0}, {s, -s, 0}});
    mesh->SetTangents(std::vector<Vector4>(4));
    // Both triangles share the diagonal from corner 0 to corner 2 and run clockwise, like the
    // corners; reversing just one would make them face opposite ways.
    mesh->SetIndices({2, 0, 1, 0, 2, 3});
    return mesh;
}

}  // namespace

void ParticleGeometryGenerator::OnEnabled() {
    if (auto* canvas = GetComponent<ParticleSystemToCanvas>()) canvas->AddParticleGenerator(*this);
}

void ParticleGeometryGenerator::OnDisabled() {
    if (auto* canvas = GetComponent<ParticleSystemToCanvas>()) canvas->RemoveParticleGenerator(*this);
}

void ParticleGeometryGenerator::Prepare(const Engine::ParticleSystem& particleSys) {
    switch (particleSys.simulationSpace) {
        case Engine::SimulationSpace::Custom: _matrix = Engine::Matrix4(); break;
        case Engine::SimulationSpace::World: _matrix = transform().worldToLocal(); break;
        case Engine::SimulationSpace::Local:
            // The translation applies first and cancels the object's own position, leaving its
            // inverse rotation and scale. With the object unrotated at (10, 0, 0) and scaled by 2,
            // a particle at (4, 0, 0) goes to (14, 0, 0) and then to (2, 0, 0).
            _matrix = transform().worldToLocal() * Engine::Matrix4::Translate(transform().position());
            break;
        default: throw Base::NotSupportedException("Unsupported simulation space of a canvas particle system");
    }
    // Measures the transformed unit axes as vectors, so neither translation nor rotation alters
    // the scale.
    _scale = {_matrix.MultiplyVector(Vector3::right).magnitude(), _matrix.MultiplyVector(Vector3::up).magnitude()};
}

Vector3 ParticleGeometryGenerator::PositionOf(const Particle& particle) const {
    Vector3 position = _matrix.MultiplyPoint(particle.position);
    position.z = 0;
    return position;
}

void ParticleGeometryGenerator::AddQuad(Engine::MeshBuilder& mesh, Vector3 position, Vector3 along, Vector3 across,
                                        Vector3 pivot, Color32 color, const std::array<Vector2, 4>& uv) {
    // The axes are half sizes, hence the factor 2. With `along` (3, 0, 0) and a pivot x of 0.5 the
    // centre moves by 3, which puts the quad's left edge on `position`.
    const Vector3 centre = position + along * (2 * pivot.x) + across * (2 * pivot.y);
    // This order has to match `uv`, which is read with the same index.
    const std::array<Vector3, 4> corners{centre - along - across, centre - along + across, centre + along + across,
                                         centre + along - across};
    for (size_t corner = 0; corner < corners.size(); ++corner) {
        Vector3 flat = corners[corner];
        // Depth is dropped only after the corners are computed, so an axis that leans into the
        // screen is foreshortened.
        flat.z = 0;
        mesh.AddVertex(flat, color, uv[corner]);
    }
    mesh.CloseQuad();
}

void SimpleParticleGeometryGenerator::ProcessParticle(const Engine::ParticleSystem&, const Particle& particle,
                                                      const std::array<Vector2, 4>& spriteUv, Engine::MeshBuilder& mesh,
                                                      Vector3 pivot) {
    // The minus sign makes a positive rotation turn clockwise where y points up: at 90 degrees
    // `along` points down and `across` points right.
    const float angle = -particle.rotation * Engine::Math::DegreesToRadians;
    const float halfWidth = scale().x * particle.size / 2, halfHeight = scale().y * particle.size / 2;
    const Vector3 along{halfWidth * std::cos(angle), halfWidth * std::sin(angle), 0};
    const Vector3 across{-halfHeight * std::sin(angle), halfHeight * std::cos(angle), 0};
    AddQuad(mesh, PositionOf(particle), along, across, pivot, particle.color, spriteUv);
}

void StretchedParticleGeometryGenerator::ProcessParticle(const Engine::ParticleSystem&, const Particle& particle,
                                                         const std::array<Vector2, 4>& spriteUv,
                                                         Engine::MeshBuilder& mesh, Vector3 pivot) {
    // The whole velocity, depth too, so that a particle flying into the screen looks shorter.
    const float speed = particle.velocity.magnitude();
    // A particle almost at rest has no usable direction. The zero vector avoids dividing by zero
    // and shrinks both axes to nothing, so its quad still adds four vertices but covers no area.
    const Vector3 direction = speed > 0.00001f ? particle.velocity / speed : Vector3::zero;
    const float halfWidth = scale().y * particle.size / 2;
    // With a scale of 1, size 2, ratio 3, speed 10 and a velocity scale of 0.1, the length is 6 +
    // 1 = 7 and the half length 3.5.
    const float halfLength = (scale().x * particle.size * lengthToWidthRatio + speed * velocityScale) / 2;
    const Vector3 across{-direction.y * halfWidth, direction.x * halfWidth, 0};
    AddQuad(mesh, PositionOf(particle), direction * halfLength, across, pivot, particle.color, spriteUv);
}

void ParticleSystemToCanvas::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
    // The sprite supplies both the texture and the quads' coordinates, so dirtying the vertices
    // alone would not be enough.
    if (Assign(_sprite, std::move(sprite))) SetAllDirty();
}

std::shared_ptr<Engine::Texture> ParticleSystemToCanvas::mainTexture() const {
    return _sprite ? _sprite->texture() : Graphic::mainTexture();
}

void ParticleSystemToCanvas::AddParticleGenerator(ParticleGeometryGenerator& generator) {
    // A second entry for the same generator would draw its particles twice.
    if (std::ranges::find(_generators, &generator, &Engine::Handle<ParticleGeometryGenerator>::get) !=
        _generators.end())
        return;
    _generators.emplace_back(&generator);
    SetVerticesDirty();
}

void ParticleSystemToCanvas::RemoveParticleGenerator(ParticleGeometryGenerator& generator) {
    if (std::erase_if(_generators, [&](const auto& each) { return each.get() == &generator; }) > 0) SetVerticesDirty();
}

void ParticleSystemToCanvas::OnCreated() {
    _system = GetComponent<Engine::ParticleSystem>();
    // The new component is not listed here; generators enter `_generators` through their own
    // `OnEnabled`.
    if (!GetComponent<ParticleGeometryGenerator>()) sceneObject().AddComponent<SimpleParticleGeometryGenerator>();
}

// Ahead of the system's own step, so that its very first burst already has the shape.
void ParticleSystemToCanvas::OnUpdate() {
    if (!generateMesh || !_system->isPlaying() || _system->shape != Engine::EmitterShape::Mesh) return;
    const std::pair shape{transform().rect(), Color32(color())};
    // `_emitterShape` starts empty and so equals no shape, which makes the first pass build the
    // mesh. Later passes rebuild it only when the rectangle or colour changes.
    if (_emitterShape == shape) return;
    _emitterShape = shape;
    _system->shapeMesh = EmitterMeshOf(shape.first, shape.second);
}

void ParticleSystemToCanvas::OnLateUpdate() {
    // A graphic that the canvas cuts away is left as it is, once emptied, until it is seen again.
    const bool isAlive = !_system->particles().empty() && !isCulled();
    // The exchange must come first, since `||` could otherwise skip storing the new state. Over
    // frames that are alive, dead and dead, the vertices are dirtied, dirtied once more to clear
    // the old quads, and then left alone.
    if (std::exchange(_wasAliveOnPreviousFrame, isAlive) || isAlive) SetVerticesDirty();
}

void ParticleSystemToCanvas::PopulateMesh(Engine::MeshBuilder& mesh) {
    // After the last particle is gone, this return adds no quads, which is what empties the
    // graphic.
    if (!_system || !_wasAliveOnPreviousFrame) return;
    const auto* renderer = GetComponent<Engine::ParticleRenderer>();
    const Vector3 pivot = renderer ? renderer->pivot : Vector3();
    const std::array<Vector2, 4> uv = _sprite ? _sprite->uv() : std::array<Vector2, 4>{};
    // Handles whose generator no longer exists are dropped before the loop dereferences them.
    std::erase_if(_generators, [](const auto& generator) { return !generator; });
    for (const auto& generator : _generators) {
        generator->Prepare(*_system);
        for (const Particle& particle : _system->particles())
            generator->ProcessParticle(*_system, particle, uv, mesh, pivot);
    }
}

}  // namespace Qev::UI
