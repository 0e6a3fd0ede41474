/*
 * Declares the concrete world behind the read-only and writable interfaces, with queries and
 * changes alike working on the one WorldState it points at. Reset swaps that pointer, so a single
 * object can serve many states in turn, while the level manager, config, content and mission stay
 * as given at construction. The effect tree, the modifier queries and the merge applicator are
 * members built around this same object, which ties them to its address. Most callers can work
 * through IWorld, but MergeByRecipe and the logger setter need the concrete type.
 */
#pragma once

#include "content/database/reference.h"
#include "match/simulation/effects/execution_tree.h"
#include "match/simulation/world/corrected_weights_logger.h"
#include "match/simulation/world/merging.h"
#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

// A forward declaration is enough because the resolver is held only through a shared_ptr, which
// can be copied and destroyed with the type incomplete. Code that calls the resolver needs its
// full definition.
class IPlacementRulesResolver;

/// The one object through which a world state is read and changed. It holds no match data of its own.
///
/// Its operations are spread by topic over world.cpp, merging.cpp, selling.cpp, spawning.cpp and flights.cpp.
class World final : public IWorldResetable {
public:
    // The config and the mission are kept as plain references, so both must outlive this object.
    // The shared_ptr arguments are co-owned and need no such care from the caller.
    World(std::shared_ptr<WorldState> worldState, std::shared_ptr<const ILevelManager> levelManager,
          const GameplayConfigRef& config, std::shared_ptr<IExpressionEvaluator> evaluator,
          std::shared_ptr<const Qev::Reference::IReference> reference, const MissionRef& mission,
          std::shared_ptr<const IPlacementRulesResolver> placementRuleResolver);
    // A copy would be wrong because the effect tree and the merge applicator are constructed with
    // a reference to this object, and a copied member could still refer to the source. Declaring
    // these also suppresses the implicit moves, so a World stays at one address for its whole
    // life.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ReusableWorld::Over calls this before handing the world out, even straight after the factory
    // made it over the same state, so a repeated reset to the current state has to work.
    // References taken from state() earlier belong to the previous state and may dangle once its
    // last owner lets go.
    void Reset(std::shared_ptr<WorldState> worldState) override;

    // Dereferences without a check, so the world must hold a non-null state whenever it is used.
    // The same goes for the other inline accessors that read the state.
    const WorldState& state() const override { return *_worldState; }
    bool isAllFinished() const override { return _worldState->phase == WorldPhase::Finished; }
    const ILevelManager& levelManager() const override { return *_levelManager; }
    const IEffectExecutionTree& effectTree() const override { return _effectTree; }
    const EffectModifierQueryVariants& modifiers() const override { return _modifiers; }
    IExpressionEvaluator& evaluator() const override { return *_evaluator; }
    const std::vector<PlayerState>& players() const override { return _worldState->players; }
    int32_t chargesCount() const override;

    // The result is a reference, so there is no value for a missing unit. Use TryGetUnit, which
    // returns a pointer, when the id may no longer exist.
    const UnitState& GetUnit(int32_t unitId) const override;
    const UnitState* TryGetUnit(int32_t unitId) const override;
    const FieldSlot& GetSlot(int32_t slotId) const override;
    const FieldSlot* TryFindSlotByUnitId(int32_t unitId) const override;
    std::optional<int32_t> TryFindCustomerSlotByUnitId(int32_t unitId) const override;
    std::optional<int32_t> TryFindUnitTransition(int32_t unitId) const override;
    int32_t GetConsumableSlotByRef(const ConsumableRef* consumable) const override;

    bool IsSlotEmpty(int32_t slotId) const override;
    std::vector<const FieldSlot*> GetEmptyBuildingSlots() const override;
    std::optional<int32_t> GetRandomEmptySlot(int64_t seed) const override;
    int32_t GetSlotIndex(int32_t x, int32_t y) const override;
    GridPosition GetSlotGridPosition(int32_t slotId) const override;

    bool CanMerge(int32_t playerId, int32_t idFrom, int32_t idTo) const override;
    WareMergeValidationResult CanMergeInfo(int32_t playerId, int32_t idFrom, int32_t idTo) const override;

    bool CanSell(int32_t customerSlot, int32_t itemId) const override;
    SaleIncome GetIncome(const WareState& wareItem, const CustomerSlotState& customerOrderData) const override;
    int32_t EvaluateTips(const CustomerBuyingData& buyingData) const override;
    int32_t EvaluateTips(int32_t income, const CustomerBuyingData& buyingData) const override;
    FixedPoint GetBaseSellPrice(const WareState& ware) const override;

