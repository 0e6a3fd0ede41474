/*
 * Decides when a spawner fires, what it makes and where the ware lands. Simulate waits out a
 * cooldown and calls UseSpawner, which rolls a number of items and calls ProduceItemFromSpawner
 * for each. That takes either the harmful path, where a placement rule picks the slot, or the
 * common path, where category, tier, slot and ware are drawn in turn; both end in Spawn. The draws
 * are seeded from values in the state, such as totalSpawnerTicks, so equal states yield equal
 * wares, and moving a counter at another point changes what is drawn afterwards.
 */
#include "base/numeric.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/seeds.h"
#include "match/simulation/math/selection.h"
#include "match/simulation/world/event_utility.h"
#include "match/simulation/world/placement_rules.h"
#include "match/simulation/world/simulators.h"
#include "match/simulation/world/world.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

/// Null when the weights add up to nothing.
template <class TRef>
const TRef* DrawByWeight(const std::vector<const TRef*>& options, const std::vector<int32_t>& weights, int64_t seed) {
    // The weight is found by position and not by option, so both lists must keep the same order
    // and length.
    const auto weightAt = [&](const TRef*, int32_t position) { return Base::At(weights, position); };
    return SelectElementByWeight(options, weightAt, seed).value_or(nullptr);
}

// An ordinary ware needs both a tier and a category, so one list without a positive weight is
// enough to rule it out. An empty list counts as such.
bool IsEmptyWeights(const WareSpawnerState& spawner) {
    const auto isPositive = [](int32_t weight) { return weight > 0; };
    return std::ranges::none_of(spawner.tierWeights, isPositive) ||
           std::ranges::none_of(spawner.wareCategoriesWeightsToSpawn, isPositive);
}

// Gives itemsPerTick, plus one when the roll falls below the chance. With itemsPerTick 1 and a
// chance of 0.25, a roll of 200000 is 0.2 and gives 2, while 300000 is 0.3 and gives 1. The offset
// moves on with each call, even one that ends in 0 items, so that the next call rolls afresh.
int32_t RollItemCount(const WorldState& state, PlayerState& player, const WareSpawnerState& spawner) {
    constexpr int32_t resolution = 1000000;
    const int32_t offset = player.spawnerSeedOffset++;
    const int32_t roll = Range(0, resolution, CombineSeed(player.index, offset, state.timestampCreatedMS, resolution));
    return Base::WrappingAdd(spawner.itemsPerTick, FixedPoint(roll) / resolution < spawner.additionalItemChance);
}

/// The weight of a ware's category in a list that runs parallel to the spawner's categories; null when it has none.
int32_t* WeightOf(const WareRef* ware, const WareSpawnerState& spawner, std::vector<int32_t>& weights) {
    // A missing ware, a ware without a category and a category that the spawner doesn't list all
    // end as -1, and so as null.
    const int32_t position = ware && ware->category ? Base::IndexOf(spawner.wareCategoriesToSpawn, ware->category) : -1;
    return position >= 0 ? &Base::At(weights, position) : nullptr;
}

/// As the board fills up, favours what the waiting customers ask for.
void TuneUp(const WorldState& state, const WareSpawnerState& spawner, std::vector<int32_t>& weights,
            ICorrectedWareCategoriesWeightsLogger& logger) {
    if (spawner.rndTuneUpWhenSlotsFilled <= 0 || spawner.rndTuneUpStep <= 0) return;
    // Counts from 1 at the threshold itself. With a threshold of 5 and 7 filled slots the excess
    // is 1 - 5 + 7 = 3; with a minimum of 10 and a step of 2 the bonus is then 10 + 3 * 2 = 16.
    int64_t excess = 1 - spawner.rndTuneUpWhenSlotsFilled;
    for (const auto& [id, slot] : state.slots) excess += slot->wareState != nullptr;
    if (excess <= 0) return;

    const auto bonus = static_cast<int32_t>(spawner.rndTuneUpMin + excess * spawner.rndTuneUpStep);
    for (const CustomerSlotState& place : state.customerSlots) {
        if (!place.isAwaiting()) continue;
        for (const CustomerOrderPart& part : place.buyingData->desiredItemsData) {
            // The bonus is added once per order part, so a category wanted by three parts gains it
            // three times.
            if (int32_t* weight = WeightOf(part.itemWareRef, spawner, weights)) {
                *weight = Base::WrappingAdd(*weight, bonus);
                logger.AddPositiveCorrection(*part.itemWareRef->category, bonus);
            }
        }
    }
}

