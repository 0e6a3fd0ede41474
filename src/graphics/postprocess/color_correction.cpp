/*
 * Feeds the compose draw a ramp texture in which colours are looked up. The effect asks its
 * settings for the ramp when the compose material is patched, and ramps made from curves or a
 * gradient are painted on first use and then kept. Curve settings clone and blend the painted
 * pixels, while the other two kinds share what they point to when cloned.
 */
#include "graphics/postprocess/color_correction.h"

#include "engine/render/material.h"

namespace Qev::Lumaro {

using namespace Engine;

namespace {

struct ColorCorrectionPostEffect final : PostEffect {
    ColorCorrectionPostEffect() : PostEffect("COLOR_CORRECTION_ENABLED") {}

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        compose.SetTexture("_ColorCorrectionTex", settings.As<IColorCorrectionRamp>().colorCorrectionRamp());
    }
};

// Computes the whole row before writing it, so a blend can read from the very ramp it is about to
// overwrite.
void Paint(Texture2D& ramp, const std::function<Color(int)>& texel) {
    std::vector<Color> colors(ramp.width());
    for (int i = 0; i < ramp.width(); ++i) colors[i] = texel(i);
    ramp.SetPixels(colors);
}

}  // namespace

PostEffectType IColorCorrectionRamp::GetPostEffectType() const { return MakePostEffect<ColorCorrectionPostEffect>; }

const std::shared_ptr<Texture2D>& ColorCorrectionPostEffectSettings::ramp() {
    if (!_ramp) UpdateColorCorrectionRamp();
    return _ramp;
}

void ColorCorrectionPostEffectSettings::UpdateColorCorrectionRamp() {
    if (!_ramp) _ramp = std::make_shared<Texture2D>(RampTextureSize, 1);
    Paint(*_ramp, [this](int i) {
        const auto channel = [&](const Curve& curve) {
            const float level = curve.Evaluate(static_cast<float>(i) / RampTextureSize);
            // Contrast turns about the middle: with brightness 0, contrast 2 and gamma 1, a level
            // of 0.75 becomes 1 while 0.5 stays put. A negative base with a fractional gamma gives
            // NaN, which the next line turns into 0.
            const float corrected = std::pow(brightness + ((level - 0.5f) * contrast + 0.5f), gamma);
            return std::isnan(corrected) ? 0 : corrected;
        };
        return Color{channel(red), channel(green), channel(blue)};
    });
}

void ColorCorrectionPostEffectSettings::Clone(PostEffectSettings& other) {
    PostEffectSettings::Clone(other);
    // The pixels go into the other's own texture, so repainting one ramp later leaves the other as
    // it is.
    Paint(*other.As<ColorCorrectionPostEffectSettings>().ramp(), [this](int i) { return ramp()->GetPixel(i, 0); });
}

void ColorCorrectionPostEffectSettings::Blend(PostEffectSettings& fromSett, PostEffectSettings& toSett,
                                              float lerpTime) {
    PostEffectSettings::Blend(fromSett, toSett, lerpTime);
    const Texture2D& from = *fromSett.As<ColorCorrectionPostEffectSettings>().ramp();
    const Texture2D& to = *toSett.As<ColorCorrectionPostEffectSettings>().ramp();
    Paint(*ramp(), [&](int i) { return Color::Lerp(from.GetPixel(i, 0), to.GetPixel(i, 0), lerpTime); });
}

void ColorCorrectionRampPostEffectSettings::Clone(PostEffectSettings& other) {
    PostEffectSettings::Clone(other);
    other.As<ColorCorrectionRampPostEffectSettings>().ramp = ramp;
}

void GradientRamp::SetResolution(int resolution) {
    // A size of 1 is refused as well, because ramp() divides by the resolution less one.
    if (resolution < 2 || resolution > Texture::maxSize()) return;
    _resolution = resolution;
    // The next call of ramp() paints a texture of the new size; holders of the old one keep it
    // alive.
    _ramp = nullptr;
}

const std::shared_ptr<Texture2D>& GradientRamp::ramp() {
    if (_ramp) return _ramp;
    _ramp = std::make_shared<Texture2D>(_resolution, 1);
    // Both ends of the gradient are reached: of 256 texels the first samples 0 and the last 255 /
    // 255 = 1.
    Paint(*_ramp, [this](int i) { return gradient.Evaluate(static_cast<float>(i) / (_resolution - 1)); });
    return _ramp;
}

void ColorCorrectionGradientRampPostEffectSettings::Clone(PostEffectSettings& other) {
    PostEffectSettings::Clone(other);
    other.As<ColorCorrectionGradientRampPostEffectSettings>().gradientRamp = gradientRamp;
}

}  // namespace Qev::Lumaro
