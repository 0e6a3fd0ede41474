#pragma once

#include <vector>

#include "engine/scene/scene_object.h"

namespace Engine {

/// What something asks for along one axis; -1 leaves a value to others.
struct LayoutSize {
    float min = -1;
    float preferred = -1;
    /// Its share of the space that is left over.
    float flexible = -1;
};

/// A component that tells the layout how large its object wants to be.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    /// Called children first, before `layoutSize` is read for that axis.
    virtual void CalculateLayoutInput(Axis) {}
    virtual LayoutSize layoutSize(Axis axis) const = 0;
    /// Of several elements on one object, the highest priority that sets a value holds; among equals, the largest.
    virtual int layoutPriority() const { return 0; }
};

/// A component that sets rectangles. It is called parents first, and for all widths before any height.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout(Axis axis) = 0;
};

/// A controller of its object's children.
class ILayoutGroup : public ILayoutController {};
/// A controller of its own object's rectangle; it runs before a group on the same object.
class ILayoutSelfController : public ILayoutController {};

/// A component that can take its object out of the group above it.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

namespace Layout {

/// Has the layout that the rectangle belongs to computed again before the next draw.
void MarkDirty(RectTransform& rect);
/// Computes the layout of the rectangle and of the groups nested in it, now.
void RebuildNow(RectTransform& rect);
/// The topmost rectangle whose layout depends on this one; null when no controller is concerned.
RectTransform* RootOf(RectTransform& rect);

/// What the elements of at least that priority on the object ask for; values that none of them sets stay -1.
LayoutSize ElementSize(const RectTransform& rect, Axis axis, int lowestPriority = 0);
/// The larger of the elements' minimum and preferred sizes; 0 without any.
float PreferredSize(const RectTransform& rect, Axis axis);

/// Whether a group above lays the rectangle out: it is active, and has no ignorer or one that does not ignore.
bool TakesPart(const RectTransform& rect);
/// Replaces the content of `children` with the children that take part.
void CollectChildren(const RectTransform& parent, std::vector<RectTransform*>& children);
/// Whether the object carries an enabled group.
bool HasGroup(const RectTransform& rect);

}  // namespace Layout

/// Remembers the size that an object was given by hand while the layout overwrites it, also in the object's clones.
/// The layout adds it by itself.
class DrivenSize : public Component {
public:
    /// The size that was authored or last set by anything but the layout; 0 for none, and on a stretched axis.
    static float Authored(const RectTransform& rect, Axis axis);
    /// Writes a placement that the layout has computed.
    static void Drive(RectTransform& rect, const RectPlacement& placement);

private:
    friend struct UiTypes;

    Vector2 _authored;
    Vector2 _written;
};

}  // namespace Engine
