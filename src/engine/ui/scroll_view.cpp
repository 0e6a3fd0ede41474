/*
 * Moves a content rectangle behind a viewport and keeps it within its limits. Pointer events shift
 * the content at once, while OnLateUpdate measures the drag speed or, without a drag, lets the
 * content coast and spring back. Both work on `_velocity`, which a drag leaves behind for the
 * fling that follows it. At the end of each late update the view compares its rectangles with
 * those it last announced, and tells scrollbars and subscribers of a difference. Scrollbars act in
 * the other direction through SetNormalizedPosition.
 */
#include "engine/ui/scroll_view.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"

namespace Engine {
namespace {

constexpr float SpringTime = .1f;
// In units per second. The decay in Coast only multiplies the speed, so without this cutoff a
// fling would creep on for a long time.
constexpr float RestingSpeed = 1;
/// Distances below this, in units, are rounding.
constexpr float Tolerance = .01f;

/// How far content that is pulled `pull` past its end really goes: ever more slowly, and never a whole view.
float RubberBand(float pull, float viewSize) {
    // In a view of 200 units, a pull of 100 gives 200 * (1 - 1 / 1.275), about 43 units. A view
    // without size gives 0, which avoids dividing by it.
    return viewSize > 0 ? Math::Sign(pull) * viewSize * (1 - 1 / (std::abs(pull) * .55f / viewSize + 1)) : 0;
}

}  // namespace

RectTransform& ScrollView::viewport() const { return _viewport ? *_viewport : transform(); }

// Throws when there is neither a set content nor a child to use, which is why OnLateUpdate checks
// for both before it does anything else.
RectTransform& ScrollView::content() const {
    if (_content) return *_content;
    if (viewport().childCount() == 0) throw Base::InvalidOperationException(ToString() + " has no content");
    return viewport().GetChild(0);
}

Vector2 ScrollView::normalizedPosition() const {
    const Rect view = viewport().rect();
    const Rect bounds = ContentBounds();
    Vector2 position{0, 1};
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = bounds.size()[axis] - view.size()[axis];
        // With a view from 0 to 100 and content from -300 to 100, 300 units are hidden and the
        // result is (0 + 300) / 300 = 1, the upper end. Content pulled past an end gives a value
        // outside 0 to 1.
        if (hidden > Tolerance) position[axis] = (view.min()[axis] - bounds.min()[axis]) / hidden;
    }
    return position;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    SetNormalizedPosition(Axis::Horizontal, position.x);
    SetNormalizedPosition(Axis::Vertical, position.y);
}

void ScrollView::SetNormalizedPosition(Axis axis, float position) {
    // Brings pending layout up to date first, since the shift is worked out from the present
    // rectangles.
    Canvas::ForceUpdateCanvases();
    const int index = static_cast<int>(axis);
    const Rect view = viewport().rect();
    const Rect bounds = ContentBounds();
    const float hidden = bounds.size()[index] - view.size()[index];
    Vector2 shift;
    // Solves the formula of normalizedPosition for the content's lower edge. With the view
    // starting at 0, the content at -300 and 300 units hidden, position .5 gives 0 - 150 + 300 =
    // 150, which puts the content at -150.
    shift[index] = view.min()[index] - position * hidden - bounds.min()[index];
    // The negated comparison also holds for NaN, so such a position moves nothing.
    if (hidden <= Tolerance || !(std::abs(shift[index]) > Tolerance)) return;
    MoveContent(shift);
    _velocity[index] = 0;
}

void ScrollView::ModifyPaint(PaintState& state) const {
    if (&viewport() == &transform()) state.ClipTo(state.ToCanvas(transform(), transform().rect()));
}

bool ScrollView::Takes(Gesture gesture) const { return gesture != Gesture::Press; }

// The larger part of the movement picks the axis, and a tie counts as vertical.
bool ScrollView::Follows(Vector2 direction) const {
    return scrolls(std::abs(direction.x) > std::abs(direction.y) ? 0 : 1);
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    // Measures from where the press began, so the distance covered before the drag was recognized
    // is made up for. If that point can't be projected onto the viewport, OnDrag ignores the whole
    // drag.
    const auto start = RectUtility::ScreenToLocalPoint(viewport(), event.pressPosition, event.pressCamera);
    _isDragging = start.has_value();
    _dragPointerStart = start.value_or(Vector2::zero);
    _dragged = _draggedBefore = {};
}

void ScrollView::OnDrag(const PointerEvent& event) {
    const auto pointer = RectUtility::ScreenToLocalPoint(viewport(), event.position, event.pressCamera);
    if (!_isDragging || !pointer) return;
    // What the content still lags behind the pointer, not just the latest movement. So the
    // resistance is worked out from the full pull each time: with the pointer held 100 units past
    // the end of a 200 unit view, the content stays at about 43 instead of creeping further.
    Vector2 shift = *pointer - _dragPointerStart - _dragged;
    const Vector2 overshoot = Overshoot(shift);
    for (int axis = 0; axis < 2; ++axis) {
        const float allowed = elastic ? RubberBand(overshoot[axis], viewport().rect().size()[axis]) : 0;
        shift[axis] = scrolls(axis) ? shift[axis] - overshoot[axis] + allowed : 0;
    }
    _dragged += shift;
    MoveContent(shift);
}

void ScrollView::OnEndDrag(const PointerEvent&) { _isDragging = false; }

void ScrollView::OnWheel(const PointerEvent& event) {
    const Vector2 notches = event.scrollDelta;
    Vector2 shift;
    if (vertical) shift.y = -notches.y * wheelStep;
    // A view that scrolls only sideways also follows the ordinary vertical wheel.
    if (horizontal) shift.x = (vertical ? -notches.x : notches.y - notches.x) * wheelStep;
    StopMovement();
    // Taking off the overshoot stops the content exactly at its end, even in an elastic view.
    MoveContent(shift - Overshoot(shift));
}