    bool IsWildcardWareRef(const WareRef* wareRef) const override;
    bool IsHarmfulRef(const WareRef* wareRef) const override;
    const CollectibleRef* FindIngredientFromWare(const WareRef* wareRef) const override;
    const WareHarmFullRef* PickHarmfulRef(int32_t playerIndex, int32_t spawnerIndex, int64_t seed) const override;
    const WareRef* GetSpawnableWare(int32_t playerIndex, int32_t categoryIndex, int32_t tier) const override;
    const CustomerRef* GetCustomerRef(const EntityRefId& customerRefId) const override;
    const WareQualityRef* defaultWareQuality() const override;
    const WareQualityRef* findQuality(const EntityRefId& qualityId) const override;

    // Const, and so callable through the read-only interface. Constness stops at the _worldState
    // pointer: a const method cannot reseat it but can still write to the state behind it, so a
    // const signature here is no proof that the state stays as it was.
    bool SetPauseSimulation(bool pause) override;

    WorldState& state() override { return *_worldState; }
    UnitState& GetUnit(int32_t unitId) override;
    UnitState* TryGetUnit(int32_t unitId) override;
    FieldSlot& GetSlot(int32_t slotId) override;

    void AddEffect(std::shared_ptr<IEffectState> effect, const CastContext& context,
                   SpawnParameters spawnParameters) override;
    void RemoveEffect(std::shared_ptr<IEffectState> effect) override;

    UnitState& CreateUnit(const UnitRef* unitRef, int32_t playerIndex, int64_t seed, int64_t perInstanceSeed,
                          SpawnParameters spawnParameters) override;
    WareState& CreateWareInSlot(int32_t playerIndex, int32_t slotId, const WareRef* wareRef,
                                const WareQualityRef* qualityRef, const EffectRefs& spawnEffects) override;
    // The ware in the slot stays the same ware under a new record, whereas CreateWareInSlot kills
    // the old one and makes another. Choose between them by whether the ware should live on.
    void ReplaceWareRef(int32_t slotId, const WareRef* wareRef, const EffectRefs& effects) override;
    void SetWareItemQuality(int32_t itemId, const WareQualityRef* qualityRef) override;
    void CleanupSlot(int32_t slotId) override;
    // To put a ware on an occupied slot, either clear the target first with CleanupSlot or go
    // through Merge, which also handles the case where two wares meet.
    void MoveItem(int32_t idFrom, int32_t idTo) override;
    void Merge(int32_t playerIndex, int32_t idFrom, int32_t idTo) override;
    void Sell(int32_t customerSlot, int32_t itemId) override;

    void DeliverWareItem(int32_t playerIndex, FVector2 sourcePos, int32_t slotId, const WareRef* wareRef,
                         const WareQualityRef* quality, int32_t deliveryTimeMs, EffectRefs effects) override;
    void DeliverCollectible(int32_t playerIndex, FVector2 sourcePos, int32_t toSlotId, const CollectibleRef* ingredient,
                            int32_t deliverTimeMs, int64_t seed) override;
    // The underscore in template_ is needed because the bare word is a C++ keyword.
    void TransitionWare(int32_t slotFrom, int32_t slotTo, int32_t durationMS, std::string template_,
                        const EffectRef* transitionEndEffectRef) override;

    void UseSpawner(int32_t playerIndex, int32_t spawnerIndex) override;
    WareState* ProduceItemFromSpawner(int32_t playerIndex, int32_t spawnerIndex, int64_t seed,
                                      bool allowHarmful) override;
    WareState* SpawnHarmfulWareItem(int32_t playerIndex, int32_t slotId, int64_t seed,
                                    const WareHarmFullRef* harmFullRef) override;
    // The spans only view the caller's arrays, which must stay alive and unchanged during the
    // call. The result names a free slot and a ware to put there, so use it before anything else
    // can fill that slot.
    std::optional<WareRoll> RollNextRandomWareItem(int32_t playerIndex, std::span<const WareRef* const> wares,
                                                   std::span<const int32_t> tierList,
                                                   std::span<const int32_t> tierWeights) override;
    std::span<const WareSpawnerRef* const> GetAllMissionSpawners() const override;

    void AddConsumable(int32_t playerIndex, const ConsumableRef* consumable, int32_t count) override;
    void UseConsumable(int32_t playerIndex, int32_t consumableUseSlotId, int32_t targetUnitId) override;
    void CollectWare(int32_t playerIndex, int32_t entityId) override;

    // The level is 8 bits wide, so it ranges from 0 to 255. A wider integer is narrowed without an
    // error at run time: 256 would arrive as 0.
    void AddCustomerUnitInSlot(int32_t slotId, uint8_t customerLevel) override;
    void RemoveCustomerUnitFromSlot(int32_t slotId) override;
    void ActivateCustomerAbility(const EffectRef* abilityEffect, bool castAtPosition, int32_t slotIndex) override;

