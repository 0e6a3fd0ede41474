/*
 * Registers this folder's components, with their nested types and the fields listed here, under
 * the names by which data refers to them. The engine's render types are registered first, then the
 * shader settings, glows, star field and picking.
 */
#include "graphics/scene/registration.h"

#include "base/reflection/describe.h"
#include "engine/render/material.h"
#include "engine/render/registration.h"
#include "graphics/scene/global_settings.h"
#include "graphics/scene/picking.h"
#include "graphics/scene/starfield.h"
#include "graphics/scene/volumetric_glow.h"

namespace Vyx::Ubn {

void RegisterSceneEffectTypes() {
    Engine::RegisterRenderTypes();
    constexpr auto ns = "Vyx.Ubn";

    DESCRIBE_CLASS(ns, GlobalShaderSettings)
        .FIELDS(directionalLightTransform0, ambientLightColor, directionalLightColor, ambientLightIntensity,
                lightprobeIntensity, directionalLightDiffuseIntensity0, directionalLightSpecularIntensity0);
    using Mode = Fog::Mode;
    // The name places `Mode` under `FogShaderSettings`, although in C++ it belongs to `Fog`. The
    // alias gives the macro a plain identifier.
    DESCRIBE_ENUM("Vyx.Ubn.FogShaderSettings+", Mode)
        .CONSTANTS(Off, Linear, Exponential, ExponentialSquared, LinearGradient);
    DESCRIBE_CLASS(ns, FogShaderSettings)
        .FIELDS(fogColor, gradient, mode, density, rangeStart, rangeEnd, vRangeStart, vRangeEnd);

    DESCRIBE_CLASS(ns, VolumetricGlow).FIELDS(innerColor, outerColor, glowSize, restrictToGlowPlane);
    // The two glow kinds list no fields here; the colours and size that they use are listed on
    // `VolumetricGlow`.
    DESCRIBE_CLASS(ns, DynamicVolumetricGlow);
    DESCRIBE_CLASS(ns, StaticVolumetricGlow);
    DESCRIBE_CLASS(ns, VolumetricGlowHelper).FIELDS(glowMeshMaterial);

    using SkyElement = GenerateStarfield::SkyElement;
    DESCRIBE_STRUCT("Vyx.Ubn.GenerateStarfield+", SkyElement)
        .FIELDS(probability, size, sizeVariation, distance, distanceVariation, angle, angleVariation, material);
    using FaceSize = GenerateStarfield::FaceSize;
    DESCRIBE_ENUM("Vyx.Ubn.GenerateStarfield+", FaceSize).CONSTANTS(_16, _32, _64, _128, _256, _512, _1024, _2048);
    DESCRIBE_CLASS(ns, GenerateStarfield)
        .FIELDS(cubemapSize, cubemapProperty, cullingMask, nearClipPlane, farClipPlane, backgroundColor, starfield,
                skyElements);

    // No fields are listed, because a pickable mesh derives its data from the renderer's mesh when
    // it is enabled.
    DESCRIBE_CLASS(ns, PickableMesh);
}

}  // namespace Vyx::Ubn
