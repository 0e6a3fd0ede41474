/*
 * Blurs the frame for plain blur, bloom, bloom with a dirty lens and depth of field, and mixes the
 * settings of those effects. `Init` fixes the pass count and asks for textures, `DoPass` runs one
 * numbered step at a time, and `PatchCompose` gives the result to the compose material. Passes
 * read what earlier ones wrote and swap a few textures between source and target, so pass numbers,
 * texture demands and the pass count must be changed together. `Tick` asks for a reset when a
 * setting that shapes this layout differs; others, such as the spread, are read while drawing.
 */
#include "graphics/postprocess/blur_effects.h"

#include "graphics/common/resources.h"
#include "graphics/postprocess/post_process_manager.h"

namespace Qev::Lumaro {

using namespace Engine;
using namespace Vyx::Ubn;

namespace {

using Cell = std::shared_ptr<const RenderTextureWrapper>;

/// An effect that owns the blur material.
class BlurringEffect : public PostEffect {
public:
    BlurringEffect(std::string_view className, PropertyId keyword)
        : PostEffect(keyword), _fullName("Qev.Lumaro." + std::string(className)) {}

    int GetPassCount() const override { return _passCount; }
    void Destroy() override { _blurMaterial = nullptr; }

protected:
    // `Blit` takes these values as pass numbers of the blur shader, so their order must match the
    // shader's.
    enum BlurPass { SeparableBlur, BoxFilterDownsample, MaxFilterDownsample };

    void InitBlur(BlurQuality quality, int passesBefore) {
        _blurQuality = quality;
        // The quality's value counts pairs of a horizontal and a vertical step: a value of 2 after
        // one earlier pass gives 5 passes.
        _passCount = 2 * static_cast<int>(quality) + passesBefore;
        _blurMaterial = MakeOwnMaterial("Lumaro/Post Effect/Separable Gaussian Blur", " Blur Material");
    }

    std::shared_ptr<Material> MakeOwnMaterial(std::string_view shader, const char* suffix) const {
        return MakeMaterial(shader, _fullName + suffix);
    }

    /// A texture of the screen's size over `divisor`.
    static Cell Demand(RenderTextureManager& textures, int divisor, int pass, bool isFinal = false) {
        const Vector2Int size = PostProcessManager::GetScreenSize();
        // Sides are cut to whole texels but stay at least 1: a screen 3 wide over 4 would
        // otherwise ask for a width of 0.
        return textures.RegisterRenderTextureDemand(
            {std::max(size.x / divisor, 1), std::max(size.y / divisor, 1), pass, isFinal});
    }

    /// Each side of a texture at the screen's size over `divisor`, over the nominal size.
    static Vector2 SideFactors(int divisor) {
        const Vector2Int size = PostProcessManager::GetScreenSize();
        // `BlurStep` divides by the size of the texture it reads. When that is the screen's size
        // over `divisor`, the screen size cancels out but for rounding, and the blur covers the
        // same share of the screen at any resolution.
        return Vector2{static_cast<float>(size.x), static_cast<float>(size.y)} / (NominalScreenSize * divisor);
    }

    /// Even steps blur horizontally and odd ones vertically; each pair reaches a quarter further than the first.
    void BlurStep(int step, float spread, const RenderTextureWrapper& from, const RenderTextureWrapper& to,
                  Material* material = nullptr) const {
        // `step / 2` is a whole division that numbers the pair. With a factor of 1 and a spread of
        // 2, steps 0 and 1 reach 2 texels and steps 2 and 3 reach 2.5.
        const Vector2 reach = _blurSizeFactor * spread * (step / 2 * 0.25f + 1);
        Material& used = material ? *material : *_blurMaterial;
        used.SetVector("offsets",
                       step % 2 == 0 ? Vector4{reach.x / from.Width()} : Vector4{0, reach.y / from.Height()});
        RenderTextureManager::Blit(from, to, used, SeparableBlur);
    }

    void Downsample(const RenderTextureWrapper& from, const RenderTextureWrapper& to, BlurPass filter) const {
        RenderTextureManager::Blit(from, to, *_blurMaterial, filter);
    }

