#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "core/ordered_dictionary.h"
#include "core/ordered_hash_set.h"
#include "match/simulation/contract/match_contract.h"
#include "match/simulation/state/customer_state.h"
#include "match/simulation/state/effect_state.h"
#include "match/simulation/state/events.h"

// Timestamps are simulated milliseconds, and fixed-point times are seconds.

namespace Qev::Qaz::Game::Simulation {

using OrderedCollections::OrderedDictionary;
using OrderedCollections::OrderedHashSet;

/// The stages of a unit's end. A unit moves on by one stage in each step and is removed after the last.
enum class UnitActivity { Alive, Dead, Destroying, Destroyed };

/// Anything that effects can be cast by or on: a ware, a board slot, a customer, a consumable or a player.
struct UnitState {
    int32_t id = 0;
    uint8_t playerIndex = 0;
    uint8_t teamIndex = 0;
    const UnitRef* unitRef = nullptr;
    /// The innate flags together with those of the unit's modifiers.
    UnitBehaviourFlags behaviour{};
    UnitBehaviourFlags innateBehaviour{};
    /// Derived: the effects whose target is this unit, each also an `IEffectOnPlayer`.
    std::vector<std::shared_ptr<IEffectState>> effects;
    UnitActivity activity = UnitActivity::Alive;
    int32_t timestampSpawnMs = 0;
    int32_t timestampDeadMs = 0;
    FVector2 position;
    SpawnParameters spawnParameters;
    std::vector<IModifier> modifiers;
    FixedPoint health;

    bool Has(UnitBehaviourFlags flags) const { return HasAnyFlag(behaviour, flags); }
    bool HasHealth() const { return health > FixedPoint(); }
    /// The only way to destroy a unit; the life cycle does the rest.
    void Kill() { health = FixedPoint(); }
};

/// The ware part of a ware's unit, under the same id.
struct WareState {
    int32_t id = 0;
    int32_t playerIndex = 0;
    bool isInSlot = false;
    /// -1 while the ware flies between slots.
    int32_t slotId = 0;
    int32_t createdTimeMS = 0;
    const WareRef* wareRef = nullptr;
    const WareQualityRef* wareQualityRef = nullptr;
    int32_t mergeTier = 0;
    bool wasMerged = false;
    bool wasMoved = false;
    /// The ware changed its record in place, which the presentation does without a sound.
    bool wasSilenced = false;
};

/// One slot of the board.
struct FieldSlot {
    int32_t id = 0;
    /// The slot's own unit, not that of its ware.
    int32_t unitId = 0;
    int32_t itemCounter = 0;
    /// Derived, like the two fields after it.
    bool cacheInitialized = false;
    std::shared_ptr<WareState> wareState;
    FVector2 position;
};

/// A player's stock of one consumable.
struct ConsumableState {
    const ConsumableRef* consumable = nullptr;
    int32_t unitId = 0;
    int32_t count = 0;
    int32_t timestampUsedMs = 0;
};

/// A player's spawner, with the formulas of its record worked out for the player's level.
struct WareSpawnerState {
    const WareSpawnerRef* spawnerRef = nullptr;
    /// 0 or less for no limit.
    int32_t maxTicks = 0;
    int32_t ticks = 0;
    int32_t itemsPerTick = 0;
    FixedPoint additionalItemChance;
    std::vector<const WareCategoryRef*> wareCategoriesToSpawn;
    std::vector<int32_t> wareCategoriesWeightsToSpawn;
    std::vector<int32_t> tiersToSpawn;
    std::vector<int32_t> tierWeights;
    /// The timestamp of the next tick, and the length of the wait for it.
    int32_t spawnCooldownTimeMS = 0;
    int32_t spawnCurrentDelayTimeMS = 0;
    /// Percent.
    FixedPoint harmfulItemChance;
    std::vector<const WareHarmFullRef*> harmfulItemOption;
    std::vector<int32_t> harmfulItemWeights;
    bool spawnerEnabled = false;
    int32_t rndTuneUpWhenSlotsFilled = 0;
    int32_t rndTuneUpMin = 0;
    int32_t rndTuneUpStep = 0;
    int32_t rndTuneDownStep = 0;
};

enum class ItemAutoCollectionStatePhase { Collect = 1, Transform = 2, Finished = 3 };

/// What is still to happen to one slot when the leftover wares are turned into coins.
struct ItemAutoCollectionState {
    int32_t slotId = 0;
    FixedPoint delay;
    ItemAutoCollectionStatePhase phase = ItemAutoCollectionStatePhase::Collect;
};

/// One player inside a match.
struct PlayerState {
    int32_t index = 0;
    uint8_t teamIndex = 0;
    bool hasAbandoned = false;
    bool restartRequired = false;
    /// Shared with the result, which outlives the world.
    std::shared_ptr<GameStatisticsForPlayer> statistics = std::make_shared<GameStatisticsForPlayer>();
    int32_t coins = 0;
    int32_t tips = 0;
    int32_t totalSpawnerTicks = 0;
    int32_t spawnerSeedOffset = 0;
    int32_t totalBuildingCount = 0;
    std::vector<WareSpawnerState> spawners;
    std::vector<ConsumableState> consumables;
    int32_t unitId = 0;
    std::optional<std::vector<ItemAutoCollectionState>> itemAutoCollectionStates;
    FixedPoint itemAutoCollectionTimespan;

