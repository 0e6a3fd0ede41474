/*
 * Draws the objects of chosen layers with a hidden camera into an offset texture, by which the
 * compose draw shifts the picture. Init makes the camera and the clear material and calls Tick,
 * which makes the texture and remakes it when the wanted size changes. DoPass then fills the
 * texture each time it runs, and PatchCompose hands it over with the strength.
 */
#include "graphics/postprocess/distortion.h"

#include "graphics/common/resources.h"
#include "graphics/postprocess/post_process_manager.h"

namespace Qev::Lumaro {

using namespace Engine;
using namespace Vyx::Ubn;

namespace {

// The 8-bit value nearest to a half, 128 / 255 or about 0.502, stands for no shift. Both ways of
// clearing in DoPass use it, so untouched pixels mean the same in either.
constexpr Color NoOffset = Color32(128, 128, 128, 128);

class DistortionPostEffect final : public PostEffect {
public:
    DistortionPostEffect() : PostEffect("DISTORTION_ENABLED") {}

    void Init(PostEffectSettings& settings, Camera& camera, RenderTextureManager&) override {
        _mainCamera = &camera;
        _distortionCamera = &MakeHiddenCamera("DistortionCamera");
        _clearMaterial = MakeMaterial("Hidden/DistortionClear", "DistortionClear");
        _clearMaterial->SetColor("_Color", NoOffset);
        Tick(settings);
    }

    void Destroy() override {
        DestroyObjectOf(_distortionCamera);
        DestroyRenderTexture(_distortionTexture);
        _clearMaterial = nullptr;
    }

    int GetPassCount() const override { return 1; }

    PipelineResetStatus Tick(PostEffectSettings& settings) override {
        const auto& values = settings.As<DistortionValues>();
        // The scene's depth can only be shared by a texture of its size.
        const int divisor = values.accountSceneDepth ? 1 : 1 << static_cast<int>(values.resolution);
        const Vector2Int screen = PostProcessManager::GetScreenSize();
        // A screen of 1920 by 1080 at Quarter is divided by 1 << 2 = 4, giving 480 by 270. The
        // lower bound of 1 keeps a tiny screen from asking for an empty texture.
        const RenderTextureDescriptor wanted{std::max(screen.x / divisor, 1), std::max(screen.y / divisor, 1)};
        if (!_distortionTexture || _distortionTexture->descriptor() != wanted) {
            DestroyRenderTexture(_distortionTexture);
            _distortionTexture = MakeRenderTexture("DistortionTexture", wanted);
        }
        // A new texture needs no reset, because DoPass and PatchCompose take the current one at
        // each call.
        return PipelineResetStatus::DontReset;
    }

    void DoPass(PostEffectSettings& settings, const Frame& source, int) override {
        if (!_distortionTexture) return;
        const auto& values = settings.As<DistortionValues>();
        Camera& camera = *_distortionCamera;
        // Has to come before the lines below, which replace some of the copied settings.
        camera.CopyFrom(*_mainCamera);
        camera.cullingMask = values.distortLayerMask;
        camera.backgroundColor = NoOffset;
        camera.targetTexture = _distortionTexture;
        camera.targetDepth = nullptr;
        camera.clearMode = CameraClearMode::SolidColor;
        // The camera must not clear here, as that would wipe the scene depth it borrows. The blit
        // therefore paints the neutral colour first. If no depth was captured, the source colour
        // texture is the depth target.
        if (values.accountSceneDepth) {
            RenderTextureManager::Blit(source.color, RenderTextureWrapper::WrapSingleRenderTexture(_distortionTexture),
                                       *_clearMaterial);
            camera.targetDepth = source.depth.value_or(source.color).texture();
            camera.clearMode = CameraClearMode::Nothing;
        }
        camera.Render();
    }

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        // Without a texture the strength is 0, so no shift is applied.
        compose.SetFloat("_DistortionFactor",
                         _distortionTexture ? settings.As<DistortionValues>().distortionFactor : 0);
        compose.SetTexture("_DistortionTex", _distortionTexture);
    }

private:
    Handle<Camera> _mainCamera;
    Handle<Camera> _distortionCamera;
    std::shared_ptr<RenderTexture> _distortionTexture;
    std::shared_ptr<Material> _clearMaterial;
};

}  // namespace

// Only the strength can take a value in between. The layers of both ends are drawn, the coarser
// resolution wins, so Full with Quarter gives Quarter, and scene depth counts if either end wants
// it.
void DistortionValues::Mix(const DistortionValues& from, const DistortionValues& to, float t) {
    distortionFactor = Math::Lerp(from.distortionFactor, to.distortionFactor, t);
    distortLayerMask = {from.distortLayerMask.bits | to.distortLayerMask.bits};
    resolution = std::max(from.resolution, to.resolution);
    accountSceneDepth = from.accountSceneDepth || to.accountSceneDepth;
}

PostEffectType DistortionPostEffectSettings::GetPostEffectType() const { return MakePostEffect<DistortionPostEffect>; }

}  // namespace Qev::Lumaro