void ScrollView::OnEnabled() {
    UiComponent::OnEnabled();
    for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        const Scrollbar* bar = scrollbar(static_cast<int>(axis));
        if (!bar) continue;
        const auto follow = [this, axis](float value) { SetNormalizedPosition(axis, value); };
        // The links are cleared in OnDisabled, so enabling the view again does not subscribe
        // twice. A scrollbar assigned in between is linked the next time the view is enabled.
        bar->onValueChanged().Subscribe(follow).AddTo(_scrollbarLinks);
    }
}

void ScrollView::OnDisabled() {
    UiComponent::OnDisabled();
    _scrollbarLinks.Clear();
    _isDragging = false;
    StopMovement();
}

void ScrollView::OnLateUpdate() {
    if (!_content && viewport().childCount() == 0) return;
    // Content that has not been laid out yet would seem to be out of bounds.
    if (!_announced) Canvas::ForceUpdateCanvases();
    const float deltaTime = Base::FrameLoop::Current().unscaledDeltaTime();
    // TrackDragSpeed divides by the time step, so a frame without any is skipped.
    if (deltaTime > 0) _isDragging ? TrackDragSpeed(deltaTime) : Coast(deltaTime);
    AnnounceChanges();
}

Scrollbar* ScrollView::scrollbar(int axis) const { return axis == 0 ? horizontalScrollbar : verticalScrollbar; }

// Content that is smaller than the view counts as large as the view, and so rests where its pivot says.
Rect ScrollView::ContentBounds() const {
    const Rect bounds = RectUtility::RelativeRect(content(), viewport());
    // Content 60 high in a view of 100 lacks 40. With its pivot at the top, all 40 are added below
    // it, so it rests against the upper edge.
    const Vector2 missing = Vector2::Max(viewport().rect().size() - bounds.size(), {});
    const Vector2 corner = bounds.min() - missing * content().pivot();
    return Rect::FromMinMax(corner, corner + bounds.size() + missing);
}

// How far past its limits the content would lie after a shift, on the axes that scroll.
Vector2 ScrollView::Overshoot(Vector2 shift) const {
    const Rect view = viewport().rect();
    const Rect bounds = ContentBounds();
    // Positive where the lower or left edge has come inside the view, negative for the upper or
    // right one. As the bounds are at least as large as the view, the two parts don't cancel each
    // other out.
    Vector2 overshoot =
        Vector2::Max(bounds.min() + shift - view.min(), {}) + Vector2::Min(bounds.max() + shift - view.max(), {});
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls(axis) || std::abs(overshoot[axis]) < Tolerance) overshoot[axis] = 0;
    }
    return overshoot;
}

// Shifts are measured in the viewport's space, so the content's parent must have the same scale
// and rotation for them to fit the anchored position.
void ScrollView::MoveContent(Vector2 shift) { content().SetAnchoredPosition(content().anchoredPosition() + shift); }

void ScrollView::Coast(float deltaTime) {
    const Vector2 overshoot = Overshoot();
    if (overshoot == Vector2::zero && _velocity == Vector2::zero) return;
    Vector2 shift;
    for (int axis = 0; axis < 2; ++axis) {
        float& speed = _velocity[axis];
        if (elastic && overshoot[axis] != 0) {
            const float left = Math::SmoothDamp(overshoot[axis], 0, speed, SpringTime, deltaTime);
            // The spring only approaches its goal, so the last .1 units are covered in one step
            // and the speed is cleared.
            const bool hasArrived = std::abs(left) < 10 * Tolerance;
            shift[axis] = (hasArrived ? 0 : left) - overshoot[axis];
            if (hasArrived) speed = 0;
        } else {
            // Raising the rate to the time step makes the decay independent of the frame rate: two
            // steps of half a second leave .135 of the speed, just as one whole second does.
            speed *= inertia && scrolls(axis) ? std::pow(decelerationRate, deltaTime) : 0;
            if (std::abs(speed) < RestingSpeed) speed = 0;
            shift[axis] = speed * deltaTime;
        }
    }
    MoveContent(elastic ? shift : shift - Overshoot(shift));
}

void ScrollView::TrackDragSpeed(float deltaTime) {
    // The difference between the totals covers all drag events since the last frame. Blending it
    // in smooths out jerks, and lets the speed fade while the pointer is held still.
    const Vector2 speed = (_dragged - std::exchange(_draggedBefore, _dragged)) / deltaTime;
    _velocity = inertia ? Vector2::Lerp(_velocity, speed, deltaTime * 20) : Vector2::zero;
}

void ScrollView::AnnounceChanges() {
    const std::pair shown(viewport().rect(), ContentBounds());
    // Nothing has been announced at first, so the first pass always reports. Storing the new pair
    // here also ends the forced layout in OnLateUpdate.
    if (std::exchange(_announced, shown) == shown) return;
    const Vector2 position = normalizedPosition();
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = scrollbar(axis);
        if (!bar) continue;
        const float view = shown.first.size()[axis];
        const float whole = shown.second.size()[axis];
        bar->sceneObject().SetActive(whole > view + Tolerance);
        bar->SetSize(whole > 0 ? view / whole : 1);
        // Must not notify, because the scrollbar's event leads back to SetNormalizedPosition and
        // the content's own movement would return as a request to move it.
        bar->SetValueWithoutNotify(position[axis]);
    }
    _onValueChanged.OnNext(position);
}

}  // namespace Engine
