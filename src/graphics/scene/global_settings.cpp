/*
 * Publishes light and fog settings as global shader values once a frame, in the late update. Each
 * component remembers what it last wrote and skips values that have not changed. Enabling clears
 * that memory, so the next update writes the values again, and keywords switch the matching shader
 * variants on and off.
 */
#include "graphics/scene/global_settings.h"

#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

// A range without extent gives 0 instead of a division by zero, which makes its ramp 0 throughout.
float ReciprocalOrZero(float span) { return std::abs(span) > 1e-4f ? 1 / span : 0; }

/// Writes a global value unless it was written before and is still within `leastSquaredChange` of that.
void PublishIfChanged(const char* property, Vector4 value, std::optional<Vector4>& published,
                      float leastSquaredChange = 0) {
    if (published) {
        const Vector4 change = value - *published;
        const float squared = change.x * change.x + change.y * change.y + change.z * change.z + change.w * change.w;
        // Compares with the value last written, not with the previous frame's, so a slow fade
        // still gets through once its small steps add up. For colours the limit amounts to a
        // change of about 0.00001 in one channel.
        if (leastSquaredChange > 0 ? squared < leastSquaredChange : value == *published) return;
    }
    Shader::globals().SetVector(property, value);
    published = value;
}

Vector4 ToVector(Color color) { return {color.r, color.g, color.b, color.a}; }

// Colour changes below this cannot be seen.
constexpr float LeastColorChange = 9.9999994e-11f;

}  // namespace

void GlobalShaderSettings::OnEnabled() {
    _published = {};
    SetGlobalKeyword("GLOBAL_SHADER_SETTINGS", true);
}

void GlobalShaderSettings::OnDisabled() { SetGlobalKeyword("GLOBAL_SHADER_SETTINGS", false); }

void GlobalShaderSettings::OnLateUpdate() {
    // The limits are written back to the public fields, so an intensity set to 5 reads as 2 from
    // here on.
    ambientLightIntensity = Math::Clamp(ambientLightIntensity, 0, 2);
    lightprobeIntensity = Math::Clamp01(lightprobeIntensity);
    directionalLightDiffuseIntensity0 = Math::Clamp(directionalLightDiffuseIntensity0, 0, 2);
    directionalLightSpecularIntensity0 = Math::Clamp01(directionalLightSpecularIntensity0);
    // The shaders get the direction towards the light, hence the minus sign.
    const Vector3 toLight = directionalLightTransform0 ? -directionalLightTransform0->forward() : Vector3::up;

    PublishIfChanged("_DirectionalLightDir0", {toLight.x, toLight.y, toLight.z, 0}, _published.direction);
    // The colour is already scaled. Alpha carries the intensity only above 1: 0.5 gives an alpha
    // of 1, and 1.5 gives 1.5.
    PublishIfChanged(
        "_AmbientLightColor",
        ToVector((ambientLightColor * ambientLightIntensity).WithAlpha(std::max(ambientLightIntensity, 1.f))),
        _published.ambientColor, LeastColorChange);
    PublishIfChanged("_DirectionalLightColor0", ToVector(directionalLightColor * directionalLightDiffuseIntensity0),
                     _published.directionalColor, LeastColorChange);
    PublishIfChanged("_GlobalIntensities",
                     {ambientLightIntensity, lightprobeIntensity, directionalLightDiffuseIntensity0,
                      directionalLightSpecularIntensity0},
                     _published.intensities);
}

void FogShaderSettings::OnDisabled() { SetGlobalKeyword("FOG_LINEAR_GRADIENT", false); }

void FogShaderSettings::OnLateUpdate() {
    ShaderValues& globals = Shader::globals();
    // An empty optional means not written yet, which differs from a null texture, so a missing
    // gradient is published once too.
    if (!_published.gradient || *_published.gradient != gradient) {
        globals.SetTexture("_FogGradient", gradient);
        _published.gradient = gradient;
    }
    PublishIfChanged("_FogColor", ToVector(fogColor), _published.color, LeastColorChange);
    // The mask turns LinearGradient, 257, into 1, the value of Linear. The keyword below tells the
    // two apart.
    PublishIfChanged("_FogParams", {static_cast<float>(static_cast<int>(mode) & 0xff), density, rangeStart, rangeEnd},
                     _published.params);
    // An empty optional differs from any mode, so the first update after enabling also clears a
    // keyword left on.
    if (_published.mode != mode) {
        SetGlobalKeyword("FOG_LINEAR_GRADIENT", mode == Mode::LinearGradient);
        _published.mode = mode;
    }
    if (mode != Mode::LinearGradient) return;
    // Slope and offset of two ramps: one rises over the distance range, the other falls over the height range.
    const float a = ReciprocalOrZero(rangeStart - rangeEnd), b = ReciprocalOrZero(vRangeEnd - vRangeStart);
    // With the default ranges, the distance ramp is d / 300 and the height ramp 1 - h / 100, so at
    // distance 150 and height 25 they give 0.5 and 0.75.
    PublishIfChanged("_FogGradientParams", {-a, rangeStart * a, -b, vRangeEnd * b}, _published.gradientParams);
}

}  // namespace Vyx::Ubn
