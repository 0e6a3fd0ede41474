#pragma once

#include <memory>

#include "base/reflection/object.h"
#include "engine/scene/math.h"

namespace Qev::Qaz::Gameplay {

/// What is being dragged.
struct DragUserData : Base::Object {
    /// Null for another kind.
    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(this);
    }
};

struct WareSlotDragData final : DragUserData {
    explicit WareSlotDragData(int32_t boardSlotId) : slotId(boardSlotId) {}
    std::string ToString() const override { return "ware of slot " + std::to_string(slotId); }

    int32_t slotId;
};

struct ConsumableDragData final : DragUserData {
    explicit ConsumableDragData(int32_t index) : slotId(index) {}
    std::string ToString() const override { return "consumable " + std::to_string(slotId); }

    /// The index in the player's consumables.
    int32_t slotId;
};

/// One drag, in world space. The same object is reported all through it, and changes in place.
struct DragData {
    Engine::Vector3 startPos;
    Engine::Vector3 position;
    /// Of the pick ray.
    Engine::Vector3 direction;
    std::shared_ptr<const DragUserData> userData;
};

using DragPtr = std::shared_ptr<const DragData>;

}  // namespace Qev::Qaz::Gameplay
