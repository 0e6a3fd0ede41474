/*
 * Redirects the attached cameras into a colour texture of the screen's size, with a depth texture
 * when wanted, and composes the result to the window. OnUpdate looks after the resources: it drops
 * textures that no longer fit the size or depth options, makes whatever is absent, textures before
 * the program, and then updates the program and a running blend. OnPostRender runs the program on
 * what was drawn, between two notifications. A setup that fails disables the component, and
 * OnDisabled releases the textures and turns the cameras back to the display.
 */
#include "graphics/postprocess/post_process_manager.h"

#include "base/frame_loop.h"
#include "base/reflection/value.h"
#include "engine/device/console.h"
#include "engine/input/screen.h"
#include "engine/scene/stage.h"
#include "graphics/common/resources.h"

namespace Qev::Lumaro {

using namespace Engine;

namespace {

std::optional<Vector2Int> customScreenSize;

void PointAtDisplay(Camera& camera) {
    camera.targetTexture = camera.targetDepth = nullptr;
    camera.rect = {0, 0, 1, 1};
}

}  // namespace

Vector2Int PostProcessManager::GetScreenSize() { return customScreenSize.value_or(GetRenderingSize()); }

Vector2Int PostProcessManager::GetRenderingSize() { return {Screen::width(), Screen::height()}; }

void PostProcessManager::SetScreenSize(int width, int height) {
    customScreenSize = {std::clamp(width, 16, 4096), std::clamp(height, 16, 4096)};
}

void PostProcessManager::ResetScreenSize() { customScreenSize.reset(); }

int PostProcessManager::platformDepthBits() const {
#ifdef __ANDROID__
    return androidDepthBits;
#else
    return depthBits;
#endif
}

void PostProcessManager::AttachCameraToPostProcess(Camera& camera) {
    _attachedCameras.emplace_back(&camera);
    // Without textures yet, SetTargetBuffers redirects the camera when it makes them.
    if (_screenTexture) PointAtScreenTextures(camera);
}

void PostProcessManager::ReleaseCameraFromPostProcess(Camera& camera) {
    const auto found = std::ranges::find(_attachedCameras, &camera, &Handle<Camera>::get);
    if (found != _attachedCameras.end()) _attachedCameras.erase(found);
    // DestroyTargetBuffers has already turned the cameras of a disabled manager back.
    if (enabled()) PointAtDisplay(camera);
}

void PostProcessManager::ResetConfiguration() {
    Console::Log("PPM reset config");
    _currentConfiguration = defaultConfiguration;
}

void PostProcessManager::Interpolate(PostProcessConfiguration& target, float time) {
    if (_blend) return;
    PostProcessConfiguration& from = *_currentConfiguration;
    _blend = {&from, &target, time};
    // The blend writes into a clone, so the own settings of `from` keep their values throughout.
    _currentConfiguration = &from.Clone();
}

void PostProcessManager::AdvanceBlend() {
    // A zero duration or a destroyed end finishes the blend at once. With a duration of 2 and 0.5
    // elapsed the weight is 0.25; the step that reaches the end is still blended, with a weight
    // clamped to 1, before the target takes over.
    if (_blend->duration > 0 && _blend->from && _blend->target) {
        _blend->elapsed += Base::FrameLoop::Current().deltaTime();
        _currentConfiguration->Blend2PostProcessConfigurations(*_blend->from, *_blend->target,
                                                               _blend->elapsed / _blend->duration);
        if (_blend->elapsed < _blend->duration) return;
    }
    // Not at once: destroying the current configuration disables the manager.
    Destroy(&_currentConfiguration->sceneObject());
    _currentConfiguration = _blend->target ? _blend->target : defaultConfiguration;
    _blend.reset();
}

void PostProcessManager::PlayEffectIfExists(PostEffectType effectType) {
    if (_postProcessProgram) _postProcessProgram->PlayEffect(*_currentConfiguration, effectType);
}

void PostProcessManager::StopEffectIfExists(PostEffectType effectType) {
    if (_postProcessProgram) _postProcessProgram->StopEffect(*_currentConfiguration, effectType);
}

PostEffect::Frame PostProcessManager::frame() const {
    PostEffect::Frame frame{RenderTextureWrapper::WrapSingleRenderTexture(_screenTexture)};
    if (_screenDepthTexture) frame.depth = RenderTextureWrapper::WrapSingleRenderTexture(_screenDepthTexture);
    return frame;
}

void PostProcessManager::RenderScreenshot(std::shared_ptr<RenderTexture> texture) {
    // Runs the whole program again, passes included, so there must be one; the observers are not
    // told.
    Base::Deref(_postProcessProgram)
        .Execute(*_currentConfiguration, frame(), RenderTextureWrapper::WrapSingleRenderTexture(std::move(texture)));
}

void PostProcessManager::OnCreated() {
    _canCaptureDepth = Vyx::Ubn::DepthRenderTexturesSupported();
    // In front of cameras that attached earlier, because Init gives the front one to the program.
    if (auto* camera = GetComponent<Camera>()) _attachedCameras.insert(_attachedCameras.begin(), camera);
}

void PostProcessManager::OnEnabled() {
    if (!composeShader) return Disable("no compose shader - disabling");
    if (!defaultConfiguration) defaultConfiguration = Stage::Current().FindComponent<PostProcessConfiguration>();
    if (!defaultConfiguration) return Disable("no default configuration - disabling");
    // Enabling starts from the default, whatever configuration was current before.
    ResetConfiguration();
}

void PostProcessManager::OnDisabled() {
    DestroyProgram();
    _windowTexture = nullptr;
    // Interpolate put a clone in place for the blend, and it has to go along with it.
    if (std::exchange(_blend, std::nullopt) && _currentConfiguration) Destroy(&_currentConfiguration->sceneObject());
}

void PostProcessManager::Disable(const char* why) {
    Console::LogWarning(GetType().fullName() + ": " + why);
    SetEnabled(false);
}

void PostProcessManager::OnUpdate() {
    if (!Graphics::hasDevice()) return;
    // A new size takes the program down as well, while a change of the depth options replaces only
    // the screen textures.
    if (_screenTexture && GetScreenSize() != Vector2Int{_screenTexture->width(), _screenTexture->height()})
        DestroyProgram();
    if (captureDepth != _captureDepth || _depthBits != platformDepthBits()) DestroyTargetBuffers();
    if (!_currentConfiguration || (!_screenTexture && !SetTargetBuffers()) || (!_postProcessProgram && !Init())) {
        return Disable("disabling");
    }
    // The device may have dropped them.
    for (const auto& texture : {_screenTexture, _screenDepthTexture}) {
        if (texture && !texture->IsCreated()) texture->Create();
    }
    // The program goes first: its update collects the settings of a fresh clone, and a blend
    // reaches only collected settings.
    _postProcessProgram->Update(*_currentConfiguration);
    if (_blend) AdvanceBlend();
}

bool PostProcessManager::Init() {
    // Destroyed cameras are dropped so that the front one is live.
    std::erase_if(_attachedCameras, [](const Handle<Camera>& camera) { return !camera; });
    if (_attachedCameras.empty() || !defaultConfiguration) return false;
    _postProcessProgram =
        std::make_unique<PostProcessProgram>(composeShader, *defaultConfiguration, *_attachedCameras.front());
    return true;
}

bool PostProcessManager::SetTargetBuffers() {
    // Keeps what was asked for, not what the device can do; otherwise OnUpdate would see a
    // difference, and rebuild, in every frame when depth is wanted but unsupported.
    _captureDepth = captureDepth;
    _depthBits = platformDepthBits();
    const bool capturesDepth = _captureDepth && _canCaptureDepth;
    // The colour texture carries its own depth bits only when there is no separate depth texture.
    _screenTexture =
        CreateScreenTexture(" color buffer", "texture", TextureFormat::RGBA8, capturesDepth ? 0 : _depthBits);
    if (!_screenTexture) return false;
    if (capturesDepth) {
        _screenDepthTexture = CreateScreenTexture(" depth buffer", "depth texture",
                                                  _depthBits > 16 ? TextureFormat::Depth24 : TextureFormat::Depth16, 0);
        // The colour texture is left for OnDisabled to destroy, as OnUpdate disables the manager
        // on failure.
        if (!_screenDepthTexture) return false;
    }
    for (Camera* camera : _attachedCameras) {
        if (camera) PointAtScreenTextures(*camera);
    }
    return true;
}

std::shared_ptr<RenderTexture> PostProcessManager::CreateScreenTexture(const char* suffix, const char* kind,
                                                                       TextureFormat format, int bits) {
    const Vector2Int size = GetScreenSize();
    const std::string owner = GetType().fullName();
    // An MSAA level of 0 becomes one sample.
    auto texture = RenderTextureManager::CreateRenderTexture(
        owner + suffix, {size.x, size.y, format, bits, std::max(frameMSAALevel, 1)}, enableAndroidDepthFallback);
    if (!texture) Console::LogError(owner + ": failed to allocate screen size " + kind);
    return texture;
}

void PostProcessManager::PointAtScreenTextures(Camera& camera) const {
    camera.targetTexture = _screenTexture;
    camera.targetDepth = _screenDepthTexture;
    camera.rect = {0, 0, 1, 1};
}

void PostProcessManager::DestroyTargetBuffers() {
    if (!_screenTexture) return;
    // Cameras must let go before their targets are destroyed.
    for (Camera* camera : _attachedCameras) {
        if (camera) PointAtDisplay(*camera);
    }
    Vyx::Ubn::DestroyRenderTexture(_screenTexture);
    Vyx::Ubn::DestroyRenderTexture(_screenDepthTexture);
}

void PostProcessManager::DestroyProgram() {
    _postProcessProgram.reset();
    DestroyTargetBuffers();
}

void PostProcessManager::OnPostRender() {
    if (!_postProcessProgram) return;
    _onBefore.OnNext(this);
    // An observer may have taken the program down, for instance by disabling the manager.
    if (!_postProcessProgram) return;

    // The real size, not the overridden one: a screen texture of 640 by 360 is still composed over
    // a full 1280 by 720 screen.
    const Vector2Int screen = GetRenderingSize();
    const auto window = _windowTexture ? RenderTextureWrapper::WrapSingleRenderTexture(_windowTexture)
                                       : RenderTextureWrapper::WrapSingleRenderTexture(screen.x, screen.y);
    if (debugOutput == PostProcessProgram::DebugOutput::Nothing) {
        _postProcessProgram->Execute(*_currentConfiguration, frame(), window);
    } else {
        _postProcessProgram->ExecuteDebug(*_currentConfiguration, frame(), window, debugOutput);
    }
    _onAfter.OnNext(this);
    // After a pause one more frame is composed before the program and its textures go; the next
    // OnUpdate makes them again.
    if (std::exchange(_issueOneLastFrame, false)) DestroyProgram();
}

void AttachCameraToPostProcess::OnEnabled() {
    _manager = Stage::Current().FindComponent<PostProcessManager>();
    if (_manager) _manager->AttachCameraToPostProcess(Base::Deref(GetComponent<Camera>()));
}

void AttachCameraToPostProcess::OnDisabled() {
    auto* camera = GetComponent<Camera>();
    // Either may be gone by now.
    if (_manager && camera) _manager->ReleaseCameraFromPostProcess(*camera);
}

}  // namespace Qev::Lumaro
