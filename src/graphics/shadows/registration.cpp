/*
 * Gives the shadow components and the light's enums their names in the reflection system, along
 * with the members that can be reached through it. RegisterShadowTypes runs the whole list in one
 * pass, after the engine's render types. ShadowTrackerRendererBounds describes itself in a
 * function of its own, which that pass calls.
 */
#include "graphics/shadows/registration.h"

#include "base/reflection/describe.h"
#include "engine/render/registration.h"
#include "graphics/shadows/shadow_blobs.h"
#include "graphics/shadows/shadow_light.h"

namespace Vyx::Ubn {

constexpr auto Namespace = "Vyx.Ubn";

// A member function, so that it can take the address of _roots, which is registered without its
// underscore.
void ShadowTrackerRendererBounds::Describe() {
    DESCRIBE_CLASS(Namespace, ShadowTrackerRendererBounds).Field("roots", &Self::_roots);
}

void RegisterShadowTypes() {
    Engine::RegisterRenderTypes();

    constexpr auto light = "Vyx.Ubn.ShadowLight+";
    using Shadows = ShadowLight::Shadows;
    using ShadowMapTechnique = ShadowLight::ShadowMapTechnique;
    using ShadowMapProjection = ShadowLight::ShadowMapProjection;
    using ShadowMapSize = ShadowLight::ShadowMapSize;
    DESCRIBE_ENUM(light, Shadows).CONSTANTS(Hard, Soft, Softer);
    DESCRIBE_ENUM(light, ShadowMapTechnique).CONSTANTS(Depth, Plain);
    DESCRIBE_ENUM(light, ShadowMapProjection).CONSTANTS(ViewDependent, Orthographic);
    // The underscore is there because a C++ identifier cannot begin with a digit. ShadowLight
    // casts these values straight to a map's side in pixels.
    DESCRIBE_ENUM(light, ShadowMapSize).CONSTANTS(_16, _32, _64, _128, _256, _512, _1024, _2048);
    DESCRIBE_CLASS(Namespace, ShadowLight)
        .FIELDS(shadows, shadowMapTechnique, shadowMapProjection, shadowMapSize, shadowColor, shadowStrength,
                shadowDepthBias, shadowSizeFudge)
        .FIELDS(cullingMask, shadowTracker, staticsCullingMask, staticsShadowTracker, viewCamera);

    DESCRIBE_CLASS(Namespace, ShadowTracker).FIELDS(includeLightPosition);
    // The two distances go through their setters, so setting them by reflection runs the same code
    // as a call does.
    DESCRIBE_CLASS(Namespace, ShadowTrackerCamera)
        .Property("nearDistance", &Self::nearDistance, &Self::SetNearDistance)
        .Property("farDistance", &Self::farDistance, &Self::SetFarDistance)
        .FIELDS(oversizePercent);
    DESCRIBE_CLASS(Namespace, ShadowTrackerPointOfInterest).FIELDS(pointOfInterest, boundsMin, boundsMax);
    ShadowTrackerRendererBounds::Describe();

    DESCRIBE_CLASS(Namespace, ShadowBlobManager)
        .FIELDS(groundLayerMask, maxRaycastDistance, shadowBlobTexture, followSlope, shadowStrength, shadowColor);
}

}  // namespace Vyx::Ubn
