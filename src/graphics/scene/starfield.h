#pragma once

#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace Vyx::Ubn {

/// Takes a cubemap of what surrounds its object, normally a cube of stars, for its renderer's material.
class GenerateStarfield final : public Engine::Component {
public:
    /// Kept for the artist; the capture does not read it.
    struct SkyElement {
        float probability = 0, size = 0, sizeVariation = 0, distance = 0, distanceVariation = 0, angle = 0,
              angleVariation = 0;
        std::shared_ptr<Engine::Material> material;
    };

    /// The side of each face of the cubemap, in pixels.
    enum class FaceSize {
        _16 = 16,
        _32 = 32,
        _64 = 64,
        _128 = 128,
        _256 = 256,
        _512 = 512,
        _1024 = 1024,
        _2048 = 2048
    };

    FaceSize cubemapSize = FaceSize::_256;
    std::string cubemapProperty = "_BgTex";
    /// The star cube is on the highest of these layers.
    Engine::LayerMask cullingMask = Engine::LayerMask::Only(0);
    float nearClipPlane = 0.2f;
    float farClipPlane = 200;
    Engine::Color backgroundColor = Engine::Color::clear;
    /// The material of the star cube; without one there is no cube.
    std::shared_ptr<Engine::Material> starfield;
    std::vector<SkyElement> skyElements;

    const std::shared_ptr<Engine::RenderTexture>& cubmap() const { return _cubemap; }
    /// Bit i stands for face i of `Engine::CubemapFace`.
    void Capture(int faceMask);

private:
    void OnEnabled() override;
    void OnDisabled() override;
    void Publish() const;

    std::shared_ptr<Engine::RenderTexture> _cubemap;
    Engine::Handle<Engine::Camera> _camera;
    Engine::Handle<Engine::MeshRenderer> _starCube;
};

}  // namespace Vyx::Ubn
