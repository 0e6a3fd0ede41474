/*
 * Finds units, slots and records, and carries out changes to the match state. A ware is two
 * objects under one id, a UnitState in units and a WareState in wareItems, and its slot points at
 * the latter. CreateWareInSlot builds both, sets the quality and casts the spawn effects.
 * AddEffect and RemoveEffect keep the effect map, the effect tree and the target's own list in
 * agreement. Killing a unit doesn't erase it: unit and ware stay in their maps until
 * Simulator_UnitLifecycle removes them. Ids come from seeds, so callers must vary the seeds they
 * pass.
 */
#include "match/simulation/world/world.h"

#include <limits>

#include "base/numeric.h"
#include "content/database/required.h"
#include "content/records/effects/effect_ref.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/effect_utility.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/world/event_utility.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

/// The seconds that stand for a negative duration: longer than any match.
constexpr FixedPoint UnlimitedDuration = 1410065407;

[[noreturn]] void FailRemoval(const IEffectState& effect, const std::string& problem) {
    throw Base::Exception(Base::Format("Effect {0} of type {1} with id {2} {3}", effect.baseEffectRef().id,
                                       ClassNameOf(effect), effect.instanceId, problem));
}

}  // namespace

World::World(std::shared_ptr<WorldState> worldState, std::shared_ptr<const ILevelManager> levelManager,
             const GameplayConfigRef& config, std::shared_ptr<IExpressionEvaluator> evaluator,
             std::shared_ptr<const Qev::Reference::IReference> reference, const MissionRef& mission,
             std::shared_ptr<const IPlacementRulesResolver> placementRuleResolver)
    : _levelManager(std::move(levelManager)),
      _config(config),
      _evaluator(std::move(evaluator)),
      _reference(std::move(reference)),
      _mission(mission),
      _placementRuleResolver(std::move(placementRuleResolver)) {
    World::Reset(std::move(worldState));
}

void World::Reset(std::shared_ptr<WorldState> worldState) {
    // Checked before the assignment, so a refused call leaves the current state in place.
    if (!worldState) throw Base::ArgumentNullException("worldState");
    _worldState = std::move(worldState);
}

// Lookups

UnitState* World::TryGetUnit(int32_t unitId) {
    // The pointer doesn't own the unit and may be left dangling once the unit is removed from the
    // map, so look it up again by id in a later step.
    const auto* unit = _worldState->units.Find(unitId);
    return unit ? unit->get() : nullptr;
}

UnitState& World::GetUnit(int32_t unitId) {
    if (UnitState* unit = TryGetUnit(unitId)) return *unit;
    throw Base::Exception(Base::Format("Couldn't find unit {0}", unitId));
}

FieldSlot& World::GetSlot(int32_t slotId) {
    if (const auto* slot = _worldState->slots.Find(slotId)) return **slot;
    throw Base::Exception(Base::Format("Couldn't find slot {0}", slotId));
}

// The const lookups borrow the mutable ones, which change nothing themselves; the const result is
// what keeps callers from writing.
const UnitState* World::TryGetUnit(int32_t unitId) const { return const_cast<World*>(this)->TryGetUnit(unitId); }

const UnitState& World::GetUnit(int32_t unitId) const { return const_cast<World*>(this)->GetUnit(unitId); }

const FieldSlot& World::GetSlot(int32_t slotId) const { return const_cast<World*>(this)->GetSlot(slotId); }

const FieldSlot* World::TryFindSlotByUnitId(int32_t unitId) const {
    for (const auto& [id, slot] : state().slots) {
        // A slot can be tied to a unit in two ways, through its own unitId or through the ware
        // that lies in it, and either one matches.
        if (slot->unitId == unitId || (slot->wareState && slot->wareState->id == unitId)) return slot.get();
    }
    return nullptr;
}

std::optional<int32_t> World::TryFindCustomerSlotByUnitId(int32_t unitId) const {
    const int32_t index = Base::FindIndex(state().customerSlots, [&](auto& place) { return place.unitId == unitId; });
    return index >= 0 ? std::optional(index) : std::nullopt;
}

