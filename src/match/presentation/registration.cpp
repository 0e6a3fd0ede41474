/*
 * Describes the presentation's components to the reflection system: their dotted names and, where
 * listed, their fields, methods and enum constants. One public function runs the registrations of
 * the neighbouring modules and then the groups described here, sorted by scenery, board, audio,
 * props and effects. The describers keep no state of their own; they name members directly, so a
 * renamed member has to be changed here too.
 */
#include "match/presentation/registration.h"

#include "base/reflection/describe.h"
#include "engine/audio/audio_mixer.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "foundation/resources/resource_manager.h"
#include "graphics/postprocess/registration.h"
#include "graphics/sprites/registration.h"
#include "graphics/sprites/sprite_meshes.h"
#include "match/presentation/audio_behaviours.h"
#include "match/presentation/board/consumables.h"
#include "match/presentation/board/customer_view.h"
#include "match/presentation/board/flights.h"
#include "match/presentation/input/drag_and_drop.h"
#include "match/presentation/props.h"
#include "match/presentation/scene_handle.h"
#include "match/presentation/shop_background.h"
#include "match/presentation/vfx/vfx_components.h"

namespace Qev::Jub::Game::Vfx {
namespace {

void DescribeEffectComponents() {
    // Hides nothing from the other describers: effects live under a different namespace from the
    // views, so they need a prefix of their own.
    constexpr auto ns = "Qev.Jub.Game.Vfx";
    // The enum is nested in `OnceVfxView`, so its prefix carries the owner's name and ends in a
    // plus sign. It is described before the class whose field uses it.
    DESCRIBE_ENUM("Qev.Jub.Game.Vfx.OnceVfxView+", OnceVfxView::When).CONSTANTS(OnActivate, OnDeactivate);
    DESCRIBE_CLASS(ns, OnceVfxView).FIELDS(when);
    // Without a list of fields, just the class itself is described.
    DESCRIBE_CLASS(ns, Vfx_FollowTargetPosition);
    DESCRIBE_CLASS(ns, Vfx_FollowTargetHighlighted);
    DESCRIBE_CLASS(ns, Vfx_PlaySound).FIELDS(sfxName);
    DESCRIBE_CLASS(ns, Vfx_SetWorldPosition);
    DESCRIBE_CLASS(ns, Vfx_ShowProgressTimer).FIELDS(onProgress, onProgressUnclamped, countDown);
    DESCRIBE_CLASS(ns, Vfx_SpawnChild).FIELDS(effectTemplate, destroyDelay);
    DESCRIBE_CLASS(ns, Vfx_Line).FIELDS(line, destroyDelay, pointsZ, alphaCurve);
    DESCRIBE_CLASS(ns, Vfx_LightUp).FIELDS(effectTime, tickAnimationCurve, tickTimeCurve, tickPeriodCurve);
    DESCRIBE_CLASS(ns, Vfx_MoveTargetToCaster).FIELDS(travelSpeed);
    DESCRIBE_CLASS(ns, Vfx_TransitionFromSource);
    DESCRIBE_CLASS(ns, Vfx_ParticleSystem).FIELDS(destroyDelay);
    DESCRIBE_CLASS(ns, Vfx_ChargedMerge).FIELDS(duration, effectPrototype, continuationEffect);
}

}  // namespace
}  // namespace Qev::Jub::Game::Vfx

