#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/collections.h"
#include "match/simulation/names.h"

namespace Qev::Qaz::Game::Simulation {

/// The slot id that stands for no slot.
inline constexpr int32_t NoSlot = -1;

/// The fixed geometry of a mission's shop. The slots of each side form a full rectangle that starts in its top row.
struct LevelData {
    struct WareSlotPoint {
        int32_t id = 0;
        /// The slot's position in reading order.
        int32_t slotIndex = 0;
        /// The side of the board, and so the player, that the slot belongs to.
        int32_t teamIndex = 0;
        FVector2 position;
        float size = 0;
        /// The slot's colour on the chequered board.
        bool odd = false;
        std::vector<int32_t> lineNeighbours;
        std::vector<int32_t> diagonalNeighbours;
        int32_t left = NoSlot;
        int32_t right = NoSlot;
        int32_t top = NoSlot;
        int32_t bottom = NoSlot;
    };

    struct CustomerSlotPoint {
        FVector2 position;
        FVector2 dragAndDropAreaCenter;
        FVector2 chestCenter;
    };

    struct MassEffectPoint {
        int32_t teamIndex = 0;
        FVector2 position;
    };

    std::vector<WareSlotPoint> buildingPoints;
    std::vector<MassEffectPoint> effectPoints;
    FVector2 coinsPosition;
    std::vector<CustomerSlotPoint> customerSlotPoints;
    FVector2 ingredientsStoragePosition;
    std::vector<FVector2> consumablesPositions;
    FVector2 backgroundPosition;
};

/// A cell of one side's grid, counted from the top left.
struct GridPosition {
    int32_t column = 0;
    int32_t row = 0;

    bool operator==(const GridPosition&) const = default;
};

/// Answers questions about the geometry of a level. An unknown id, index or side throws.
class ILevelManager {
public:
    using WareSlotPoint = LevelData::WareSlotPoint;

    virtual ~ILevelManager() = default;

    virtual int32_t SlotIndexToId(int32_t teamIndex, int32_t slotIndex) const = 0;
    virtual const WareSlotPoint& GetSlotData(int32_t slotId) const = 0;
    /// Null for an id that the layout does not hold.
    virtual const WareSlotPoint* FindSlotData(int32_t slotId) const {
        const auto& all = slots();
        const auto found = std::ranges::find(all, slotId, &WareSlotPoint::id);
        return found == all.end() ? nullptr : &*found;
    }
    virtual FVector2 GetCoinsPosition() const = 0;
    virtual FVector2 GetConsumablePosition(int32_t index) const = 0;
    virtual FVector2 GetCustomerPosition(int32_t index) const = 0;
    virtual FVector2 GetCustomerChestPosition(int32_t index) const = 0;
    virtual FVector2 GetCustomerDragAndDropCenter(int32_t index) const = 0;
    virtual FVector2 GetIngredientsStoragePosition() const = 0;
    virtual int32_t CustomerSlotCount() const = 0;
    virtual std::vector<FVector2> customerPositions() const = 0;
    virtual FVector2 backgroundPosition() const = 0;
    virtual const std::vector<WareSlotPoint>& slots() const = 0;
    virtual const std::vector<LevelData::MassEffectPoint>& effects() const = 0;
    virtual const MissionRef& levelRef() const = 0;

    /// The ring of slots at `radius` around a slot, or `withFill` the whole square, in reading order.
    virtual std::vector<const WareSlotPoint*> GetNeighbourSlotsInRadius(int32_t playerIndex, int32_t sourceSlotId,
                                                                        int32_t radius, bool withFill) const = 0;
    virtual GridPosition GetPlacementBySlot(int32_t playerIndex, const WareSlotPoint& slot) const = 0;
    /// Null outside the grid.
    virtual const WareSlotPoint* GetSlotByPlacement(int32_t playerIndex, int32_t col, int32_t row) const = 0;
    /// These two look at side 0.
    virtual int32_t GetSlotIndex(int32_t x, int32_t y) const = 0;
    virtual GridPosition GetSlotGridPosition(int32_t slotId) const = 0;
};

/// Indexes a layout once, by slot id and by grid position.
class LevelManager final : public ILevelManager {
public:
    LevelManager(LevelData level, const MissionRef& levelRef);
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    int32_t SlotIndexToId(int32_t teamIndex, int32_t slotIndex) const override;
    const WareSlotPoint& GetSlotData(int32_t slotId) const override { return *_slotsById.At(slotId); }
    const WareSlotPoint* FindSlotData(int32_t slotId) const override {
        const auto* found = _slotsById.Find(slotId);
        return found ? *found : nullptr;
    }
    FVector2 GetCoinsPosition() const override { return _level.coinsPosition; }
    FVector2 GetConsumablePosition(int32_t index) const override;
    FVector2 GetCustomerPosition(int32_t index) const override { return Place(index).position; }
    FVector2 GetCustomerChestPosition(int32_t index) const override { return Place(index).chestCenter; }
    FVector2 GetCustomerDragAndDropCenter(int32_t index) const override { return Place(index).dragAndDropAreaCenter; }
    FVector2 GetIngredientsStoragePosition() const override { return _level.ingredientsStoragePosition; }
    int32_t CustomerSlotCount() const override { return Base::Count(_level.customerSlotPoints); }
    std::vector<FVector2> customerPositions() const override;
    FVector2 backgroundPosition() const override { return _level.backgroundPosition; }
    const std::vector<WareSlotPoint>& slots() const override { return _level.buildingPoints; }
    const std::vector<LevelData::MassEffectPoint>& effects() const override { return _level.effectPoints; }
    const MissionRef& levelRef() const override { return _levelRef; }

    std::vector<const WareSlotPoint*> GetNeighbourSlotsInRadius(int32_t playerIndex, int32_t sourceSlotId,
                                                                int32_t radius, bool withFill) const override;
    GridPosition GetPlacementBySlot(int32_t playerIndex, const WareSlotPoint& slot) const override;
    const WareSlotPoint* GetSlotByPlacement(int32_t playerIndex, int32_t col, int32_t row) const override;
    int32_t GetSlotIndex(int32_t x, int32_t y) const override;
    GridPosition GetSlotGridPosition(int32_t slotId) const override;

private:
    /// A team index and a slot index.
    using SlotKey = std::pair<int32_t, int32_t>;

    struct Side {
        int32_t colCount = 0;
        int32_t rowCount = 0;
        /// In reading order.
        std::vector<const WareSlotPoint*> slots;
    };

    int32_t CountRows(const Side& side) const;
    const LevelData::CustomerSlotPoint& Place(int32_t index) const;

    LevelData _level;
    const MissionRef& _levelRef;
    Base::Map<int32_t, const WareSlotPoint*> _slotsById;
    Base::Map<SlotKey, const WareSlotPoint*> _slotsByKey;
    Base::Map<int32_t, Side> _sides;
};

}  // namespace Qev::Qaz::Game::Simulation