    BlurQuality _blurQuality{};
    Vector2 _blurSizeFactor = Vector2::one;
    int _passCount = -1;

private:
    std::string _fullName;
    std::shared_ptr<Material> _blurMaterial;
};

class BlurPostEffect final : public BlurringEffect {
public:
    BlurPostEffect() : BlurringEffect("BlurPostEffect", "BLUR_ENABLED") {}

    void Init(PostEffectSettings& settings, Camera&, RenderTextureManager& textures) override {
        const auto& values = settings.As<BlurValues>();
        // Set before `firstBlurPass` is called below, which depends on it.
        _blurSize = values.blurSize;
        const int divisor = _blurSize == BlurSize::Quarter ? 4 : 2;
        InitBlur(values.blurQuality, firstBlurPass());
        _blurSizeFactor = SideFactors(divisor);
        // Quarter size goes through half size in pass 0 and starts to blur in pass 1; half size
        // blurs from pass 0 and needs no intermediate texture.
        _intermediateTexture = _blurSize == BlurSize::Quarter ? Demand(textures, 2, 0) : nullptr;
        _horizontalBlurTexture = Demand(textures, divisor, firstBlurPass());
        _verticalBlurTexture = Demand(textures, divisor, firstBlurPass() + 1, true);
    }

    PipelineResetStatus Tick(PostEffectSettings& settings) override {
        const auto& values = settings.As<BlurValues>();
        // The spread is left out, as `DoPass` reads it each time.
        return ResetUnless(values.blurSize == _blurSize && values.blurQuality == _blurQuality);
    }

    void DoPass(PostEffectSettings& settings, const Frame& source, int pass) override {
        // At quarter size pass 0 is step -1, the downsample. Step 0 then blurs the intermediate
        // texture horizontally, step 1 blurs that result vertically, and step 2 starts the next
        // pair from the vertical result.
        const int step = pass - firstBlurPass();
        const float spread = settings.As<BlurValues>().blurSpread;
        if (step < 0) return Downsample(source.color, *_intermediateTexture, BoxFilterDownsample);
        if (step % 2 != 0) return BlurStep(step, spread, *_horizontalBlurTexture, *_verticalBlurTexture);
        const RenderTextureWrapper& unblurred = _intermediateTexture ? *_intermediateTexture : source.color;
        BlurStep(step, spread, step == 0 ? unblurred : *_verticalBlurTexture, *_horizontalBlurTexture);
    }

    void PatchCompose(PostEffectSettings&, Material& compose) override {
        // Steps come in pairs, so the last one is vertical and its target holds the finished blur.
        _verticalBlurTexture->ApplyToMaterial(compose, "_BlurTexture", "_BlurTexture_ST");
    }

private:
    int firstBlurPass() const { return _blurSize == BlurSize::Quarter ? 1 : 0; }

    BlurSize _blurSize{};
    Cell _intermediateTexture, _horizontalBlurTexture, _verticalBlurTexture;
};

class BloomPostEffect : public BlurringEffect {
public:
    explicit BloomPostEffect(std::string_view className = "BloomPostEffect")
        : BlurringEffect(className, "BLOOM_ENABLED") {}

    void Init(PostEffectSettings& settings, Camera&, RenderTextureManager& textures) override {
        const auto& values = settings.As<BloomValues>();
        _preserveSmallAreas = values.preserveSmallAreas;
        InitBlur(values.blurQuality, firstBlurPass());
        _blurSizeFactor = Vector2::one * ScreenSizeFactor() / 4;
        _halfSizeTexture = Demand(textures, 2, 0);
        // The numbers are the passes that first write each texture. With small areas preserved,
        // the second one takes an extra downsample in pass 1 and the first one the brightness
        // result in pass 2; otherwise brightness fills the first in pass 1 and the blur reaches
        // the second in pass 2.
        _quarterSizeTexture1 = Demand(textures, 4, _preserveSmallAreas ? 2 : 1);
        _quarterSizeTexture2 = Demand(textures, 4, _preserveSmallAreas ? 1 : 2, true);
        _brightnessMaterial = MakeOwnMaterial("Lumaro/Post Effect/Brightness", " Brightness Material");
        SetMasked(values.masked);
    }

