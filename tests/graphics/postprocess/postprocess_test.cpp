/*
 * Tests the post-processing chain from the packing of textures up to whole pictures. The fixture
 * draws a scene with two cameras, keeps that picture as plain, and Start then puts a manager with
 * the wanted effects on the main camera. Most checks compare a new picture with plain or with a
 * computed colour; others read pass counts, texture cells or values in the compose material.
 * Screen size, the graphics device and the PassListener list are shared by the whole process, so
 * tests that change them must restore or clear them.
 */
#include <numeric>

#include "engine/device/console.h"
#include "engine/render/material.h"
#include "graphics/postprocess/blur_effects.h"
#include "graphics/postprocess/color_correction.h"
#include "graphics/postprocess/distortion.h"
#include "graphics/postprocess/motion_blur.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/rect_packer.h"
#include "graphics/postprocess/registration.h"
#include "support/pictures/picture_fixture.h"

namespace Qev::Lumaro {
namespace {

using namespace Engine;
using namespace std::chrono_literals;
using Testing::ColorsMatch;

TEST(RectPacker, PrefersTheEarlierOfEquallyGoodLayoutsAndRefusesWhatIsTooLarge) {
    std::vector<Rect> rects(2, {0, 0, 64, 64});
    // Side by side would be just as good at 129 by 64; the stacked layout is met first and kept.
    // The height is 64 + 1 + 64 = 129.
    EXPECT_EQ(RectPacker::FitV2(rects, 4096, 1), (Vector2Int{64, 129}));
    // Positions come back as fractions of the packed size: the second square starts at 65 of 129.
    EXPECT_FLOAT_EQ(rects[1].y, 65 / 129.f);
    rects.assign(2, {0, 0, 64, 64});
    // Either layout needs 129 in one direction, one more than the limit allows.
    EXPECT_THROW(RectPacker::FitV2(rects, 128, 1), Base::Exception);
}

TEST(RectPacker, EveryVariantKeepsTheRectanglesApart) {
    for (const auto fit : {RectPacker::FitV0, RectPacker::FitV1, RectPacker::FitV2}) {
        std::vector<Rect> rects = {{0, 0, 30, 60}, {0, 0, 100, 50}, {0, 0, 25, 12}, {0, 0, 100, 50}, {0, 0, 50, 25}};
        const Vector2Int size = fit(rects, 4096, 1);
        // Multiplying the fraction by the packed height must give back the original 60, so nothing
        // was scaled to fit.
        EXPECT_NEAR(rects[0].height * size.y, 60, 1e-3);
        for (const Rect& a : rects) {
            EXPECT_LE(std::max(a.xMax(), a.yMax()), 1.0001f);
            // The one overlap is the rectangle with itself. The two equal entries of 100 by 50
            // would be counted twice if they landed on the same spot.
            EXPECT_EQ(std::ranges::count_if(rects, [&](const Rect& b) { return a.Overlaps(b); }), 1);
        }
    }
}

/// Notes the passes that it is asked to draw; it has one of its own.
class PassListener final : public PostEffect {
public:
    PassListener() : PostEffect("PASS_LISTENER_ENABLED") {}
    int GetPassCount() const override { return 1; }
    void DoPass(PostEffectSettings&, const Frame&, int pass) override { heard.push_back(pass); }

