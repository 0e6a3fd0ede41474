#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/scene/component.h"

namespace Engine {

/// An object's place in the tree and in space.
class Transform : public Component {
public:
    RectTransform* parent() const { return _parent; }
    RectTransform& root() const;
    /// In drawing order. Copy the list before changing the tree while walking it.
    const std::vector<RectTransform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    RectTransform& GetChild(int index) const;
    /// The descendant at a path of names such as "Panel/Icon", or null.
    RectTransform* Find(std::string_view path) const;
    /// The nearest descendant of that name at any depth, or null.
    RectTransform* FindDescendant(std::string_view name) const;
    /// True for the transform itself too.
    bool IsChildOf(const Transform& other) const;

    /// Becomes the last child of `parent`, or a root of its scene. Keeps either the world or the local placement.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    int siblingIndex() const;
    /// The index is clamped.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localEulerAngles() const { return _localEulerAngles; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalPosition(Vector3 position);
    void SetLocalRotation(Quaternion rotation);
    void SetLocalEulerAngles(Vector3 degrees);
    void SetLocalScale(Vector3 scale);

    Vector3 position() const { return localToWorld().translation(); }
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    /// The product of the scales from the root down.
    Vector3 lossyScale() const;
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    Vector3 forward() const { return rotation() * Vector3::forward; }
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void LookAt(Vector3 target, Vector3 up = Vector3::up);

    /// Cached until this transform or one above it changes.
    const Matrix4& localToWorld() const;
    /// An axis that is scaled to nothing maps to 0.
    Matrix4 worldToLocal() const;
    Vector3 TransformPoint(Vector3 local) const { return localToWorld().MultiplyPoint(local); }
    Vector3 TransformVector(Vector3 local) const { return localToWorld().MultiplyVector(local); }
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocal().MultiplyPoint(world); }
    Vector3 InverseTransformVector(Vector3 world) const { return worldToLocal().MultiplyVector(world); }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    /// Differs from an earlier reading when the world placement may have changed since.
    uint32_t worldVersion() const;
    /// Differs from an earlier reading when this object or one below it has moved, been resized, been switched on or
    /// off, or had its children changed.
    uint32_t subtreeVersion() const { return _subtreeVersion; }

private:
    friend class Lifecycle;
    friend class RectTransform;
    friend class SceneObject;

    Transform() = default;

    RectTransform& self();
    void Attach(RectTransform* parent);
    void Detach();
    void Moved();
    void InvalidateWorld();
    void TouchSubtree();

    RectTransform* _parent = nullptr;
    std::vector<RectTransform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localEulerAngles;
    Vector3 _localScale = Vector3::one;
    uint32_t _subtreeVersion = 1;
    mutable uint32_t _worldVersion = 0;
    mutable bool _isWorldStale = true;
    mutable Matrix4 _localToWorld;
};

enum class Axis { Horizontal, Vertical };
enum class Edge { Left, Right, Top, Bottom };

/// How a rectangle hangs in its parent's.
struct RectPlacement {
    Vector2 anchorMin{.5f, .5f};
    Vector2 anchorMax{.5f, .5f};
    Vector2 pivot{.5f, .5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta;

    bool operator==(const RectPlacement&) const = default;
};

/// A transform with a rectangle anchored in its parent's; y points up. Every scene object has one. World objects
/// leave the rectangle empty, and their anchored position is then simply their local position.
class RectTransform final : public Transform {
public:
    const RectPlacement& placement() const { return _placement; }
    Vector2 anchorMin() const { return _placement.anchorMin; }
    Vector2 anchorMax() const { return _placement.anchorMax; }
    Vector2 pivot() const { return _placement.pivot; }
    Vector2 anchoredPosition() const { return _placement.anchoredPosition; }
    Vector2 sizeDelta() const { return _placement.sizeDelta; }
    Vector2 offsetMin() const { return anchoredPosition() - sizeDelta() * pivot(); }
    Vector2 offsetMax() const { return offsetMin() + sizeDelta(); }
    /// In local space, where the pivot is the origin.
    const Rect& rect() const { return _rect; }
    /// Lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> WorldCorners() const;

    /// Sets several values with at most one size notification.
    void SetPlacement(const RectPlacement& placement);
    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetPivot(Vector2 pivot);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 sizeDelta);
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);
    void SetOffsets(Vector2 min, Vector2 max);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one edge of the parent on that edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Covers the parent exactly.
    void Stretch();

private:
    friend class Lifecycle;
    friend class SceneObject;
    friend class Transform;

    RectTransform() = default;

    void SetPlacementField(Vector2 RectPlacement::*field, Vector2 value);
    Rect ParentRect() const;
    Vector2 AnchorPoint() const;
    /// Brings the rectangles of this subtree up to date, then tells those whose size has changed.
    void Reflow();
    void Recompute();
    void AnnounceResizes();

    RectPlacement _placement;
    Rect _rect;
    bool _wasResized = false;
};

}  // namespace Engine
