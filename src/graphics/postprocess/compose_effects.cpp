/*
 * Hands the values of simple screen effects to the compose material, without overriding any pass.
 * Each effect gives its shader keyword to the base class, and all but antialiasing, which has no
 * values to pass, set their shader properties in PatchCompose. The settings classes tie themselves
 * to their effect through GetPostEffectType, and the Mix methods compute the values between two
 * settings.
 */
#include "graphics/postprocess/compose_effects.h"

#include "base/frame_loop.h"
#include "engine/render/material.h"

namespace Qev::Lumaro {

using namespace Engine;

namespace {

// Works on floats, vectors and colours alike. The factor is not clamped, so a t outside 0 to 1
// runs past the ends; 2 and 6 at 0.25 give 3.
template <class T>
T Lerp(T from, T to, float t) {
    return from + (to - from) * t;
}

struct AntialiasingPostEffect final : PostEffect {
    AntialiasingPostEffect() : PostEffect("ANTIALIASING_ENABLED") {}
};

struct ChromaticAberrationPostEffect final : PostEffect {
    ChromaticAberrationPostEffect() : PostEffect("CHROMATIC_ABERRATION_ENABLED") {}

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        const auto& values = settings.As<ChromaticAberrationValues>();
        compose.SetFloat("_ChromaticAberration", ScreenSizeFactor() * values.aberration);
    }
};

struct DesaturationPostEffect final : PostEffect {
    DesaturationPostEffect() : PostEffect("DESATURATION_ENABLED") {}

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        const auto& values = settings.As<DesaturationValues>();
        compose.SetVector("_Desaturation", values.saturation);
    }
};

struct RadialBlurPostEffect final : PostEffect {
    RadialBlurPostEffect() : PostEffect("RADIAL_BLUR_ENABLED") {}

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        const auto& values = settings.As<RadialBlurValues>();
        // The centre goes in x and y and the spread in z with its sign turned: a spread of 16 at a
        // screen factor of 1 arrives as -16.
        compose.SetVector("_RadialBlurCenterAndSpread",
                          {values.viewportX, values.viewportY, -values.blurSpread * ScreenSizeFactor()});
    }
};

struct SinewaveDistortionPostEffect final : PostEffect {
    SinewaveDistortionPostEffect() : PostEffect("SINEWAVE_DISTORTION_ENABLED") {}

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        const auto& values = settings.As<SinewaveDistortionValues>();
        // The settings count whole waves and the shader parameters are in radians, so 2 cycles
        // become about 12.57.
        constexpr float Turn = 2 * Math::Pi;
        compose.SetFloat("_SineDistortionSpeed", values.speed);
        // Read anew at each patch, which is what lets the ripple move while the settings stay the
        // same.
        compose.SetFloat("_SineDistortionTime", static_cast<float>(Base::FrameLoop::Current().time()));
        compose.SetVector("_SineDistortionParams",
                          {values.xShearDist, values.yShearDist, values.xCycles * Turn, values.yCycles * Turn});
    }
};

struct VignettingPostEffect final : PostEffect {
    VignettingPostEffect() : PostEffect("VIGNETTING_ENABLED") {}

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        const auto& values = settings.As<VignettingValues>();
        // The shader gets the complement of the colour: the default black arrives as white, and a
        // red, green and blue of 1, 0.5 and 0 arrive as 0, 0.5 and 1.
        compose.SetColor("_VignetteColor", Color::white - values.vignetteColor);
    }
};

}  // namespace

void ChromaticAberrationValues::Mix(const ChromaticAberrationValues& from, const ChromaticAberrationValues& to,
                                    float t) {
    aberration = Lerp(from.aberration, to.aberration, t);
}

void DesaturationValues::Mix(const DesaturationValues& from, const DesaturationValues& to, float t) {
    // The grey weights and the strength in w blend together: going from a w of 0 to 1, a t of 0.5
    // gives half strength.
    saturation = Lerp(from.saturation, to.saturation, t);
}

// Each field depends on the same field of the two ends and on nothing else, so the target may
// itself be one of the ends. A new field needs its own line here, or it keeps its old value during
// a blend.
void RadialBlurValues::Mix(const RadialBlurValues& from, const RadialBlurValues& to, float t) {
    viewportX = Lerp(from.viewportX, to.viewportX, t);
    viewportY = Lerp(from.viewportY, to.viewportY, t);
    blurSpread = Lerp(from.blurSpread, to.blurSpread, t);
}

void SinewaveDistortionValues::Mix(const SinewaveDistortionValues& from, const SinewaveDistortionValues& to, float t) {
    speed = Lerp(from.speed, to.speed, t);
    xShearDist = Lerp(from.xShearDist, to.xShearDist, t);
    yShearDist = Lerp(from.yShearDist, to.yShearDist, t);
    xCycles = Lerp(from.xCycles, to.xCycles, t);
    yCycles = Lerp(from.yCycles, to.yCycles, t);
}

void VignettingValues::Mix(const VignettingValues& from, const VignettingValues& to, float t) {
    vignetteColor = Lerp(from.vignetteColor, to.vignetteColor, t);
}

// The effect named here reads its values back with As, so the settings class and the type asked
// for in PatchCompose have to match.
PostEffectType AntialiasingPostEffectSettings::GetPostEffectType() const {
    return MakePostEffect<AntialiasingPostEffect>;
}
PostEffectType ChromaticAberrationPostEffectSettings::GetPostEffectType() const {
    return MakePostEffect<ChromaticAberrationPostEffect>;
}
PostEffectType DesaturationPostEffectSettings::GetPostEffectType() const {
    return MakePostEffect<DesaturationPostEffect>;
}
PostEffectType RadialBlurPostEffectSettings::GetPostEffectType() const { return MakePostEffect<RadialBlurPostEffect>; }
PostEffectType SinewaveDistortionPostEffectSettings::GetPostEffectType() const {
    return MakePostEffect<SinewaveDistortionPostEffect>;
}
PostEffectType VignettingPostEffectSettings::GetPostEffectType() const { return MakePostEffect<VignettingPostEffect>; }

}  // namespace Qev::Lumaro
