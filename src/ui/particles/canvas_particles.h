#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mesh_builder.h"

namespace Engine {
class Sprite;
}

namespace Qev::UI {

class ParticleSystemToCanvas;

/// Draws each particle of a system as a quad on a canvas. `Prepare` runs once per rebuild, before the particles.
class IParticleGeometryGenerator {
public:
    virtual ~IParticleGeometryGenerator() = default;

    virtual void Prepare(const Engine::ParticleSystem& particleSys) = 0;
    /// Adds four vertices and the two triangles that join them. `spriteUv` goes round the quad as `Sprite::uv()`.
    virtual void ProcessParticle(const Engine::ParticleSystem& particleSys, const Engine::Particle& particle,
                                 const std::array<Engine::Vector2, 4>& spriteUv, Engine::MeshBuilder& mesh,
                                 Engine::Vector3 pivot) = 0;
};

/// A generator on the object of a `ParticleSystemToCanvas`, to which it belongs while it is enabled.
class ParticleGeometryGenerator : public Engine::Component, public IParticleGeometryGenerator {
public:
    /// Takes the particles from the system's space into that of the graphic.
    void Prepare(const Engine::ParticleSystem& particleSys) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    /// The particle's position in the graphic, on its plane.
    Engine::Vector3 PositionOf(const Engine::Particle& particle) const;
    /// The x and y scale from the system's space to the graphic's.
    Engine::Vector2 scale() const { return _scale; }
    /// A quad of these half axes round `position`, moved by the pivot times its whole size.
    static void AddQuad(Engine::MeshBuilder& mesh, Engine::Vector3 position, Engine::Vector3 along,
                        Engine::Vector3 across, Engine::Vector3 pivot, Engine::Color32 color,
                        const std::array<Engine::Vector2, 4>& uv);

private:
    Engine::Matrix4 _matrix;
    Engine::Vector2 _scale{1, 1};
};

/// A square that turns with the particle.
class SimpleParticleGeometryGenerator final : public ParticleGeometryGenerator {
public:
    void ProcessParticle(const Engine::ParticleSystem& particleSys, const Engine::Particle& particle,
                         const std::array<Engine::Vector2, 4>& spriteUv, Engine::MeshBuilder& mesh,
                         Engine::Vector3 pivot) override;
};

/// A streak along the particle's motion, which ignores its rotation.
class StretchedParticleGeometryGenerator final : public ParticleGeometryGenerator {
public:
    float lengthToWidthRatio = 1;
    /// The streak is longer by this many seconds of the motion.
    float velocityScale = 0;

    void ProcessParticle(const Engine::ParticleSystem& particleSys, const Engine::Particle& particle,
                         const std::array<Engine::Vector2, 4>& spriteUv, Engine::MeshBuilder& mesh,
                         Engine::Vector3 pivot) override;
};

/// Draws the particle system on its object as a part of the canvas, so that it is sorted, masked and faded with the
/// rest. Each enabled generator draws every particle once, in the order in which they were enabled; an object without
/// any gets a simple one.
class ParticleSystemToCanvas final : public Engine::Graphic {
public:
    ParticleSystemToCanvas() : Graphic(false) {}

    /// A system of the shape `Mesh` then emits from the whole rectangle.
    bool generateMesh = false;

    const std::shared_ptr<Engine::Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite);
    std::shared_ptr<Engine::Texture> mainTexture() const override;

    void AddParticleGenerator(ParticleGeometryGenerator& generator);
    void RemoveParticleGenerator(ParticleGeometryGenerator& generator);

protected:
    void OnCreated() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void PopulateMesh(Engine::MeshBuilder& mesh) override;

private:
    std::shared_ptr<Engine::Sprite> _sprite;
    Engine::Handle<Engine::ParticleSystem> _system;
    std::vector<Engine::Handle<ParticleGeometryGenerator>> _generators;
    std::optional<std::pair<Engine::Rect, Engine::Color32>> _emitterShape;
    bool _wasAliveOnPreviousFrame = false;
};

}  // namespace Qev::UI
