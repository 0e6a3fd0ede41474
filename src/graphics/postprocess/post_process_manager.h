#pragma once

#include "base/rx/rx.h"
#include "graphics/postprocess/post_process_program.h"

namespace Qev::Lumaro {

/// Has the camera of its object, and any attached ones, draw into one screen texture, and composes that onto the
/// screen through the effects of a configuration once its own camera has drawn.
class PostProcessManager : public Engine::Component, public Engine::ICameraListener {
public:
    /// The size of the screen textures: the screen's, unless it has been overridden for all managers.
    static Engine::Vector2Int GetScreenSize();
    static Engine::Vector2Int GetRenderingSize();
    static void SetScreenSize(int width, int height);
    static void ResetScreenSize();

    /// Without one, the first in the scene is taken.
    Engine::Handle<PostProcessConfiguration> defaultConfiguration;
    std::shared_ptr<Engine::Shader> composeShader;
    bool captureDepth = false;
    int depthBits = 16;
    int androidDepthBits = 24;
    int frameMSAALevel = 0;
    bool enableAndroidDepthFallback = true;
    PostProcessProgram::DebugOutput debugOutput = PostProcessProgram::DebugOutput::Nothing;

    /// The screen texture is still the target.
    Rx::Observable<PostProcessManager*> onBeforePostProcessProgramExecuted() const { return _onBefore; }
    Rx::Observable<PostProcessManager*> onAfterPostProcessProgramExecuted() const { return _onAfter; }

    int platformDepthBits() const;
    const std::vector<Engine::Handle<Engine::Camera>>& AttachedCameras() const { return _attachedCameras; }
    void AttachCameraToPostProcess(Engine::Camera& camera);
    void ReleaseCameraFromPostProcess(Engine::Camera& camera);

    PostProcessConfiguration* CurrentConfiguration() const { return _currentConfiguration; }
    void SetCurrentConfiguration(PostProcessConfiguration* configuration) { _currentConfiguration = configuration; }
    void ResetConfiguration();
    /// Blends to `target` over `time` seconds. Ignored while a blend runs.
    void Interpolate(PostProcessConfiguration& target, float time);
    void PlayEffectIfExists(PostEffectType effectType);
    void StopEffectIfExists(PostEffectType effectType);

    /// Null composes onto the screen.
    void SetWindowTargetTexture(std::shared_ptr<Engine::RenderTexture> texture) { _windowTexture = std::move(texture); }
    /// Composes the last frame again, into the texture.
    void RenderScreenshot(std::shared_ptr<Engine::RenderTexture> texture);

    const std::shared_ptr<Engine::RenderTexture>& TargetTexture() const { return _screenTexture; }
    const std::shared_ptr<Engine::RenderTexture>& TargetDepthTexture() const { return _screenDepthTexture; }
    PostProcessProgram* postProcessProgram() const { return _postProcessProgram.get(); }

protected:
    void OnPostRender() override;
    void OnCreated() override;
    void OnEnabled() override;
    void OnUpdate() override;
    void OnDisabled() override;
    void OnApplicationPause(bool isPaused) override { _issueOneLastFrame |= isPaused; }

private:
    struct Blend {
        Engine::Handle<PostProcessConfiguration> from;
        Engine::Handle<PostProcessConfiguration> target;
        float duration = 0;
        float elapsed = 0;
    };

    bool Init();
    bool SetTargetBuffers();
    std::shared_ptr<Engine::RenderTexture> CreateScreenTexture(const char* suffix, const char* kind,
                                                               Engine::TextureFormat format, int bits);
    void PointAtScreenTextures(Engine::Camera& camera) const;
    void DestroyTargetBuffers();
    void DestroyProgram();
    void AdvanceBlend();
    void Disable(const char* why);
    PostEffect::Frame frame() const;

    Rx::Subject<PostProcessManager*> _onBefore;
    Rx::Subject<PostProcessManager*> _onAfter;
    std::vector<Engine::Handle<Engine::Camera>> _attachedCameras;
    std::unique_ptr<PostProcessProgram> _postProcessProgram;
    std::shared_ptr<Engine::RenderTexture> _screenTexture;
    std::shared_ptr<Engine::RenderTexture> _screenDepthTexture;
    std::shared_ptr<Engine::RenderTexture> _windowTexture;
    /// Read when the component is made. Without them depth is not captured, whatever `captureDepth` says.
    bool _canCaptureDepth = false;
    /// The values with which the screen textures were made.
    bool _captureDepth = false;
    int _depthBits = 0;
    Engine::Handle<PostProcessConfiguration> _currentConfiguration;
    std::optional<Blend> _blend;
    bool _issueOneLastFrame = false;
};

class SceneViewPostProcessManager final : public PostProcessManager {};

/// Keeps the camera of its object attached to the scene's post-process manager while it is enabled.
class AttachCameraToPostProcess final : public Engine::Component {
    void OnEnabled() override;
    void OnDisabled() override;

    Engine::Handle<PostProcessManager> _manager;
};

}  // namespace Qev::Lumaro
