#pragma once

#include "engine/render/renderer.h"

namespace Vyx::Ubn {

struct GlowLook {
    Engine::Color innerColor = Engine::Color::white;
    Engine::Color outerColor = Engine::Color::white.WithAlpha(0);
    /// How far the glow reaches beyond the rectangle; never below 0.
    float glowSize = 1;
    /// Otherwise the glow turns to face the camera.
    bool restrictToGlowPlane = true;

    bool operator==(const GlowLook&) const = default;
};

/// A glowing rectangle in the object's x-z plane, as large as the object's scale.
class VolumetricGlow : public Engine::Component, public GlowLook {
protected:
    /// Whether the object has moved or its shape has changed since the last call.
    bool TakeShapeChange();
    void OnEnabled() override { _shape.reset(); }

private:
    std::optional<std::tuple<uint32_t, float, bool>> _shape;
};

/// A glow with a mesh and a material of its own, so that changing its colours costs nothing.
class DynamicVolumetricGlow final : public VolumetricGlow {
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;
    void SendIfChanged(const char* property, Engine::Color color, std::optional<Engine::Color>& sent);

    Engine::Handle<Engine::MeshRenderer> _renderer;
    std::optional<Engine::Color> _sentInner, _sentOuter;
};

/// A glow in the one mesh that all static glows share. One that changes rewrites only its own vertices.
class StaticVolumetricGlow final : public VolumetricGlow {
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;

    GlowLook _baked;
    /// Its sixteen vertices in the shared mesh, while it is enabled.
    std::optional<size_t> _slot;
};

/// Tells the glow material on its object about the camera that is going to draw it.
class VolumetricGlowHelper final : public Engine::Component, public Engine::IRenderListener {
public:
    std::shared_ptr<Engine::Material> glowMeshMaterial;

    void OnWillRenderObject(Engine::Camera& camera) override;
};

}  // namespace Vyx::Ubn