/// Makes what is already on the board rarer, down to a weight of 1.
void TuneDown(const IReadOnlyWorld& world, const WareSpawnerState& spawner, std::vector<int32_t>& weights,
              ICorrectedWareCategoriesWeightsLogger& logger) {
    if (spawner.rndTuneDownStep <= 0) return;
    for (const auto& [id, slot] : world.state().slots) {
        const auto& ware = slot->wareState;
        if (!ware || world.GetUnit(ware->id).behaviour == UnitBehaviourFlags::Immovable) continue;
        // The step is taken off once per ware on the board. With a weight of 10, a step of 4 and
        // three wares of that category it goes 10, 6, 2, 1; the floor keeps the category in the
        // draw.
        if (int32_t* weight = WeightOf(ware->wareRef, spawner, weights)) {
            *weight = std::max(Base::WrappingSubtract(*weight, spawner.rndTuneDownStep), 1);
            logger.AddNegativeCorrection(*ware->wareRef->category, spawner.rndTuneDownStep);
        }
    }
}

int32_t RollSpawnTime(const WareSpawnerRef& spawnerRef, int32_t seed1, int32_t seed2, int32_t seed3) {
    const auto toMilliseconds = [](float seconds) { return (FixedPoint(seconds) * 1000).ToInt32(); };
    return Range(toMilliseconds(spawnerRef.delayFrom), toMilliseconds(spawnerRef.delayTo),
                 CombineSeed32(seed1, seed2, seed3));
}

// Sets the moment of the next use: at 10000 ms a delay of 1500 ms gives 11500. The simulation time
// is part of the seed, so delays vary from one use to the next.
void UpdateCooldown(const WorldState& state, const PlayerState& player, WareSpawnerState& spawner) {
    spawner.spawnCurrentDelayTimeMS =
        RollSpawnTime(*spawner.spawnerRef, state.timestampSimMS, player.index, state.timestampCreatedMS);
    spawner.spawnCooldownTimeMS = Base::WrappingAdd(state.timestampSimMS, spawner.spawnCurrentDelayTimeMS);
}

}  // namespace

void Simulator_Spawners::Simulate(IWorld& world, FixedPoint) {
    WorldState& state = world.state();
    if (state.phase != WorldPhase::Active) return;
    for (PlayerState& player : state.players) {
        for (int32_t i = 0; i < Base::Count(player.spawners); ++i) {
            WareSpawnerState& spawner = player.spawners[i];
            // A cooldown of 0 means that none has been set yet, so a new spawner first gets a
            // delay to wait out.
            if (spawner.spawnCooldownTimeMS == 0) UpdateCooldown(state, player, spawner);
            // While the board is full the expired cooldown stays as it is, so the spawner fires in
            // the first step that finds room. The empty slots are looked up anew for each spawner
            // because an earlier one may just have filled the last.
            if (spawner.spawnCooldownTimeMS >= world.now() || world.GetEmptyBuildingSlots().empty()) continue;
            UpdateCooldown(state, player, spawner);
            // The cooldown of a disabled spawner keeps turning over. Once enabled, it waits for
            // the rest of the current delay and doesn't make up for missed uses.
            if (spawner.spawnerEnabled) world.UseSpawner(player.index, i);
        }
    }
}

std::span<const WareSpawnerRef* const> World::GetAllMissionSpawners() const { return _mission.spawners; }

bool World::IsHarmfulRef(const WareRef* wareRef) const {
    // The set is gathered on first use and then kept. It holds the wares listed by
    // WareHarmfullCommonRef records; an ordinary ware that was spawned with an extra harmful
    // effect isn't in it, and so doesn't count towards the limit in MayBeHarmed.
    if (!_harmfulWares) {
        _harmfulWares.emplace();
        for (const auto* option : _reference->GetAll<WareHarmfullCommonRef>()) {
            _harmfulWares->UnionWith(option->items.Keys());
        }
    }
    return _harmfulWares->Contains(wareRef);
}

