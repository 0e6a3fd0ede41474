#pragma once

#include <optional>

#include "engine/ui/pointer.h"

namespace Engine {

class Scrollbar;

/// Lets the player drag, fling and wheel a content rectangle behind a viewport.
class ScrollView : public UiComponent, public IPointerHandler {
public:
    bool horizontal = false;
    bool vertical = true;
    /// The content can be pulled past its ends, and springs back.
    bool elastic = true;
    bool inertia = true;
    /// The share of a fling's speed that is left after a second.
    float decelerationRate = .135f;
    /// Units for each notch of the wheel.
    float wheelStep = 120;
    /// Each is hidden while the content fits.
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;

    /// By default its own rectangle, which then also clips. A separate viewport needs a `RectMask`.
    RectTransform& viewport() const;
    /// By default the viewport's first child.
    RectTransform& content() const;
    void SetContent(RectTransform* content) { _content = content; }

    /// (0, 0) shows the lower left of the content and (1, 1) its upper right. Content that fits is at (0, 1).
    Vector2 normalizedPosition() const;
    /// Also stops a fling on each axis that it moves.
    void SetNormalizedPosition(Vector2 position);
    void SetNormalizedPosition(Axis axis, float position);
    /// Of the content, in units per second.
    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool isDragging() const { return _isDragging; }

    /// Gives the normalized position late in each frame in which the content has moved or a size has changed.
    Rx::Observable<Vector2> onValueChanged() const { return _onValueChanged; }

    void ModifyPaint(PaintState& state) const override;
    bool takesHits() const override { return true; }

    bool Takes(Gesture gesture) const override;
    bool Follows(Vector2 direction) const override;
    void OnDragPossible(const PointerEvent&) override { StopMovement(); }
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnWheel(const PointerEvent& event) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;

private:
    friend struct UiTypes;

    bool scrolls(int axis) const { return axis == 0 ? horizontal : vertical; }
    Scrollbar* scrollbar(int axis) const;
    Rect ContentBounds() const;
    Vector2 Overshoot(Vector2 shift = {}) const;
    void MoveContent(Vector2 shift);
    void Coast(float deltaTime);
    void TrackDragSpeed(float deltaTime);
    void AnnounceChanges();

    Handle<RectTransform> _viewport;
    Handle<RectTransform> _content;

    Vector2 _velocity;
    bool _isDragging = false;
    Vector2 _dragPointerStart;
    /// How far the content has followed the present drag, in all and up to the last frame.
    Vector2 _dragged;
    Vector2 _draggedBefore;
    std::optional<std::pair<Rect, Rect>> _announced;
    Base::CompositeDisposable _scrollbarLinks;
    Rx::Subject<Vector2> _onValueChanged;
};

}  // namespace Engine
