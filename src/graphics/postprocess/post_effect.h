#pragma once

#include <memory>
#include <vector>

#include "base/collections.h"
#include "engine/render/camera.h"
#include "graphics/postprocess/render_texture_manager.h"

namespace Qev::Lumaro {

class PostEffectSettings;

/// One effect of the post-process program. It may draw passes of its own, and adds its part to the compose shader by
/// a global keyword and by properties of the compose material.
class PostEffect {
public:
    /// The screen size at which blur and offset sizes are nominal.
    static constexpr float NominalScreenSize = 512;

    enum class PipelineResetStatus { Reset, DontReset };

    /// What the cameras drew.
    struct Frame {
        RenderTextureWrapper color;
        /// Present only when depth is captured.
        std::optional<RenderTextureWrapper> depth;
    };

    explicit PostEffect(Engine::PropertyId keyword) : _keyword(keyword) {}
    virtual ~PostEffect() = default;

    bool IsVisible() const { return _isVisible; }

    /// Makes the effect's resources and registers its texture demands.
    virtual void Init(PostEffectSettings& settings, Engine::Camera& camera, RenderTextureManager& textures) {}
    virtual void Destroy() {}
    virtual void Show();
    virtual void Hide();
    virtual int GetPassCount() const { return 0; }
    /// Runs in every frame, visible or not. `Reset` has all effects initialised again.
    virtual PipelineResetStatus Tick(PostEffectSettings& settings) { return PipelineResetStatus::DontReset; }
    virtual void DoPass(PostEffectSettings& settings, const Frame& source, int pass) {}
    virtual void PatchCompose(PostEffectSettings& settings, Engine::Material& compose) {}

protected:
    static PipelineResetStatus ResetUnless(bool unchanged) {
        return unchanged ? PipelineResetStatus::DontReset : PipelineResetStatus::Reset;
    }
    /// The longer side of the screen over the nominal size.
    static float ScreenSizeFactor();

    Engine::PropertyId _keyword;

private:
    bool _isVisible = false;
};

/// An effect class is known by the function that makes it.
using PostEffectType = std::unique_ptr<PostEffect> (*)();

template <class Effect>
std::unique_ptr<PostEffect> MakePostEffect() {
    return std::make_unique<Effect>();
}

/// The values of one effect, on the object of a `PostProcessConfiguration`. Its enabled flag switches the effect.
class PostEffectSettings : public Engine::Component {
public:
    virtual PostEffectType GetPostEffectType() const = 0;
    /// Copies into settings of the same class.
    virtual void Clone(PostEffectSettings& other) { other.SetEnabled(enabled()); }
    /// Sets this between two settings of the same class; `lerpTime` is from 0 to 1.
    virtual void Blend(PostEffectSettings& fromSett, PostEffectSettings& toSett, float lerpTime) {
        SetEnabled(fromSett.enabled() || toSett.enabled());
    }

    /// Throws when these are settings of another class.
    template <class T>
    T& As() {
        if (auto* typed = dynamic_cast<T*>(this)) return *typed;
        throw Base::InvalidCastException(ToString() + " are not the settings that were expected.");
    }

protected:
    void OnCreated() override { MarkConfigurationChanged(); }
    void OnDestroyed() override { MarkConfigurationChanged(); }

private:
    void MarkConfigurationChanged();
};

/// Settings whose `Values` are copied whole and blended by their own `Mix(from, to, t)`.
template <class Values>
class PostEffectSettingsOf : public PostEffectSettings, public Values {
public:
    void Clone(PostEffectSettings& other) override {
        PostEffectSettings::Clone(other);
        other.As<Values>() = *this;
    }
    void Blend(PostEffectSettings& fromSett, PostEffectSettings& toSett, float lerpTime) override {
        PostEffectSettings::Blend(fromSett, toSett, lerpTime);
        Values::Mix(fromSett.As<Values>(), toSett.As<Values>(), Engine::Math::Clamp01(lerpTime));
    }
};

/// The effects that a program runs: the settings components of this object, then those of a shared configuration.
class PostProcessConfiguration final : public Engine::Component {
public:
    Engine::Handle<PostProcessConfiguration> SharedConfiguration;

    /// Null when the configuration lacks the effect.
    PostEffectSettings* GetSettings(PostEffectType effectType);
    std::vector<PostEffectType> GetPostEffectTypes();
    bool SettingsChanged() const {
        return _settingsChanged || (SharedConfiguration && SharedConfiguration->_settingsChanged);
    }
    void MarkChanged() { _settingsChanged = true; }

    /// An effect that one end lacks keeps its values.
    void Blend2PostProcessConfigurations(PostProcessConfiguration& confFrom, PostProcessConfiguration& confTo,
                                         float lerpTime);
    /// A copy on a new object.
    PostProcessConfiguration& Clone();

private:
    void OnDestroyed() override;
    void Init();

    std::vector<std::pair<PostEffectType, Engine::Handle<PostEffectSettings>>> _currentSettings;
    bool _settingsChanged = true;
};

}  // namespace Qev::Lumaro
