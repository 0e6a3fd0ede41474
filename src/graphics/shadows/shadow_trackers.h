#pragma once

#include "engine/render/renderer.h"
#include "graphics/shadows/shadow_fits.h"

namespace Vyx::Ubn {

class ShadowLight;

/// Finds the part of the world that casts and receives shadows, and places a light's hidden camera around it.
class ShadowTracker : public Engine::Component {
public:
    /// Keeps the light itself inside the volume.
    bool includeLightPosition = false;

    /// False when the tracker cannot serve the light.
    virtual bool InitShadowCamera(ShadowLight& shadowLight, Engine::Camera& shadowCamera);
    /// Fits orthographically, or against a view camera. False when there is nothing to place the camera around.
    bool UpdateShadowCamera(const Engine::Camera* viewCamera = nullptr);

protected:
    virtual std::optional<BoundsBox> WorldBox() = 0;
    void OnDestroyed() override;

    Engine::Handle<ShadowLight> _shadowLight;

private:
    Engine::Handle<Engine::Camera> _shadowCamera;
};

/// Tracks a slice of a camera's view: that of its own object, unless it is given another.
class ShadowTrackerCamera final : public ShadowTracker {
public:
    static constexpr float MinNearFarSeparation = 0.01f;

    float oversizePercent = 5;

    float nearDistance() const { return _nearDistance; }
    float farDistance() const { return _farDistance; }
    void SetNearDistance(float distance);
    void SetFarDistance(float distance) { _farDistance = std::max(distance, _nearDistance + MinNearFarSeparation); }
    void SetMainCamera(Engine::Camera* camera) { _camera = camera; }

private:
    /// What the box depends on: it is worked out again only when this differs.
    struct Slice {
        uint32_t cameraVersion;
        Engine::Matrix4 projection;
        float reach;
        bool operator==(const Slice&) const = default;
    };

    std::optional<BoundsBox> WorldBox() override;
    Engine::Matrix4 SliceProjection() const;

    Engine::Handle<Engine::Camera> _camera;
    float _nearDistance = 1;
    float _farDistance = 100;
    std::optional<std::pair<Slice, BoundsBox>> _box;
};

/// Tracks a box that a transform carries.
class ShadowTrackerPointOfInterest final : public ShadowTracker {
public:
    Engine::Handle<Engine::Transform> pointOfInterest;
    Engine::Vector3 boundsMin{-10, -10, -10};
    Engine::Vector3 boundsMax{10, 10, 10};

private:
    struct Carrier {
        const Engine::Transform* transform;
        uint32_t version;
        Engine::Vector3 min, max;
        bool operator==(const Carrier&) const = default;
    };

    std::optional<BoundsBox> WorldBox() override;

    /// Worked out again only when the point of interest or the box has changed.
    std::optional<std::pair<Carrier, BoundsBox>> _box;
};

/// Tracks the renderers below some roots, as far as the light draws their layers.
class ShadowTrackerRendererBounds final : public ShadowTracker {
public:
    void AddRoot(Engine::Transform& root);
    void RemoveRoot(Engine::Transform& root);
    /// Call it after adding renderers below a root.
    void RecacheRenderers() { _renderers.reset(); }

    bool InitShadowCamera(ShadowLight& shadowLight, Engine::Camera& shadowCamera) override;
    static void Describe();

private:
    std::optional<BoundsBox> WorldBox() override;
    void Collect(const Engine::Transform& node, Engine::LayerMask mask);

    std::vector<Engine::Handle<Engine::Transform>> _roots;
    std::optional<std::vector<Engine::Handle<Engine::Renderer>>> _renderers;
};

}  // namespace Vyx::Ubn
