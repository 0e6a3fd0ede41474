/*
 * Fills the type registry with descriptions of the content's enums and records, then leaves the
 * content database a callback that turns those descriptions into the file layout. Nothing is
 * returned: the result lives in the process-wide list of types, which
 * SerializationInitializer::Init() reads later. RegisterContentRecordsTypes() is the way in, and
 * RegisterAll() fixes the order of the steps.
 */
#include "content/records/registration.h"

#include <mutex>

#include "content/database/format/static_caches.h"
#include "content/records/describe_record.h"
#include "content/records/serialization_initializer.h"

namespace Vyx::Portable::Reference {
namespace {

void RegisterEnums() {
    // Flags() marks the enums whose constants may be combined; the others hold one constant at a
    // time.
    DESCRIBE_ENUM(recordNamespace, EffectFlags)
        .Flags()
        .CONSTANTS(None, IgnoresImmunity, IgnoresDispel, InvisibleForEnemy, ReplaceSame, UseActualCasterStats,
                   UseActualCasterModifiers);
    DESCRIBE_ENUM(recordNamespace, EffectMechanic).CONSTANTS(Unknown);
    DESCRIBE_ENUM(recordNamespace, EffectMechanics).Flags().CONSTANTS(None, Unknown);
    DESCRIBE_ENUM(recordNamespace, WorldPhase).CONSTANTS(Active, CompletionAwait, Completion, Finished, ResultAwait);
    DESCRIBE_ENUM(recordNamespace, AggregateConditionMode).CONSTANTS(NONE, ANY, NOTALL, ALL);
    DESCRIBE_ENUM(recordNamespace, EffectRelationshipFilter)
        .Flags()
        .CONSTANTS(All, Ally, Enemy, ExcludeSelf, AllExcludeSelf, AllyExcludeSelf);
    DESCRIBE_ENUM(recordNamespace, CustomerTimePresenter).CONSTANTS(Countdown, ProgressBar);
    DESCRIBE_ENUM(recordNamespace, UnitBehaviourFlags)
        .Flags()
        .CONSTANTS(None, Immaterial, TimeFreeze, Immovable, Indestructable, Blessed, Generous);
    DESCRIBE_ENUM(recordNamespace, DisplacementMode).CONSTANTS(ClampX, ClampY);
    DESCRIBE_ENUM(recordNamespace, CaptureEventContextOption).CONSTANTS(None, Target, Caster);
    DESCRIBE_ENUM(recordNamespace, GroupOperation).CONSTANTS(And, Or);
    DESCRIBE_ENUM(recordNamespace, StartRecoveryType).CONSTANTS(OnCreation, OnTutorialFinished, ClaimMaxFirstTime);
    DESCRIBE_ENUM(recordNamespace, CompareOperation).CONSTANTS(Greater, GreaterOrEqualTo, Equal, Less, LessOrEqualTo);
    DESCRIBE_ENUM(recordNamespace, GameplayTaskTakePlaceMode).CONSTANTS(Any, Pvp, Code);
    DESCRIBE_ENUM(recordNamespace, DialogTypes).CONSTANTS(Manual, Meta, Gameplay);
}

// Init() is only handed over here, not run. When it does run, it takes the classes described by
// then and returns early on later calls, so a record described after that never gets into the
// layout.
void RegisterAll() {
    Qev::Reference::RegisterContentDatabaseTypes();
    RegisterEnums();
    RegisterShopRecords();
    RegisterEffectRecords();
    RegisterMetaRecords();
    RegisterTutorialRecords();
    Qev::Reference::ReferenceInitializer::Register(&Serialization::SerializationInitializer::Init);
}

}  // namespace

void RegisterContentRecordsTypes() {
    // Callers on other threads wait until the first call has finished. If RegisterAll() throws,
    // the flag stays unset and the next call starts again from the first step.
    static std::once_flag once;
    std::call_once(once, RegisterAll);
}

}  // namespace Vyx::Portable::Reference
