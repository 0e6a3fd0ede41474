/*
 * Maintains the object tree and the placement of each object in it. World matrices are computed on
 * demand: a change marks the subtree below as stale and raises the version counters of the
 * ancestors above. Rectangles are computed at once instead, by a pass that updates them from the
 * parent down and a second pass that notifies. The local position and the anchored position
 * describe the same point, so a setter for one must also update the other.
 */
#include "engine/scene/transform.h"

#include "base/errors.h"
#include "engine/scene/lifecycle.h"

namespace Engine {
namespace {

// An axis scaled to 0 gives 0 instead of infinity, so scale (2, 0, 1) becomes (0.5, 0, 1) and
// inverse placements stay finite.
float Reciprocal(float value) { return value == 0 ? 0 : 1 / value; }
Vector3 Reciprocal(Vector3 scale) { return {Reciprocal(scale.x), Reciprocal(scale.y), Reciprocal(scale.z)}; }

}  // namespace

// The cast is valid only while every transform is created as a RectTransform.
RectTransform& Transform::self() { return static_cast<RectTransform&>(*this); }

RectTransform& Transform::root() const { return _parent ? _parent->root() : transform(); }

RectTransform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw Base::ArgumentOutOfRangeException("index");
    return *_children[index];
}

RectTransform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    for (RectTransform* child : _children) {
        if (child->name() != path.substr(0, slash)) continue;
        // Siblings may share a name, so a dead end in the first "Panel" must not stop the search
        // for "Panel/Icon" in the second.
        if (RectTransform* found = slash == path.npos ? child : child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Searches breadth first, which is what makes the result the nearest one. The queue is walked by
// index because inserting may reallocate it.
RectTransform* Transform::FindDescendant(std::string_view name) const {
    std::vector<RectTransform*> queue = _children;
    for (size_t i = 0; i < queue.size(); ++i) {
        RectTransform* next = queue[i];
        if (next->name() == name) return next;
        queue.insert(queue.end(), next->_children.begin(), next->_children.end());
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    return this == &other || (_parent && _parent->IsChildOf(other));
}

// For a root, the object's scene must be set beforehand, as it decides which root list to join. A
// template root has no scene and joins none.
void Transform::Attach(RectTransform* parent) {
    _parent = parent;
    if (parent) {
        parent->_children.push_back(&self());
    } else if (Scene* scene = sceneObject()._scene) {
        scene->_roots.push_back(&self());
    }
    Moved();
}

void Transform::Detach() {
    // Must come before the parent link is cut, or the old ancestors would not see their subtree
    // change.
    TouchSubtree();
    if (_parent) {
        std::erase(std::exchange(_parent, nullptr)->_children, this);
    } else if (Scene* scene = sceneObject()._scene) {
        std::erase(scene->_roots, this);
    }
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    SceneObject& object = sceneObject();
    if (parent == _parent || object._isDying) return;
    if (parent && parent->isDestroyed()) throw Base::ArgumentException("The parent has been destroyed", "parent");
    if (parent && parent->IsChildOf(*this))
        throw Base::ArgumentException(ToString() + " cannot be its own ancestor", "parent");
    Scene* scene = object.scene();
    // An object without a scene may only move within its own template tree.
    if (!scene && (!parent || &parent->root() != &root())) {
        throw Base::InvalidOperationException(ToString() + " is part of a template; clone it first");
    }

    Lifecycle::NotifyParentChange(*this, false);
    // The world placement has to be read while the old parent is still attached.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    RectTransform& rect = self();
    Transform* previous = _parent;

    Detach();
    // Only a root stores its scene. A child that becomes a root stays in the scene read above.
    object._scene = parent ? nullptr : scene;
    Attach(parent ? &parent->self() : nullptr);
    if (keepWorldPlacement) {
        // Solves the size formula of Recompute() for the delta. A width of 100 under a parent 400
        // wide with anchors 0 and 1 needs 100 - 400 = -300.
        rect._placement.sizeDelta =
            rect._rect.size() - rect.ParentRect().size() * (rect.anchorMax() - rect.anchorMin());
        SetRotation(worldRotation);
        SetLocalScale(parent ? worldScale * Reciprocal(parent->lossyScale()) : worldScale);
    }
    // Must precede SetPosition(), which does nothing when the local position is already right.
    // With an old anchored position of 10 and a new anchor point of 50, a local position that
    // should stay 10 would be skipped, and a later recompute would move it to 60.
    rect.Recompute();
    if (keepWorldPlacement) SetPosition(worldPosition);

    // Notifications wait until the tree, rectangles and position agree, since listeners may read
    // any of them.
    rect.AnnounceResizes();
    Lifecycle::Refresh(object);
    Lifecycle::NotifyParentChange(*this, true);
    Lifecycle::NotifyChildrenChanged(previous);
    Lifecycle::NotifyChildrenChanged(parent);
}

int Transform::siblingIndex() const {
    const Scene* scene = sceneObject()._scene;
    if (!_parent && !scene) return 0;
    const auto& siblings = _parent ? _parent->_children : scene->_roots;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    Scene* scene = sceneObject()._scene;
    if (!_parent && !scene) return;
    auto& siblings = _parent ? _parent->_children : scene->_roots;
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (siblings[index] == this) return;
    // Removing first makes `index` the final position: moving A to 1 in A, B, C gives B, A, C.
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + index, &self());
    TouchSubtree();
    Lifecycle::NotifyChildrenChanged(_parent);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

void Transform::SetLocalPosition(Vector3 position) {
    if (position == _localPosition) return;
    _localPosition = position;
    // Keeps the next Recompute() from undoing the move. With the anchor point at 100, a local x of
    // 70 is stored as -30.
    self()._placement.anchoredPosition = position.xy() - self().AnchorPoint();
    Moved();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    if (rotation == _localRotation) return;
    _localRotation = rotation;
    _localEulerAngles = rotation.eulerAngles();
    Moved();
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    if (degrees == _localEulerAngles) return;
    // Stored as given, so 370 degrees reads back as 370. SetLocalRotation() derives the angles
    // from the quaternion instead.
    _localEulerAngles = degrees;
    _localRotation = Quaternion::Euler(degrees);
    Moved();
}

void Transform::SetLocalScale(Vector3 scale) {
    if (scale == _localScale) return;
    _localScale = scale;
    Moved();
}

Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

Vector3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * rotation : rotation);
}

void Transform::LookAt(Vector3 target, Vector3 up) { SetRotation(Quaternion::LookRotation(target - position(), up)); }

const Matrix4& Transform::localToWorld() const {
    if (_isWorldStale) {
        _localToWorld = Matrix4::TRS(_localPosition, _localRotation, _localScale);
        // Refreshing the parent first keeps the rule that nothing fresh lies below a stale
        // transform, on which InvalidateWorld() relies to stop early.
        if (_parent) _localToWorld = _parent->localToWorld() * _localToWorld;
        _isWorldStale = false;
        ++_worldVersion;
    }
    return _localToWorld;
}

// Undoes translation, rotation and scale in reverse order, after the parent's own inverse. With
// position 10 and scale 2, world 14 gives 14 * 0.5 - 5 = 2. Nothing is cached, so each call walks
// up to the root.
Matrix4 Transform::worldToLocal() const {
    Matrix4 undo = Matrix4::Scale(Reciprocal(_localScale));
    if (_localRotation != Quaternion::identity) undo = undo * Matrix4::Rotate(Quaternion::Inverse(_localRotation));
    const Vector3 offset = undo.MultiplyVector(-_localPosition);
    for (int row = 0; row < 3; ++row) undo(row, 3) = offset[row];
    return _parent ? undo * _parent->worldToLocal() : undo;
}

uint32_t Transform::worldVersion() const {
    // The counter rises only when the matrix is rebuilt, so a pending move must be resolved before
    // reading it. Several moves between two readings count once.
    localToWorld();
    return _worldVersion;
}

void Transform::Moved() {
    InvalidateWorld();
    TouchSubtree();
}

void Transform::InvalidateWorld() {
    // Everything below a stale transform is stale already.
    if (_isWorldStale) return;
    _isWorldStale = true;
    for (RectTransform* child : _children) child->InvalidateWorld();
}

void Transform::TouchSubtree() {
    for (Transform* node = this; node; node = node->_parent) ++node->_subtreeVersion;
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    return {TransformPoint(_rect.min()), TransformPoint({_rect.xMin(), _rect.yMax()}), TransformPoint(_rect.max()),
            TransformPoint({_rect.xMax(), _rect.yMin()})};
}

void RectTransform::SetPlacement(const RectPlacement& placement) {
    if (placement == _placement) return;
    _placement = placement;
    Reflow();
}

void RectTransform::SetAnchorMin(Vector2 anchor) { SetPlacementField(&RectPlacement::anchorMin, anchor); }
void RectTransform::SetAnchorMax(Vector2 anchor) { SetPlacementField(&RectPlacement::anchorMax, anchor); }
void RectTransform::SetPivot(Vector2 pivot) { SetPlacementField(&RectPlacement::pivot, pivot); }
void RectTransform::SetAnchoredPosition(Vector2 position) {
    SetPlacementField(&RectPlacement::anchoredPosition, position);
}
void RectTransform::SetSizeDelta(Vector2 sizeDelta) { SetPlacementField(&RectPlacement::sizeDelta, sizeDelta); }
void RectTransform::SetOffsetMin(Vector2 offset) { SetOffsets(offset, offsetMax()); }
void RectTransform::SetOffsetMax(Vector2 offset) { SetOffsets(offsetMin(), offset); }

void RectTransform::SetPlacementField(Vector2 RectPlacement::*field, Vector2 value) {
    RectPlacement placement = _placement;
    placement.*field = value;
    SetPlacement(placement);
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    // Inverts offsetMin() and offsetMax(). Offsets 10 and 110 with pivot 0.5 give size delta 100
    // and anchored position 60.
    SetPlacement({anchorMin(), anchorMax(), pivot(), min + (max - min) * pivot(), max - min});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 delta = sizeDelta();
    // Subtracts the part that the anchors already span: under a parent of 400 with anchors 0.25
    // and 0.75, a size of 150 needs a delta of -50.
    delta[i] = size - ParentRect().size()[i] * (anchorMax()[i] - anchorMin()[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool isFarEdge = edge == Edge::Top || edge == Edge::Right;
    RectPlacement placement = _placement;
    placement.anchorMin[axis] = placement.anchorMax[axis] = isFarEdge ? 1 : 0;
    placement.sizeDelta[axis] = size;
    // The anchored position locates the pivot, not the edge. For the right edge with inset 10,
    // size 100 and pivot 0.5 it is -60, so the rectangle ends 10 before the edge.
    placement.anchoredPosition[axis] = isFarEdge ? -inset - size * (1 - pivot()[axis]) : inset + size * pivot()[axis];
    SetPlacement(placement);
}

void RectTransform::Stretch() { SetPlacement({Vector2::zero, Vector2::one, pivot(), {}, {}}); }

// A root gets an empty frame, so its anchors have no effect and its size is the size delta.
Rect RectTransform::ParentRect() const { return _parent ? _parent->_rect : Rect{}; }

// The point in the parent's space from which the anchored position counts. A parent from -200 to
// 200 with anchors 0 and 1 and pivot 0.25 gives -100.
Vector2 RectTransform::AnchorPoint() const {
    const Rect frame = ParentRect();
    return frame.min() + frame.size() * (anchorMin() + (anchorMax() - anchorMin()) * pivot());
}

void RectTransform::Reflow() {
    Recompute();
    AnnounceResizes();
}

void RectTransform::Recompute() {
    const Vector2 position = AnchorPoint() + _placement.anchoredPosition;
    if (position != _localPosition.xy()) {
        _localPosition = {position, _localPosition.z};
        Moved();
    }
    const Vector2 size = ParentRect().size() * (anchorMax() - anchorMin()) + _placement.sizeDelta;
    const Rect rect{-size.x * pivot().x, -size.y * pivot().y, size.x, size.y};
    // Children depend only on this rectangle, so a mere move stops here. A new pivot shifts the
    // rectangle's origin and therefore continues, even at the same size.
    if (rect == _rect) return;
    _rect = rect;
    _wasResized = true;
    TouchSubtree();
    for (RectTransform* child : _children) child->Recompute();
}

void RectTransform::AnnounceResizes() {
    // An unset flag means that nothing below is waiting either. It is cleared before notifying, so
    // a listener that resizes this object again triggers a fresh announcement.
    if (!std::exchange(_wasResized, false)) return;
    Lifecycle::NotifyResized(sceneObject());
    // Indexing tolerates listeners that add or remove children.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->AnnounceResizes();
}

}  // namespace Engine