    void Destroy() override {
        _brightnessMaterial = nullptr;
        BlurringEffect::Destroy();
    }

    void Hide() override {
        BlurringEffect::Hide();
        // The keyword is global and would otherwise stay on after this effect is hidden. Only
        // `Init` turns it on again.
        SetMasked(false);
    }

    PipelineResetStatus Tick(PostEffectSettings& settings) override {
        const auto& values = settings.As<BloomValues>();
        return ResetUnless(values.blurQuality == _blurQuality && values.preserveSmallAreas == _preserveSmallAreas &&
                           values.masked == _masked);
    }

    void DoPass(PostEffectSettings& settings, const Frame& source, int pass) override {
        const auto& values = settings.As<BloomValues>();
        if (pass >= firstBlurPass()) {
            Blur(values, pass);
        } else if (pass == 0) {
            // A box filter would average a small bright spot away, where the maximum keeps it.
            Downsample(source.color, *_halfSizeTexture,
                       _preserveSmallAreas ? MaxFilterDownsample : BoxFilterDownsample);
        } else if (pass == 1 && _preserveSmallAreas) {
            Downsample(*_halfSizeTexture, *_quarterSizeTexture2, MaxFilterDownsample);
        } else {
            _brightnessMaterial->SetVector("_BloomSaturation", values.saturation);
            _brightnessMaterial->SetFloat("_BloomBlackThreshold", values.blackThreshold);
            RenderTextureManager::Blit(_preserveSmallAreas ? *_quarterSizeTexture2 : *_halfSizeTexture,
                                       *_quarterSizeTexture1, *_brightnessMaterial);
        }
    }

    void PatchCompose(PostEffectSettings& settings, Material& compose) override {
        compose.SetFloat("_BloomScale", settings.As<BloomValues>().intensity);
        // The brightness pass and every vertical step end in this texture, so it holds the result
        // whatever the number of steps.
        _quarterSizeTexture1->ApplyToMaterial(compose, "_BloomTexture", "_BloomTexture_ST");
    }

protected:
    void Blur(const BloomValues& values, int pass, Material* material = nullptr) const {
        const int step = pass - firstBlurPass();
        const bool horizontal = step % 2 == 0;
        BlurStep(step, values.blurSpread, horizontal ? *_quarterSizeTexture1 : *_quarterSizeTexture2,
                 horizontal ? *_quarterSizeTexture2 : *_quarterSizeTexture1, material);
    }

private:
    int firstBlurPass() const { return _preserveSmallAreas ? 3 : 2; }
    void SetMasked(bool masked) { SetGlobalKeyword("BLOOM_ALPHA_MASK_ON", _masked = masked); }

    std::shared_ptr<Material> _brightnessMaterial;
    Cell _halfSizeTexture, _quarterSizeTexture1, _quarterSizeTexture2;
    bool _masked = false;
    bool _preserveSmallAreas = false;
};

class BloomWithLensGlarePostEffect final : public BloomPostEffect {
public:
    BloomWithLensGlarePostEffect() : BloomPostEffect("BloomWithLensGlarePostEffect") {}

    void Init(PostEffectSettings& settings, Camera& camera, RenderTextureManager& textures) override {
        BloomPostEffect::Init(settings, camera, textures);
        _glareMaterial = MakeOwnMaterial("Lumaro/Post Effect/Separable Gaussian Blur (Dirty Lens Glare)",
                                         " Bloom Blur (Dirty Lens Glare) Material");
    }

    void Destroy() override {
        _glareMaterial = nullptr;
        BloomPostEffect::Destroy();
    }

