/*
 * Draws the scene from the light into a map and hands the map, its matrix and the settings to
 * shaders through global properties and keywords. OnLateUpdate drives it: it rebuilds the maps
 * when the setup they were made for no longer matches, has the tracker place the hidden camera,
 * draws and, for soft shadows, blurs. Statics have a map of their own that is redrawn only when
 * marked dirty. Both maps are drawn with the same camera, so each must be drawn while the camera
 * stands where its tracker put it.
 */
#include "graphics/shadows/shadow_light.h"

#include "engine/device/console.h"
#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

constexpr int DepthBits = 16;
constexpr float BlurSpread = 1;
constexpr float NominalShadowMapSize = 2048;
constexpr Color Unshadowed = Color::white;

// The order must follow the values of ShadowMapTechniqueKeyword, since EnableTechnique compares
// them with the index.
constexpr const char* TechniqueKeywords[] = {"SHADOW_MAP_OFF", "SHADOW_MAP_TECHNIQUE_PLAIN",
                                             "SHADOW_MAP_TECHNIQUE_PLAIN_WITH_STATICS",
                                             "SHADOW_MAP_TECHNIQUE_ENCODED_DEPTH", "SHADOW_MAP_TECHNIQUE_TRUE_DEPTH"};

/// The outer ring of pixels is never drawn into, so that whatever lies beyond the map is lit.
Rect InsideBorder(const Texture& map) {
    // CreateMap makes square maps, so the width serves both axes. On a 16-pixel map the rectangle
    // covers the inner 14 pixels.
    const float pixel = 1.f / map.width();
    return {pixel, pixel, 1 - 2 * pixel, 1 - 2 * pixel};
}

Matrix4 DeviceProjectionOf(const Camera& camera) {
    return Graphics::GpuProjectionMatrix(camera.projectionMatrix(), /*renderIntoTexture=*/true);
}

}  // namespace

bool ShadowLight::DepthTexturesSupported() {
    return !forceDepthTextureNotSupported && Vyx::Ubn::DepthRenderTexturesSupported();
}

Matrix4 ShadowLight::BiasMatrix(const Matrix4& deviceProjection) {
    // A depth offset near 0 is taken to mean that device depth already runs from 0 to 1. It is
    // then left alone, while depth from -1 to 1 is halved and shifted like x and y.
    const bool depthFromZero = std::abs(deviceProjection(2, 3)) < 0.001f;
    return Matrix4::TRS({.5f, .5f, depthFromZero ? 0 : .5f}, {}, {.5f, .5f, depthFromZero ? 1 : .5f});
}

/// From the world to the map's texture coordinates and depth.
Matrix4 ShadowLight::ShadowMatrix() const {
    // Read from right to left. The camera must already be placed, and Init must have set the bias
    // matrix.
    return *_biasMatrix * DeviceProjectionOf(*_shadowCamera) * _shadowCamera->worldToCameraMatrix();
}

std::string ShadowLight::Message(const std::string& text) const { return "ShadowLight[" + name() + "]: " + text; }

void ShadowLight::OnEnabled() {
    if (!shadowTracker) shadowTracker = GetComponent<ShadowTracker>();
    if (!shadowTracker) SetEnabled(false);
}

void ShadowLight::OnApplicationPause(bool isPaused) {
    _isPaused = isPaused;
    // This also forgets the setup, so the first update after the pause builds everything again.
    if (isPaused) DestroyMaps();
}

// Holds what the maps depend on; a change in any of it leads to a full Init. The projection is
// left out because a new one needs only the tracker prepared again. Statics need depth textures
// because their map is one.
ShadowLight::Setup ShadowLight::WantedSetup() const {
    return {shadows,       shadowMapTechnique,  shadowMapSize, staticsCullingMask.bits != 0 && DepthTexturesSupported(),
            shadowTracker, staticsShadowTracker};
}

void ShadowLight::OnLateUpdate() {
    if (_isPaused || !Graphics::hasDevice()) return;
    if (!shadowTracker) return SetEnabled(false);
    if (shadows != Shadows::Hard && shadowMapTechnique != ShadowMapTechnique::Plain) {
        Console::LogWarning(Message("soft shadows not supported (yet) for this technique."));
        shadows = Shadows::Hard;
    }
    // The setup is empty before the first update and after DestroyMaps, which also counts as a
    // mismatch.
    if (_setup != WantedSetup() && !Init()) {
        SetEnabled(false);
        return Console::LogError(Message("failed to (re)create shadowmap."));
    }
    // Init has already recorded the projection, so this acts only when the projection changed and
    // the rest did not.
    if (_trackedProjection != shadowMapProjection && !InitTracker()) return SetEnabled(false);
    PublishSettings();

    // Catches a switch from one non-empty mask to another, which the setup does not notice.
    _staticsDirty |= std::exchange(_drawnStatics, staticsCullingMask) != staticsCullingMask;
    // A separate statics tracker moves the shared camera, so it has to finish before the main
    // tracker places that camera for the moving objects.
    if (staticsShadowTracker) RenderStatics();

    const Camera* view = viewCamera ? viewCamera.get() : Camera::main();
    const bool isPlaced =
        shadowTracker->UpdateShadowCamera(shadowMapProjection == ShadowMapProjection::ViewDependent ? view : nullptr);
    EnableTechnique(isPlaced ? _techniqueKeyword : ShadowMapTechniqueKeyword::Off);
    // Clears the map once, on the frame in which the placement is lost, so that the last shadows
    // do not linger in it.
    if (std::exchange(_wasPlaced, isPlaced) && !isPlaced) ClearTexture(_shadowMap, Unshadowed);
    if (!isPlaced) return;

    // Without a tracker of their own the statics use the placement just made, and keep the matrix
    // of that moment until they are drawn again.
    if (!staticsShadowTracker) RenderStatics();
    RenderInto(_shadowMap, cullingMask, "ShadowMap", "_GlobalShadowMatrix");
    if (_blurV) ApplyBlur();
}

