/*
 * Fills a velocity texture from which the compose draw blurs along the movement. DoPass first
 * writes the movement caused by the camera, if depth was captured, and then draws the objects over
 * it with a replacement shader. Each enabled capture helper puts itself in a shared list; the
 * effect has it set up its previous matrices and pose before the draw and restore the object
 * afterwards. What moved is found by comparing with the view, matrices and vertices kept from the
 * last pass.
 */
#include "graphics/postprocess/motion_blur.h"

#include "engine/device/console.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "graphics/common/resources.h"
#include "graphics/postprocess/post_process_manager.h"

namespace Qev::Lumaro {

using namespace Engine;
using namespace Vyx::Ubn;

namespace {

using Capture = MotionBlurPostEffectCaptureVelocityHelper;
using Settings = MotionBlurPostEffectSettings;

constexpr Color NoVelocity{127 / 255.f, 0.5f, 127 / 255.f, 0.5f};
constexpr auto CaptureName = "Qev.Lumaro.MotionBlurPostEffectCaptureVelocityHelper";

// Holds plain pointers that it does not own: OnEnabled adds a helper and OnDisabled must take it
// out before it goes away.
std::vector<Capture*> blurredObjects;

class MotionBlurPostEffect final : public PostEffect {
public:
    MotionBlurPostEffect() : PostEffect("MOTION_BLUR_ENABLED") {}

    void Init(PostEffectSettings& settings, Camera& camera, RenderTextureManager&) override {
        const std::string name = "Qev.Lumaro.MotionBlurPostEffect";
        _velocityBufferSize = settings.As<Settings>().velocityBufferSize;
        // On a screen of 1920 by 1080, Half gives 960 by 540 and any other choice 480 by 270.
        const int divisor = _velocityBufferSize == Settings::VelocityBufferSize::Half ? 2 : 4;
        const Vector2Int size = PostProcessManager::GetScreenSize();
        _velocityFieldTexture = MakeRenderTexture(
            name + " Velocity Field",
            {.width = std::max(size.x / divisor, 1), .height = std::max(size.y / divisor, 1), .depthBits = 16});
        // Each axis is spread over two channels, which filtering would mix up.
        Base::Deref(_velocityFieldTexture).filterMode = FilterMode::Point;
        _velocityFieldCaptureShader = Shader::Load("Lumaro/Post Effect/Motion Blur (Capture Velocity Field)");
        _cameraVelocityMaterial =
            MakeMaterial("Lumaro/Post Effect/Motion Blur (Camera Velocity Field)", name + " Camera Velocity Material");
        _velocityFieldCamera = &MakeHiddenCamera(name + " Velocity Camera");
        _camera = &camera;
        Tick(settings);
    }

    void Destroy() override {
        DestroyObjectOf(_velocityFieldCamera);
        DestroyRenderTexture(_velocityFieldTexture);
        _cameraVelocityMaterial = nullptr;
    }

    void Show() override {
        PostEffect::Show();
        // A view kept from before the effect was hidden would look like one huge camera movement,
        // so the next pass starts afresh.
        _previous.reset();
    }

    int GetPassCount() const override { return 1; }

    PipelineResetStatus Tick(PostEffectSettings& settings) override {
        const auto& values = settings.As<Settings>();
        SetGlobalKeyword("MOTION_BLUR_STRETCH_GEOMETRY_ON", values.stretchBlurredGeometry);
        SetGlobalKeyword("MOTION_BLUR_PERSPECTIVE_CORRECT_VELOCITY_ON", values.perspectiveCorrectVelocity);
        // The texture gets its size in Init alone, so another buffer size calls for a reset.
        return ResetUnless(values.velocityBufferSize == _velocityBufferSize);
    }

    void DoPass(PostEffectSettings& settings, const Frame& source, int) override {
        const Matrix4 view = _camera->worldToCameraMatrix();
        const View now{view, _camera->projectionMatrix() * view};
        // Stores this view for the next pass and takes out the last one. With none stored, the
        // present view stands in and the camera counts as still.
        const View previous = std::exchange(_previous, now).value_or(now);

        Camera& camera = *_velocityFieldCamera;
        camera.CopyFrom(*_camera);
        camera.targetTexture = _velocityFieldTexture;
        camera.targetDepth = nullptr;
        camera.cullingMask = settings.As<Settings>().cullingMask;
        camera.backgroundColor = NoVelocity;
        // With depth, the blit below covers the whole colour target and only the depth is cleared,
        // or the camera's velocity would be lost. Without it, the background is set to no
        // velocity.
        camera.clearMode = source.depth ? CameraClearMode::Depth : CameraClearMode::SolidColor;
        // Leads from a clip position now, through the world, to its clip position in the last
        // pass. For a still camera the product is the identity.
        if (source.depth) DrawCameraVelocity(*source.depth, previous.viewProjection * now.viewProjection.inverse());

        // Each preparation is undone by PostMotionRender after the draw. The list must not change
        // in between, or an object could keep its capture material or stay hidden.
        for (Capture* object : blurredObjects) object->PreMotionRender(previous.view, previous.viewProjection);
        camera.RenderWithShader(*_velocityFieldCaptureShader, "RenderType");
        for (Capture* object : blurredObjects) object->PostMotionRender();
    }

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        compose.SetFloat("_MotionBlurScale", settings.As<Settings>().blurScale);
        compose.SetTexture("_MotionBlurVelocityTex", _velocityFieldTexture);
    }

private:
    // The view is kept on its own as well, since the helpers need the previous model-view matrix
    // without the projection.
    struct View {
        Matrix4 view, viewProjection;
    };

