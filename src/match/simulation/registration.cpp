/*
 * Describes the structs, enums and classes of the match state to the reflection system, by
 * namespace, name and fields. RegisterMatchSimulationTypes is the single entry point: it registers
 * the contract types first and then runs four groups, for level data, world state, events and
 * effects. The field lists are written by hand, so a field added to a type stays unknown to
 * reflection until it is added here too. Some fields are listed but marked as not serialized.
 */
#include "match/simulation/registration.h"

#include "base/reflection/describe.h"
#include "content/records/shop_records.h"
#include "match/simulation/completion_params.h"
#include "match/simulation/contract/registration.h"
#include "match/simulation/level.h"
#include "match/simulation/state/effect_kinds.h"
#include "match/simulation/state/world_state.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

// The dotted form is the name given to reflection; it mirrors the C++ namespace, which is written
// with double colons.
constexpr auto ns = "Qev.Qaz.Game.Simulation";

// The aliases give the nested types of LevelData a plain name, so that the macros can take them
// without the qualifying prefix.
void DescribeAssets() {
    using WareSlotPoint = LevelData::WareSlotPoint;
    using CustomerSlotPoint = LevelData::CustomerSlotPoint;
    using MassEffectPoint = LevelData::MassEffectPoint;
    // Ends in a plus sign, the separator .NET puts between an outer type and a type nested in it.
    constexpr auto inLevel = "Qev.Qaz.Game.Simulation.LevelData+";

    // Registered under the namespace of the math types, unlike the rest of this group.
    DESCRIBE_STRUCT("Qev.EngineFree", FVector2).FIELDS(x, y);
    DESCRIBE_STRUCT(inLevel, WareSlotPoint)
        .FIELDS(id, slotIndex, teamIndex, position, size, odd, lineNeighbours, diagonalNeighbours, left, right, top,
                bottom);
    DESCRIBE_STRUCT(inLevel, CustomerSlotPoint).FIELDS(position, dragAndDropAreaCenter, chestCenter);
    DESCRIBE_STRUCT(inLevel, MassEffectPoint).FIELDS(teamIndex, position);
    DESCRIBE_STRUCT(ns, LevelData)
        .FIELDS(buildingPoints, effectPoints, coinsPosition, customerSlotPoints, ingredientsStoragePosition,
                consumablesPositions, backgroundPosition);
    DESCRIBE_STRUCT(ns, MissionCompletionParams)
        .FIELDS(maxItemAutoCollectionTimespanPerItem, maxAllItemsAutoCollectionTimespan, delayBeforeAutoCollection,
                delayAfterAutoCompletion, delayAfterFirstTransformation);
}

