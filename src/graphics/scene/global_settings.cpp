#include "graphics/scene/global_settings.h"

#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

float ReciprocalOrZero(float span) { return std::abs(span) > 1e-4f ? 1 / span : 0; }

}  // namespace

void GlobalShaderSettings::OnEnabled() {
    _published.reset();
    SetGlobalKeyword("GLOBAL_SHADER_SETTINGS", true);
}

void GlobalShaderSettings::OnDisabled() { SetGlobalKeyword("GLOBAL_SHADER_SETTINGS", false); }

void GlobalShaderSettings::OnLateUpdate() {
    ambientLightIntensity = Math::Clamp(ambientLightIntensity, 0, 2);
    lightprobeIntensity = Math::Clamp01(lightprobeIntensity);
    directionalLightDiffuseIntensity0 = Math::Clamp(directionalLightDiffuseIntensity0, 0, 2);
    directionalLightSpecularIntensity0 = Math::Clamp01(directionalLightSpecularIntensity0);
    const Vector3 toLight = directionalLightTransform0 ? -directionalLightTransform0->forward() : Vector3::up;
    const std::pair<Lighting, Vector3> current{*this, toLight};
    if (std::exchange(_published, current) == current) return;

    ShaderValues& globals = Shader::globals();
    globals.SetVector("_DirectionalLightDir0", {toLight.x, toLight.y, toLight.z, 0});
    globals.SetColor("_AmbientLightColor",
                     (ambientLightColor * ambientLightIntensity).WithAlpha(std::max(ambientLightIntensity, 1.f)));
    globals.SetColor("_DirectionalLightColor0", directionalLightColor * directionalLightDiffuseIntensity0);
    globals.SetVector("_GlobalIntensities", {ambientLightIntensity, lightprobeIntensity,
                                             directionalLightDiffuseIntensity0, directionalLightSpecularIntensity0});
}

void FogShaderSettings::OnDisabled() { SetGlobalKeyword("FOG_LINEAR_GRADIENT", false); }

void FogShaderSettings::OnLateUpdate() {
    const Fog& current = *this;
    if (_published == current) return;
    _published = current;

    ShaderValues& globals = Shader::globals();
    globals.SetTexture("_FogGradient", gradient);
    globals.SetColor("_FogColor", fogColor);
    globals.SetVector("_FogParams", {static_cast<float>(static_cast<int>(mode) & 0xff), density, rangeStart, rangeEnd});
    SetGlobalKeyword("FOG_LINEAR_GRADIENT", mode == Mode::LinearGradient);
    if (mode != Mode::LinearGradient) return;
    // Slope and offset of two ramps: one rises over the distance range, the other falls over the height range.
    const float a = ReciprocalOrZero(rangeStart - rangeEnd), b = ReciprocalOrZero(vRangeEnd - vRangeStart);
    globals.SetVector("_FogGradientParams", {-a, rangeStart * a, -b, vRangeEnd * b});
}

}  // namespace Vyx::Ubn