    void AddCoins(int32_t amount) { coins = Base::WrappingAdd(coins, amount); }
};

/// A ware that does not exist yet, flying onto a slot.
struct WareDeliveryState {
    int32_t id = 0;
    int32_t slotId = 0;
    FVector2 sourcePos;
    int32_t startTimestampMS = 0;
    int32_t finishTimestampMS = 0;
    const WareRef* wareRef = nullptr;
    const WareQualityRef* quality = nullptr;
    /// Cast on the ware when it lands; null entries are skipped.
    std::vector<const EffectRef*> effects;
    int32_t playerIndex = 0;
};

/// A ware flying from one slot to another.
struct WareTransitionState {
    int32_t id = 0;
    int32_t targetSlotId = 0;
    int32_t fromSlotId = 0;
    FVector2 sourcePosition;
    int32_t startTimestampMS = 0;
    int32_t finishTimestampMS = 0;
    int32_t transitionedItemId = 0;
    /// The visual template that shows the flight.
    std::string template_;
    const EffectRef* transitionEndEffectRef = nullptr;
};

struct TimerState {
    FixedPoint time;
    bool isPaused = false;
};

/// How the match stands for each player. A result doubles as the player's place.
struct GameplayResults {
    static constexpr int32_t None = 0;
    static constexpr int32_t Won = 1;
    static constexpr int32_t Lost = 2;

    std::vector<int32_t> results;
};

/// The whole state of one match. The step changes it in place; everyone else only reads it, between steps.
struct WorldState {
    int32_t timestampSimMS = 0;
    /// Also the seed of the match.
    int32_t timestampCreatedMS = 0;
    std::vector<PlayerState> players;
    OrderedDictionary<int32_t, std::shared_ptr<UnitState>> units;
    OrderedDictionary<int32_t, std::shared_ptr<WareState>> wareItems;
    std::vector<CustomerSlotState> customerSlots;
    CustomerQueueState customerQueue;
    bool customerQueueActive = false;
    OrderedDictionary<int32_t, std::shared_ptr<const Event>> events;
    /// Derived: the events that were at most 200 ms old when they were last pruned.
    OrderedHashSet<int32_t> thisFrameEvents;
    OrderedDictionary<int64_t, std::shared_ptr<EffectExecutionState>> effectExecutionRecords;
    OrderedDictionary<int64_t, std::shared_ptr<IEffectState>> effects;
    OrderedDictionary<int32_t, std::shared_ptr<FieldSlot>> slots;
    std::vector<WareDeliveryState> itemDeliveries;
    std::vector<WareTransitionState> itemTransitions;
    int32_t tapCounter = 0;
    TimerState timer;
    /// The board has been built.
    bool presetComplete = false;
    int32_t pauseCounter = 0;
    WorldPhase phase{};
    FixedPoint finalDelay;
    bool completionForced = false;
    GameplayResults gameplayResults;

    bool IsDeliveryBoundFor(int32_t slotId) const {
        return std::ranges::count(itemDeliveries, slotId, &WareDeliveryState::slotId) > 0;
    }
    bool IsTransitionBoundFor(int32_t slotId) const {
        return std::ranges::count(itemTransitions, slotId, &WareTransitionState::targetSlotId) > 0;
    }
};

}  // namespace Qev::Qaz::Game::Simulation
