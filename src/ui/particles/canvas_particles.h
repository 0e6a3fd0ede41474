#pragma once

#include <memory>

#include "engine/particles/particle_system.h"
#include "engine/ui/graphic.h"

namespace Engine {
class Sprite;
}

namespace Qev::UI {

/// Decides the shape in which a `ParticleSystemToCanvas` on the same object draws each particle.
class ParticleGeometryGenerator : public Engine::Component {
public:
    /// The two edges of a particle's quad.
    struct Edges {
        Engine::Vector2 along;
        Engine::Vector2 across;
    };

    /// `size` is the particle's, in the units of the graphic.
    virtual Edges EdgesOf(const Engine::Particle& particle, Engine::Vector2 size) const = 0;
};

/// A square that turns with the particle.
class SimpleParticleGeometryGenerator final : public ParticleGeometryGenerator {
public:
    Edges EdgesOf(const Engine::Particle& particle, Engine::Vector2 size) const override;
};

/// A streak along the particle's motion.
class StretchedParticleGeometryGenerator final : public ParticleGeometryGenerator {
public:
    float lengthToWidthRatio = 1;
    /// The streak is longer by this many seconds of the motion.
    float velocityScale = 0;

    Edges EdgesOf(const Engine::Particle& particle, Engine::Vector2 size) const override;
};

/// Draws the particle system on its object as a part of the canvas, so that it is sorted, masked and faded with the
/// rest. Each enabled generator draws every particle once; an object without any gets a simple one.
class ParticleSystemToCanvas final : public Engine::Graphic {
public:
    ParticleSystemToCanvas() : Graphic(false) {}

    /// A system of the shape `Mesh` then emits from the whole rectangle.
    bool generateMesh = false;

    const std::shared_ptr<Engine::Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite);
    std::shared_ptr<Engine::Texture> mainTexture() const override;

protected:
    void OnCreated() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void PopulateMesh(Engine::MeshBuilder& mesh) override;

private:
    void AddParticles(const ParticleGeometryGenerator& generator, Engine::MeshBuilder& mesh) const;

    std::shared_ptr<Engine::Sprite> _sprite;
    Engine::Handle<Engine::ParticleSystem> _system;
    std::optional<Engine::Rect> _emitterRect;
    bool _wasAliveOnPreviousFrame = false;
};

}  // namespace Qev::UI