int32_t World::GetConsumableSlotByRef(const ConsumableRef* consumable) const {
    const auto& held = Base::At(players(), 0).consumables;
    // Searches from the back, so that running out of entries leaves -1, the answer for a
    // consumable that the player doesn't hold.
    int32_t index = Base::Count(held) - 1;
    while (index >= 0 && held[index].consumable != consumable) --index;
    return index;
}

bool World::IsEmpty(const FieldSlot& slot) const {
    // A slot that a flying ware is heading for counts as taken although nothing lies in it yet;
    // otherwise a spawner could fill it before the landing.
    return !slot.wareState && !state().IsDeliveryBoundFor(slot.id) && !state().IsTransitionBoundFor(slot.id);
}

bool World::IsSlotEmpty(int32_t slotId) const { return IsEmpty(GetSlot(slotId)); }

std::vector<const FieldSlot*> World::GetEmptyBuildingSlots() const {
    std::vector<const FieldSlot*> empty;
    for (const auto& [id, slot] : state().slots) {
        if (IsEmpty(*slot)) empty.push_back(slot.get());
    }
    return empty;
}

std::optional<int32_t> World::GetRandomEmptySlot(int64_t seed) const {
    const auto empty = GetEmptyBuildingSlots();
    if (empty.empty()) return std::nullopt;
    // The result depends on the seed and on which slots are empty, so the same seed may give
    // another slot after the board has changed.
    return Base::At(empty, Range(0, Base::Count(empty), seed))->id;
}

int32_t World::GetSlotIndex(int32_t x, int32_t y) const { return _levelManager->GetSlotIndex(x, y); }

GridPosition World::GetSlotGridPosition(int32_t slotId) const { return _levelManager->GetSlotGridPosition(slotId); }

const CollectibleRef* World::FindIngredientFromWare(const WareRef* wareRef) const {
    if (!_collectiblesByWare) {
        // The map is built aside and stored only when complete. If two collectibles claim one ware
        // the exception leaves the cache unset, and the next call runs into the same error instead
        // of using half a map.
        Base::Map<const WareRef*, const CollectibleRef*> byWare;
        for (const CollectibleRef* collectible : _reference->GetAll<CollectibleRef>()) {
            if (collectible->wareRef && !byWare.TryAdd(collectible->wareRef, collectible)) {
                throw Base::ArgumentException(
                    Base::Format("Ware {0} stands for more than one collectible", collectible->wareRef->id));
            }
        }
        _collectiblesByWare = std::move(byWare);
    }
    // A ware that stands for no collectible gives null, which CollectWare turns into an exception.
    return _collectiblesByWare->GetValueOrDefault(wareRef);
}

const CustomerRef* World::GetCustomerRef(const EntityRefId& customerRefId) const {
    return &_reference->Get<CustomerRef>(customerRefId);
}

const WareQualityRef* World::defaultWareQuality() const { return _config.wareCommonQuality; }

const WareQualityRef* World::findQuality(const EntityRefId& qualityId) const {
    return &_reference->Get<WareQualityRef>(qualityId);
}

// The course of the match

bool World::SetPauseSimulation(bool pause) {
    // A resume without a pause is ignored: a counter below 0 would hold the world for good.
    state().pauseCounter = std::max(state().pauseCounter + (pause ? 1 : -1), 0);
    // Pauses nest: after two pauses and one resume the counter is 1, and a second resume is needed
    // to reach 0. The answer is true even when a surplus resume changed nothing.
    return true;
}

void World::ForceCompletion() { state().completionForced = true; }

std::shared_ptr<MissionConditionState> World::FindMissionConditionState(const MissionConditionRef& conditionRef,
                                                                        int32_t playerIndex) const {
    // Conditions are filed under their record id for each player separately.
    return Base::At(players(), playerIndex).statistics->missionConditions.GetValueOrDefault(conditionRef.id);
}

void World::SetMissionConditionState(const MissionConditionRef& conditionRef, int32_t playerIndex,
                                     std::shared_ptr<MissionConditionState> state) {
    GetPlayer(playerIndex).statistics->missionConditions.Set(conditionRef.id, std::move(state));
}

// Effects