    void DrawCameraVelocity(const RenderTextureWrapper& depth, const Matrix4& toPrevious) const {
        _cameraVelocityMaterial->SetMatrix("_ToPrevViewProjCombined", toPrevious);
        depth.ApplyToMaterial(*_cameraVelocityMaterial, "_CameraDepthTexture", "_CameraDepthTexture_ST");
        RenderTextureManager::Blit(depth, RenderTextureWrapper::WrapSingleRenderTexture(_velocityFieldTexture),
                                   *_cameraVelocityMaterial);
    }

    Handle<Camera> _camera;
    Handle<Camera> _velocityFieldCamera;
    std::shared_ptr<RenderTexture> _velocityFieldTexture;
    std::shared_ptr<Shader> _velocityFieldCaptureShader;
    std::shared_ptr<Material> _cameraVelocityMaterial;
    std::optional<View> _previous;
    Settings::VelocityBufferSize _velocityBufferSize{};
};

}  // namespace

// Only the scale blends; 0 and 0.8 at 0.25 give 0.2. A switch is on if either end has it on, and
// the layers of both ends are drawn.
void MotionBlurValues::Mix(const MotionBlurValues& from, const MotionBlurValues& to, float t) {
    blurScale = Math::Lerp(from.blurScale, to.blurScale, t);
    stretchBlurredGeometry = from.stretchBlurredGeometry || to.stretchBlurredGeometry;
    perspectiveCorrectVelocity = from.perspectiveCorrectVelocity || to.perspectiveCorrectVelocity;
    cullingMask = {from.cullingMask.bits | to.cullingMask.bits};
}

PostEffectType Settings::GetPostEffectType() const { return MakePostEffect<MotionBlurPostEffect>; }

void Capture::OnEnabled() {
    _renderer = GetComponent<Renderer>();
    if (!_renderer) {
        Console::LogWarning(std::string(CaptureName) + ": " + name() +
                            " ignored for motion blur - does not have a renderer");
        // Leaves before joining the list, so the effect never meets a helper that had no renderer
        // when enabled.
        return SetEnabled(false);
    }
    blurredObjects.push_back(this);
    // Movement made while the helper was disabled must not show up as velocity.
    _prevM.reset();

    const bool skinning = dynamic_cast<SkinnedMeshRenderer*>(_renderer.get()) != nullptr;
    _velocityCaptureMaterial = MakeMaterial(
        skinning ? "Lumaro/Post Effect/Motion Blur (Dummy Skinned)" : "Lumaro/Post Effect/Motion Blur (Dummy)",
        name() + " [Capture Velocity Field Material] " + CaptureName);
    if (!skinning) return;
    _frozenRenderer =
        &SceneObject::Create(name() + " [frozen] " + CaptureName, &transform()).AddComponent<MeshRenderer>();
    _frozenRenderer->SetEnabled(false);
    _frozenRenderer->material = _velocityCaptureMaterial;
    _frozenRenderer->mesh = std::make_shared<Mesh>();
    _frozenRenderer->mesh->SetName(name() + " [frozen Mesh] " + CaptureName);
}

void Capture::OnDisabled() {
    if (_frozenRenderer) Destroy(&std::exchange(_frozenRenderer, nullptr)->sceneObject());
    _prevVertices.clear();
    _velocityCaptureMaterial = nullptr;
    std::erase(blurredObjects, this);
}

void Capture::PreMotionRender(const Matrix4& previousView, const Matrix4& previousViewProjection) {
    // Remembered for PostMotionRender, which can't ask the renderer again because FreezePose turns
    // it off.
    _isCapturing = _renderer && _renderer->enabled();
    if (!_isCapturing) return;
    // On the first pass the present matrix is used, so the object's own movement is nil. Later, an
    // object that went from x = 2 to x = 5 is placed at 2 by these matrices.
    const Matrix4 previousModel = _prevM.value_or(transform().localToWorld());
    _velocityCaptureMaterial->SetMatrix("_PREV_MV", previousView * previousModel);
    _velocityCaptureMaterial->SetMatrix("_PREV_MVP", previousViewProjection * previousModel);
    if (_frozenRenderer) {
        FreezePose();
    } else {
        // A rigid object is drawn by its own renderer, so its material is set aside until the draw
        // is over.
        _oldMaterial = std::exchange(_renderer->material, _velocityCaptureMaterial);
    }
}

void Capture::FreezePose() {
    _renderer->SetEnabled(false);
    _frozenRenderer->SetEnabled(true);
    Mesh& mesh = *_frozenRenderer->mesh;
    static_cast<SkinnedMeshRenderer&>(*_renderer).BakeMesh(mesh);
    // On the first pass, or when the mesh has changed its vertex count, the old positions can't be
    // matched to the new. The present ones are taken instead, which means no deformation and keeps
    // one tangent per vertex.
    if (_prevVertices.size() != mesh.vertices().size()) _prevVertices = mesh.vertices();

    std::vector<Vector4> tangents;
    // The tangents carry the previous positions to the shader. A w of 1 makes each a point, so
    // that the matrices' translation applies to it.
    for (const Vector3& vertex : _prevVertices) tangents.push_back({vertex.x, vertex.y, vertex.z, 1});
    mesh.SetTangents(std::move(tangents));
}

void Capture::PostMotionRender() {
    // Stored even when nothing was captured, so a renderer that is switched back on doesn't seem
    // to leap from an old place.
    _prevM = transform().localToWorld();
    // Clears the flag as it reads it, so a capture is undone just once.
    if (!std::exchange(_isCapturing, false)) return;
    if (_frozenRenderer) {
        // The pose baked for this draw is the previous pose of the next.
        _prevVertices = _frozenRenderer->mesh->vertices();
        _frozenRenderer->SetEnabled(false);
        _renderer->SetEnabled(true);
    } else {
        _renderer->material = std::move(_oldMaterial);
    }
}

}  // namespace Qev::Lumaro
