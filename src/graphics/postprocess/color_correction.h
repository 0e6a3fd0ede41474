#pragma once

#include "graphics/postprocess/post_effect.h"

namespace Qev::Lumaro {

/// Settings that look each colour channel up in a ramp texture.
class IColorCorrectionRamp : public PostEffectSettings {
public:
    PostEffectType GetPostEffectType() const final;
    virtual std::shared_ptr<Engine::Texture> colorCorrectionRamp() = 0;
};

/// Makes the ramp from a curve for each channel.
class ColorCorrectionPostEffectSettings final : public IColorCorrectionRamp {
public:
    static constexpr int RampTextureSize = 256;

    Engine::Curve red = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve green = red;
    Engine::Curve blue = red;
    float brightness = 0;
    float contrast = 1;
    float gamma = 1;

    std::shared_ptr<Engine::Texture> colorCorrectionRamp() override { return ramp(); }
    /// Call it after changing the fields.
    void UpdateColorCorrectionRamp();
    /// These two work on the ramp and leave the fields alone.
    void Clone(PostEffectSettings& other) override;
    void Blend(PostEffectSettings& fromSett, PostEffectSettings& toSett, float lerpTime) override;
    void OnAnimated() override { UpdateColorCorrectionRamp(); }

private:
    const std::shared_ptr<Engine::Texture2D>& ramp();

    std::shared_ptr<Engine::Texture2D> _ramp;
};

/// Takes a painted ramp.
class ColorCorrectionRampPostEffectSettings final : public IColorCorrectionRamp {
public:
    std::shared_ptr<Engine::Texture> ramp;

    std::shared_ptr<Engine::Texture> colorCorrectionRamp() override { return ramp; }
    void Clone(PostEffectSettings& other) override;
};

/// A gradient, and the texture that is made of it on demand.
class GradientRamp final : public Engine::Asset {
public:
    Engine::Gradient gradient;

    int resolution() const { return _resolution; }
    /// A size that no texture can have is ignored.
    void SetResolution(int resolution);
    const std::shared_ptr<Engine::Texture2D>& ramp();

private:
    std::shared_ptr<Engine::Texture2D> _ramp;
    int _resolution = 256;
};

/// Makes the ramp from a gradient.
class ColorCorrectionGradientRampPostEffectSettings final : public IColorCorrectionRamp {
public:
    std::shared_ptr<GradientRamp> gradientRamp = std::make_shared<GradientRamp>();

    std::shared_ptr<Engine::Texture> colorCorrectionRamp() override { return Base::Deref(gradientRamp).ramp(); }
    void Clone(PostEffectSettings& other) override;
};

}  // namespace Qev::Lumaro
