#include "ui/mvvm/registration.h"

#include "base/reflection/describe.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/registration.h"
#include "engine/particles/registration.h"
#include "engine/render/sprite.h"
#include "engine/ui/registration.h"
#include "foundation/localization/localization.h"
#include "ui/mvvm/bind_base.h"

namespace Vyx::RxMvvm {

void RegisterMvvmTypes() {
    Engine::RegisterUiTypes();
    Engine::RegisterAnimationTypes();
    Engine::RegisterParticlesTypes();
    Localization::RegisterLocalizationTypes();

    DESCRIBE_ENUM(TypeScope, ActivityKind).CONSTANTS(SceneObjectActivity, CanvasEnablement, CanvasGroupAlpha);
    DESCRIBE_STRUCT(TypeScope, FormatString).Parser([](std::string_view text) { return FormatString(text); });
    DESCRIBE_STRUCT(TypeScope, LocalizedRichTextDropdownEntry).FIELDS(id, context, sprite);
    DESCRIBE_CLASS(TypeScope, ReflectiveView).FIELDS(bindBases);
    DESCRIBE_CLASS(TypeScope, AnimationDestruction).FIELDS(destructionAnimation);
    DESCRIBE_CLASS(TypeScope, AnimationClipDestruction).FIELDS(clip);
    DESCRIBE_CLASS(TypeScope, DelayedDestruction).FIELDS(delay);
}

}  // namespace Vyx::RxMvvm