bool World::IsBlessed(const PlayerState& player) const {
    const UnitState* unit = TryGetUnit(player.unitId);
    return unit && unit->Has(UnitBehaviourFlags::Blessed);
}

bool World::MayBeHarmed(const PlayerState& player) const {
    int32_t harmfulOnBoard = 0;
    for (const auto& [id, slot] : state().slots) {
        if (slot->wareState && IsHarmfulRef(slot->wareState->wareRef)) ++harmfulOnBoard;
    }
    // With a limit of 2, one harmful ware on the board still allows another and two don't.
    return harmfulOnBoard < _mission.maxHarmfulCount && !IsBlessed(player);
}

// Makes the same draw as ProduceItemFromSpawner does for the same seed, but without spawning or
// moving a counter, so it can serve as a look ahead.
const WareHarmFullRef* World::PickHarmfulRef(int32_t playerIndex, int32_t spawnerIndex, int64_t seed) const {
    const PlayerState& player = Base::At(players(), playerIndex);
    if (spawnerIndex >= Base::Count(player.spawners) || IsBlessed(player)) return nullptr;
    const WareSpawnerState& spawner = Base::At(player.spawners, spawnerIndex);
    return DrawByWeight(spawner.harmfulItemOption, spawner.harmfulItemWeights, seed);
}

const WareRef* World::GetSpawnableWare(int32_t playerIndex, int32_t categoryIndex, int32_t tier) const {
    const auto& categories = Base::At(Base::At(players(), playerIndex).spawners, 0).wareCategoriesToSpawn;
    // The index wraps around: with 3 categories, index 5 means the one at position 2. The
    // categories are those of the player's first spawner.
    const WareCategoryRef* category = Base::At(categories, Base::Remainder(categoryIndex, Base::Count(categories)));
    // The closest tier scores highest. For tier 4 and wares of tiers 1, 3 and 6 the scores are -3,
    // -1 and -2, so tier 3 is taken. The 64-bit difference can't overflow for 32-bit tiers.
    const auto nearness = [&](const WareRef* ware) { return -std::abs(int64_t{Base::Deref(ware).tier} - tier); };
    return Base::Deref(MostSuitable(category->wares, nearness));
}

void World::UseSpawner(int32_t playerIndex, int32_t spawnerIndex) {
    PlayerState& player = GetPlayer(playerIndex);
    WareSpawnerState& spawner = Base::At(player.spawners, spawnerIndex);
    // A maxTicks of 0 or less sets no limit. Ticks grow only through uses that made a ware, so an
    // empty use doesn't bring the limit nearer.
    if (spawner.maxTicks > 0 && spawner.maxTicks < spawner.ticks) return;
    const int32_t count = RollItemCount(state(), player, spawner);
    if (count < 1) return;

    // Must move before the seeds below are built, or this use would repeat seeds of an earlier
    // one.
    ++player.totalSpawnerTicks;
    bool madeAny = false;
    // The board is checked before each item, since the previous one may have taken the last empty
    // slot; the remaining items are then dropped, not saved up.
    for (int32_t i = 0; i < count && !GetEmptyBuildingSlots().empty(); ++i) {
        const int32_t seed = CombineSeed32(player.index, player.totalSpawnerTicks, state().timestampCreatedMS, i);
        // Limits a use to one harmful ware, however many items were rolled.
        const bool allowHarmful = i == 0 && MayBeHarmed(player);
        if (ProduceItemFromSpawner(playerIndex, spawnerIndex, CombineSeed(seed, i), allowHarmful)) madeAny = true;
    }
    if (madeAny) ++spawner.ticks;
    EventUtility::OnSpawnerTicked(*this, playerIndex, spawnerIndex, spawner.spawnerRef, player.totalSpawnerTicks);
}