int64_t World::DrawEffectId(const IEffectState& effect, const CastContext& context) const {
    // A cast can recur with the same seed while its first effect, or the event about that, is still there.
    const bool raisesEvent = effect.onPlayer() != nullptr;
    // Tries the context's own seed first and counts up until an id is free. With the same context
    // and the same state the outcome is the same, which a truly random id wouldn't give.
    for (int64_t extra = context.additionalPerInstanceSeed;; extra = Base::WrappingAdd(extra, 1)) {
        const int64_t seed =
            CombineSeed(context.rootInstanceId, context.parentInstanceId, TypesCache::GetSeed(effect), extra);
        const int64_t id = Range(int64_t{0}, std::numeric_limits<int64_t>::max(), seed);
        // The event id is derived from the effect id, so a second effect with this id would claim
        // the same event.
        const bool eventIsTaken = raisesEvent && state().events.ContainsKey(EventUtility::EffectResolvedEventId(id));
        if (!eventIsTaken && !state().effects.ContainsKey(id)) return id;
    }
}

void World::AddEffect(std::shared_ptr<IEffectState> effect, const CastContext& context,
                      SpawnParameters spawnParameters) {
    if (effect->duration < 0) effect->duration = UnlimitedDuration;
    // The id has to be settled before the effect enters the map, which is keyed by it. The caster
    // and parent fields are filled in as well before the effect tree hears of the effect.
    effect->instanceId = DrawEffectId(*effect, context);
    effect->casterId = context.casterId;
    effect->casterPlayerIndex = context.playerIndex;
    effect->rootInstanceId = context.rootInstanceId;
    effect->parentInstanceId = context.parentInstanceId;
    effect->spawnParameters = spawnParameters;
    effect->timestampCreatedMS = now();

    state().effects.Add(effect->instanceId, effect);
    _effectTree.OnEffectAdded(*effect);
    if (const auto* onUnit = effect->onPlayer()) {
        // Puts the effect on the unit at once, so that code in the same step finds it without
        // waiting for Simulator_ValidateNonSerializedFields. The target must exist, or GetUnit
        // throws.
        GetUnit(onUnit->targetId).effects.push_back(effect);
    }
}

// Takes the pointer by value on purpose: the effect is dropped from the map and from the unit's
// list here, and this copy keeps it alive for the effect tree at the end. End comes first, so that
// the checks below see the effect as it is after ending.
void World::RemoveEffect(std::shared_ptr<IEffectState> effect) {
    effect->End();
    if (!state().effects.Remove(effect->instanceId)) FailRemoval(*effect, "is not found in list");
    if (const auto* onUnit = effect->onPlayer()) {
        UnitState* target = TryGetUnit(onUnit->targetId);
        // A finished effect may have lost its unit already, the same allowance that
        // RebuildUnitEffects makes.
        if (!target && !effect->isFinished) {
            FailRemoval(*effect, Base::Format("has no target unit alive {0}", onUnit->targetId));
        }
        // The unit's list must agree with the effect map; an effect that is in one but not the
        // other is reported instead of passed over.
        if (target && !Base::Remove(target->effects, effect)) FailRemoval(*effect, "is not found on unit");
    }
    _effectTree.OnEffectRemoved(*effect);
}

// Units and wares

UnitState& World::CreateUnit(const UnitRef* unitRef, int32_t playerIndex, int64_t seed, int64_t perInstanceSeed,
                             SpawnParameters spawnParameters) {
    // The id follows entirely from the player, the unit record and the two seeds. Two calls with
    // the same four values draw the same id, and the second one throws while the first unit is
    // still in the map, even if that unit is dead.
    const int32_t id =
        DrawId(CombineSeed(playerIndex, TypesCache::GetSeed(Base::Deref(unitRef)), seed, perInstanceSeed));
    if (state().units.ContainsKey(id)) {
        throw Base::Exception(
            Base::Format("Duplicate unit id {0}. unitRef={1}; seed={2}; perInstanceSeed={3};\n"
                         "Make sure you are not adding unit with same seed and perInstanceSeed parameters.",
                         id, unitRef->id, seed, perInstanceSeed));
    }

    const auto unit = std::make_shared<UnitState>();
    unit->id = id;
    unit->playerIndex = static_cast<uint8_t>(playerIndex);
    unit->teamIndex = GetPlayer(playerIndex).teamIndex;
    unit->unitRef = unitRef;
    unit->timestampSpawnMs = now();
    unit->spawnParameters = spawnParameters;
    for (const UnitBehaviourFlags flags : unitRef->innateBehaviours) unit->innateBehaviour |= flags;
    // Set here too, so that the flags are right before Simulator_Stats first runs for this unit.
    unit->behaviour = unit->innateBehaviour;
    // One point of health makes the unit count as living; ProcessAlive turns a unit without health
    // to Dead.
    unit->health = 1;
    state().units.Add(id, unit);
    return *unit;
}