    void DoPass(PostEffectSettings& settings, const Frame& source, int pass) override {
        const auto& glare = settings.As<BloomWithLensGlarePostEffectSettings>();
        // The glare material stands in for the blur material in the last pass alone: with 6
        // passes, that is pass 5. Without a dirt texture, or at an intensity of 0 or less, that
        // pass is plain bloom too.
        if (pass != _passCount - 1 || !glare.dirtyTexture || glare.dirtyIntensity <= 0) {
            return BloomPostEffect::DoPass(settings, source, pass);
        }
        _glareMaterial->SetFloat("_DirtyLensGlareIntensity", glare.dirtyIntensity);
        _glareMaterial->SetTexture("_DirtyLensGlareTexture", glare.dirtyTexture);
        Blur(glare, pass, _glareMaterial.get());
    }

private:
    std::shared_ptr<Material> _glareMaterial;
};

class DepthOfFieldPostEffect final : public BlurringEffect {
public:
    DepthOfFieldPostEffect()
        : BlurringEffect("DepthOfFieldPostEffect", KeywordOf(false)), _forceDisable(!DepthRenderTexturesSupported()) {}

    void Init(PostEffectSettings& settings, Camera& camera, RenderTextureManager& textures) override {
        // The camera, textures and materials stay empty in this case, so each method that uses
        // them must check `_forceDisable` first.
        if (_forceDisable) return;
        const auto& values = settings.As<DepthOfFieldPostEffectSettings>();
        InitBlur(values.blurQuality, 1);
        _blurSizeFactor = SideFactors(4);
        _halfSizeTexture = Demand(textures, 2, 0);
        _quarterSizeTexture1 = Demand(textures, 4, 1);
        _quarterSizeTexture2 = Demand(textures, 4, 2, true);
        _dofMaterial = MakeOwnMaterial("Lumaro/Post Effect/Depth Of Field Copy", " DoF Copy Material");
        _camera = &camera;
        _keyword = KeywordOf(values.visualize);
    }

    void Destroy() override {
        _dofMaterial = nullptr;
        BlurringEffect::Destroy();
    }

    int GetPassCount() const override { return _forceDisable ? 0 : BlurringEffect::GetPassCount(); }

    void Show() override {
        if (!_forceDisable) BlurringEffect::Show();
    }

    PipelineResetStatus Tick(PostEffectSettings& settings) override {
        if (_forceDisable) return PipelineResetStatus::DontReset;
        auto& values = settings.As<DepthOfFieldPostEffectSettings>();
        // The focus is settled first, as it bounds the other two: a focus of 10 with planes at 12
        // and 8 becomes 10, 10, 10. The settings themselves are changed, and end up with 0 <= near
        // <= focus <= far.
        values.focusDistance = std::max(values.focusDistance, 0.f);
        values.nearPlane = Math::Clamp(values.nearPlane, 0, values.focusDistance);
        values.farPlane = std::max(values.farPlane, values.focusDistance);
        if (const PropertyId keyword = KeywordOf(values.visualize); keyword != _keyword) {
            // The old keyword goes off before the new one comes on, so the switch does not leave
            // both enabled. A hidden effect only remembers the new one.
            SetGlobalKeyword(std::exchange(_keyword, keyword), false);
            SetGlobalKeyword(_keyword, IsVisible());
        }
        return ResetUnless(values.blurQuality == _blurQuality);
    }

    void DoPass(PostEffectSettings& settings, const Frame& source, int pass) override {
        if (_forceDisable) return;
        const auto& values = settings.As<DepthOfFieldValues>();
        if (!source.depth) {
            if (pass == 0) RenderTextureManager::Blit(source.color, *_quarterSizeTexture1, *_dofMaterial, 1);
        } else if (pass == 0) {
            // With depth, pass 0 fills the half-size texture, pass 1 blurs it into the first
            // quarter-size one and pass 2 blurs that into the second. From pass 3 on the two
            // quarter-size textures take turns.
            CopyWithDefocus(values, source);
        } else if (pass % 2 == 0) {
            BlurStep(pass - 1, values.blurSpread, *_quarterSizeTexture1, *_quarterSizeTexture2);
        } else {
            BlurStep(pass - 1, values.blurSpread, pass == 1 ? *_halfSizeTexture : *_quarterSizeTexture2,
                     *_quarterSizeTexture1);
        }
    }

    void PatchCompose(PostEffectSettings&, Material& compose) override {
        if (_forceDisable) return;
        _quarterSizeTexture2->ApplyToMaterial(compose, "_DoFBlurTexture", "_DoFBlurTexture_ST");
    }

private:
    static PropertyId KeywordOf(bool visualize) {
        return visualize ? "DEPTH_OF_FIELD_DEBUG_ENABLED" : "DEPTH_OF_FIELD_ENABLED";
    }

