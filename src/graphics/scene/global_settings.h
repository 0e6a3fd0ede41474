#pragma once

#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"

// Scene-wide values for the world's shaders. Each component publishes them after a frame's updates: all of them when
// it has just been enabled, afterwards only those that have changed.
namespace Vyx::Ubn {

struct Lighting {
    Engine::Color ambientLightColor{0.2f, 0.2f, 0.2f, 1};
    Engine::Color directionalLightColor = Engine::Color::white;
    /// The ambient and the diffuse intensity are kept between 0 and 2, the others between 0 and 1.
    float ambientLightIntensity = 1;
    float lightprobeIntensity = 1;
    float directionalLightDiffuseIntensity0 = 1;
    float directionalLightSpecularIntensity0 = 1;

    bool operator==(const Lighting&) const = default;
};

/// The ambient light and one directional light.
class GlobalShaderSettings final : public Engine::Component, public Lighting {
public:
    /// The light shines along its forward axis; without one, straight down.
    Engine::Handle<Engine::Transform> directionalLightTransform0;

private:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;

    /// The values last written, each written again only when it changes.
    struct Published {
        std::optional<Engine::Vector4> intensities, ambientColor, directionalColor, direction;
    } _published;
};

struct Fog {
    /// `LinearGradient` takes its colour from `gradient` by distance, and thins out with height.
    enum class Mode { Off, Linear, Exponential, ExponentialSquared, LinearGradient = 257 };

    Engine::Color fogColor = Engine::Color::gray;
    std::shared_ptr<Engine::Texture> gradient;
    Mode mode = Mode::ExponentialSquared;
    float density = 0.01f;
    float rangeStart = 0;
    float rangeEnd = 300;
    float vRangeStart = 0;
    float vRangeEnd = 100;

    bool operator==(const Fog&) const = default;
};

/// The scene's fog. Plain fog stays when the component is disabled.
class FogShaderSettings final : public Engine::Component, public Fog {
    void OnEnabled() override { _published = {}; }
    void OnDisabled() override;
    void OnLateUpdate() override;

    /// The values last written, each written again only when it changes.
    struct Published {
        std::optional<std::shared_ptr<Engine::Texture>> gradient;
        std::optional<Engine::Vector4> color, params, gradientParams;
        std::optional<Mode> mode;
    } _published;
};

}  // namespace Vyx::Ubn