WareState& World::CreateWareInSlot(int32_t playerIndex, int32_t slotId, const WareRef* wareRef,
                                   const WareQualityRef* qualityRef, const EffectRefs& spawnEffects) {
    // Kills what lies in the slot, so creating a ware here replaces the old one without a separate
    // call.
    CleanupSlot(slotId);
    FieldSlot& slot = GetSlot(slotId);
    // The serial sets apart wares that follow one another in a slot. The other seeds are just
    // player and slot, so a second ware of the same kind would otherwise get the id of the first,
    // and CreateUnit would throw.
    const int32_t serial = slot.itemCounter++;
    const SpawnParameters strength{.level = 0, .tier = static_cast<uint8_t>(Base::Deref(wareRef).tier)};
    UnitState& unit = CreateUnit(wareRef, playerIndex, CombineSeed32(playerIndex, slotId), serial, strength);
    // Must be set before the quality and the spawn effects, since both are cast from the unit's
    // position.
    unit.position = slot.position;

    slot.wareState = std::make_shared<WareState>(WareState{.id = unit.id,
                                                           .playerIndex = playerIndex,
                                                           .isInSlot = true,
                                                           .slotId = slotId,
                                                           .createdTimeMS = now(),
                                                           .wareRef = wareRef});
    // Filed under the unit's id, which lets Simulator_UnitLifecycle remove unit and ware together.
    // SetWareItemQuality looks the ware up by this id, so the entry has to exist before the next
    // call.
    state().wareItems.Add(unit.id, slot.wareState);
    SetWareItemQuality(unit.id, qualityRef);

    for (int32_t i = 0; i < Base::Count(spawnEffects); ++i) {
        if (!spawnEffects[i]) continue;
        // The position in the list is part of the seed, so the same effect listed twice is cast
        // with two different seeds.
        CastOnSelf(*this, spawnEffects[i], unit, unit.playerIndex, unit.position, CombineSeed32(unit.id, i, now()));
    }
    return *slot.wareState;
}

void World::ReplaceWareRef(int32_t slotId, const WareRef* wareRef, const EffectRefs& effects) {
    const FieldSlot& slot = GetSlot(slotId);
    // Changes the ware in place: its id, unit, quality and running effects stay, and the given
    // effects come on top. The slot must hold a ware.
    Base::Deref(slot.wareState).wareRef = &Base::Deref(wareRef);
    const UnitState& unit = GetUnit(slot.wareState->id);
    for (const EffectRef* effect : effects) {
        if (effect) CastOnSelf(*this, effect, unit, unit.playerIndex, slot.position, 0);
    }
}

/// Returns the instance id of the effect that it removed.
int64_t World::RemoveQualityEffect(const WareState& ware, const EffectRef& inherent) {
    // A ware's quality and its effect are expected to go together, so a quality whose effect is no
    // longer on the unit is treated as an error.
    const auto running = EffectUtility::FindEffect(GetUnit(ware.id), &inherent);
    if (!running) {
        throw Base::Exception(Base::Format("Ware {0} ({1}) has quality {2} but the inherent effect {3} was not found",
                                           ware.wareRef->id, ware.id, ware.wareQualityRef->id, inherent.id));
    }
    RemoveEffect(running);
    // Reading the id after the removal works because the local pointer still holds the effect.
    return running->instanceId;
}

