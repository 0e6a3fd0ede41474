#pragma once

#include "graphics/postprocess/post_effect.h"

// The settings of the effects that work in the compose draw alone.
namespace Qev::Lumaro {

/// Softens jagged edges.
class AntialiasingPostEffectSettings final : public PostEffectSettings {
public:
    PostEffectType GetPostEffectType() const override;
};

struct ChromaticAberrationValues {
    float aberration = 0;

    void Mix(const ChromaticAberrationValues& from, const ChromaticAberrationValues& to, float t);
};

/// Splits red from blue towards the edges.
class ChromaticAberrationPostEffectSettings final : public PostEffectSettingsOf<ChromaticAberrationValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

struct DesaturationValues {
    /// The weights of the grey, and in w how far the picture turns to it.
    Engine::Vector4 saturation{0.299f, 0.587f, 0.114f, 1};

    void Mix(const DesaturationValues& from, const DesaturationValues& to, float t);
};

/// Drains the colour.
class DesaturationPostEffectSettings final : public PostEffectSettingsOf<DesaturationValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

struct RadialBlurValues {
    float viewportX = 0.5f;
    float viewportY = 0.5f;
    float blurSpread = 16;

    void Mix(const RadialBlurValues& from, const RadialBlurValues& to, float t);
};

/// Smears the picture away from a point.
class RadialBlurPostEffectSettings final : public PostEffectSettingsOf<RadialBlurValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

struct SinewaveDistortionValues {
    float speed = 2;
    float xShearDist = 0.005f;
    float yShearDist = 0.005f;
    float xCycles = 2;
    float yCycles = 2;

    void Mix(const SinewaveDistortionValues& from, const SinewaveDistortionValues& to, float t);
};

/// Makes the picture ripple.
class SinewaveDistortionPostEffectSettings final : public PostEffectSettingsOf<SinewaveDistortionValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

struct VignettingValues {
    Engine::Color vignetteColor = Engine::Color::black;

    void Mix(const VignettingValues& from, const VignettingValues& to, float t);
};

/// Tints the corners.
class VignettingPostEffectSettings final : public PostEffectSettingsOf<VignettingValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

}  // namespace Qev::Lumaro
