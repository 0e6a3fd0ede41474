#pragma once

#include "graphics/postprocess/post_effect.h"

// The settings of the effects that are built on the separable Gaussian blur.
namespace Qev::Lumaro {

/// The number of horizontal-plus-vertical iterations.
enum class BlurQuality { Low = 1, Medium, High, VeryHigh };
enum class BlurSize { Quarter, Half };

struct BlurValues {
    BlurSize blurSize = BlurSize::Quarter;
    BlurQuality blurQuality = BlurQuality::Low;
    float blurSpread = 1;

    void Mix(const BlurValues& from, const BlurValues& to, float t);
};

/// Blurs the whole frame.
class BlurPostEffectSettings final : public PostEffectSettingsOf<BlurValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

struct BloomValues {
    BlurQuality blurQuality = BlurQuality::Medium;
    /// Downsamples by the brightest pixel and not by the average.
    bool preserveSmallAreas = false;
    /// Only what is opaque in the frame blooms.
    bool masked = false;
    float blackThreshold = 0;
    float intensity = 1;
    float blurSpread = 1;
    /// The weights of a colour's brightness, and in w how much of its hue the bloom keeps.
    Engine::Vector4 saturation{0.299f, 0.587f, 0.114f, 1};

    void Mix(const BloomValues& from, const BloomValues& to, float t);
};

/// Makes the bright parts of the frame glow.
class BloomPostEffectSettings : public PostEffectSettingsOf<BloomValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

/// Bloom that also lights up the dirt on the lens.
class BloomWithLensGlarePostEffectSettings final : public BloomPostEffectSettings {
public:
    std::shared_ptr<Engine::Texture> dirtyTexture;
    float dirtyIntensity = 0;

    PostEffectType GetPostEffectType() const override;
    void Clone(PostEffectSettings& other) override;
    void Blend(PostEffectSettings& fromSett, PostEffectSettings& toSett, float lerpTime) override;
};

struct DepthOfFieldValues {
    BlurQuality blurQuality = BlurQuality::Medium;
    float blurSpread = 1;
    float focusDistance = 70;
    /// The distances at which the blur is complete.
    float nearPlane = 10;
    float farPlane = 150;

    void Mix(const DepthOfFieldValues& from, const DepthOfFieldValues& to, float t);
};

/// Blurs what is out of focus. It needs captured depth, and leaves the frame sharp without.
class DepthOfFieldPostEffectSettings final : public PostEffectSettingsOf<DepthOfFieldValues> {
public:
    /// Shows the amount of blur in place of the picture.
    bool visualize = false;

    PostEffectType GetPostEffectType() const override;
};

}  // namespace Qev::Lumaro