    void ForceCompletion() override;
    void SetMissionConditionState(const MissionConditionRef& conditionRef, int32_t playerIndex,
                                  std::shared_ptr<MissionConditionState> state) override;

    /// Replaces the wares of two slots by the result of their recipe, without asking their abilities.
    void MergeByRecipe(int32_t playerIndex, int32_t idFrom, int32_t idTo);

    /// For a developer tool that wants to see how spawns bend the weights of the categories.
    void SetCorrectedWareCategoriesWeightsLogger(std::unique_ptr<ICorrectedWareCategoriesWeightsLogger> logger) {
        // The previous logger is destroyed here, so no pointer to it may be kept. The field starts
        // out with a default logger and is therefore null only if null is passed in.
        _correctedWareCategoriesWeightsLogger = std::move(logger);
    }

private:
    /// The quality of a merge's result, and the effect that comes with it.
    struct MergeGrade {
        // Both pointers start as null, which stands for no quality and no effect. EffectRefs lists
        // skip null entries, so a missing effect can be put in one without a check.
        const WareQualityRef* quality = nullptr;
        const EffectRef* startEffect = nullptr;
    };

    // Private here, so it cannot be called on a World from outside, but virtual dispatch through
    // the base interface still reaches it.
    std::shared_ptr<MissionConditionState> FindMissionConditionState(const MissionConditionRef& conditionRef,
                                                                     int32_t playerIndex) const override;

    bool IsEmpty(const FieldSlot& slot) const;
    int64_t DrawEffectId(const IEffectState& effect, const CastContext& context) const;
    int64_t RemoveQualityEffect(const WareState& ware, const EffectRef& inherent);
    void Pay(PlayerState& player, const CollectibleRef& collectible, const WareState& ware);

    // Takes no player index, unlike CanMerge and CanMergeInfo, so any rule that depends on the
    // player asking has to be applied by the caller.
    WareMergeValidationResult CheckMerge(int32_t idFrom, int32_t idTo, bool withInfo, bool useToWareRules) const;
    int32_t ChargesAfter(int32_t mergeCount) const;
    MergeGrade GradeOfMerge(const WareState& dragged, const WareState& target, int32_t earlierMerges) const;

    int32_t ListPriceOf(const WareState& ware) const;

    bool IsBlessed(const PlayerState& player) const;
    bool MayBeHarmed(const PlayerState& player) const;
    // Returns a reference and so cannot report that nothing was made. The spawn methods that may
    // come up empty return a pointer instead.
    WareState& Spawn(int32_t playerIndex, int32_t slotId, const WareRef* wareRef, const EffectRef* extra = nullptr);
    WareState* SpawnCommonWareItem(int32_t playerIndex, const WareSpawnerState& spawner, int64_t seed);
    WareState* SpawnHarmfulWareItemAtRandomSlot(int32_t playerIndex, int64_t seed, const WareHarmFullRef* option);
    const WareRef* RollWareForExtraEffect(int32_t playerIndex, int64_t seed);
    const std::vector<int32_t>& GetCorrectedWareCategoriesWeights(const WareSpawnerState& spawner);

    std::shared_ptr<WorldState> _worldState;
    std::shared_ptr<const ILevelManager> _levelManager;
    const GameplayConfigRef& _config;
    std::shared_ptr<IExpressionEvaluator> _evaluator;
    std::shared_ptr<const Qev::Reference::IReference> _reference;
    const MissionRef& _mission;
    std::shared_ptr<const IPlacementRulesResolver> _placementRuleResolver;
    // Declaration order matters here, because members are initialised from top to bottom. The
    // state, config and content above are ready when the tree receives *this, but the members
    // below are not, so its constructor must not use them. _modifiers is built from _effectTree
    // and has to stay after it; destruction then runs in reverse and removes the dependent one
    // first.
    EffectExecutionTree _effectTree{*this};
    EffectModifierQueryVariants _modifiers{_effectTree};
    WareMergeAbilityApplicator _mergeApplicator{*this};
    // Belongs to the world object and not to WorldState, so it does not travel with a state that
    // is copied or swapped in.
    std::vector<int32_t> _correctedWareCategoriesWeightsCache;
    std::unique_ptr<ICorrectedWareCategoriesWeightsLogger> _correctedWareCategoriesWeightsLogger =
        std::make_unique<CorrectedWareCategoriesWeightsLogger>();
    /// These two depend on the content alone and are built on first use.
    mutable std::optional<Base::Map<const WareRef*, const CollectibleRef*>> _collectiblesByWare;
    // An empty optional means not built yet, which differs from a built but empty set, so content
    // without harmful wares is not scanned again on each query. Both are mutable so that const
    // lookups can fill them. Reset does not change the content, so they remain valid across
    // states.
    mutable std::optional<Base::Set<const WareRef*>> _harmfulWares;
};

}  // namespace Qev::Qaz::Game::Simulation