void World::SetWareItemQuality(int32_t itemId, const WareQualityRef* qualityRef) {
    const EffectRef* newEffect = Base::Deref(qualityRef).effect;
    WareState& ware = GetWare(itemId);
    // A ware fresh from CreateWareInSlot has no quality yet, so nothing is taken off the first
    // time.
    const EffectRef* oldEffect = ware.wareQualityRef ? ware.wareQualityRef->effect : nullptr;

    int64_t seed = itemId;
    // Mixing in the id of the removed effect gives the new cast a seed of its own, even when the
    // same quality is set again. This must come before the quality is replaced, because the error
    // text names the old one, and a failure then leaves the ware's quality reference unchanged.
    if (oldEffect && !oldEffect->id.IsNull()) seed = CombineSeed(seed, RemoveQualityEffect(ware, *oldEffect));
    ware.wareQualityRef = qualityRef;
    const UnitState& unit = GetUnit(itemId);
    if (newEffect) CastOnSelf(*this, newEffect, unit, unit.playerIndex, unit.position, seed);
}

void World::CleanupSlot(int32_t slotId) {
    FieldSlot& slot = GetSlot(slotId);
    // The killed unit and its entry in wareItems stay behind for some steps. It still carries this
    // slotId meanwhile, which is why RebuildSlots has to choose between it and a newcomer.
    if (slot.wareState) GetUnit(slot.wareState->id).Kill();
    slot.wareState = nullptr;
}

void World::MoveItem(int32_t idFrom, int32_t idTo) {
    FieldSlot& from = GetSlot(idFrom);
    FieldSlot& to = GetSlot(idTo);
    // An empty source makes the move a no-op. The target should be free, as its ware pointer is
    // simply overwritten below.
    if (!from.wareState) return;

    to.wareState = std::exchange(from.wareState, nullptr);
    to.wareState->wasMoved = true;
    // The slotId has to follow the ware, because RebuildSlots goes by it and would otherwise put
    // the ware back where it came from.
    to.wareState->slotId = idTo;
    GetUnit(to.wareState->id).position = to.position;

    auto& deliveries = state().itemDeliveries;
    const auto displaced = std::ranges::find(deliveries, idTo, &WareDeliveryState::slotId);
    // A delivery on its way to the target is sent to the slot that was just vacated. If a ware
    // moves from slot 3 to slot 7 while another is flying to 7, the flying one now lands in 3.
    if (displaced != deliveries.end()) displaced->slotId = idFrom;
}

// Consumables and collectibles

void World::AddConsumable(int32_t playerIndex, const ConsumableRef* consumable, int32_t count) {
    auto& held = GetPlayer(playerIndex).consumables;
    // A consumable that is already held just grows in count and keeps its unit and its cooldown.
    if (const auto stock = std::ranges::find(held, consumable, &ConsumableState::consumable); stock != held.end()) {
        stock->count = Base::WrappingAdd(stock->count, count);
        return;
    }
    const int32_t created = state().timestampCreatedMS;
    // The unit stands in as the caster when the consumable is used. The number of entries held
    // goes into the seed, so that kinds added one after another get different ids.
    const UnitState& unit =
        CreateUnit(Base::Deref(consumable).unitRef, playerIndex, CombineSeed32(created, playerIndex),
                   CombineSeed32(created, Base::Count(held) + 1, playerIndex), {});
    held.push_back({.consumable = consumable, .unitId = unit.id, .count = count});
}

void World::UseConsumable(int32_t playerIndex, int32_t consumableUseSlotId, int32_t targetUnitId) {
    PlayerState& player = GetPlayer(playerIndex);
    ConsumableState& stock = Base::At(player.consumables, consumableUseSlotId);
    const ConsumableRef& record = *stock.consumable;
    // The cooldown is in seconds and the clock in milliseconds: with a cooldown of 2.5, a use 2400
    // ms after the last is ignored and one after 2500 ms goes through.
    if (stock.count <= 0 || record.cooldown * 1000.0f > static_cast<float>(now() - stock.timestampUsedMs)) return;
    // The board refuses such a drop; this keeps any other caller from spending one for nothing.
    if (EffectUtility::RefuseConsumable(record, *this, targetUnitId) != EffectUtility::ConsumableRefusal::None) return;

    ++player.statistics->usedConsumables[record.id];
    // Paid before the cast, so the count used as a seed below is the one left over. Going from 3
    // to 2 passes 2 and the next use passes 1, which gives uses of one stack different seeds.
    --stock.count;
    stock.timestampUsedMs = now();

    // An id that belongs to no unit isn't an error: the effect is then resolved at a point instead
    // of on a target.
    const bool hasTarget = state().units.ContainsKey(targetUnitId);
    const FVector2 one = FVector2::one();
    const CastContext context =
        CreateCastContext(record.effect, stock.unitId, 0, EffectTrigger::None, hasTarget ? stock.count : 0);
    if (hasTarget) {
        ResolveEffectOnTarget(*this, record.effect, targetUnitId, one, one, context);
    } else {
        ResolveEffectAtPoint(*this, record.effect, one, one, one, context);
    }
}