WareState* World::ProduceItemFromSpawner(int32_t playerIndex, int32_t spawnerIndex, int64_t seed, bool allowHarmful) {
    const PlayerState& player = GetPlayer(playerIndex);
    const WareSpawnerState& spawner = Base::At(player.spawners, spawnerIndex);
    // Looks at the spawner's own weights, before any tuning. TuneUp can lift a category from 0, so
    // without this check a spawner meant for harmful wares alone could start to make ordinary ones
    // on a full board.
    const bool isOnlyHarmful =
        !spawner.harmfulItemOption.empty() && spawner.harmfulItemChance > 0 && IsEmptyWeights(spawner);

    WareState* ware = nullptr;
    // Once the chance has come up, the harmful path is final: if no option or slot is found,
    // nothing is made and no ordinary ware steps in.
    if (allowHarmful && Chance(spawner.harmfulItemChance, seed)) {
        const auto* option = DrawByWeight(spawner.harmfulItemOption, spawner.harmfulItemWeights, seed);
        if (option) ware = SpawnHarmfulWareItemAtRandomSlot(playerIndex, seed, option);
    } else if (!isOnlyHarmful) {
        ware = SpawnCommonWareItem(playerIndex, spawner, seed);
    }

    // Read after the spawning because RollNextRandomWareItem may have moved totalSpawnerTicks on.
    const int64_t eventSeed = CombineSeed(seed, player.totalSpawnerTicks);
    if (ware) {
        EventUtility::OnSpawnerCreatedWare(*this, playerIndex, spawnerIndex, spawner.spawnerRef, ware->id, eventSeed);
    } else {
        EventUtility::OnSpawnerSkippedWare(*this, playerIndex, spawnerIndex, spawner.spawnerRef, eventSeed);
    }
    return ware;
}

// The result refers to a member that the next call overwrites, so use it up before asking for
// another spawner. Corrections are made on a copy, which keeps them from piling up in the spawner.
const std::vector<int32_t>& World::GetCorrectedWareCategoriesWeights(const WareSpawnerState& spawner) {
    std::vector<int32_t>& weights = _correctedWareCategoriesWeightsCache;
    weights = spawner.wareCategoriesWeightsToSpawn;
    _correctedWareCategoriesWeightsLogger->Clear();
    // The order matters because of the floor in TuneDown. A weight of 2 with a bonus of 5 and a
    // step of 4 becomes 7 and then 3; the other way round it would become 1 and then 6.
    TuneUp(state(), spawner, weights, *_correctedWareCategoriesWeightsLogger);
    TuneDown(*this, spawner, weights, *_correctedWareCategoriesWeightsLogger);
    return weights;
}

std::optional<WareRoll> World::RollNextRandomWareItem(int32_t playerIndex, std::span<const WareRef* const> wares,
                                                      std::span<const int32_t> tierList,
                                                      std::span<const int32_t> tierWeights) {
    PlayerState& player = GetPlayer(playerIndex);
    // One seed serves the slot, the tier and the ware.
    const int32_t seed = CombineSeed32(player.index, player.totalSpawnerTicks, state().timestampCreatedMS);
    const auto slotId = GetRandomEmptySlot(seed);
    if (!slotId) return std::nullopt;

    const auto positions = std::views::iota(0, Base::Count(tierWeights));
    const auto position = SelectElementByWeight(
        positions, [&](int32_t i) { return tierWeights[i]; }, seed);
    // Callers have to make sure that the tier weights add up to at least 1; SpawnCommonWareItem
    // and RollWareForExtraEffect both do so before they call.
    if (!position) throw Base::InvalidOperationException("No tier has a weight to be spawned with");
    const int32_t tier = Base::At(tierList, *position);

    std::vector<const WareRef*> candidates;
    std::ranges::copy_if(wares, std::back_inserter(candidates), [&](auto* w) { return Base::Deref(w).tier == tier; });
    if (candidates.empty()) {
        throw Base::InvalidOperationException(Base::Format("The category to spawn has no ware of tier {0}", tier));
    }
    // Moves the seed on so that the next roll differs. A call that found no empty slot leaves the
    // counter untouched.
    ++player.totalSpawnerTicks;
    return WareRoll{*slotId, Base::At(candidates, Range(0, Base::Count(candidates), seed))};
}

