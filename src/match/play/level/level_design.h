#pragma once

// The markers that a board is laid out with in its scene, and what turns them into level data. A running match reads
// only the level data file, which `build_levels` writes.

#include "engine/scene/scene_object.h"
#include "match/play/contract/names.h"

namespace Qev::Qaz::Gameplay {

/// One slot of the board. The designer gives `teamIndex`, `size` and `odd`; the builder fills in the rest.
class LevelSlotMarker final : public Engine::Component {
public:
    using Link = Engine::Handle<LevelSlotMarker>;

    int32_t slotIndex = 0;
    int32_t teamIndex = 0;
    float size = 0;
    bool odd = false;
    std::vector<Link> lineNeighbours;
    std::vector<Link> diagonalNeighbours;
    int32_t id = 0;
    Link left;
    Link right;
    Link top;
    Link bottom;
};

/// One place at the counter.
class CustomerPositionMarker final : public Engine::Component {
public:
    Engine::Handle<Engine::Transform> dragAndDropCenter;
    Engine::Handle<Engine::Transform> chestCenter;
};

/// Where a consumable rests. The places are handed out by rising `id`.
class ConsumablePositionMarker final : public Engine::Component {
public:
    int32_t id = 0;
};

class CoinsIncomeMarker final : public Engine::Component {};
class IngredientsStorageMarker final : public Engine::Component {};
class BackgroundMarker final : public Engine::Component {};

/// Reads the active markers below `level`.
class LevelDataBuilder final : public Engine::Component {
public:
    Engine::Handle<Engine::Transform> level;

    /// Throws unless there is a marker for the coins, the storage and the background.
    LevelData BuildLevelData();
    /// Numbers the slots in reading order.
    void UpdateIndices();
};

/// Lays out a rectangle of slot markers, centred on its object.
class SlotGrid final : public Engine::Component {
public:
    Engine::Handle<LevelSlotMarker> slotPrototype;
    int32_t colCount = 0;
    int32_t rowCount = 0;
    float size = 0;
    float horizontalSpacing = 0;
    float verticalSpacing = 0;
    /// Gives every other slot the board's second colour.
    bool chequered = false;
    /// Row by row, from the top left.
    std::vector<Engine::Handle<LevelSlotMarker>> slots;

    /// Replaces all its children.
    void Rebuild();
};

void RegisterLevelDesignTypes();

}  // namespace Qev::Qaz::Gameplay