    // Static, because the effect is created through its factory and the test holds no instance to
    // ask. It outlives each test, so clear it before looking.
    static inline std::vector<int> heard;
};

class PassListenerSettings final : public PostEffectSettings {
public:
    // The address of the factory function serves as the effect's type: it tells effects apart and
    // also creates them.
    PostEffectType GetPostEffectType() const override { return &MakePostEffect<PassListener>; }
};

/// A back camera that draws a picture, and a main camera that draws a near and a far square over it.
class PostProcess : public Testing::PictureTest {
protected:
    PostProcess() {
        RegisterPostProcessTypes();
        // The lens is on a layer that neither camera draws, so it does not show in plain; the
        // distortion effects pick it up through their own layer mask.
        app.Build(R"(
/Back: {position: [0, 0, -10], Camera: {depth: -1, orthographicSize: 2, cullingMask: Background}}
/Picture: {layer: Background, SpriteRenderer: {sprite: shops/harbour_header}}
/Main: {position: [0, 0, -10], Camera: {orthographicSize: 2, farClipPlane: 200, clearMode: Depth, cullingMask: Default}}
/Near: {position: [-1, 1, 0], rotation: 20, MeshRenderer: {mesh: Cube, material: {shader: Ubn/World, colors: {_Color: red}}}}
/Far: {position: [1, -1, 100], MeshRenderer: {mesh: Cube, material: {shader: Ubn/World}}}
/Lens: {layer: Distortion, SpriteRenderer: {sprite: fx/glow, color: red}}
)");
        // Taken before any manager exists, as the reference for an untouched picture.
        plain = Picture();
    }
    // The screen size is static and would otherwise carry over into the next test.
    ~PostProcess() override { PostProcessManager::ResetScreenSize(); }

    PostProcessConfiguration& Configure(const std::string& effects) {
        return *app.Build("{PostProcessConfiguration: {}, " + effects + "}").GetComponent<PostProcessConfiguration>();
    }

    PostProcessManager& Start(const std::string& effects, bool captureDepth = false) {
        // The old manager has to be gone at once, or two of them would work on the same camera.
        DestroyImmediate(manager);
        auto made = std::make_shared<PostProcessManager>();
        made->composeShader = Shader::Load("Lumaro/Post Effect/Compose");
        made->defaultConfiguration = &Configure(effects);
        made->captureDepth = captureDepth;
        manager = made.get();
        // Added only when its fields are filled, since a manager that starts without a compose
        // shader disables itself.
        app.Find("Main").AddComponent(made);
        manager->AttachCameraToPostProcess(app.Find<Camera>("Back"));
        return *manager;
    }

