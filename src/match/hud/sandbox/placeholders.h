/*
 * Declares small implementations of the interfaces that the coin flight is given: a binding
 * logger, a world, a level manager and a sound manager, with a marker component beside them.
 * Inline members answer with a constant or a stored value, while most of the others throw from the
 * source file. The level manager carries the geometry: its constructor takes the start points and
 * the target from the scene, and its getters then serve them without looking at the scene again.
 */
#pragma once

// Stand-ins for the services of a match, so that the coin flight can run by itself. Each answers only what the flight
// asks; anything else is not implemented.

#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/simulation/world/read_only_world.h"
#include "ui/mvvm/binder_services.h"

namespace Engine {
// Declared only, because this header uses the type just by reference and inside a `Handle`. Code
// that reads a position needs the full header.
class Transform;
}

namespace Qev::Qaz::Sandbox {

using namespace Vyx::Portable::Reference;
using Game::Simulation::IReadOnlyWorld;
using Qev::Reference::EntityRefId;

/// Binds without a word.
class MvvmTestLogger final : public Vyx::RxMvvm::IMvvmLogger {
public:
    // Messages are dropped in all three overloads, including the one that receives exceptions.
    // Those are not rethrown either, so a binding problem reported here leaves no trace.
    void Info(const std::string&) override {}
    void Info(const std::string&, const Base::Member&) override {}
    void Info(const std::string&, const std::vector<std::exception_ptr>&) override {}
};

/// A world with nothing in it. What it would have to hold is absent, and every question about its content is not
/// implemented.
class TestWorld final : public IReadOnlyWorld {
public:
    /// `inner` answers `findQuality`; without it that is absent too.
    explicit TestWorld(std::shared_ptr<const IReadOnlyWorld> inner = nullptr) : _inner(std::move(inner)) {}

    const Game::Simulation::WorldState& state() const override;
    // Stays false for good, so code that waits for this world to finish will wait forever.
    bool isAllFinished() const override { return false; }
    const Game::Simulation::ILevelManager& levelManager() const override;
    const Game::Simulation::IEffectExecutionTree& effectTree() const override;
    const Game::Simulation::EffectModifierQueryVariants& modifiers() const override;
    Game::Simulation::IExpressionEvaluator& evaluator() const override;
    const std::vector<Game::Simulation::PlayerState>& players() const override;
    // A plain zero instead of an exception, so a caller may ask for it freely and finds no
    // charges.
    int32_t chargesCount() const override { return 0; }
    // Null is an ordinary answer here, unlike in the members that throw, so a caller has to check
    // the pointer before using it.
    const WareQualityRef* defaultWareQuality() const override { return nullptr; }
    // Forwarded to `_inner`, so a sandbox that shows wares of some quality must pass a world that
    // knows these ids.
    const WareQualityRef* findQuality(const EntityRefId& qualityId) const override;

    const Game::Simulation::UnitState& GetUnit(int32_t) const override;
    const Game::Simulation::UnitState* TryGetUnit(int32_t) const override;
    const Game::Simulation::FieldSlot& GetSlot(int32_t) const override;
    const Game::Simulation::FieldSlot* TryFindSlotByUnitId(int32_t) const override;
    std::optional<int32_t> TryFindCustomerSlotByUnitId(int32_t) const override;
    std::optional<int32_t> TryFindUnitTransition(int32_t) const override;
    int32_t GetConsumableSlotByRef(const ConsumableRef*) const override;
    bool IsSlotEmpty(int32_t) const override;
    std::vector<const Game::Simulation::FieldSlot*> GetEmptyBuildingSlots() const override;
    std::optional<int32_t> GetRandomEmptySlot(int64_t) const override;
    int32_t GetSlotIndex(int32_t, int32_t) const override;
    Game::Simulation::GridPosition GetSlotGridPosition(int32_t) const override;
    bool CanMerge(int32_t, int32_t, int32_t) const override;
    Game::Simulation::WareMergeValidationResult CanMergeInfo(int32_t, int32_t, int32_t) const override;
    bool CanSell(int32_t, int32_t) const override;
    Game::Simulation::SaleIncome GetIncome(const Game::Simulation::WareState&,
                                           const Game::Simulation::CustomerSlotState&) const override;
    int32_t EvaluateTips(const Game::Simulation::CustomerBuyingData&) const override;
    int32_t EvaluateTips(int32_t, const Game::Simulation::CustomerBuyingData&) const override;
    Base::FixedPoint GetBaseSellPrice(const Game::Simulation::WareState&) const override;
    bool IsWildcardWareRef(const WareRef*) const override;
    bool IsHarmfulRef(const WareRef*) const override;
    const CollectibleRef* FindIngredientFromWare(const WareRef*) const override;
    const WareHarmFullRef* PickHarmfulRef(int32_t, int32_t, int64_t) const override;
    const WareRef* GetSpawnableWare(int32_t, int32_t, int32_t) const override;
    const CustomerRef* GetCustomerRef(const EntityRefId&) const override;
    bool SetPauseSimulation(bool) override;

protected:
    // Kept protected, so it is not open to users of `TestWorld`; code that reaches it through the
    // base class gets the exception.
    std::shared_ptr<Game::Simulation::MissionConditionState> FindMissionConditionState(const MissionConditionRef&,
                                                                                       int32_t) const override;

private:
    // May be null, which is the constructor's default. Shared ownership keeps the inner world
    // alive as long as this one, and the pointer to const keeps this class from changing it.
    std::shared_ptr<const IReadOnlyWorld> _inner;
};

/// A board whose slots are the given anchors, in their order, and whose counter and storage are the target.
class TestLevelManager final : public Game::Simulation::ILevelManager {
public:
    // Positions are read once, during construction, and neither the handles nor the target are
    // kept. An anchor that moves afterwards does not move its slot, so the scene has to be laid
    // out before this is called.
    TestLevelManager(const std::vector<Engine::Handle<Engine::Transform>>& slots, const Engine::Transform& target);

