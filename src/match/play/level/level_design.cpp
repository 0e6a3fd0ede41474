/*
 * Turns the markers of a scene into level data that holds positions and ids in place of handles.
 * The builder numbers the slots, links each pair that lies near enough, and only then copies the
 * markers out; a missing required marker ends the build with an exception. SlotGrid makes slot
 * markers from a prototype, so a grid has to be rebuilt before the builder reads the scene.
 */
#include "match/play/level/level_design.h"

#include "base/reflection/describe.h"

namespace Qev::Qaz::Gameplay {
namespace {

using Link = LevelSlotMarker::Link;

FVector2 PlaceOf(const Engine::Entity& marker) { return FVector2::From(marker.transform().position()); }

/// A point that a marker must be given.
FVector2 PlaceOf(const Engine::Handle<Engine::Transform>& point, const Engine::Entity& marker, const char* role) {
    if (!point) throw Base::InvalidDataException("The customer place '" + marker.name() + "' has no " + role + ".");
    return PlaceOf(*point);
}

template <class Marker>
FVector2 PlaceOfFirst(const Engine::Transform& level) {
    const auto* marker = level.GetComponentInChildren<Marker>();
    if (!marker) throw Base::InvalidDataException("The level has no " + Base::TypeOf<Marker>().name() + ".");
    return PlaceOf(*marker);
}

// Links both ways and skips a link that is already there, so building twice from the same markers
// does not double the neighbours.
void Join(std::vector<Link> LevelSlotMarker::*list, LevelSlotMarker& a, LevelSlotMarker& b) {
    if (!Base::Contains(a.*list, &b)) (a.*list).emplace_back(&b);
    if (!Base::Contains(b.*list, &a)) (b.*list).emplace_back(&a);
}

/// `offset` leads from `other` to `slot`.
void LinkByDirection(LevelSlotMarker& slot, LevelSlotMarker& other, Engine::Vector2 offset) {
    // The longer axis decides, and a tie counts as vertical. An offset of (4, 1) puts `slot` to
    // the right of `other`, so `other.right` and `slot.left` are set. Each side holds one link,
    // and a later pair overwrites an earlier one.
    if (std::abs(offset.x) > std::abs(offset.y)) {
        const auto [left, right] = offset.x > 0 ? std::pair(&other, &slot) : std::pair(&slot, &other);
        left->right = right;
        right->left = left;
    } else {
        const auto [lower, upper] = offset.y > 0 ? std::pair(&other, &slot) : std::pair(&slot, &other);
        lower->top = upper;
        upper->bottom = lower;
    }
}

void ConnectIfNear(LevelSlotMarker& slot, LevelSlotMarker& other) {
    const Engine::Vector2 offset = (slot.transform().position() - other.transform().position()).xy();
    const float gap = offset.magnitude() - 1;
    // With two slots of size 3 the limit is 4, and the diagonal limit below is the root of 18
    // rounded up, 5. At a pitch of 4, the slot beside has a gap of 3 and is a line neighbour; the
    // one across the corner is 5.66 away, a gap of 4.66, and is a diagonal one. Only line
    // neighbours get a left, right, top or bottom.
    if (gap < (slot.size + 1) / 2 + (other.size + 1) / 2) {
        Join(&LevelSlotMarker::lineNeighbours, slot, other);
        LinkByDirection(slot, other, offset);
    } else if (gap < std::ceil(std::sqrt(2 * slot.size * slot.size))) {
        Join(&LevelSlotMarker::diagonalNeighbours, slot, other);
    }
}

// A side without a neighbour is written as NoSlot.
int32_t IdOf(const Link& link) { return link ? link->id : NoSlot; }

std::vector<int32_t> IdsOf(const std::vector<Link>& links) {
    std::vector<int32_t> ids;
    std::ranges::transform(links, std::back_inserter(ids), IdOf);
    return ids;
}

LevelData::WareSlotPoint ToPoint(const LevelSlotMarker& slot) {
    return {.id = slot.id,
            .slotIndex = slot.slotIndex,
            .teamIndex = slot.teamIndex,
            .position = PlaceOf(slot),
            .size = slot.size,
            .odd = slot.odd,
            .lineNeighbours = IdsOf(slot.lineNeighbours),
            .diagonalNeighbours = IdsOf(slot.diagonalNeighbours),
            .left = IdOf(slot.left),
            .right = IdOf(slot.right),
            .top = IdOf(slot.top),
            .bottom = IdOf(slot.bottom)};
}

}  // namespace

void LevelDataBuilder::UpdateIndices() {
    auto slots = level->GetComponentsInChildren<LevelSlotMarker>();
    Base::SortBy(slots, [](const LevelSlotMarker* slot) {
        const Engine::Vector3 position = slot->transform().position();
        // Height is negated so that the top row comes first, and x orders the slots within a row.
        // Heights are compared exactly: a slot at y 1.01 comes before all those at y 1, whatever
        // their x.
        return std::pair(-position.y, position.x);
    });
    for (int32_t i = 0; i < Base::Count(slots); ++i) slots[i]->slotIndex = i;
}

LevelData LevelDataBuilder::BuildLevelData() {
    UpdateIndices();
    const auto slots = level->GetComponentsInChildren<LevelSlotMarker>();
    for (int32_t i = 0; i < Base::Count(slots); ++i) {
        // The id follows the order in which the markers are found, while `slotIndex` follows their
        // position, so the two may differ.
        slots[i]->id = i;
        // Each pair is visited once, which is enough because the linking writes to both slots.
        for (int32_t later = i + 1; later < Base::Count(slots); ++later) ConnectIfNear(*slots[i], *slots[later]);
    }

    LevelData data;
    // A loop of its own, since a point copies the ids of its neighbours and those further on must
    // have theirs by then.
    for (const LevelSlotMarker* slot : slots) data.buildingPoints.push_back(ToPoint(*slot));
    data.coinsPosition = PlaceOfFirst<CoinsIncomeMarker>(*level);
    data.ingredientsStoragePosition = PlaceOfFirst<IngredientsStorageMarker>(*level);
    for (const auto* place : level->GetComponentsInChildren<CustomerPositionMarker>()) {
        data.customerSlotPoints.push_back({PlaceOf(*place),
                                           PlaceOf(place->dragAndDropCenter, *place, "dragAndDropCenter"),
                                           PlaceOf(place->chestCenter, *place, "chestCenter")});
    }
    auto consumables = level->GetComponentsInChildren<ConsumablePositionMarker>();
    // Only the order of the ids survives: markers with ids 2, 5 and 9 become places 0, 1 and 2.
    Base::SortBy(consumables, [](const ConsumablePositionMarker* marker) { return marker->id; });
    for (const auto* marker : consumables) data.consumablesPositions.push_back(PlaceOf(*marker));
    data.backgroundPosition = PlaceOfFirst<BackgroundMarker>(*level);
    return data;
}

// The loop ends only because a destroyed child leaves the child count at once; a deferred
// destruction would keep it running.
void SlotGrid::Rebuild() {
    while (transform().childCount() > 0) Engine::DestroyImmediate(&transform().GetChild(0).sceneObject());
    slots.clear();

    const Engine::Vector2 pitch{size + horizontalSpacing, -(size + verticalSpacing)};
    // For 3 columns and 2 rows the middle is (1, 0.5). With size 1 and no spacing, the first slot
    // lies at (-1, 0.5) and the last at (1, -0.5), as the negative vertical pitch makes later rows
    // go down.
    const Engine::Vector2 middle = Engine::Vector2(colCount - 1, rowCount - 1) / 2;
    for (int32_t row = 0; row < rowCount; ++row) {
        for (int32_t column = 0; column < colCount; ++column) {
            LevelSlotMarker& slot = Engine::Instantiate(*slotPrototype, &transform());
            slot.size = size;
            // Without `chequered` the slot keeps the value of the prototype.
            if (chequered) slot.odd = (row + column) % 2 == 1;
            slot.transform().SetLocalPosition((Engine::Vector2(column, row) - middle) * pitch);
            slots.emplace_back(&slot);
        }
    }
}

void RegisterLevelDesignTypes() {
    constexpr auto ns = "Qev.Qaz.Gameplay";
    DESCRIBE_CLASS(ns, LevelSlotMarker)
        .FIELDS(slotIndex, teamIndex, size, odd, lineNeighbours, diagonalNeighbours, id, left, right, top, bottom);
    DESCRIBE_CLASS(ns, CustomerPositionMarker).FIELDS(dragAndDropCenter, chestCenter);
    DESCRIBE_CLASS(ns, ConsumablePositionMarker).FIELDS(id);
    DESCRIBE_CLASS(ns, CoinsIncomeMarker);
    DESCRIBE_CLASS(ns, IngredientsStorageMarker);
    DESCRIBE_CLASS(ns, BackgroundMarker);
    DESCRIBE_CLASS(ns, LevelDataBuilder).FIELDS(level);
    DESCRIBE_CLASS(ns, SlotGrid)
        .FIELDS(slotPrototype, colCount, rowCount, size, horizontalSpacing, verticalSpacing, chequered);
}

}  // namespace Qev::Qaz::Gameplay
