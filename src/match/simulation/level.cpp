/*
 * Indexes a level's slots so that they can be found by id, by side and slot index, or by grid
 * cell. The constructor builds the lookups once, and the queries only read them. Grid cells are
 * not stored: each side keeps its slots sorted in reading order, and column and row are worked out
 * from a slot's place in that list and the column count. The lookups point into the layout held by
 * the same object, so that layout must not change afterwards.
 */
#include "match/simulation/level.h"

namespace Qev::Qaz::Game::Simulation {

LevelManager::LevelManager(LevelData level, const MissionRef& levelRef)
    : _level(std::move(level)), _levelRef(levelRef) {
    // Has to finish before any rows are counted, because CountRows follows links through
    // _slotsById.
    for (const WareSlotPoint& slot : _level.buildingPoints) {
        _slotsById.Add(slot.id, &slot);
        _slotsByKey.Add({slot.teamIndex, slot.slotIndex}, &slot);
        _sides[slot.teamIndex].slots.push_back(&slot);
    }
    for (auto& [teamIndex, side] : _sides) {
        side.rowCount = CountRows(side);
        // Relies on a full rectangle: 12 slots in 3 rows give 4 columns.
        side.colCount = Base::Count(side.slots) / side.rowCount;
        Base::SortBy(side.slots, [](const WareSlotPoint* slot) { return slot->slotIndex; });
    }
}

// Walks down the bottom links from the side's first slot, which must lie in the top row. It runs
// before the sort, so that is the first slot in layout order. A negative link ends the walk.
int32_t LevelManager::CountRows(const Side& side) const {
    int32_t rows = 1;
    for (const WareSlotPoint* slot = side.slots.front(); slot->bottom >= 0; slot = &GetSlotData(slot->bottom)) {
        // A column can't be longer than the side has slots, so passing that number stops a walk
        // that would otherwise go round forever.
        if (++rows > Base::Count(side.slots)) {
            throw Base::InvalidDataException(
                Base::Format("The bottom links of slot {0} leave its side or run in a circle", side.slots.front()->id));
        }
    }
    return rows;
}

const LevelData::CustomerSlotPoint& LevelManager::Place(int32_t index) const {
    return Base::At(_level.customerSlotPoints, index);
}

int32_t LevelManager::SlotIndexToId(int32_t teamIndex, int32_t slotIndex) const {
    return _slotsByKey.At({teamIndex, slotIndex})->id;
}

FVector2 LevelManager::GetConsumablePosition(int32_t index) const {
    return Base::At(_level.consumablesPositions, index);
}

std::vector<FVector2> LevelManager::customerPositions() const {
    std::vector<FVector2> positions;
    for (const auto& place : _level.customerSlotPoints) positions.push_back(place.position);
    return positions;
}

std::vector<const LevelData::WareSlotPoint*> LevelManager::GetNeighbourSlotsInRadius(int32_t playerIndex,
                                                                                     int32_t sourceSlotId,
                                                                                     int32_t radius,
                                                                                     bool withFill) const {
    const GridPosition centre = GetPlacementBySlot(playerIndex, GetSlotData(sourceSlotId));
    std::vector<const WareSlotPoint*> found;
    for (int32_t down = -radius; down <= radius; ++down) {
        for (int32_t across = -radius; across <= radius; ++across) {
            // Cells beyond the edge come back as null and are dropped, so a slot in a corner has
            // fewer neighbours.
            const WareSlotPoint* slot = GetSlotByPlacement(playerIndex, centre.column + across, centre.row + down);
            // On the ring at least one offset equals the radius. For radius 2 that is up to 16
            // slots, and up to 24 with fill. Radius 0 finds nothing, since the source is left out.
            const bool onRing = std::abs(down) == radius || std::abs(across) == radius;
            if (slot && slot->id != sourceSlotId && (withFill || onRing)) found.push_back(slot);
        }
    }
    return found;
}

GridPosition LevelManager::GetPlacementBySlot(int32_t playerIndex, const WareSlotPoint& slot) const {
    const Side& side = _sides.At(playerIndex);
    // Uses the place in the sorted list rather than slotIndex. With 4 columns, place 6 is column
    // 2, row 1.
    const int32_t position = Base::FindIndex(side.slots, [&](const auto* other) { return other->id == slot.id; });
    return {.column = position % side.colCount, .row = position / side.colCount};
}

const LevelData::WareSlotPoint* LevelManager::GetSlotByPlacement(int32_t playerIndex, int32_t col, int32_t row) const {
    if (col < 0 || row < 0) return nullptr;
    const Side& side = _sides.At(playerIndex);
    // The column needs its own check: with 4 columns, column 4 of row 0 would otherwise land on
    // the first slot of row 1.
    return col < side.colCount && row < side.rowCount ? side.slots[col + row * side.colCount] : nullptr;
}

int32_t LevelManager::GetSlotIndex(int32_t x, int32_t y) const {
    return Base::Deref(GetSlotByPlacement(0, x, y)).slotIndex;
}

GridPosition LevelManager::GetSlotGridPosition(int32_t slotId) const {
    return GetPlacementBySlot(0, GetSlotData(slotId));
}

}  // namespace Qev::Qaz::Game::Simulation