// The extra effect may be null, as CreateWareInSlot skips null entries.
WareState& World::Spawn(int32_t playerIndex, int32_t slotId, const WareRef* wareRef, const EffectRef* extra) {
    return CreateWareInSlot(playerIndex, slotId, wareRef, defaultWareQuality(),
                            {Base::Deref(wareRef).spawnEffectRef, extra});
}

WareState* World::SpawnCommonWareItem(int32_t playerIndex, const WareSpawnerState& spawner, int64_t seed) {
    // Weight formulas may come to nothing for this player; the spawner then makes no ordinary ware.
    if (TotalWeight(spawner.tierWeights, std::identity{}) < 1) return nullptr;
    const std::vector<int32_t>& weights = GetCorrectedWareCategoriesWeights(spawner);
    const auto* category = DrawByWeight(spawner.wareCategoriesToSpawn, weights, seed);
    // Logged ahead of the null check, so that a draw without a result shows up as well.
    _correctedWareCategoriesWeightsLogger->DebugLog(state(), playerIndex, spawner, weights, category);
    if (!category) return nullptr;
    const auto roll = RollNextRandomWareItem(playerIndex, category->wares, spawner.tiersToSpawn, spawner.tierWeights);
    return roll ? &Spawn(playerIndex, roll->slotId, roll->wareRef) : nullptr;
}

WareState* World::SpawnHarmfulWareItemAtRandomSlot(int32_t playerIndex, int64_t seed, const WareHarmFullRef* option) {
    const WarePlacementRulesRef& rules = Base::Deref(Base::Deref(option).placementRules);
    // The rule may find no slot, and then nothing is made. A slot it does find needn't be cleared
    // here, since CreateWareInSlot does that first.
    const auto slotId = _placementRuleResolver->GetRule(rules)->TryGetValidSlot(*this, rules, seed);
    return slotId ? SpawnHarmfulWareItem(playerIndex, *slotId, seed, option) : nullptr;
}

// Draws an ordinary ware to carry a harmful effect, from the first spawner that has categories,
// which needn't be the one being used. It takes the plain category weights, without tuning. The
// slot in the roll is ignored because the placement rule has already chosen one, yet the roll
// still needs some empty slot on the board and still advances totalSpawnerTicks.
const WareRef* World::RollWareForExtraEffect(int32_t playerIndex, int64_t seed) {
    const auto& spawners = GetPlayer(playerIndex).spawners;
    const auto hasCategories = [](const WareSpawnerState& spawner) { return !spawner.wareCategoriesToSpawn.empty(); };
    const auto spawner = std::ranges::find_if(spawners, hasCategories);
    if (spawner == spawners.end()) return nullptr;
    const auto* category = DrawByWeight(spawner->wareCategoriesToSpawn, spawner->wareCategoriesWeightsToSpawn, seed);
    if (!category || TotalWeight(spawner->tierWeights, std::identity{}) < 1) return nullptr;
    const auto roll = RollNextRandomWareItem(playerIndex, category->wares, spawner->tiersToSpawn, spawner->tierWeights);
    return roll ? roll->wareRef : nullptr;
}

WareState* World::SpawnHarmfulWareItem(int32_t playerIndex, int32_t slotId, int64_t seed,
                                       const WareHarmFullRef* harmFullRef) {
    if (const auto* common = Base::Deref(harmFullRef).As<WareHarmfullCommonRef>()) {
        // An entry pairs a ware with its weight; the keys are the same wares that IsHarmfulRef
        // looks for.
        const auto item = SelectElementByWeight(
            common->items, [](const auto& entry) { return entry.second; }, seed);
        return &Spawn(playerIndex, slotId, Base::Deref(item).first);
    }
    if (const auto* cursed = harmFullRef->As<WareHarfullExtraEffectRef>()) {
        // Nothing comes when the player's spawners have no ware to draw.
        const WareRef* ware = RollWareForExtraEffect(playerIndex, seed);
        return ware ? &Spawn(playerIndex, slotId, ware, cursed->effect) : nullptr;
    }
    throw Base::NotSupportedException("Not supported harmful spawner: " + harmFullRef->fullClassName());
}

}  // namespace Qev::Qaz::Game::Simulation
