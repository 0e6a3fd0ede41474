/*
 * Describes the post-process components, the effects' settings and their enums to the reflection
 * system, after the engine's own render types. The work is one flat list in which members appear
 * under their C++ names, so renaming or removing a member in its header means changing its entry
 * here as well.
 */
#include "graphics/postprocess/registration.h"

#include "base/reflection/describe.h"
#include "engine/render/registration.h"
#include "graphics/postprocess/blur_effects.h"
#include "graphics/postprocess/color_correction.h"
#include "graphics/postprocess/compose_effects.h"
#include "graphics/postprocess/distortion.h"
#include "graphics/postprocess/motion_blur.h"
#include "graphics/postprocess/post_process_manager.h"

namespace Qev::Lumaro {

void RegisterPostProcessTypes() {
    Engine::RegisterRenderTypes();
    constexpr auto ns = "Qev.Lumaro";

    using DebugOutput = PostProcessProgram::DebugOutput;
    // The alias above gives the macro a plain name to work with, while the prefix carries the
    // outer class. The plus sign is how .NET writes a nested type. Nothing is -1, so Color is 0
    // and Alpha is 1.
    DESCRIBE_ENUM("Qev.Lumaro.PostProcessProgram+", DebugOutput).CONSTANTS(Nothing, Color, Alpha);
    DESCRIBE_CLASS(ns, PostProcessManager)
        .FIELDS(defaultConfiguration, composeShader, captureDepth, depthBits, androidDepthBits, frameMSAALevel,
                enableAndroidDepthFallback, debugOutput);
    // Classes without a FIELDS list are described by name alone.
    DESCRIBE_CLASS(ns, SceneViewPostProcessManager);
    DESCRIBE_CLASS(ns, AttachCameraToPostProcess);
    DESCRIBE_CLASS(ns, PostProcessConfiguration).FIELDS(SharedConfiguration);

    // In C++ this enum is used without an outer class, but its described name is nested in the
    // settings class, so the prefix is spelled out instead of using `ns`.
    DESCRIBE_ENUM("Qev.Lumaro.BlurPostEffectSettings+", BlurQuality).CONSTANTS(Low, Medium, High, VeryHigh);
    DESCRIBE_ENUM("Qev.Lumaro.BlurPostEffectSettings+", BlurSize).CONSTANTS(Quarter, Half);
    DESCRIBE_CLASS(ns, BlurPostEffectSettings).FIELDS(blurSize, blurQuality, blurSpread);
    DESCRIBE_CLASS(ns, BloomPostEffectSettings)
        .FIELDS(blurQuality, preserveSmallAreas, masked, blackThreshold, intensity, blurSpread, saturation);
    DESCRIBE_CLASS(ns, BloomWithLensGlarePostEffectSettings).FIELDS(dirtyTexture, dirtyIntensity);
    DESCRIBE_CLASS(ns, DepthOfFieldPostEffectSettings)
        .FIELDS(visualize, blurQuality, blurSpread, focusDistance, nearPlane, farPlane);

    DESCRIBE_CLASS(ns, AntialiasingPostEffectSettings);
    DESCRIBE_CLASS(ns, ChromaticAberrationPostEffectSettings).FIELDS(aberration);
    DESCRIBE_CLASS(ns, DesaturationPostEffectSettings).FIELDS(saturation);
    DESCRIBE_CLASS(ns, RadialBlurPostEffectSettings).FIELDS(viewportX, viewportY, blurSpread);
    DESCRIBE_CLASS(ns, SinewaveDistortionPostEffectSettings).FIELDS(speed, xShearDist, yShearDist, xCycles, yCycles);
    DESCRIBE_CLASS(ns, VignettingPostEffectSettings).FIELDS(vignetteColor);

    DESCRIBE_CLASS(ns, ColorCorrectionPostEffectSettings).FIELDS(red, green, blue, brightness, contrast, gamma);
    DESCRIBE_CLASS(ns, ColorCorrectionRampPostEffectSettings).FIELDS(ramp);
    // The resolution is described through its getter and setter, so a value set by name passes
    // through SetResolution, unlike the gradient, which is listed as a plain field.
    DESCRIBE_CLASS(ns, GradientRamp).FIELDS(gradient).Property("resolution", &Self::resolution, &Self::SetResolution);
    DESCRIBE_CLASS(ns, ColorCorrectionGradientRampPostEffectSettings).FIELDS(gradientRamp);

    // Described directly in the namespace, so it takes no outer class in its prefix.
    DESCRIBE_ENUM(ns, DistortionResolution).CONSTANTS(Full, Half, Quarter, Eighth);
    DESCRIBE_CLASS(ns, DistortionPostEffectSettings)
        .FIELDS(distortLayerMask, resolution, accountSceneDepth, distortionFactor);

    using VelocityBufferSize = MotionBlurPostEffectSettings::VelocityBufferSize;
    // Nested in the settings class in C++ too, hence the alias before it.
    DESCRIBE_ENUM("Qev.Lumaro.MotionBlurPostEffectSettings+", VelocityBufferSize).CONSTANTS(Quarter, Half);
    DESCRIBE_CLASS(ns, MotionBlurPostEffectSettings)
        .FIELDS(velocityBufferSize, blurScale, stretchBlurredGeometry, perspectiveCorrectVelocity, cullingMask);
    DESCRIBE_CLASS(ns, MotionBlurPostEffectCaptureVelocityHelper);
}

}  // namespace Qev::Lumaro
