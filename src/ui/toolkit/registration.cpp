/*
 * Describes the toolkit's components, and the enums and structs that go with them, to the
 * reflection in base/reflection/describe.h. RegisterToolkitTypes is the one way in: it registers
 * the engine's own modules, then runs one Describe function for each family of types. A
 * description pairs a C++ type with a namespace string and lists its members by hand. A member
 * added to a class therefore stays undescribed until it is listed here, and one that is renamed or
 * removed has to change here too.
 */
#include "ui/toolkit/registration.h"

#include "base/reflection/describe.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/registration.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/registration.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/registration.h"
#include "engine/ui/slider.h"
#include "ui/toolkit/animation_variety.h"
#include "ui/toolkit/canvas_scaling.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/material_effects.h"
#include "ui/toolkit/mesh_effects.h"
#include "ui/toolkit/rect_followers.h"
#include "ui/toolkit/tweeners.h"

namespace Vyx::RxMvvm {
namespace {

// The namespace as the descriptions spell it, with a dot where C++ has `::`.
constexpr auto mvvm = "Vyx.RxMvvm";

// Nested types are described before the class that encloses them. The using declarations give each
// a short name, since the macros are passed bare names and the enclosing class goes into the
// string beside them.
void DescribeCanvasScaling() {
    using namespace Qev::Packages::CanvasTools;
    using Engine::ScreenOrientation;
    using SizeReferences = CanvasScalerAdvancedPresetsData::SizeReferences;
    using Preset = CanvasScalerAdvancedPresetsData::Preset;
    using AlignMode = SafeAreaFitter::AlignMode;
    using AlignTo = SafeAreaFitter::AlignTo;
    constexpr auto ns = "Qev.Packages.CanvasTools";
    // The plus sign joins a nested type to the class around it, as .NET reflection writes it.
    constexpr auto inData = "Qev.Packages.CanvasTools.CanvasScalerAdvancedPresetsData+";
    constexpr auto inFitter = "Qev.Packages.CanvasTools.SafeAreaFitter+";

    // This enum belongs to the engine, so it goes under the engine's namespace and not under `ns`.
    DESCRIBE_ENUM("Engine", ScreenOrientation)
        .CONSTANTS(Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation);
    DESCRIBE_ENUM(inData, SizeReferences).CONSTANTS(height, width, minSide, maxSide);
    DESCRIBE_STRUCT(inData, Preset)
        .FIELDS(name, deviceModel, screenResolution, sizeInch, sizeUnits, pixelsPerUnit, screenOrientations,
                safeAreaRect);
    DESCRIBE_CLASS(ns, CanvasScalerAdvancedPresetsData).FIELDS(sizeReference, aspectRatioLimitation, presets);
    DESCRIBE_CLASS(ns, CanvasScalerAdvanced);
    DESCRIBE_ENUM(inFitter, AlignMode).CONSTANTS(Offsets, Anchors);
    DESCRIBE_ENUM(inFitter, AlignTo).CONSTANTS(None, SafeArea, UnsafeArea);
    DESCRIBE_CLASS(ns, SafeAreaFitter).FIELDS(mode, left, right, top, bottom);
    DESCRIBE_CLASS(ns, SafeAreaInfoView)
        .FIELDS(infoLabel, infoLabelRichText, unsafeAreaTransform, safeAreaTransform, mainCam);
}

void DescribeControls() {
    using Qev::PackagesEx::UIControls::ButtonGraphicsCombine;
    // CheckBox supplies its own description, so a change to its members is followed up in that
    // class and not here.
    CheckBox::Describe();
    DESCRIBE_CLASS(mvvm, ToggleActivityButton).FIELDS(targets).METHODS(Toggle);
    DESCRIBE_CLASS(mvvm, NullGraphic);
    DESCRIBE_CLASS("Qev.PackagesEx.UIControls", ButtonGraphicsCombine).FIELDS(images).METHODS(TryRestoreCrossFadeColor);
    DESCRIBE_CLASS("", ButtonClickMask).FIELDS(alphaThreshold);
    DESCRIBE_CLASS("", SliderFollow).FIELDS(observable, observer, speed, velocity);
    DESCRIBE_CLASS("", InputFieldEmojiFilter).FIELDS(myInputField);
}

// Settings are listed and running state is not: `_elapsedTime` of ImageColorTweener and `_started`
// of AnimatorPump stay out.
void DescribeTweeners() {
    DESCRIBE_CLASS(mvvm, ImageColorTweener).FIELDS(from, to, delay, time);
    DESCRIBE_CLASS(mvvm, PreferredHeightTweener).FIELDS(from, to, time);
    DESCRIBE_CLASS(mvvm, AnimatorPump).FIELDS(animator);
    DESCRIBE_CLASS("", ClockTimerAnimation).FIELDS(timerAnimator, tickTriggerName);
    DESCRIBE_CLASS("", PauseMenuAudioeffectController)
        .FIELDS(snapshotPauseMenuActive, snapshotPauseMenuInactive, transitionTime);
}

void DescribeEffects() {
    using RichText::RichTextSkewedText;
    DESCRIBE_CLASS("", GradientMeshEffect).FIELDS(horizontal, topColor, bottomColor);
    DESCRIBE_CLASS("", AnimatableGradientMeshEffect).FIELDS(horizontal, topColor, bottomColor);
    DESCRIBE_CLASS("Vyx.RichText", RichTextSkewedText).FIELDS(angle, offsetCoeffX, offsetCoeffY);
    // Segment is described through pairs of getter and setter, where FIELDS names the members
    // themselves. The quoted name stands apart from the functions, so the two are kept in step by
    // hand.
    DESCRIBE_CLASS(mvvm, Segment)
        .Property("nSegments", &Self::nSegments, &Self::SetNSegments)
        .Property("startDegrees", &Self::startDegrees, &Self::SetStartDegrees)
        .Property("endDegrees", &Self::endDegrees, &Self::SetEndDegrees)
        .Property("width", &Self::width, &Self::SetWidth)
        .Property("texture", &Self::texture, &Self::SetTexture);
    DESCRIBE_CLASS("", UISaturateGroup).FIELDS(graphics, Saturate, material).METHODS(SetSaturateValue);
    DESCRIBE_CLASS("", UISaturateGroupControl)
        .FIELDS(targetSaturateGroup, onEnableSaturateValue, onDisableSaturateValue);
    DESCRIBE_CLASS("", HSV).FIELDS(sprite, material, Hue, Saturate, Value, Contrast, Brightness, Factor);
    DESCRIBE_CLASS("", UIGlareEffect).FIELDS(materialGlare, speed);
}

// What these components work out as they run stays private and undescribed, such as the portrait
// values that LandscapePlacement keeps and the `_shift` of StandClear.
void DescribeFollowers() {
    using namespace Qev::EngineExtensions;
    DESCRIBE_CLASS("", AspectRatioRectTransformScaler).FIELDS(minAspectRatio, maxAspectRatio, minScale, maxScale);
    DESCRIBE_CLASS("", LandscapePlacement).FIELDS(rect, turnLine, alignment, scale);
    DESCRIBE_CLASS("", UISizeRectMirror).FIELDS(srcSize, dstSize, width, height);
    DESCRIBE_CLASS("", UniformTextSize).FIELDS(path);
    DESCRIBE_CLASS("", StandClear).FIELDS(liftedOrders, clearOf, margin);
    DESCRIBE_CLASS("Qev.EngineExtensions", RectTransform_FollowPosition).FIELDS(target);
    DESCRIBE_CLASS("Qev.EngineExtensions", RectTransform_LerpSizeDelta).FIELDS(minSize, maxSize);
}

// The using directives open three namespaces at once, so nothing but care matches the string
// beside a type to the namespace that it comes from.
void DescribeAnimationVariety() {
    using namespace Qev::Animations;
    using namespace Qev::General::Animation;
    using namespace Qev::Oqa::Meta::Presentation;
    using WhenToApplyEnum = SmbValueSetterRandomizer::WhenToApplyEnum;
    DESCRIBE_CLASS("", AnimationRandomeFrame).FIELDS(startTime);
    DESCRIBE_STRUCT("Qev.Animations", AnimationStateRandomizeInfo).FIELDS(triggerName, chance);
    DESCRIBE_CLASS("Qev.Animations", AnimationStateRandomize).FIELDS(states);
    DESCRIBE_CLASS("Qev.Animations", AnimationStateTimeRandomize);
    DESCRIBE_CLASS("Qev.General.Animation", SmbRandomizer);
    DESCRIBE_ENUM("Qev.General.Animation.SmbValueSetterRandomizer+", WhenToApplyEnum)
        .CONSTANTS(onStateEnter, onStateExit);
    DESCRIBE_CLASS("Qev.General.Animation", SmbValueSetterRandomizer).FIELDS(valueId, value, whenToApply);
    DESCRIBE_CLASS("Qev.Oqa.Meta.Presentation", AnimationDelayedStartDependsOnPositionConfig).FIELDS(screenDelayVector);
    DESCRIBE_CLASS("Qev.Oqa.Meta.Presentation", AnimationDelayedStartDependsOnPosition).FIELDS(animationToStart, conf);
}

}  // namespace

// The engine's modules go first, as the toolkit's components point at engine types: AnimatorPump
// holds a handle to an Engine::Animator, and UISizeRectMirror two to an Engine::RectTransform. A
// new Describe function needs a call here, since those above are local to this source.
void RegisterToolkitTypes() {
    Engine::RegisterUiTypes();
    Engine::RegisterAnimationTypes();
    Engine::RegisterAudioTypes();
    DescribeCanvasScaling();
    DescribeControls();
    DescribeTweeners();
    DescribeEffects();
    DescribeFollowers();
    DescribeAnimationVariety();
}

}  // namespace Vyx::RxMvvm