bool ShadowLight::Init() {
    DestroyMaps();
    _shadowCamera = &MakeHiddenCamera(name() + " ShadowLight Camera");
    // RenderInto clears the whole map itself, including the border that lies outside the camera's
    // rectangle.
    _shadowCamera->clearMode = CameraClearMode::Nothing;
    if (!_biasMatrix) _biasMatrix = BiasMatrix(DeviceProjectionOf(*_shadowCamera));
    if (!InitTracker()) return false;
    if (shadows != Shadows::Hard) CreateBlurMaps();
    if (WantedSetup().hasStatics) CreateStaticsMap();
    // Must come after the statics map, whose presence decides the keyword for the plain technique.
    CreateShadowMap();
    if (!_shadowMap) {
        Console::LogError(Message("Failed to create shadowmap."));
        return false;
    }
    Shader::globals().SetTexture("_GlobalShadowMap", shadowMap());
    Shader::globals().SetTexture("_GlobalStaticsShadowMap", _staticsMap);
    // Asked again here because the steps above may have fallen back to hard shadows or dropped the
    // statics. Storing the setup as first requested would make every later update rebuild the
    // maps.
    _setup = WantedSetup();
    _staticsDirty = true;
    return true;
}

/// The fit that the tracker prepares for depends on the projection.
bool ShadowLight::InitTracker() {
    _trackedProjection = shadowMapProjection;
    if (shadowTracker->InitShadowCamera(*this, *_shadowCamera)) return true;
    Console::LogError(Message("failed to initialise " + shadowTracker->ToString() + "."));
    return false;
}

std::shared_ptr<RenderTexture> ShadowLight::CreateMap(const char* suffix, int size, TextureFormat format,
                                                      int depthBits) const {
    auto map = MakeRenderTexture("[" + name() + "] Shadowmap" + suffix, {size, size, format, depthBits});
    if (!map) return nullptr;
    // Averaging neighbouring depths gives a depth that belongs to neither surface, and averaging
    // encoded ones can give nonsense. The R8 maps keep their default filter.
    if (format != TextureFormat::R8) map->filterMode = FilterMode::Point;
    ClearTexture(map, Unshadowed);
    return map;
}

void ShadowLight::CreateBlurMaps() {
    // A 1024 map is blurred at 512. The vertical map is tried only if the horizontal one exists,
    // and soft shadows need both.
    const int half = static_cast<int>(shadowMapSize) / 2;
    _blurH = CreateMap("BlurH", half, TextureFormat::R8);
    _blurV = _blurH ? CreateMap("BlurV", half, TextureFormat::R8) : nullptr;
    if (_blurV) {
        _blurMaterial = MakeMaterial("Ubn/Shadow/Separable Gaussian Blur", name() + " Blur");
        return;
    }
    Console::LogWarning(Message(_blurH
                                    ? "Failed to create V shadowmap for soft shadows; falling back to hard shadows."
                                    : "Failed to create H shadowmap for soft shadows; falling back to hard shadows."));
    DestroyRenderTexture(_blurH);
    shadows = Shadows::Hard;
}

void ShadowLight::CreateStaticsMap() {
    // The statics map is made for the plain technique only; with the others, or if the tracker
    // fails, control reaches the fallback below.
    if (staticsShadowTracker && !staticsShadowTracker->InitShadowCamera(*this, *_shadowCamera)) {
        Console::LogWarning(Message("failed to initialise " + staticsShadowTracker->ToString() + "."));
    } else if (shadowMapTechnique == ShadowMapTechnique::Plain) {
        _staticsMap = CreateMap("StaticsDepth", static_cast<int>(shadowMapSize), TextureFormat::Depth16);
    }
    if (_staticsMap) return;
    Console::LogWarning(Message("Failed to create statics shadowmap; disabling statics."));
    // An empty mask makes WantedSetup report no statics, so the failed attempt is not repeated in
    // every update.
    staticsCullingMask = {};
}

