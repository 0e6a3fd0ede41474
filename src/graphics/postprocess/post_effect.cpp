/*
 * Switches effects on and off in the compose shader, and works out which settings a configuration
 * holds. The list of settings is built lazily: a settings component marks its configuration when
 * it is created or destroyed, and the next lookup collects the components again. Blending works on
 * that list and cloning on the components, and a destroyed configuration turns off the managers
 * that use it.
 */
#include "graphics/postprocess/post_effect.h"

#include "base/reflection/value.h"
#include "engine/scene/stage.h"
#include "graphics/common/resources.h"
#include "graphics/postprocess/post_process_manager.h"

namespace Qev::Lumaro {

using namespace Engine;

void PostEffect::Show() {
    _isVisible = true;
    Vyx::Ubn::SetGlobalKeyword(_keyword, true);
}

void PostEffect::Hide() {
    _isVisible = false;
    Vyx::Ubn::SetGlobalKeyword(_keyword, false);
}

float PostEffect::ScreenSizeFactor() {
    const Vector2Int size = PostProcessManager::GetScreenSize();
    // 1024 by 768 gives 1024 / 512 = 2; the divisor is a float, so 768 by 400 gives 1.5 and not 1.
    return std::max(size.x, size.y) / NominalScreenSize;
}

void PostEffectSettings::MarkConfigurationChanged() {
    if (auto* configuration = GetComponent<PostProcessConfiguration>()) configuration->MarkChanged();
}

void PostProcessConfiguration::Init() {
    std::vector<PostEffectSettings*> all = GetComponents<PostEffectSettings>();
    if (SharedConfiguration) {
        std::ranges::copy(SharedConfiguration->GetComponents<PostEffectSettings>(), std::back_inserter(all));
    }
    _currentSettings.clear();
    for (PostEffectSettings* settings : all) {
        const PostEffectType type = settings->GetPostEffectType();
        if (std::ranges::any_of(_currentSettings, [type](const auto& entry) { return entry.first == type; })) {
            throw Base::ArgumentException(settings->ToString() + " repeats an effect of its configuration.");
        }
        _currentSettings.emplace_back(type, settings);
    }
    // Cleared last, so a change stays pending when a repeated effect throws above.
    if (SharedConfiguration) SharedConfiguration->_settingsChanged = false;
    _settingsChanged = false;
}

PostEffectSettings* PostProcessConfiguration::GetSettings(PostEffectType effectType) {
    if (SettingsChanged()) Init();
    for (const auto& [type, settings] : _currentSettings) {
        if (type == effectType) return settings;
    }
    return nullptr;
}

std::vector<PostEffectType> PostProcessConfiguration::GetPostEffectTypes() {
    // Collects anew even without a pending change, and clears the mark if there is one.
    Init();
    std::vector<PostEffectType> types;
    for (const auto& [type, settings] : _currentSettings) types.push_back(type);
    return types;
}

void PostProcessConfiguration::Blend2PostProcessConfigurations(PostProcessConfiguration& confFrom,
                                                               PostProcessConfiguration& confTo, float lerpTime) {
    // Does not collect this configuration's own list, so a lookup must have filled it before. The
    // loop runs over a copy because GetSettings rebuilds the list when an end with a pending
    // change is this configuration.
    for (const auto& [type, settings] : std::vector(_currentSettings)) {
        PostEffectSettings* from = confFrom.GetSettings(type);
        PostEffectSettings* to = confTo.GetSettings(type);
        if (settings && from && to) settings->Blend(*from, *to, Math::Clamp01(lerpTime));
    }
}

PostProcessConfiguration& PostProcessConfiguration::Clone() {
    SceneObject& object = SceneObject::Create(name());
    auto& clone = object.AddComponent<PostProcessConfiguration>();
    clone.SharedConfiguration = SharedConfiguration;
    // Only the object's own settings are copied; the shared configuration is referred to by both.
    for (PostEffectSettings* settings : GetComponents<PostEffectSettings>()) {
        settings->Clone(static_cast<PostEffectSettings&>(object.AddComponent(settings->GetType())));
    }
    return clone;
}

void PostProcessConfiguration::OnDestroyed() {
    for (PostProcessManager* manager : Stage::Current().FindComponents<PostProcessManager>()) {
        if (manager->CurrentConfiguration() == this) manager->SetEnabled(false);
    }
}

}  // namespace Qev::Lumaro
