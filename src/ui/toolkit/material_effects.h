#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Engine {
class Graphic;
class Material;
class RawImage;
}  // namespace Engine

/// Turns a group of graphics grey: rich labels through their colour, the others through a copy of a material.
/// Disabling it restores nothing.
class UISaturateGroup final : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::Graphic>> graphics;
    /// From 0, grey, to 1.
    float Saturate = 1;
    std::shared_ptr<Engine::Material> material;

    void SetSaturateValue(float value) { Saturate = value; }
    static Engine::Color ColorToGrayScale(Engine::Color color);

protected:
    void OnEnabled() override;
    void OnUpdate() override;

private:
    struct TextOrigin {
        Engine::Color color;
        Engine::Handle<Engine::Graphic> text;
    };

    float _saturate = -1;
    std::shared_ptr<Engine::Material> _material;
    std::vector<TextOrigin> _richText;
};

/// Sets a group's saturation whenever it is itself enabled or disabled.
class UISaturateGroupControl final : public Engine::Component {
public:
    Engine::Handle<UISaturateGroup> targetSaturateGroup;
    float onEnableSaturateValue = 1;
    float onDisableSaturateValue = 0;

protected:
    void OnEnabled() override { targetSaturateGroup->Saturate = onEnableSaturateValue; }
    void OnDisabled() override;
};

/// Changes the hue, saturation, value, contrast and brightness of a raw image through a copy of a material.
class HSV final : public Engine::Component {
public:
    Engine::Handle<Engine::RawImage> sprite;
    std::shared_ptr<Engine::Material> material;
    /// In degrees.
    float Hue = 0;
    float Saturate = 1;
    float Value = 1;
    /// In percent.
    float Contrast = 0;
    float Brightness = 0;
    /// How much of the changed picture is mixed into the original.
    float Factor = 1;

    Engine::Color color() const;
    void SetColor(Engine::Color color) const;

protected:
    void OnStart() override { EnsureWorkingMaterial(); }
    void OnUpdate() override;

private:
    void EnsureWorkingMaterial();
    void SetColorMatrix() const;

    std::shared_ptr<Engine::Material> _work;
    std::optional<std::array<float, 6>> _applied;
};

/// Gives the graphics on its object a copy of a glare material, and runs that material's clock.
class UIGlareEffect final : public Engine::Component {
public:
    std::shared_ptr<Engine::Material> materialGlare;
    float speed = 1;

protected:
    void OnCreated() override;
};
