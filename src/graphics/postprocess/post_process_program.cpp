/*
 * Makes one effect object for each effect of a configuration, runs their passes and composes the
 * picture with one material. CollectEffects makes the objects, CollectPasses initialises them and
 * then allocates the textures they asked for, and DestroyEffects undoes the latter but keeps the
 * objects. Update brings all this in line with the settings before a frame is executed. Within a
 * frame, a pass goes through the effects in configuration order before the next pass starts, and
 * the compose blit comes last.
 */
#include "graphics/postprocess/post_process_program.h"

#include "graphics/common/resources.h"

namespace Qev::Lumaro {

using namespace Engine;
using namespace Vyx::Ubn;

namespace {

void AdjustVisibility(PostEffect& effect, bool show, bool force = false) {
    // A new effect counts as hidden although its global keyword may still be on from elsewhere, so
    // the first time is forced.
    if (force || effect.IsVisible() != show) show ? effect.Show() : effect.Hide();
}

}  // namespace

PostProcessProgram::PostProcessProgram(std::shared_ptr<Shader> composeShader, PostProcessConfiguration& config,
                                       Camera& camera)
    : _postProcessManagerCamera(&camera), _composeMaterial(std::make_shared<Material>(std::move(composeShader))) {
    _composeMaterial->SetName("Qev.Lumaro.PostProcessProgram Compositor Material");
    CollectEffects(config);
    CollectPasses(config, true);
}

void PostProcessProgram::CollectEffects(PostProcessConfiguration& config) {
    _postEffectsList.clear();
    for (const PostEffectType type : config.GetPostEffectTypes()) _postEffectsList.push_back({type, type()});
}

void PostProcessProgram::CollectPasses(PostProcessConfiguration& config, bool firstTime) {
    _maxPassCount = 0;
    // An effect that the configuration lacks gets no resources, so it cannot come back without being made anew.
    std::erase_if(_postEffectsList, [&](const Entry& entry) { return !config.GetSettings(entry.type); });
    for (const auto& [type, effect] : _postEffectsList) {
        PostEffectSettings& settings = *config.GetSettings(type);
        effect->Init(settings, *_postProcessManagerCamera, _renderTextureManager);
        // Counts of 1, 3 and 2 give 3 passes.
        _maxPassCount = std::max(_maxPassCount, effect->GetPassCount());
        AdjustVisibility(*effect, settings.enabled(), firstTime);
    }
    // Only now have the effects registered their demands, in Init.
    _renderTextureManager.CreateAllRenderTextures();
}

void PostProcessProgram::DestroyEffects() {
    for (const auto& [type, effect] : _postEffectsList) {
        // The base Hide turns the global keyword off too, so an effect that is not collected again
        // stays out of the compose shader.
        effect->Hide();
        effect->Destroy();
    }
    _renderTextureManager.DestroyAllRenderTextures();
}

void PostProcessProgram::Update(PostProcessConfiguration& config) {
    // Asked before any GetSettings, which collects the settings and thereby clears the mark.
    if (config.SettingsChanged()) {
        DestroyEffects();
        CollectEffects(config);
        CollectPasses(config, false);
    }
    bool reset = false;
    for (const auto& [type, effect] : _postEffectsList) {
        PostEffectSettings* settings = config.GetSettings(type);
        // Uses |= so that each effect with settings is ticked, even after one has asked for a
        // reset.
        if (settings) reset |= effect->Tick(*settings) == PostEffect::PipelineResetStatus::Reset;
        AdjustVisibility(*effect, settings && settings->enabled());
    }
    // One request restarts all effects, since their textures are destroyed together; the objects
    // survive, unlike after a change of configuration.
    if (reset) {
        DestroyEffects();
        CollectPasses(config, false);
    }
}

void PostProcessProgram::DoPasses(PostProcessConfiguration& config, const PostEffect::Frame& source, int pass,
                                  bool everyEffect) {
    for (const auto& [type, effect] : _postEffectsList) {
        PostEffectSettings* settings = config.GetSettings(type);
        // For pass 1, an effect with one pass is skipped and one with three draws.
        const bool hasThePass = everyEffect || pass < effect->GetPassCount();
        if (settings && effect->IsVisible() && hasThePass) effect->DoPass(*settings, source, pass);
    }
}

void PostProcessProgram::Execute(PostProcessConfiguration& config, const PostEffect::Frame& source,
                                 const RenderTextureWrapper& destination) {
    const auto& uberTextures = _renderTextureManager.uberTextures();
    for (int pass = 0; pass < _maxPassCount; ++pass) {
        if (pass < std::ssize(uberTextures)) ClearTexture(uberTextures[pass], RenderTextureManager::ClearColor);
        DoPasses(config, source, pass);
    }
    // Patched after the passes, so the material can take what they drew.
    for (const auto& [type, effect] : _postEffectsList) {
        PostEffectSettings* settings = config.GetSettings(type);
        if (settings && effect->IsVisible()) effect->PatchCompose(*settings, *_composeMaterial);
    }
    RenderTextureManager::Blit(source.color, destination, *_composeMaterial);
}

void PostProcessProgram::ExecuteDebug(PostProcessConfiguration& config, const PostEffect::Frame& source,
                                      const RenderTextureWrapper& destination, DebugOutput debugOutput) {
    if (!_debugMaterial) {
        _debugMaterial =
            MakeMaterial("Lumaro/Post Effect/Debug Output", "Qev.Lumaro.PostProcessProgram Debug Material");
    }
    ClearTexture(destination.texture(), Color::black);
    RenderTextureManager::Blit(source.color, destination, *_debugMaterial);

    const auto& uberTextures = _renderTextureManager.uberTextures();
    int widest = 0;
    for (const auto& texture : uberTextures) {
        ClearTexture(texture, RenderTextureManager::ClearColor);
        widest = std::max(widest, texture->width());
    }
    // Without uber textures `widest` stays 0 and the loop is skipped, which also keeps the modulo
    // below from dividing by zero. With two textures, passes 0 to 4 show textures 0, 1, 0, 1, 0.
    for (int pass = 0; pass < _maxPassCount && widest > 0; ++pass) {
        // Here each visible effect with settings gets the pass, even beyond its own count.
        DoPasses(config, source, pass, true);
        const auto& texture = uberTextures[pass % uberTextures.size()];
        const int column = destination.Width() / _maxPassCount;
        // On a target 1200 wide with 4 passes a column is 300; a texture half as wide as the
        // widest gets (300 - 2) / 2 = 149.
        const float width = static_cast<float>(column - 2) * texture->width() / widest;
        destination.SetAsDestination();
        Graphics::SetViewport(
            {static_cast<float>(pass * column), 0, width, width * texture->height() / texture->width()});
        _debugMaterial->SetMainTexture(texture);
        Graphics::SetPass(*_debugMaterial, static_cast<int>(debugOutput));
        RenderTextureManager::DrawScreenQuad();
    }
}

PostEffect* PostProcessProgram::FindEffect(PostEffectType effectType) const {
    const auto entry = std::ranges::find(_postEffectsList, effectType, &Entry::type);
    return entry == _postEffectsList.end() ? nullptr : entry->effect.get();
}

void PostProcessProgram::PlayEffect(PostProcessConfiguration& config, PostEffectType effectType) {
    PostEffect* effect = FindEffect(effectType);
    PostEffectSettings* settings = config.GetSettings(effectType);
    if (!effect || !settings) return;
    // Both steps are needed: with the flag off, the next Update would hide the effect again.
    settings->SetEnabled(true);
    effect->Show();
}

void PostProcessProgram::StopEffect(PostProcessConfiguration& config, PostEffectType effectType) {
    PostEffect* effect = FindEffect(effectType);
    if (!effect) return;
    // Hidden even when the configuration lacks its settings.
    effect->Hide();
    if (PostEffectSettings* settings = config.GetSettings(effectType)) settings->SetEnabled(false);
}

}  // namespace Qev::Lumaro