void World::Pay(PlayerState& player, const CollectibleRef& collectible, const WareState& ware) {
    if (const auto* consumable = collectible.As<ConsumableRef>()) {
        AddConsumable(player.index, consumable, 1);
    } else if (const auto* purse = collectible.As<Collectibles::CoinsCollectibleRef>()) {
        player.AddCoins(
            Base::ToInt32(_evaluator->Eval(player.index, purse->coins) * ware.wareQualityRef->priceMultiplier));
    } else {
        throw Base::NotSupportedException(
            Base::Format("Unhandled collectible {0} of type {1}", collectible.id, collectible.className()));
    }
}

void World::CollectWare(int32_t playerIndex, int32_t entityId) {
    // The ware can still be read after this, because killing leaves it in wareItems. Its slot
    // isn't cleared here either; RebuildSlots leaves the ware out once its unit is no longer
    // Alive.
    GetUnit(entityId).Kill();
    const WareState& ware = GetWare(entityId);
    if (ware.playerIndex != playerIndex) {
        throw Base::Exception(Base::Format("Player {0} can't collect ware {1} that belongs to player {2}", playerIndex,
                                           ware.wareRef->id, ware.playerIndex));
    }
    const CollectibleRef* collectible = FindIngredientFromWare(ware.wareRef);
    if (!collectible) throw Base::Exception(Base::Format("Ware {0} is not collectible", ware.wareRef->id));

    PlayerState& owner = GetPlayer(playerIndex);
    Pay(owner, *collectible, ware);
    // Counted before the event is raised, since the new total is part of the event's seed.
    const int32_t timesCollected = ++owner.statistics->totalTimesCollected;
    ++owner.statistics->collectedCollectibles[collectible->id];
    EventUtility::OnCollectibleCollected(*this, playerIndex, collectible, ware.slotId,
                                         CombineSeed32(entityId, timesCollected));
}

// Customers

void World::AddCustomerUnitInSlot(int32_t slotId, uint8_t customerLevel) {
    const CustomerQueueState& queue = state().customerQueue;
    // The number of incoming customers is the seed that varies within one queue, so it has to
    // change between two calls or CreateUnit would find the id taken. The customer's level goes
    // into the spawn parameters with a tier of 1, and the unit belongs to player 0.
    const UnitState& unit = CreateUnit(Required(_config, &GameplayConfigRef::customerConfig).customerUnitRef, 0,
                                       Base::Count(queue.incoming), queue.queueGenerationSeed, {customerLevel, 1});
    GetCustomerSlot(slotId).unitId = unit.id;
}

void World::RemoveCustomerUnitFromSlot(int32_t slotId) {
    // The slot keeps the unit's id, and the unit leaves the map later through
    // Simulator_UnitLifecycle. A slot whose unit is already gone is passed over, so calling this
    // again does no harm.
    if (UnitState* unit = TryGetUnit(GetCustomerSlot(slotId).unitId)) unit->Kill();
}

void World::ActivateCustomerAbility(const EffectRef* abilityEffect, bool castAtPosition, int32_t slotIndex) {
    const UnitState& customer = GetUnit(GetCustomerSlot(slotIndex).unitId);
    // Either the customer's unit is itself the target, or the effect is resolved at the place
    // where it stands, with no unit named as the target. The current time serves as the seed in
    // both cases, so activations at different times differ.
    if (!castAtPosition) {
        CastOnSelf(*this, abilityEffect, customer, customer.playerIndex, FVector2::zero(), now());
        return;
    }
    ResolveEffectAtPoint(
        *this, abilityEffect, customer.position, customer.position, FVector2::zero(),
        CreateCastContext(abilityEffect, customer.id, customer.playerIndex, EffectTrigger::None, now()));
}

}  // namespace Qev::Qaz::Game::Simulation