// Covers the state that is carried from step to step: customers, units, wares, slots, spawners,
// players and, last, the world that holds them.
void DescribeWorld() {
    // Enum constants are listed by hand as well, so a new constant has to be added both to the
    // enum and here.
    DESCRIBE_ENUM(ns, CustomerBehaviourMode).CONSTANTS(Entering, AwaitingService, Leaving, Missing);
    DESCRIBE_ENUM(ns, UnitActivity).CONSTANTS(Alive, Dead, Destroying, Destroyed);
    DESCRIBE_ENUM(ns, ItemAutoCollectionStatePhase).CONSTANTS(Collect, Transform, Finished);
    DESCRIBE_STRUCT(ns, CustomerOrderPart)
        .FIELDS(itemWareRef, requiredQuality, receivedQuality, isProvided, baseIncome, bonusIncome);
    DESCRIBE_CLASS(ns, CustomerBuyingData)
        .FIELDS(customerRef, customerLevel, desiredItemsData, waitTime, primaryTipsMultiplier, priceMultiplier,
                tipsMultiplier);
    DESCRIBE_CLASS(ns, CustomerSlotState)
        .FIELDS(buyingData, unitId, timePresenter, elapsedTime, startTimeMs, thresholdTime, customerBehaviorMode,
                timerLocked);
    // The last two counters decide whether the mission timer still runs: it does while
    // customersServedOrLeft is below customersTotal.
    DESCRIBE_CLASS(ns, CustomerQueueState)
        .FIELDS(queueGenerated, incoming, reputationChanges, queueGenerationSeed, timeTillNextCustomer,
                customersEntered, customersServedOrLeft, customersTotal);
    // A mark set by With applies to the FIELDS group right before it, so effects stands in a group
    // of its own and the fields above it stay unmarked. WorldState lists its own effects without
    // the mark.
    DESCRIBE_CLASS(ns, UnitState)
        .FIELDS(id, playerIndex, teamIndex, unitRef, behaviour, innateBehaviour, activity, timestampSpawnMs,
                timestampDeadMs, position, spawnParameters, modifiers, health)
        .FIELDS(effects)
        .With(Base::NonSerialized);
    DESCRIBE_CLASS(ns, WareState)
        .FIELDS(id, playerIndex, isInSlot, slotId, createdTimeMS, wareRef, wareQualityRef, mergeTier, wasMerged,
                wasMoved, wasSilenced);
    // Only id, unitId and itemCounter are unmarked. Each of the other three fields needs its own
    // With, since a mark does not carry over to the next group.
    DESCRIBE_CLASS(ns, FieldSlot)
        .FIELDS(id, unitId, itemCounter)
        .FIELDS(cacheInitialized)
        .With(Base::NonSerialized)
        .FIELDS(wareState)
        .With(Base::NonSerialized)
        .FIELDS(position)
        .With(Base::NonSerialized);
    DESCRIBE_STRUCT(ns, ConsumableState).FIELDS(consumable, unitId, count, timestampUsedMs);
    DESCRIBE_CLASS(ns, WareSpawnerState)
        .FIELDS(spawnerRef, maxTicks, ticks, itemsPerTick, additionalItemChance, wareCategoriesToSpawn,
                wareCategoriesWeightsToSpawn, tiersToSpawn, tierWeights, spawnCooldownTimeMS, spawnCurrentDelayTimeMS,
                harmfulItemChance, harmfulItemOption, harmfulItemWeights, spawnerEnabled, rndTuneUpWhenSlotsFilled,
                rndTuneUpMin, rndTuneUpStep, rndTuneDownStep);
    DESCRIBE_STRUCT(ns, ItemAutoCollectionState).FIELDS(slotId, delay, phase);
    // The coins here feed the coin goal directly, while most other mission goals read the counters
    // behind statistics.
    DESCRIBE_CLASS(ns, PlayerState)
        .FIELDS(index, teamIndex, hasAbandoned, restartRequired, statistics, coins, tips, totalSpawnerTicks,
                spawnerSeedOffset, totalBuildingCount, spawners, consumables, unitId, itemAutoCollectionStates,
                itemAutoCollectionTimespan);
    DESCRIBE_CLASS(ns, WareDeliveryState)
        .FIELDS(id, slotId, sourcePos, startTimestampMS, finishTimestampMS, wareRef, quality, effects, playerIndex);
    // The trailing underscore in template_ is needed because the bare word is a C++ keyword.
    DESCRIBE_CLASS(ns, WareTransitionState)
        .FIELDS(id, targetSlotId, fromSlotId, sourcePosition, startTimestampMS, finishTimestampMS, transitionedItemId,
                template_, transitionEndEffectRef);
    // The time counts upwards: the mission timer subtracts it from its limit to get the seconds
    // left.
    DESCRIBE_STRUCT(ns, TimerState).FIELDS(time, isPaused);
    DESCRIBE_CLASS(ns, GameplayResults).FIELDS(results);
    // The root of the described state. The mission code reads players, wareItems, customerQueue,
    // events and timer from it. Of its fields only thisFrameEvents is marked as not serialized, so
    // anything added to the first group is treated as lasting state.
    DESCRIBE_CLASS(ns, WorldState)
        .FIELDS(timestampSimMS, timestampCreatedMS, players, units, wareItems, customerSlots, customerQueue,
                customerQueueActive, events, effectExecutionRecords, effects, slots, itemDeliveries, itemTransitions,
                tapCounter, timer, presetComplete, pauseCounter, phase, finalDelay, completionForced, gameplayResults)
        .FIELDS(thisFrameEvents)
        .With(Base::NonSerialized);
}

