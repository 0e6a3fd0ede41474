#pragma once

#include "engine/render/material.h"
#include "graphics/shadows/shadow_trackers.h"

namespace Vyx::Ubn {

/// Draws a shadow map along its object's forward axis after each frame's updates, and publishes it to the world's
/// shaders through global values and keywords. Changes to its fields take effect in the next frame.
class ShadowLight final : public Engine::Component {
public:
    /// The number of times that the map is blurred.
    enum class Shadows { Hard, Soft, Softer };
    /// `Plain` maps only where casters are, so it cannot tell what lies in front of one, but it can be blurred.
    enum class ShadowMapTechnique { Depth, Plain };
    enum class ShadowMapProjection { ViewDependent, Orthographic };
    enum class ShadowMapSize {
        _16 = 16,
        _32 = 32,
        _64 = 64,
        _128 = 128,
        _256 = 256,
        _512 = 512,
        _1024 = 1024,
        _2048 = 2048
    };

    /// Makes the lights do without depth textures, as they would on a device that lacks them.
    static inline bool forceDepthTextureNotSupported = false;
    /// Asks the device, unless the above is set.
    static bool DepthTexturesSupported();
    /// From clip space, as the device takes the hidden camera's projection, to the map's texture coordinates and depth.
    /// A device whose depth already runs from 0 to 1 keeps it.
    static Engine::Matrix4 BiasMatrix(const Engine::Matrix4& deviceProjection);

    Shadows shadows = Shadows::Hard;
    ShadowMapTechnique shadowMapTechnique = ShadowMapTechnique::Plain;
    ShadowMapProjection shadowMapProjection = ShadowMapProjection::Orthographic;
    ShadowMapSize shadowMapSize = ShadowMapSize::_512;
    Engine::Color shadowColor = Engine::Color::black;
    float shadowStrength = 1;
    float shadowDepthBias = 0.01f;
    float shadowSizeFudge = 1;
    Engine::LayerMask cullingMask = Engine::LayerMask::Everything();
    /// Without one, the tracker on this object is taken; without that, the light disables itself.
    Engine::Handle<ShadowTracker> shadowTracker;
    /// Layers that do not move, and are drawn once into a depth map of their own.
    Engine::LayerMask staticsCullingMask;
    Engine::Handle<ShadowTracker> staticsShadowTracker;
    /// For the view-dependent fit; the main camera by default.
    Engine::Handle<Engine::Camera> viewCamera;

    /// What the shaders read: the blurred map when shadows are soft.
    const std::shared_ptr<Engine::RenderTexture>& shadowMap() const { return _blurV ? _blurV : _shadowMap; }
    const std::shared_ptr<Engine::RenderTexture>& staticsShadowMap() const { return _staticsMap; }
    void RecacheStaticsShadowMap() { _staticsDirty = true; }

private:
    enum class ShadowMapTechniqueKeyword { Off, Plain, PlainWithStatics, EncodedDepth, TrueDepth };

    /// The settings that the maps and the trackers were set up for.
    struct Setup {
        Shadows shadows;
        ShadowMapTechnique technique;
        ShadowMapSize size;
        bool hasStatics;
        const ShadowTracker* tracker;
        const ShadowTracker* staticsTracker;

        bool operator==(const Setup&) const = default;
    };

    void OnEnabled() override;
    void OnDisabled() override { DestroyMaps(); }
    void OnApplicationPause(bool isPaused) override;
    void OnLateUpdate() override;

    Setup WantedSetup() const;
    bool Init();
    void CreateBlurMaps();
    void CreateStaticsMap();
    void CreateShadowMap();
    std::shared_ptr<Engine::RenderTexture> CreateMap(const char* suffix, int size, Engine::TextureFormat format,
                                                     int depthBits = 0) const;
    void DestroyMaps();

    bool InitTracker();
    Engine::Matrix4 ShadowMatrix() const;
    void PublishSettings() const;
    static void EnableTechnique(ShadowMapTechniqueKeyword technique);
    void RenderStatics();
    void RenderInto(const std::shared_ptr<Engine::RenderTexture>& map, Engine::LayerMask mask, const char* tag,
                    Engine::PropertyId matrix);
    void ApplyBlur();
    std::string Message(const std::string& text) const;

    /// Made once, from the projection of the first hidden camera.
    static inline std::optional<Engine::Matrix4> _biasMatrix;

    std::optional<Setup> _setup;
    /// The projection for which the tracker last prepared its placement.
    std::optional<ShadowMapProjection> _trackedProjection;
    ShadowMapTechniqueKeyword _techniqueKeyword = ShadowMapTechniqueKeyword::Off;
    std::shared_ptr<Engine::Shader> _techniqueShader;
    Engine::Handle<Engine::Camera> _shadowCamera;
    std::shared_ptr<Engine::RenderTexture> _shadowMap, _staticsMap, _blurH, _blurV;
    std::shared_ptr<Engine::Material> _blurMaterial;
    Engine::LayerMask _drawnStatics;
    bool _staticsDirty = true;
    bool _wasPlaced = false;
    bool _isPaused = false;
};

}  // namespace Vyx::Ubn