void ShadowLight::CreateShadowMap() {
    using enum ShadowMapTechniqueKeyword;
    const int size = static_cast<int>(shadowMapSize);
    if (shadowMapTechnique == ShadowMapTechnique::Plain) {
        _techniqueKeyword = _staticsMap ? PlainWithStatics : Plain;
        _techniqueShader = Shader::Load("Hidden/Ubn-ShadowMap (Plain)");
        _shadowMap = CreateMap("", size, TextureFormat::R8);
    } else if (DepthTexturesSupported()) {
        _techniqueKeyword = TrueDepth;
        _techniqueShader = Shader::Load("Hidden/Ubn-ShadowMap (True Depth)");
        _shadowMap = CreateMap("", size, TextureFormat::Depth16);
    } else {
        _techniqueKeyword = EncodedDepth;
        _techniqueShader = Shader::Load("Hidden/Ubn-ShadowMap (Encoded Depth)");
        // The colour channels hold the depth here, so sorting the surfaces takes a depth buffer
        // besides.
        _shadowMap = CreateMap("", size, TextureFormat::RGBA8, DepthBits);
    }
}

void ShadowLight::DestroyMaps() {
    _setup.reset();
    _trackedProjection.reset();
    _wasPlaced = false;
    // Shaders stop using the map before it is unbound and destroyed.
    EnableTechnique(ShadowMapTechniqueKeyword::Off);
    DestroyObjectOf(_shadowCamera);
    _blurMaterial = nullptr;
    Shader::globals().SetTexture("_GlobalShadowMap", nullptr);
    Shader::globals().SetTexture("_GlobalStaticsShadowMap", nullptr);
    for (auto* map : {&_shadowMap, &_staticsMap, &_blurH, &_blurV}) DestroyRenderTexture(*map);
}

void ShadowLight::PublishSettings() const {
    // The alpha is what remains of the light: a strength of 0.75 is sent as 0.25.
    Shader::globals().SetColor("_GlobalShadowColorAndStrength", (shadowColor * 0.5f).WithAlpha(1 - shadowStrength));
    Shader::globals().SetVector("_GlobalShadowDepthBiasAndSizeFudge", {shadowDepthBias, shadowSizeFudge});
    SetGlobalKeyword("SHADOW_MAP_GENERAL_PROJECTION", shadowMapProjection == ShadowMapProjection::ViewDependent);
    SetGlobalKeyword("SHADOW_MAP_ORTHO_PROJECTION", shadowMapProjection == ShadowMapProjection::Orthographic);
}

void ShadowLight::EnableTechnique(ShadowMapTechniqueKeyword technique) {
    for (int i = 0; i < std::ssize(TechniqueKeywords); ++i)
        SetGlobalKeyword(TechniqueKeywords[i], i == static_cast<int>(technique));
}

void ShadowLight::RenderStatics() {
    // Without a map the flag stays set, because the exchange is not reached.
    if (!_staticsMap || !std::exchange(_staticsDirty, false)) return;
    if (staticsShadowTracker && !staticsShadowTracker->UpdateShadowCamera()) return;
    RenderInto(_staticsMap, staticsCullingMask, "ShadowMapWithStatics", "_GlobalStaticsShadowMatrix");
}

void ShadowLight::RenderInto(const std::shared_ptr<RenderTexture>& map, LayerMask mask, const char* tag,
                             PropertyId matrix) {
    Shader::globals().SetMatrix(matrix, ShadowMatrix());
    // Clears the border too, which the camera then leaves untouched, so it stays lit.
    ClearTexture(map, Unshadowed);
    _shadowCamera->targetTexture = map;
    _shadowCamera->rect = InsideBorder(*map);
    _shadowCamera->cullingMask = mask;
    _shadowCamera->RenderWithShader(*_techniqueShader, tag);
}

void ShadowLight::ApplyBlur() {
    // The blur maps are half as wide as the shadow map, so the size cancels out: 1024 gives 0.5 /
    // 512 and 2048 gives 1 / 1024, the same step. The blur thus covers the same share of the map
    // at any resolution.
    const float step = BlurSpread * (static_cast<float>(shadowMapSize) / NominalShadowMapSize) / _blurV->width();
    const auto blur = [this](const std::shared_ptr<RenderTexture>& from, const std::shared_ptr<RenderTexture>& to,
                             Vector4 offsets) {
        Graphics::SetTarget({to});
        _blurMaterial->SetMainTexture(from);
        _blurMaterial->SetVector("offsets", offsets);
        Graphics::SetPass(*_blurMaterial);
        // Drawing inside the border keeps the edge of the blur maps at the white they were cleared
        // to.
        Graphics::DrawQuad(InsideBorder(*to), InsideBorder(*from));
    };
    Graphics::PushMatrix();
    Graphics::LoadOrtho();
    // The numeric value of the setting is the number of rounds. The first reads the full-size map
    // and later ones the previous result, so the outcome ends up in _blurV and _shadowMap stays as
    // drawn.
    for (int round = 0; round < static_cast<int>(shadows); ++round) {
        blur(round == 0 ? _shadowMap : _blurV, _blurH, {step, 0});
        blur(_blurH, _blurV, {0, step});
    }
    Graphics::PopMatrix();
}

}  // namespace Vyx::Ubn
