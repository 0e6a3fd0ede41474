#pragma once

#include "graphics/postprocess/post_effect.h"

namespace Qev::Lumaro {

/// The effects of a configuration, ready to run: their passes, and then one draw that composes the frame.
class PostProcessProgram {
public:
    /// `Color` and `Alpha` show that part of the passes' textures over the frame.
    enum class DebugOutput { Nothing = -1, Color, Alpha };

    PostProcessProgram(std::shared_ptr<Engine::Shader> composeShader, PostProcessConfiguration& config,
                       Engine::Camera& camera);
    ~PostProcessProgram() { DestroyEffects(); }

    void Update(PostProcessConfiguration& config);
    void Execute(PostProcessConfiguration& config, const PostEffect::Frame& source,
                 const RenderTextureWrapper& destination);
    void ExecuteDebug(PostProcessConfiguration& config, const PostEffect::Frame& source,
                      const RenderTextureWrapper& destination, DebugOutput debugOutput);
    void PlayEffect(PostProcessConfiguration& config, PostEffectType effectType);
    void StopEffect(PostProcessConfiguration& config, PostEffectType effectType);

    int maxPassCount() const { return _maxPassCount; }
    const RenderTextureManager& textures() const { return _renderTextureManager; }
    const Engine::Material& composeMaterial() const { return *_composeMaterial; }

private:
    struct Entry {
        PostEffectType type;
        std::unique_ptr<PostEffect> effect;
    };

    void CollectEffects(PostProcessConfiguration& config);
    void CollectPasses(PostProcessConfiguration& config, bool firstTime);
    void DestroyEffects();
    /// With `everyEffect`, as the debug view wants, also the effects that have fewer passes.
    void DoPasses(PostProcessConfiguration& config, const PostEffect::Frame& source, int pass,
                  bool everyEffect = false);
    PostEffect* FindEffect(PostEffectType effectType) const;

    Engine::Handle<Engine::Camera> _postProcessManagerCamera;
    std::shared_ptr<Engine::Material> _composeMaterial;
    std::shared_ptr<Engine::Material> _debugMaterial;
    RenderTextureManager _renderTextureManager;
    std::vector<Entry> _postEffectsList;
    int _maxPassCount = 0;
};

}  // namespace Qev::Lumaro
