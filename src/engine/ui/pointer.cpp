/*
 * Turns the handler calls that an object receives into streams, and passes the global pointer
 * functions on to the current canvas system. A subject exists only once its stream was requested,
 * and that existence decides which gestures the object takes.
 */
#include "engine/ui/pointer.h"

#include "engine/ui/canvas_system.h"

namespace Engine {

PointerEvents& PointerEvents::Of(const Entity& entity) {
    return entity.sceneObject().GetOrAddComponent<PointerEvents>();
}

bool PointerEvents::Takes(Gesture gesture) const {
    // A subscriber to clicks alone must still take the press, because a click goes to the object
    // that was pressed.
    if (gesture == Gesture::Press) return _subjects[Down] || _subjects[Up] || _subjects[Click];
    return gesture == Gesture::Drag && (_subjects[BeginDrag] || _subjects[Drag] || _subjects[EndDrag]);
}

Rx::Observable<PointerEvent> PointerEvents::Stream(Kind kind) {
    if (!_subjects[kind]) _subjects[kind].emplace();
    return *_subjects[kind];
}

void PointerEvents::Publish(Kind kind, const PointerEvent& event) {
    // Holds its own copy while subscribers run, as one of them may destroy this component.
    if (const auto subject = _subjects[kind]) subject->OnNext(event);
}

void PointerEvents::OnDestroyed() {
    for (const auto& subject : _subjects) {
        if (subject) subject->OnCompleted();
    }
}

namespace EventSystem {

RaycastHit Raycast(Vector2 screenPoint) { return CanvasSystem::Current().Raycast(screenPoint); }
bool IsPointerOverUi() { return CanvasSystem::Current().pointer().isOverUi(); }
int dragThreshold() { return CanvasSystem::Current().pointer().dragThreshold; }
void SetDragThreshold(int pixels) { CanvasSystem::Current().pointer().dragThreshold = pixels; }
Selectable* selected() { return CanvasSystem::Current().pointer().selected(); }
void SetSelected(Selectable* control) { CanvasSystem::Current().pointer().SetSelected(control); }

}  // namespace EventSystem
}  // namespace Engine