    Handle<PostProcessManager> manager;
    Bitmap plain;
};

TEST_F(PostProcess, WithoutEffectsTwoCamerasComposeTheSamePictureThroughResizeAndPause) {
    Start("");
    EXPECT_EQ(Difference(Picture(), plain), 0);
    app.Resize(320, 100);
    Picture();
    EXPECT_EQ(manager->TargetTexture()->width(), 320);
    app.Resize(Side, Side);
    app.Suspend(1s);
    EXPECT_EQ(Difference(Picture(), plain), 0);
    // Depth capture is switched on while the manager runs; the picture must not show it.
    manager->captureDepth = true;
    EXPECT_EQ(Difference(Picture(), plain), 0);

    PostProcessManager::SetScreenSize(10, 5000);
    // Each side is clamped on its own: 10 rises to 16 and 5000 drops to 4096.
    EXPECT_EQ(PostProcessManager::GetScreenSize(), (Vector2Int{16, 4096}));
    EXPECT_THAT(complaints, testing::IsEmpty());
}

TEST_F(PostProcess, EachEffectChangesThePictureInItsOwnWay) {
    const char* const effects[] = {
        "AntialiasingPostEffectSettings: {}",
        "BloomPostEffectSettings: {blackThreshold: 0.6, blurSpread: 8}",
        "BloomPostEffectSettings: {blackThreshold: 0.8, blurSpread: 8, preserveSmallAreas: true, masked: true}",
        ("BloomWithLensGlarePostEffectSettings: {blackThreshold: 0.6, blurSpread: 8, dirtyTexture: fx/rays, "
         "dirtyIntensity: 3}"),
        "BlurPostEffectSettings: {blurSpread: 8, blurQuality: High}",
        "BlurPostEffectSettings: {blurSize: Half}",
        "ChromaticAberrationPostEffectSettings: {aberration: 12}",
        "ColorCorrectionPostEffectSettings: {gamma: 2.2, brightness: -0.1}",
        "ColorCorrectionGradientRampPostEffectSettings: {gradientRamp: {gradient: {0: white, 1: black}}}",
        "ColorCorrectionRampPostEffectSettings: {ramp: fx/glow}",
        "DepthOfFieldPostEffectSettings: {focusDistance: 10, farPlane: 50, blurSpread: 8}",
        "DepthOfFieldPostEffectSettings: {focusDistance: 10, farPlane: 150, visualize: true}",
        "DesaturationPostEffectSettings: {}",
        "DistortionPostEffectSettings: {distortLayerMask: Distortion, distortionFactor: 0.1, resolution: Half}",
        "DistortionPostEffectSettings: {distortLayerMask: Distortion, distortionFactor: -0.2, accountSceneDepth: true}",
        "RadialBlurPostEffectSettings: {blurSpread: 40}",
        "SinewaveDistortionPostEffectSettings: {xShearDist: 0.03}",
        "VignettingPostEffectSettings: {}",
    };
    // Starting with plain means an effect that does nothing fails like one that copies another.
    std::vector<Bitmap> seen = {plain};
    for (const char* effect : effects) {
        Start(effect, true);
        const Bitmap picture = Picture();
        for (const Bitmap& other : seen) EXPECT_GT(Difference(picture, other), 40) << effect;
        // A black or purely red picture would also differ from the others; asking for blue in a
        // twentieth of the pixels rules it out.
        EXPECT_GT(CountPixels(picture, [](Color c) { return c.b > 0.1f; }), Side * Side / 20) << effect;
        seen.push_back(picture);
    }
    // Depth capture is off here, so the effect has no distances to blur by.
    Start("DepthOfFieldPostEffectSettings: {}");
    EXPECT_EQ(Difference(Picture(), plain), 0) << "without depth everything is in focus";
}

TEST_F(PostProcess, ComposeValuesScaleWithTheScreen) {
    const struct {
        const char* effect;
        Vector2Int screen;
        const char* property;
        Vector4 expected;
    } cases[] = {
        {"ChromaticAberrationPostEffectSettings: {aberration: 2}", {1280, 720}, "_ChromaticAberration", {5}},
        {"RadialBlurPostEffectSettings: {}", {1024, 768}, "_RadialBlurCenterAndSpread", {0.5f, 0.5f, -32, 0}},
        {"VignettingPostEffectSettings: {}", {300, 200}, "_VignetteColor", {1, 1, 1, 0}},
        {"SinewaveDistortionPostEffectSettings: {xCycles: 0.5}",
         {300, 200},
         "_SineDistortionParams",
         {0.005f, 0.005f, Math::Pi, 4 * Math::Pi}},
        {"DesaturationPostEffectSettings: {}", {300, 200}, "_Desaturation", {0.299f, 0.587f, 0.114f, 1}},
    };
    for (const auto& [effect, screen, property, expected] : cases) {
        // Set before Start, so that the values are worked out for this size. An aberration of 2,
        // for example, becomes 5 at 1280 by 720.
        PostProcessManager::SetScreenSize(screen.x, screen.y);
        Start(effect);
        Picture();
        const Vector4 value = manager->postProcessProgram()->composeMaterial().GetVector(property);
        // Components left out of an expected vector are zero and are compared as well.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(value[i], expected[i], 1e-4) << effect << " " << i;
    }
}

TEST_F(PostProcess, SettingsAreCorrectedAndBlendedAsTheirEffectsNeed) {
    Start("DepthOfFieldPostEffectSettings: {focusDistance: 5, nearPlane: 10, farPlane: 3, blurQuality: Low}", true);
    Picture();
    const auto& focus = *manager->CurrentConfiguration()->GetComponent<DepthOfFieldPostEffectSettings>();
    // The focus distance 5 bounds both planes: the near one drops from 10 to 5, the far one rises
    // from 3 to 5.
    EXPECT_EQ(focus.nearPlane, 5);
    EXPECT_EQ(focus.farPlane, 5);
    EXPECT_EQ(manager->postProcessProgram()->maxPassCount(), 3);

    DistortionValues blended, full, quarter;
    quarter.resolution = DistortionResolution::Quarter;
    for (const float t : {0.f, 0.5f, 1.f}) {
        blended.Mix(full, quarter, t);
        // A resolution has no halfway value: Quarter comes out even at 0, where the other settings
        // count fully.
        EXPECT_EQ(blended.resolution, DistortionResolution::Quarter);
    }

    auto& straight =
        *Configure("ColorCorrectionPostEffectSettings: {}").GetComponent<ColorCorrectionPostEffectSettings>();
    const auto& ramp = static_cast<const Texture2D&>(*straight.colorCorrectionRamp());
    // Default settings must leave colours as they are, so entry 64 holds about 0.25 and entry 255
    // about 0.996.
    for (const int i : {0, 64, 255}) EXPECT_NEAR(ramp.GetPixel(i, 0).g, i / 256.f, 1 / 255.f) << i;
}

TEST_F(PostProcess, BloomAndBlurShareTexturesWithoutBleeding) {
    app.Find<Camera>("Back").backgroundColor = Color::gray;
    // With the objects hidden the whole picture is one even gray, so colour leaking in from a
    // neighbouring cell would show.
    for (const char* name : {"Picture", "Near", "Far"}) app.Find(name).SetActive(false);
    Start("BlurPostEffectSettings: {blurSpread: 30}, BloomPostEffectSettings: {blurSpread: 30, intensity: 0.5}");
    // Blurring an even 0.5 leaves it unchanged, and bloom at intensity 0.5 adds 0.25 to it, which
    // makes 0.75 in every pixel.
    EXPECT_EQ(Difference(Picture(), Bitmap(Side, Side, Color{0.75f, 0.75f, 0.75f})), 0);
    EXPECT_EQ(manager->postProcessProgram()->textures().uberTextures().size(), 2u);

    manager->CurrentConfiguration()->GetComponent<BloomPostEffectSettings>()->blurQuality = BlurQuality::VeryHigh;
    manager->debugOutput = PostProcessProgram::DebugOutput::Color;
    EXPECT_GT(Difference(Picture(), Bitmap(Side, Side, Color::gray)), 0);
    EXPECT_EQ(manager->postProcessProgram()->maxPassCount(), 10);
}

TEST_F(PostProcess, TheDebugViewHasEveryEffectDrawEveryPass) {
    Start("BlurPostEffectSettings: {blurSpread: 30}");
    manager->CurrentConfiguration()->sceneObject().AddComponent<PassListenerSettings>();
    PassListener::heard.clear();
    Picture();
    ASSERT_THAT(PassListener::heard, testing::Not(testing::IsEmpty()));
    // The blur beside it needs more than two passes, so the listener would note higher numbers if
    // it were called for those too.
    EXPECT_THAT(PassListener::heard, testing::Each(0)) << "beyond the debug view an effect draws only its own passes";
    const int passes = manager->postProcessProgram()->maxPassCount();
    ASSERT_GT(passes, 2);

    manager->debugOutput = PostProcessProgram::DebugOutput::Color;
    PassListener::heard.clear();
    Picture();
    std::vector<int> everyPass(passes);
    std::iota(everyPass.begin(), everyPass.end(), 0);
    // Only the end of the list is compared, because more than one frame may have been drawn; the
    // last frame must hold passes 0 up to the maximum, in order.
    EXPECT_THAT(std::vector(PassListener::heard.end() - passes, PassListener::heard.end()),
                testing::ElementsAreArray(everyPass));
}

TEST_F(PostProcess, ACellIsReusedTwoPassesLaterUnlessItIsFinal) {
    RenderTextureManager textures;
    // The last value marks a texture that is read at the very end, so its cell may not be given
    // away although its size fits.
    const auto final = textures.RegisterRenderTextureDemand({64, 32, 0, true});
    const auto passing = textures.RegisterRenderTextureDemand({64, 32, 0});
    const auto odd = textures.RegisterRenderTextureDemand({64, 32, 1});
    const auto later = textures.RegisterRenderTextureDemand({64, 32, 2});
    // Cells and textures are read only after this call, when all demands are known and can be
    // packed together.
    textures.CreateAllRenderTextures();
    EXPECT_EQ(later->cell(), passing->cell());
    EXPECT_NE(later->cell(), final->cell());
    // Neighbouring passes must not share a texture, since a pass reads what the one before it
    // wrote.
    EXPECT_NE(odd->texture(), later->texture());
    EXPECT_EQ(later->Height(), 32);
    // The cell taken again in the last pass is still in use at the end, so it keeps its place behind the final one.
    EXPECT_EQ(final->cell().x, 0);
    EXPECT_EQ(final->cell().y, 0);
    EXPECT_GT(later->cell().y, 0);
}

TEST_F(PostProcess, ABlendEndsOnItsTargetWithTheManagerEnabled) {
    // Both configurations hold the same two effects, so the blend has a partner for each setting.
    Start("VignettingPostEffectSettings: {vignetteColor: white}, ColorCorrectionPostEffectSettings: {}");
    auto& dark = Configure("VignettingPostEffectSettings: {}, ColorCorrectionPostEffectSettings: {brightness: -1}");
    Picture();
    manager->Interpolate(dark, 1);
    // Half of the one-second blend towards black; the tolerance leaves room for the time that
    // drawing takes.
    app.Advance(500ms);
    EXPECT_NEAR(Color(Picture().At(130, 70)).r, 0.45f, 0.08f);
    // 1.1 seconds in all, safely past the end, so the target itself must now be the current
    // configuration.
    app.Advance(600ms);
    EXPECT_TRUE(manager->enabled());
    EXPECT_EQ(manager->CurrentConfiguration(), &dark);
    EXPECT_TRUE(ColorsMatch(Picture().At(130, 70), Color::black));

    // Losing its current configuration turns the manager off, and the cameras draw the plain
    // picture again.
    DestroyImmediate(&dark.sceneObject());
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(Difference(Picture(), plain), 0);
}

TEST_F(PostProcess, AnEffectThatTheCurrentConfigurationLacksIsSkippedAfterAResize) {
    Start("DesaturationPostEffectSettings: {}");
    // The effect was created for the first configuration, and this one has no settings for it. The
    // resizes must pass it over instead of asking for them.
    manager->SetCurrentConfiguration(&Configure(""));
    Picture();
    app.Resize(100, 100);
    Picture();
    app.Resize(Side, Side);
    EXPECT_EQ(Difference(Picture(), plain), 0);
}

TEST_F(PostProcess, MotionBlurSmearsOnlyWhatMoves) {
    app.Build(R"(
position: [1, 1, 0]
MotionBlurPostEffectCaptureVelocityHelper: {}
SkinnedMeshRenderer: {mesh: Quad, bones: [Bone], boneWeights: [&all [[0], [1]], *all, *all, *all]}
/Bone: {}
)");
    app.Find("Near").AddComponent<MotionBlurPostEffectCaptureVelocityHelper>();
    app.SetDrawing(true);
    // Three sources of motion: an object, a bone that bends a skinned mesh, and the camera itself.
    for (const char* mover : {"Near", "Bone", "Main"}) {
        Start("MotionBlurPostEffectSettings: {velocityBufferSize: Half, stretchBlurredGeometry: true}", true);
        Picture();
        Transform& moved = app.Find(mover).transform();
        moved.SetPosition(moved.position() + Vector3{0.3f, 0});
        // Taken right after the move, while the new and the old position still differ. The picture
        // after it shows the same scene at rest.
        const Bitmap moving = app.Screenshot();
        const Bitmap still = Picture();
        EXPECT_GT(Difference(moving, still), 200) << mover;
        // With the manager off there is no blur at all, so the near match shows that a scene at
        // rest stays sharp.
        manager->SetEnabled(false);
        EXPECT_LT(Difference(Picture(), still), 20) << mover;
    }
}

TEST_F(PostProcess, AWorkingManagerWritesNothingToTheConsoleButItsResets) {
    std::vector<std::string> heard;
    // Declared after the list it writes to, so it is destroyed first.
    Base::SerialDisposable listening;
    listening.Set(Console::OnEntry([&](const ConsoleEntry& entry) { heard.push_back(entry.message); }));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Start("");
    Picture();
    EXPECT_THAT(heard, testing::Each(testing::StrEq("PPM reset config"))) << "the start resets the configuration";
    heard.clear();
    manager->ResetConfiguration();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Covers the output since before Start, so the line may appear several times; the list was
    // cleared in between and must hold exactly one.
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::MatchesRegex("(PPM reset config\n)+"));
    EXPECT_THAT(heard, testing::ElementsAre("PPM reset config")) << "a reset is told as information";
}

TEST_F(PostProcess, ADeviceWithoutDepthTexturesCapturesNoDepthAndLeavesDepthOfFieldInert) {
    // The manager and the effect are both created while the device is away and find no depth
    // textures. It returns before anything is drawn, so what they found at their creation has to
    // last.
    Graphics::DetachDevice();
    PostProcessManager& withoutDepth = Start("DepthOfFieldPostEffectSettings: {}", /*captureDepth=*/true);
    PostProcessConfiguration& configuration = *withoutDepth.defaultConfiguration;
    const PostEffectType type = configuration.GetPostEffectTypes().at(0);
    const std::unique_ptr<PostEffect> depthOfField = type();
    Graphics::AttachDevice(true);

    auto& settings = configuration.GetSettings(type)->As<DepthOfFieldPostEffectSettings>();
    RenderTextureManager textures;
    depthOfField->Init(settings, app.Find<Camera>("Main"), textures);
    depthOfField->Show();
    settings.blurQuality = BlurQuality::High;
    // A change of quality would normally alter the passes; an effect without passes has nothing to
    // rebuild.
    EXPECT_EQ(depthOfField->Tick(settings), PostEffect::PipelineResetStatus::DontReset);
    EXPECT_EQ(depthOfField->GetPassCount(), 0);
    EXPECT_FALSE(depthOfField->IsVisible());

    Picture();
    EXPECT_TRUE(withoutDepth.enabled());
    EXPECT_EQ(withoutDepth.TargetDepthTexture(), nullptr);
    // The colour target brings 16 depth bits of its own, so the cameras can still sort what they
    // draw.
    EXPECT_EQ(Base::Deref(withoutDepth.TargetTexture()).descriptor().depthBits, 16);
    EXPECT_THAT(complaints, testing::IsEmpty());
}

TEST_F(PostProcess, MisconfiguredComponentsSayWhyAndDisableThemselves) {
    app.Build("{name: Ghost, Camera: {}, PostProcessManager: {}, MotionBlurPostEffectCaptureVelocityHelper: {}}");
    EXPECT_THAT(complaints,
                testing::ElementsAre("Qev.Lumaro.PostProcessManager: no compose shader - disabling",
                                     testing::EndsWith("Ghost ignored for motion blur - does not have a renderer")));
    auto& twice = Configure("BlurPostEffectSettings: {}");
    twice.SharedConfiguration = &Configure("BlurPostEffectSettings: {}");
    // The shared configuration is merged in, and the same effect type from both sides is refused.
    EXPECT_THROW(twice.GetPostEffectTypes(), Base::ArgumentException);
}

}  // namespace
}  // namespace Qev::Lumaro
