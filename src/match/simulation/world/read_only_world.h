#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/simulation/level.h"
#include "match/simulation/state/world_state.h"

namespace Qev::Qaz::Game::Simulation {

class IEffectExecutionTree;
class IExpressionEvaluator;
struct EffectModifierQueryVariants;

enum class WareMergeValidationStatus { Ok, IsNull, NoSuitableRecipe };

/// Why a ware can or cannot be dropped on a slot.
struct WareMergeValidationResult {
    bool hasError = false;
    std::string errorMessage;
    WareMergeValidationStatus status = WareMergeValidationStatus::Ok;
};

/// What a sale brings: the price, and on top of it the bonus for quality.
struct SaleIncome {
    int32_t income = 0;
    int32_t bonusIncome = 0;
};

/// The view of a match that the presentation, the HUD and the tutorials hold. `Get...` throws where `Try...` and
/// `Find...` give nothing.
class IReadOnlyWorld {
public:
    virtual ~IReadOnlyWorld() = default;

    virtual const WorldState& state() const = 0;
    virtual bool isAllFinished() const = 0;
    virtual const ILevelManager& levelManager() const = 0;
    virtual const IEffectExecutionTree& effectTree() const = 0;
    virtual const EffectModifierQueryVariants& modifiers() const = 0;
    virtual IExpressionEvaluator& evaluator() const = 0;
    virtual const std::vector<PlayerState>& players() const = 0;
    /// The merges that player 0 has gathered towards the next charged merge.
    virtual int32_t chargesCount() const = 0;

    virtual const UnitState& GetUnit(int32_t unitId) const = 0;
    virtual const UnitState* TryGetUnit(int32_t unitId) const = 0;
    virtual const FieldSlot& GetSlot(int32_t slotId) const = 0;
    /// The slot that is this unit, or that holds this ware.
    virtual const FieldSlot* TryFindSlotByUnitId(int32_t unitId) const = 0;
    virtual std::optional<int32_t> TryFindCustomerSlotByUnitId(int32_t unitId) const = 0;
    /// The id of the flight that the ware is on.
    virtual std::optional<int32_t> TryFindUnitTransition(int32_t unitId) const = 0;
    /// The index in player 0's consumables, or -1.
    virtual int32_t GetConsumableSlotByRef(const ConsumableRef* consumable) const = 0;

    /// A slot is empty when it holds no ware and none is flying towards it.
    virtual bool IsSlotEmpty(int32_t slotId) const = 0;
    virtual std::vector<const FieldSlot*> GetEmptyBuildingSlots() const = 0;
    virtual std::optional<int32_t> GetRandomEmptySlot(int64_t seed) const = 0;
    virtual int32_t GetSlotIndex(int32_t x, int32_t y) const = 0;
    virtual GridPosition GetSlotGridPosition(int32_t slotId) const = 0;

    /// Both take slot ids. A drop on an empty slot, which moves the ware, is an error of status `IsNull`.
    virtual bool CanMerge(int32_t playerId, int32_t idFrom, int32_t idTo) const = 0;
    virtual WareMergeValidationResult CanMergeInfo(int32_t playerId, int32_t idFrom, int32_t idTo) const = 0;

    virtual bool CanSell(int32_t customerSlot, int32_t itemId) const = 0;
    virtual SaleIncome GetIncome(const WareState& wareItem, const CustomerSlotState& customerOrderData) const = 0;
    virtual int32_t EvaluateTips(const CustomerBuyingData& buyingData) const = 0;
    virtual int32_t EvaluateTips(int32_t income, const CustomerBuyingData& buyingData) const = 0;
    /// The price without a customer.
    virtual FixedPoint GetBaseSellPrice(const WareState& ware) const = 0;

    virtual bool IsWildcardWareRef(const WareRef* wareRef) const = 0;
    virtual bool IsHarmfulRef(const WareRef* wareRef) const = 0;
    /// The collectible that this ware stands for.
    virtual const CollectibleRef* FindIngredientFromWare(const WareRef* wareRef) const = 0;
    virtual const WareHarmFullRef* PickHarmfulRef(int32_t playerIndex, int32_t spawnerIndex, int64_t seed) const = 0;
    /// The ware nearest to `tier` in a category of the player's first spawner.
    virtual const WareRef* GetSpawnableWare(int32_t playerIndex, int32_t categoryIndex, int32_t tier) const = 0;
    virtual const CustomerRef* GetCustomerRef(const EntityRefId& customerRefId) const = 0;
    virtual const WareQualityRef* defaultWareQuality() const = 0;
    virtual const WareQualityRef* findQuality(const EntityRefId& qualityId) const = 0;

    /// The player's state of a condition; throws when it is not a `T`.
    template <class T = MissionConditionState>
    std::shared_ptr<T> TryGetMissionConditionState(const MissionConditionRef& conditionRef, int32_t playerIndex) const {
        const auto stored = FindMissionConditionState(conditionRef, playerIndex);
        auto typed = std::dynamic_pointer_cast<T>(stored);
        if (stored && !typed) throw Base::InvalidCastException();
        return typed;
    }

    /// Counts a pause request, or takes one back. The one operation here that changes the world; always true.
    virtual bool SetPauseSimulation(bool pause) = 0;

protected:
    virtual std::shared_ptr<MissionConditionState> FindMissionConditionState(const MissionConditionRef& conditionRef,
                                                                             int32_t playerIndex) const = 0;
};

}  // namespace Qev::Qaz::Game::Simulation
