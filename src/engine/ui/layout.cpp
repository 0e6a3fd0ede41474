/*
 * Finds which rectangles depend on each other's layout, combines what the components of an object
 * ask for, and remembers sizes that the layout overwrites. MarkDirty climbs through the enabled
 * groups to the topmost rectangle concerned and queues that one with the canvas system. The groups
 * and fitters then read sizes through ElementSize and write placements through DrivenSize, which
 * keeps the layout's own results from being taken for authored sizes.
 */
#include "engine/ui/layout.h"

#include "engine/ui/canvas_system.h"

namespace Engine {
namespace {

// Gives null for a disabled component as well as for one without the role, so disabled components
// have no say in the layout.
template <class Role>
Role* AsEnabled(Component* component) {
    return component->enabled() ? dynamic_cast<Role*>(component) : nullptr;
}

template <class Role>
bool HasEnabled(const RectTransform& rect) {
    return std::ranges::any_of(rect.sceneObject().components(), &AsEnabled<Role>);
}

// A single enabled ignorer that does not ignore keeps the object in its group, whatever the others
// say. Without an ignorer the object takes part.
bool IsIgnored(const RectTransform& rect) {
    bool hasIgnorer = false;
    for (Component* component : rect.sceneObject().components()) {
        const auto* ignorer = AsEnabled<ILayoutIgnorer>(component);
        if (ignorer && !ignorer->ignoreLayout()) return false;
        hasIgnorer = hasIgnorer || ignorer;
    }
    return hasIgnorer;
}

/// One value of a `LayoutSize`, as several elements compete for it.
struct Contested {
    float value = -1;
    int priority = std::numeric_limits<int>::min();

    void Offer(float offered, int offeredPriority) {
        // A negative value is no offer and leaves the priority alone, so a lower element can still
        // set the value. With 50 at priority 0, then 30 and 40 at priority 1, the result is 40.
        if (offered < 0 || offeredPriority < priority) return;
        value = offeredPriority > priority ? offered : std::max(value, offered);
        priority = offeredPriority;
    }
};

}  // namespace

namespace Layout {

void MarkDirty(RectTransform& rect) {
    // An inactive object is marked when it is enabled, and its group notices by itself that it has gone.
    if (!rect.sceneObject().activeInHierarchy()) return;
    CanvasSystem& system = CanvasSystem::Current();
    RectTransform* root = RootOf(rect);
    system.QueueLayout(root);
    // The climb stopped at this rectangle although its parent has a group, so the rectangle is
    // ignored. The group is queued too, since it may still have to close the gap that the
    // rectangle left.
    const bool isLeftOut = (!root || root == &rect) && rect.parent() && HasGroup(*rect.parent());
    if (isLeftOut) system.QueueLayout(RootOf(*rect.parent()));
}

void RebuildNow(RectTransform& rect) { CanvasSystem::Current().RebuildLayout(rect); }

RectTransform* RootOf(RectTransform& rect) {
    RectTransform* root = &rect;
    while (root->parent() && HasGroup(*root->parent()) && !IsIgnored(*root)) root = root->parent();
    // A rectangle that no group lays out is its own root only if it carries an enabled controller
    // itself.
    return root != &rect || HasEnabled<ILayoutController>(rect) ? root : nullptr;
}

LayoutSize ElementSize(const RectTransform& rect, Axis axis, int lowestPriority) {
    Contested min, preferred, flexible;
    for (Component* component : rect.sceneObject().components()) {
        const auto* element = AsEnabled<ILayoutElement>(component);
        if (!element || element->layoutPriority() < lowestPriority) continue;
        const LayoutSize size = element->layoutSize(axis);
        min.Offer(size.min, element->layoutPriority());
        preferred.Offer(size.preferred, element->layoutPriority());
        flexible.Offer(size.flexible, element->layoutPriority());
    }
    return {min.value, preferred.value, flexible.value};
}

float PreferredSize(const RectTransform& rect, Axis axis) {
    const LayoutSize size = ElementSize(rect, axis);
    // The 0 also replaces the -1 of values that nobody has set.
    return std::max({0.f, size.min, size.preferred});
}

bool TakesPart(const RectTransform& rect) { return rect.sceneObject().activeSelf() && !IsIgnored(rect); }

void CollectChildren(const RectTransform& parent, std::vector<RectTransform*>& children) {
    children.clear();
    for (RectTransform* child : parent.children()) {
        if (TakesPart(*child)) children.push_back(child);
    }
}

bool HasGroup(const RectTransform& rect) { return HasEnabled<ILayoutGroup>(rect); }

}  // namespace Layout

float DrivenSize::Authored(const RectTransform& rect, Axis axis) {
    const int index = static_cast<int>(axis);
    const float present = rect.sizeDelta()[index];
    const DrivenSize* memory = rect.GetComponent<DrivenSize>();
    // The memory counts only while the size is still the one the layout wrote. With 100 authored
    // and 160 written, a present 160 yields 100; if other code then sets 120, that is the new
    // authored size.
    if (memory && memory->_written[index] == present) return memory->_authored[index];
    return rect.anchorMin()[index] == rect.anchorMax()[index] ? std::max(0.f, present) : 0;
}

void DrivenSize::Drive(RectTransform& rect, const RectPlacement& placement) {
    if (placement.sizeDelta != rect.sizeDelta()) {
        // Both axes are read before the memory changes, because Authored compares with the old
        // written size. Reading them afterwards would take the layout's last result for an
        // authored size.
        const Vector2 authored{Authored(rect, Axis::Horizontal), Authored(rect, Axis::Vertical)};
        DrivenSize& memory = rect.sceneObject().GetOrAddComponent<DrivenSize>();
        memory._authored = authored;
        memory._written = placement.sizeDelta;
    }
    rect.SetPlacement(placement);
}

}  // namespace Engine