    // Accepts the position of an anchor in the constructor's list, counted from 0. Any other
    // number throws.
    const WareSlotPoint& GetSlotData(int32_t slotId) const override;
    // Coins and ingredients share one target, so flights of both kinds end at the same point.
    EngineFree::FVector2 GetCoinsPosition() const override { return _target; }
    EngineFree::FVector2 GetIngredientsStoragePosition() const override { return _target; }
    // Zero fits the customer getters below, which throw: a loop over the customer slots has no
    // rounds and so never asks for a customer's position.
    int32_t CustomerSlotCount() const override { return 0; }
    EngineFree::FVector2 backgroundPosition() const override { return {}; }
    std::vector<EngineFree::FVector2> customerPositions() const override;
    const std::vector<WareSlotPoint>& slots() const override;
    const std::vector<Game::Simulation::LevelData::MassEffectPoint>& effects() const override;
    const MissionRef& levelRef() const override;

    int32_t SlotIndexToId(int32_t, int32_t) const override;
    EngineFree::FVector2 GetConsumablePosition(int32_t) const override;
    EngineFree::FVector2 GetCustomerPosition(int32_t) const override;
    EngineFree::FVector2 GetCustomerChestPosition(int32_t) const override;
    EngineFree::FVector2 GetCustomerDragAndDropCenter(int32_t) const override;
    std::vector<const WareSlotPoint*> GetNeighbourSlotsInRadius(int32_t, int32_t, int32_t, bool) const override;
    Game::Simulation::GridPosition GetPlacementBySlot(int32_t, const WareSlotPoint&) const override;
    const WareSlotPoint* GetSlotByPlacement(int32_t, int32_t, int32_t) const override;
    int32_t GetSlotIndex(int32_t, int32_t) const override;
    Game::Simulation::GridPosition GetSlotGridPosition(int32_t) const override;

private:
    // Filled by the constructor and left alone after that. The element at position i has `id` and
    // `slotIndex` i, an order that references given out by `GetSlotData` also rely on.
    std::vector<WareSlotPoint> _slotPoints;
    // Already flattened to the board's plane, like the slot points, so both ends of a flight use
    // the same coordinates.
    EngineFree::FVector2 _target;
};

/// Keeps the two volumes and plays nothing.
class TestSoundManager final : public Vyx::SoundManager::ISoundManager {
public:
    std::shared_ptr<Vyx::SoundManager::ISoundEffect> GetEffect(const std::string&) override;
    std::shared_ptr<Vyx::SoundManager::ISoundEffectInstance> GetEffectInstance(const std::string&) override;
    void SetupListener(Engine::AudioListener&) override;
    float VolumeMusic() const override { return _volumeMusic; }
    // Stored as given, with no limits applied: after setting 2 the getter returns 2. Music and
    // sounds are kept apart, so changing one leaves the other as it was.
    void SetVolumeMusic(float volume) override { _volumeMusic = volume; }
    float VolumeSounds() const override { return _volumeSounds; }
    void SetVolumeSounds(float volume) override { _volumeSounds = volume; }
    void PauseSoundSystem(float, std::optional<Vyx::SoundManager::AudioType>) override;
    void ResumeSoundSystem(float, std::optional<Vyx::SoundManager::AudioType>) override;
    void UnloadUnusedAssets() override;

private:
    // Both volumes read 0 until somebody sets them.
    float _volumeMusic = 0;
    float _volumeSounds = 0;
};

/// A marker of the sandbox scene, with no behaviour of its own.
class TestCompression final : public Engine::Component {};

}  // namespace Qev::Qaz::Sandbox