// Events differ by their run-time class, which is how the player statistics pick out those they
// count, so each kind has its own entry even where the fields are the same.
void DescribeEvents() {
    // The id and time are described once here, and the entries below name only what they add. The
    // statistics compare timestampMS with the world's timestampSimMS to find the events of the
    // current step.
    DESCRIBE_CLASS(ns, Event).FIELDS(id, timestampMS);
    DESCRIBE_CLASS(ns, CollectibleCollectedEvent).FIELDS(playerIndex, collectibleRef, slotId);
    DESCRIBE_CLASS(ns, CollectibleRolledEvent).FIELDS(collectibleRef, sourcePos, toSlotId);
    // The playerIndex selects whose statistics change, and a reputationDelta of 1 or more counts
    // as one positive change.
    DESCRIBE_CLASS(ns, CustomerReputationChangeEvent).FIELDS(playerIndex, slotIndex, customerRef, reputationDelta);
    DESCRIBE_CLASS(ns, CustomerServedEvent).FIELDS(playerIndex, slotIndex, customerRef, items, tips, isGenerous);
    // Kill counting relies on three of these: targetUnitId finds the ware, casterPlayerIndex the
    // player to credit, and effectRef tells whether the effect kills and which tags it has.
    DESCRIBE_CLASS(ns, EffectResolvedOnTargetEvent)
        .FIELDS(casterUnitId, casterPlayerIndex, targetUnitId, effectId, effectRef);
    DESCRIBE_CLASS(ns, ItemMergedInSlotEvent).FIELDS(fromUnitId, toUnitId, slotId, producedWare);
    DESCRIBE_CLASS(ns, SlotTapEvent).FIELDS(slotId);
    DESCRIBE_CLASS(ns, SpawnedTickedEvent).FIELDS(playerIndex, spawnerIndex, spawnerRef);
    DESCRIBE_CLASS(ns, SpawnerEvent).FIELDS(playerIndex, spawnerIndex, spawnerRef);
    DESCRIBE_CLASS(ns, SpawnerCreatedWareEvent).FIELDS(resultUnitId);
    // Has no fields to add; that the event took place is the whole message.
    DESCRIBE_CLASS(ns, SpawnerSkippedWareEvent);
    DESCRIBE_CLASS(ns, StarAcquiredEvent).FIELDS(playerIndex);
    DESCRIBE_CLASS(ns, UnitDeathEvent).FIELDS(unitId);
    DESCRIBE_CLASS(ns, WareSoldEvent).FIELDS(playerIndex, customerSlotId, soldUnitId);
}

