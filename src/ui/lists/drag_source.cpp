#include "ui/lists/drag_source.h"

#include "engine/render/camera.h"

namespace Vyx::RxMvvm {

void DragSource::OnBeginDrag(const Engine::PointerEvent& event) {
    _beginDrag.OnNext();
    if (!isActiveAndEnabled()) return;
    _homePosition = draggedRoot->position();
    _homeParent = draggedRoot->parent();
    _z = event.pressCamera ? event.pressCamera->transform().InverseTransformPoint(_homePosition).z : 0;
    _offset = _homePosition - WorldPoint(event);
    if (const auto* environment = GetComponentInParent<DragEnvironment>()) {
        draggedRoot->SetParent(environment->draggingParent);
    }
    draggedRoot->sceneObject().SetActive(true);
}

void DragSource::OnDrag(const Engine::PointerEvent& event) {
    draggedRoot->SetPosition(WorldPoint(event) + _offset);
    _dragOver.OnNext(event.target);
}

void DragSource::OnEndDrag(const Engine::PointerEvent& event) {
    ReturnHome();
    _endDrag.OnNext(event.target);
}

Engine::Vector3 DragSource::WorldPoint(const Engine::PointerEvent& event) const {
    const Engine::Vector3 onScreen(event.position, _z);
    return event.pressCamera ? event.pressCamera->ScreenToWorldPoint(onScreen) : onScreen;
}

void DragSource::ReturnHome() {
    Engine::RectTransform* home = std::exchange(_homeParent, nullptr);
    if (!home || !draggedRoot) return;
    draggedRoot->sceneObject().SetActive(false);
    draggedRoot->SetParent(home);
    draggedRoot->SetPosition(_homePosition);
}

}  // namespace Vyx::RxMvvm
