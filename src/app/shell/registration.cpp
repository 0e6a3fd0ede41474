/*
 * Describes the shell's view models, views, enums and skin data to the reflection layer, so that
 * they can be found by a namespace string and a name instead of by C++ type. `RegisterShellTypes`
 * is the entry point: it registers the list, toolkit and post-process types, then runs five local
 * functions that each describe one group. The descriptions hold no state of the shell; they tie
 * names to members. Those names are a contract with whatever looks them up as text, so renaming a
 * member here also means changing the text that refers to it.
 */
#include "app/shell/registration.h"

#include "app/shell/generic_dialog.h"
#include "app/shell/image_skin.h"
#include "app/shell/keyboard.h"
#include "app/shell/meta_navigator.h"
#include "app/shell/overlays.h"
#include "app/shell/story_dialog.h"
#include "app/shell/view_helpers.h"
#include "app/shell/views.h"
#include "base/reflection/describe.h"
#include "content/records/meta/store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/input_field.h"
#include "graphics/postprocess/registration.h"
#include "ui/lists/registration.h"
#include "ui/toolkit/registration.h"

namespace Qev::Qaz::UI {
namespace {

using namespace Meta;
using namespace Root;

// These strings are written by hand and not derived from the C++ namespaces, so moving a type to
// another namespace does not change the name it is registered under.
constexpr auto ui = "Qev.Qaz.UI";
constexpr auto meta = "Qev.Qaz.UI.Meta";

void DescribeRoot() {
    DESCRIBE_ENUM(ui, DialogLayer).CONSTANTS(Background, Foreground);
    DESCRIBE_CLASS(ui, ICloseableViewModel).PROPERTIES(close, closed);
    DESCRIBE_CLASS("Qev.Qaz.UI.Root", CameraViewModel).PROPERTIES(enabled);
    // Lists the accessors that can be looked up by name. `isAsking` and `leavingDialogs` are not
    // among them, so C++ code calls those directly.
    DESCRIBE_CLASS("Qev.Qaz.UI.Root", RootViewModel)
        .PROPERTIES(background, backgroundDialogs, foregroundDialogs, hints, cheats, debug, exceptions, blockScreen)
        .PROPERTIES(cameraPostEffect, cameraCommon);
    // `content` returns the hint itself, so a binding that goes through it ends at the same
    // object.
    DESCRIBE_CLASS(meta, HintViewModelBase).PROPERTIES(content);
    // `text` is a constant data member while `content` above is a function; `PROPERTIES` takes
    // either.
    DESCRIBE_CLASS(meta, TextHintViewModel).PROPERTIES(text);
    DESCRIBE_CLASS(meta, WaitingHintViewModel).PROPERTIES(text);
    DESCRIBE_CLASS(meta, BlockScreenPurchasingViewModel).PROPERTIES(visibleText);
    // The class has no members of its own to list; the entry makes the type itself known by name.
    DESCRIBE_CLASS(meta, LoadingMissionViewModel);
    // The meta behaviour tree reaches the navigator by these names, as in "MetaNavigator.LockScreenOverLanding".
    DESCRIBE_CLASS(meta, MetaNavigator)
        .PROPERTIES(changed, onTapToContinue, isGameplayStarted, selectedBottomTab, selectedStoreLayoutRef)
        .METHODS(ShowTutorialMessage, LockScreenOverLanding, LockScreenOverDialogs, SetGameplayStarted, IsScreenLocked)
        .METHODS(IsLandingOverlapped, GetSelectedBottomTab, HighlightElement, IsElementHighlighted, HideElement)
        .METHODS(IsElementHidden, OnElementVisible, IsElementVisible, SelectElement, IsElementSelected);
}

void DescribeDialogs() {
    DESCRIBE_CLASS(meta, GenericDialogViewModel)
        .PROPERTIES(header, body, markupBody, plainBody, icon, closeButtonActive, backgroundTap, buttons, bodyPrototype,
                    bodyItemsCount);
    // `OnClick` is listed as a method because it is something to call, while the text and the
    // color are values to read.
    DESCRIBE_CLASS(meta, GenericDialogButtonText).PROPERTIES(text, color).METHODS(OnClick);
    // The three colored buttons add no names here, but each needs its own entry to be told apart
    // by type name.
    DESCRIBE_CLASS(meta, GenericDialogButtonRedText);
    DESCRIBE_CLASS(meta, GenericDialogButtonBlueText);
    DESCRIBE_CLASS(meta, GenericDialogButtonGreenText);
    DESCRIBE_CLASS(meta, GenericDialogBodyPriceItems).PROPERTIES(items);
    DESCRIBE_CLASS(meta, MetaTutorialLockScreenViewModel).PROPERTIES(fadeEnabled);
    DESCRIBE_CLASS(meta, MetaTutorialMessageViewModel).PROPERTIES(context, tapContinue, alwaysOn);
    // Enumerators are listed one by one, so a new one has no registered name until it is added
    // here.
    DESCRIBE_ENUM(ui, StoryDialogAnimatorCallbackTypes)
        .CONSTANTS(LeftIconHidden, LeftTitleHidden, RightIconHidden, RightTitleHidden, TextHidden);
    DESCRIBE_CLASS(ui, StoryDialogViewModel)
        .PROPERTIES(leftTitle, isLeftTitleVisible, leftIcon, isLeftIconVisible, isLeftInFocus)
        .PROPERTIES(rightTitle, isRightTitleVisible, rightIcon, isRightIconVisible, isRightInFocus)
        .PROPERTIES(text, isTextVisible, onAnimatorCallback, next);
}

void DescribeWidgets() {
    DESCRIBE_ENUM(meta, MainMenuTab).CONSTANTS(Customers, Home, Quests, Regions);
    DESCRIBE_CLASS(ui, GameplaySettingsSwitchViewModel).PROPERTIES(switchState, enable);
    DESCRIBE_CLASS(meta, XOfYNotationViewModel).PROPERTIES(x, y, isRed);
    // The slider's members are listed once, under the interface; the entry for the class below
    // carries just its name. The scroll thresholds follow the same pattern.
    DESCRIBE_CLASS(meta, ISliderViewModel).PROPERTIES(cycle, maxValue, minValue, step, value, valueStr, next, prev);
    DESCRIBE_CLASS(meta, SliderViewModel);
    DESCRIBE_CLASS(meta, IScrollThresholdsViewModel).PROPERTIES(leftBtn, rightBtn);
    DESCRIBE_CLASS(meta, ScrollThresholdsViewModel);
    DESCRIBE_CLASS(meta, IGrayscalableViewModel).PROPERTIES(saturation);
}

void DescribeViews() {
    using ::UI::Utils::CountdownDisabler;
    // The views list `FIELDS` where the view models list `PROPERTIES`, so a name must be moved
    // between the two forms if a member changes from a field into an accessor.
    DESCRIBE_CLASS("Qev.Qaz.UI.Root", RootView).FIELDS(tooltipsLayer, vfxLayer, backgroundDialogs, foregroundDialogs);
    DESCRIBE_CLASS("Qev.Qaz.UI.Root", DialogLayerView)
        .FIELDS(backdrop, frame, margin, fadeDuration, raisedOrder, overlays, sunkOrder);
    DESCRIBE_CLASS("Qev.Qaz.UI.Root", CameraView).FIELDS(uiCamera, postEffect, frontCamera);
    DESCRIBE_CLASS(ui, StoryDialogAnimatorCallback).METHODS(StoryDialogCallback);
    DESCRIBE_CLASS(ui, StoryDialogAnimatorCallbackBind).FIELDS(propertyName, animatorCallback);
    DESCRIBE_CLASS(meta, HintView).FIELDS(eventReciever, completeEventName, bubble);
    DESCRIBE_CLASS(meta, MetaTutorialMessageView).FIELDS(childParent, prefix);
    DESCRIBE_CLASS(meta, ScrollThresholdsView).FIELDS(scrollRect, buttonPower);
    // `template` is a C++ keyword and cannot name a member, so the field is called
    // `fillerTemplate` and its registered name is given by hand.
    DESCRIBE_CLASS(ui, GridLayoutWithFillerChildList).Field("template", &Self::fillerTemplate);
    DESCRIBE_CLASS(ui, RandomVariantActiveBind).FIELDS(memberName, variants);
    DESCRIBE_CLASS(ui, ScrollLockHelper).FIELDS(paddingVertical, container);
    DESCRIBE_CLASS(meta, GrayscaleView).FIELDS(images);
    // `tint` is registered with a getter and a setter, so that writing it by name runs `SetTint`
    // and does not just store a value.
    DESCRIBE_CLASS(meta, UITintGroup).FIELDS(target, graphics).Property("tint", &Self::tint, &Self::SetTint);
    // This type lives outside the `Qev` namespaces, hence its own string and the using-declaration
    // at the top of the function.
    DESCRIBE_CLASS("UI.Utils", CountdownDisabler).FIELDS(duration);
}

void DescribeInputAndSkins() {
    using namespace Qev::UI;
    using Components::DragTresholdSetter;
    using QjTools::KeyboardHelper;
    DESCRIBE_CLASS(ui, InputFieldFocusOnStart).FIELDS(inputField);
    DESCRIBE_CLASS("Qev.Qaz.UI.Components", DragTresholdSetter)
        .FIELDS(dragThresholdInInches, fallbackDragThresholdInPixels);
    DESCRIBE_CLASS("QjTools", KeyboardHelper);
    // From here on the names belong to `Qev.UI`, which is not the `Qev.Qaz.UI` that `ui` holds.
    DESCRIBE_STRUCT("Qev.UI", SpriteBone).FIELDS(name, parentId, position, rotation);
    DESCRIBE_STRUCT("Qev.UI", BoneWeight).FIELDS(bone, weight);
    DESCRIBE_STRUCT("Qev.UI", SkinVertex).FIELDS(position, uv, weights);
    DESCRIBE_CLASS("Qev.UI", SkinnedSprite).FIELDS(picture, bones, vertices, triangles);
    DESCRIBE_CLASS("Qev.UI", ImageSkin).FIELDS(sprite, parent, rootBone, boneTransforms);
}

}  // namespace

void RegisterShellTypes() {
    // The shared libraries go first, so their types are already registered when the shell's own
    // are described.
    Vyx::RxMvvm::RegisterListsTypes();
    Vyx::RxMvvm::RegisterToolkitTypes();
    Lumaro::RegisterPostProcessTypes();
    DescribeRoot();
    DescribeDialogs();
    DescribeWidgets();
    DescribeViews();
    DescribeInputAndSkins();
}

}  // namespace Qev::Qaz::UI
