/*
 * Describes the binder's views, components and value types to the reflection layer, once per
 * process. The engine's UI and animation types, the particle types and the localization types are
 * registered first, then the types named here, and last the binds and tooltip components through
 * their own functions.
 */
#include "ui/mvvm/registration.h"

#include "base/reflection/describe.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/registration.h"
#include "engine/render/sprite.h"
#include "engine/ui/registration.h"
#include "foundation/localization/localization.h"
#include "ui/mvvm/animation_events.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/binds/descriptions.h"
#include "ui/mvvm/effect_views.h"
#include "ui/mvvm/secret_taps.h"
#include "ui/mvvm/tooltips/tooltip_views.h"
#include "ui/particles/registration.h"

namespace Vyx::RxMvvm {

void RegisterMvvmTypes() {
    static bool isRegistered = false;
    // The flag is set before the work starts, so a nested call returns at once, and a call that
    // follows one that threw does not try again.
    if (std::exchange(isRegistered, true)) return;
    Engine::RegisterUiTypes();
    Engine::RegisterAnimationTypes();
    Qev::UI::RegisterUiParticlesTypes();
    Localization::RegisterLocalizationTypes();

    DESCRIBE_ENUM(TypeScope, ActivityKind).CONSTANTS(SceneObjectActivity, CanvasEnablement, CanvasGroupAlpha);
    // The constructor is explicit, so the lambda calls it by name to make the value from text.
    DESCRIBE_STRUCT(TypeScope, FormatString).Parser([](std::string_view text) { return FormatString(text); });
    DESCRIBE_STRUCT(TypeScope, LocalizedRichTextDropdownEntry).FIELDS(id, context, sprite);
    DESCRIBE_CLASS(TypeScope, ReflectiveView).FIELDS(bindBases);
    DESCRIBE_CLASS(TypeScope, AnimationDestruction).FIELDS(destructionAnimation);
    DESCRIBE_CLASS(TypeScope, AnimationClipDestruction).FIELDS(clip);
    DESCRIBE_CLASS(TypeScope, DelayedDestruction).FIELDS(delay);
    DESCRIBE_CLASS(TypeScope, VfxTriggerView).FIELDS(vfxEventName, vfxTemplate, vfxParent);
    DESCRIBE_CLASS(TypeScope, VfxView_FlyToPlace).FIELDS(duration, curve, targetPlaceMarker);

    using Qev::UI::AnimationEventReciever;
    using Qev::Utils::SecretTapsDetectorService;
    // These two types live in other namespaces, so their scopes are spelled out instead of using
    // `TypeScope`.
    DESCRIBE_CLASS("Qev.UI", AnimationEventReciever).METHODS(OnAnimationEvent);
    DESCRIBE_CLASS("Qev.Utils", SecretTapsDetectorService).FIELDS(tapSequence, rects, detectionTimeout);

    DescribeStateBinds();
    DescribeControlBinds();
    DescribeTextBinds();
    DescribeSubviewBinds();
    DescribeSoundBinds();
    DescribeAnimationBinds();
    DescribeEventBinds();
    DescribeTooltipComponents();
}

}  // namespace Vyx::RxMvvm
