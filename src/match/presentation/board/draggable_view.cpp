/*
 * Lets a part of a view be dragged, sends it back along a curve when it is let go, and keeps its
 * layer and highlight in step with that. A drag starts in SetDragging, StopDrag turns it into a
 * glide, and OnUpdate moves the glide on and then derives the visible state from it each frame.
 * Highlight requests are counted, so the drag's own request can overlap with those of other
 * callers.
 */
#include "match/presentation/board/draggable_view.h"

#include "engine/animation/animator.h"
#include "engine/scene/layers.h"

namespace Qev::Qaz::Game::Views {
namespace {

void CollectSubtree(SceneObject& object, std::vector<std::pair<Handle<SceneObject>, int>>& objects) {
    objects.emplace_back(&object, object.layer());
    for (Engine::RectTransform* child : object.transform().children()) CollectSubtree(child->sceneObject(), objects);
}

}  // namespace

// Taken in the view's space but later compared with and written to the part's local position, so
// the part's parent has to share the view's space, as it does for a direct child.
void DraggableView::OnCreated() { _restPosition = transform().InverseTransformPoint(movingPart().position()); }

void DraggableView::EnableHighlight() {
    if (++_highlightCalls == 1) ShowHighlight(true);
}

void DraggableView::DisableHighlight() {
    if (--_highlightCalls == 0) ShowHighlight(false);
    if (_highlightCalls < 0) throw Base::Exception("The number of enable/disable highlight calls doesn't match");
}

void DraggableView::UpdateRotation(bool isCameraReversed) {
    const auto rotation = isCameraReversed ? Engine::Quaternion::Euler(0, 0, 180) : Engine::Quaternion::identity;
    if (transform().rotation() != rotation) transform().SetRotation(rotation);
}

void DraggableView::SetDragging(bool isDragging) {
    _isDragging = isDragging;
    _moveBack.reset();
    ShowLifted(isDragging);
}

void DraggableView::StopDrag() {
    if (!std::exchange(_isDragging, false)) return;
    _moveBack = Glide{MoveBackClock(), movingPart().localPosition()};
}

void DraggableView::OnUpdate() {
    static const Engine::ParameterId IsDragging("isDragging");
    // The glide moves first, so that in the frame it ends the layers, the highlight and the rest
    // position are all restored below.
    if (_moveBack) AdvanceMoveBack();

    const bool isAway = IsDraggedOrMovingBack();
    animator->SetBool(IsDragging, isAway);
    // The drag holds one highlight of its own, taken and given back only on a change. With one
    // other request the count goes from 1 to 2 and back to 1, and the view stays highlighted.
    if (std::exchange(_isDragHighlighted, isAway) != isAway) isAway ? EnableHighlight() : DisableHighlight();
    ShowLifted(isAway);
    if (!isAway && movingPart().localPosition() != _restPosition) movingPart().SetLocalPosition(_restPosition);
}

void DraggableView::ShowLifted(bool isLifted) {
    if (std::exchange(_isLifted, isLifted) == isLifted) return;
    if (isLifted) {
        static const int DraggedLayer = Engine::NameToLayer("Dragged");
        CollectSubtree(movingPart().sceneObject(), _restingLayers);
        for (const auto& [object, layer] : _restingLayers) object->SetLayer(DraggedLayer);
        return;
    }
    for (const auto& [object, layer] : _restingLayers) {
        if (object) object->SetLayer(layer);
    }
    _restingLayers.clear();
}

double DraggableView::MoveBackClock() const {
    const Base::FrameLoop& loop = Base::FrameLoop::Current();
    return _moveBackTime == Base::TimeBase::Scaled ? loop.time() : loop.unscaledTime();
}

void DraggableView::AdvanceMoveBack() {
    const auto elapsed = static_cast<float>(MoveBackClock() - _moveBack->startTime);
    // A duration of 0 ends here at once, so the division below never has a zero divisor. The glide
    // is cleared before OnMovedBack, which therefore already sees IsMovingBack as false.
    if (elapsed >= moveBackDuration) {
        _moveBack.reset();
        OnMovedBack();
        return;
    }
    const float progress = moveBackCurve.Evaluate(elapsed / moveBackDuration);
    movingPart().SetLocalPosition(Vector3::Lerp(_moveBack->from, _restPosition, progress));
}

}  // namespace Qev::Qaz::Game::Views
