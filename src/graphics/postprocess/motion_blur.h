#pragma once

#include "engine/render/renderer.h"
#include "graphics/postprocess/post_effect.h"

namespace Qev::Lumaro {

struct MotionBlurValues {
    float blurScale = 1;
    /// Draws a moving object's velocity over the path that it came along too.
    bool stretchBlurredGeometry = false;
    bool perspectiveCorrectVelocity = false;
    Engine::LayerMask cullingMask = Engine::LayerMask::Everything();

    void Mix(const MotionBlurValues& from, const MotionBlurValues& to, float t);
};

/// Smears the picture along the motion of the camera (given captured depth) and of objects that capture theirs.
class MotionBlurPostEffectSettings final : public PostEffectSettingsOf<MotionBlurValues> {
public:
    enum class VelocityBufferSize { Quarter, Half };

    VelocityBufferSize velocityBufferSize = VelocityBufferSize::Quarter;

    PostEffectType GetPostEffectType() const override;
};

/// Has the renderer of its object drawn into the motion blur's velocity field, with where it was a frame ago.
class MotionBlurPostEffectCaptureVelocityHelper final : public Engine::Component {
public:
    void PreMotionRender(const Engine::Matrix4& previousView, const Engine::Matrix4& previousViewProjection);
    void PostMotionRender();

private:
    void OnEnabled() override;
    void OnDisabled() override;
    void FreezePose();

    Engine::Handle<Engine::Renderer> _renderer;
    std::shared_ptr<Engine::Material> _velocityCaptureMaterial;
    std::shared_ptr<Engine::Material> _oldMaterial;
    std::optional<Engine::Matrix4> _prevM;
    /// Stands in for a bone-animated renderer, with the previous pose in its tangents.
    Engine::Handle<Engine::MeshRenderer> _frozenRenderer;
    std::vector<Engine::Vector3> _prevVertices;
    bool _isCapturing = false;
};

}  // namespace Qev::Lumaro