// Describes the run-time state of effects, from the shared parts to the single kinds. An entry
// without FIELDS adds no described data of its own but still makes the class known to reflection.
void DescribeEffects() {
    DESCRIBE_STRUCT(ns, SpawnParameters).FIELDS(level, tier);
    // This entry and the next are described as classes despite their interface-like names, because
    // each brings a field: a target id or a position.
    DESCRIBE_CLASS(ns, IEffectOnPlayer).FIELDS(targetId);
    DESCRIBE_CLASS(ns, IEffectInWorld).FIELDS(pos);
    // Holds what effects have in common, such as ids, timing and caster, so the entries for single
    // kinds do not repeat it.
    DESCRIBE_CLASS(ns, BaseEffectState)
        .FIELDS(instanceId, elapsedTime, duration, casterPlayerIndex, casterId, rootInstanceId, parentInstanceId,
                spawnParameters, timestampCreatedMS, timestampUpdatedMS, startTimestampMS, isStarted, isFinished,
                finishTimestampMS);
    // The cached values carry no NonSerialized mark, unlike the cacheInitialized flag of
    // FieldSlot, so they are described as ordinary state. The same holds for cachedTriggerCounters
    // in TriggerEffect.
    DESCRIBE_CLASS(ns, EffectExecutionState).FIELDS(refCount, cachedSpawnParameters, cachedCasterModifiers);
    DESCRIBE_CLASS(ns, PointCast).FIELDS(sourcePos, targetPos, impactDirection);
    DESCRIBE_CLASS(ns, TargetCast).FIELDS(sourcePos, impactDirection);
    // Sets the pattern for the chance, search, aura and trigger effects: the general entry lists
    // the fields, and the variants for a point and for a target add none. A field shared by both
    // variants therefore belongs in the general entry.
    DESCRIBE_CLASS(ns, ChanceEffect).FIELDS(chance);
    DESCRIBE_CLASS(ns, ChanceEffectAtPoint);
    DESCRIBE_CLASS(ns, ChanceEffectOnTarget);
    DESCRIBE_CLASS(ns, SetEffectAtPoint);
    DESCRIBE_CLASS(ns, SetEffectOnTarget);
    DESCRIBE_CLASS(ns, FilterEffect);
    DESCRIBE_CLASS(ns, SearchEffect).FIELDS(maxTargetCount, childCount);
    DESCRIBE_CLASS(ns, SearchEffectAtPoint);
    DESCRIBE_CLASS(ns, SearchEffectOnTarget);
    DESCRIBE_CLASS(ns, AuraEffect).FIELDS(visitedUnits);
    DESCRIBE_CLASS(ns, AuraEffectAtPoint);
    DESCRIBE_CLASS(ns, AuraEffectOnTarget);
    DESCRIBE_CLASS(ns, TriggerEffect).FIELDS(timesTriggered, visitedEvents, cachedTriggerCounters);
    DESCRIBE_CLASS(ns, TriggerAtPointEffect);
    DESCRIBE_CLASS(ns, TriggerOnTargetEffect);
    // Keeps the progress of repetition in an entry of its own, while the two persistent effects
    // after it list no fields.
    DESCRIBE_CLASS(ns, PeriodicProgress).FIELDS(period, periods, interval);
    DESCRIBE_CLASS(ns, PersistentAtPointEffect);
    DESCRIBE_CLASS(ns, PersistentOnTargetEffect);
    DESCRIBE_CLASS(ns, ConditionalEffect).FIELDS(isEffectActive);
    DESCRIBE_CLASS(ns, DispelEffect);
    DESCRIBE_CLASS(ns, ImmunityEffect).FIELDS(resistChance);
    DESCRIBE_CLASS(ns, ModifierEffect);
    DESCRIBE_CLASS(ns, DummyEffect);
    DESCRIBE_CLASS(ns, DummyPlayerEffect);
    DESCRIBE_CLASS(ns, InstantDeathEffect);
    DESCRIBE_CLASS(ns, ReplaceWareEffect);
    DESCRIBE_CLASS(ns, ReplaceByRandomWareEffect).FIELDS(slotId);
    DESCRIBE_CLASS(ns, ReproduceWareEffect).FIELDS(resultId);
    DESCRIBE_CLASS(ns, ChangeQualityEffect);
    DESCRIBE_CLASS(ns, SpawnHarmfulWareEffect);
    DESCRIBE_CLASS(ns, MoveCasterWareToTargetSlotEffect);
    DESCRIBE_CLASS(ns, ProduceWareFromSpawnerEffect);
    DESCRIBE_CLASS(ns, DisplacedSlotPositionEffect);
    DESCRIBE_CLASS(ns, SearchRandomEmptySlotEffect);
    DESCRIBE_CLASS(ns, ConnectedSlotEffect).FIELDS(slotId, headUnitId, connectedUnitIds, childCount, count);
    DESCRIBE_CLASS(ns, AddCoinsEffect).FIELDS(coins);
    DESCRIBE_CLASS(ns, AdditionalIncomeEffect);
    DESCRIBE_CLASS(ns, ChangeCustomerTimerEffect);
    DESCRIBE_CLASS(ns, ReplaceDesiredItemEffect).FIELDS(customerSlotId, templateBuyingData);
    DESCRIBE_CLASS(ns, GiveCollectibleEffect).FIELDS(sourcePos);
    DESCRIBE_CLASS(ns, TakeCollectibleEffect);
}

}  // namespace

// The describing functions are local to this source file, so a new group has no effect until it is
// called from here. The contract types come before the types of the simulation itself.
void RegisterMatchSimulationTypes() {
    RegisterMatchContractTypes();
    DescribeAssets();
    DescribeWorld();
    DescribeEvents();
    DescribeEffects();
}

}  // namespace Qev::Qaz::Game::Simulation