namespace Qev::Qaz::Game::Views {
namespace {

// Shared by the four describers below. It must match the namespace that encloses them, as the
// nested enums spell out the same prefix in full.
constexpr auto ns = "Qev.Qaz.Game.Views";

void DescribeScenery() {
    // These three describe themselves through a static function, so their members are listed with
    // the classes and not here.
    GameplayCameraView::Describe();
    ScenePostProcessSettings::Describe();
    ShopBackgroundView::Describe();
    DESCRIBE_CLASS(ns, SceneShadowSettings)
        .FIELDS(ShadowSourceLight, ShadowColor, ShadowStrength, ShadowDepthBias, GizmoScale);
    DESCRIBE_CLASS(ns, ShowBackgroundSlot);
    // Has no fields to list: it finds its highlight views itself when it is created.
    DESCRIBE_CLASS(ns, BoardView);
    // The abstract base comes before the two views that derive from it.
    DESCRIBE_CLASS(ns, HighlightView);
    DESCRIBE_CLASS(ns, ActivityHighlightView).FIELDS(target);
    // The two layer numbers and the highlighted flag are private working state and stay out of the
    // list.
    DESCRIBE_CLASS(ns, LayerHighlightView).FIELDS(target, applyOnChildren, highlightLayerName);
    DESCRIBE_CLASS(ns, LayerHighlightElement).FIELDS(ignoreHighlight);
}

void DescribeBoard() {
    DESCRIBE_CLASS(ns, DraggableView).FIELDS(animator, slotId, moveBackDuration, moveBackCurve);
    // Both calls extend the same description; the second holds the colours.
    DESCRIBE_CLASS(ns, WareSlotView)
        .FIELDS(background, subView, dragContent, slotIdText, boardHighlightViews)
        .FIELDS(colorAllyOdd, colorAllyEven, colorEnemyOdd, colorEnemyEven);
    DESCRIBE_CLASS(ns, WareView).FIELDS(image, shadow);
    DESCRIBE_CLASS(ns, ConsumableView).FIELDS(movableView, icon);
    DESCRIBE_CLASS(ns, WareTransitionView).FIELDS(xOffset, yOffset, minDistance);
    DESCRIBE_CLASS(ns, CustomerView)
        .FIELDS(portraitRenderer, portraitRoot, animationRoot, customerPortraitAnimator, AcceptDropEffect);
    // An asset and not a component. Its offsets start at 0, which leaves the merge search no reach
    // beyond the point where the drag ended.
    DESCRIBE_CLASS(ns, MergeSupportSettings).FIELDS(forwardOffset, backwardOffset);
    DESCRIBE_CLASS(ns, DragAndDropAnimationView).FIELDS(animator);
}

void DescribeAudioBehaviours() {
    // As with the effects, a nested enum takes its owner's full name as prefix and precedes the
    // class that uses it.
    DESCRIBE_ENUM("Qev.Qaz.Game.Views.AnimatorStateAudioPlayer+", AnimatorStateAudioPlayer::WhenToPlayEnum)
        .CONSTANTS(onStateEnter, onStateExit, loopDuringState);
    DESCRIBE_CLASS(ns, AnimatorStateAudioPlayer)
        .FIELDS(effectId, whenToPlay, forceStopOnStateExit, isVolumeControlled, volumeParamName);
    DESCRIBE_ENUM("Qev.Qaz.Game.Views.PlaySoundOnObjectEnable+", PlaySoundOnObjectEnable::WhenToPlayEnum)
        .CONSTANTS(onEnable, onDisable, loopWhenActive);
    DESCRIBE_CLASS(ns, PlaySoundOnObjectEnable).FIELDS(effectId, whenToPlay, forceStopOnDisable);
    // The field names are written exactly as the members are, spelling included. The method is
    // listed next to them so that it is described as well.
    DESCRIBE_CLASS(ns, SilenceAudioEffectController)
        .FIELDS(snapshotSilenceEnabled, snapshotSilenceDisaled, transitionTime)
        .METHODS(SetSilenceEffectState);
}

void DescribeProps() {
    // The listed methods are virtual, so a call made through this base reaches the override of the
    // actual view. `SetPositions` is not among them.
    DESCRIBE_CLASS(ns, SupplyDropView).FIELDS(animator).METHODS(ShowMarker, Appear, Disappear, PickedUp);
    // Adds no fields; its animator is described with the base.
    DESCRIBE_CLASS(ns, AnimatorSupplyDropView);
    // Just the settings are listed. The start time and the two positions are set while it runs.
    DESCRIBE_CLASS(ns, OnDeathSupplyDropView).FIELDS(animDuration, animCurve);
    DESCRIBE_CLASS(ns, VfxView).FIELDS(vfxRun, vfxIdle, vfxStart).METHODS(StartIdle, StartMoving, DoStart, StopAll);
    DESCRIBE_CLASS(ns, LineBuildingDragConnectionView).FIELDS(lineRenderer, posOffset);
    DESCRIBE_CLASS(ns, LineRendererTextureOffsetOverTime).FIELDS(lineRenderer, lineOffsetSpeed);
    // Unlike the other methods listed in this group, `SetProgress` takes an argument.
    DESCRIBE_CLASS(ns, PositionProgressInterpolator).FIELDS(interpolated, target, cooldown).METHODS(SetProgress);
}

}  // namespace

// The registrations from other modules run first, then the groups of this one.
void RegisterMatchPresentationTypes() {
    RegisterResourceManagerTypes();
    Lumaro::RegisterPostProcessTypes();
    Vyx::Ubn::RegisterSpriteMeshTypes();
    DescribeScenery();
    DescribeBoard();
    DescribeAudioBehaviours();
    DescribeProps();
    // Lies in an unnamed namespace, but can be reached by its qualified name because it is defined
    // in the same source file.
    Jub::Game::Vfx::DescribeEffectComponents();
}

}  // namespace Qev::Qaz::Game::Views