    void CopyWithDefocus(const DepthOfFieldValues& values, const Frame& source) const {
        const float focus = values.focusDistance;
        source.depth->ApplyToMaterial(*_dofMaterial, "_CameraDepthTexture", "_CameraDepthTexture_ST");
        // The planes are given relative to the focus: focus 10 with planes at 6 and 30 gives 10,
        // 0, -4, 20.
        _dofMaterial->SetVector("_DoFParams", {focus, 0, values.nearPlane - focus, values.farPlane - focus});
        _dofMaterial->SetMatrix("_InverseProjection", _camera->projectionMatrix().inverse());
        RenderTextureManager::Blit(source.color, *_halfSizeTexture, *_dofMaterial);
    }

    /// Without depth textures there is no depth to blur by, so the effect does nothing at all.
    const bool _forceDisable;
    Handle<Camera> _camera;
    std::shared_ptr<Material> _dofMaterial;
    Cell _halfSizeTexture, _quarterSizeTexture1, _quarterSizeTexture2;
};

}  // namespace

void BlurValues::Mix(const BlurValues& from, const BlurValues& to, float t) {
    // Size and quality keep this object's values: they have no steps in between, and a change in
    // them asks for a reset.
    blurSpread = Math::Lerp(from.blurSpread, to.blurSpread, t);
}

void BloomValues::Mix(const BloomValues& from, const BloomValues& to, float t) {
    // Either end turns a switch on for the whole mix, so it does not flip partway and ask for a
    // reset as `t` moves.
    preserveSmallAreas = from.preserveSmallAreas || to.preserveSmallAreas;
    masked = from.masked || to.masked;
    for (const auto field : {&BloomValues::blackThreshold, &BloomValues::intensity, &BloomValues::blurSpread}) {
        this->*field = Math::Lerp(from.*field, to.*field, t);
    }
    saturation = from.saturation + (to.saturation - from.saturation) * t;
}

void DepthOfFieldValues::Mix(const DepthOfFieldValues& from, const DepthOfFieldValues& to, float t) {
    using Self = DepthOfFieldValues;
    for (const auto field : {&Self::blurSpread, &Self::focusDistance, &Self::nearPlane, &Self::farPlane}) {
        // Planes that are in order at both ends stay so for `t` from 0 to 1: focus 4 to 8 and far
        // 6 to 20 give 6 and 13 halfway.
        this->*field = Math::Lerp(from.*field, to.*field, t);
    }
}

void BloomWithLensGlarePostEffectSettings::Clone(PostEffectSettings& other) {
    BloomPostEffectSettings::Clone(other);
    auto& copy = other.As<BloomWithLensGlarePostEffectSettings>();
    copy.dirtyTexture = dirtyTexture;
    copy.dirtyIntensity = dirtyIntensity;
}

void BloomWithLensGlarePostEffectSettings::Blend(PostEffectSettings& fromSett, PostEffectSettings& toSett,
                                                 float lerpTime) {
    using Self = BloomWithLensGlarePostEffectSettings;
    BloomPostEffectSettings::Blend(fromSett, toSett, lerpTime);
    // The dirt texture is not mixed and stays this object's own.
    dirtyIntensity = Math::Lerp(fromSett.As<Self>().dirtyIntensity, toSett.As<Self>().dirtyIntensity, lerpTime);
}

// The effect classes sit in an unnamed namespace, so code elsewhere reaches them through the
// factories that the settings return.
PostEffectType BlurPostEffectSettings::GetPostEffectType() const { return MakePostEffect<BlurPostEffect>; }
PostEffectType BloomPostEffectSettings::GetPostEffectType() const { return MakePostEffect<BloomPostEffect>; }
PostEffectType BloomWithLensGlarePostEffectSettings::GetPostEffectType() const {
    return MakePostEffect<BloomWithLensGlarePostEffect>;
}
PostEffectType DepthOfFieldPostEffectSettings::GetPostEffectType() const {
    return MakePostEffect<DepthOfFieldPostEffect>;
}

}  // namespace Qev::Lumaro
