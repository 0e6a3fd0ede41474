/*
 * Polls the pointer once per tick and reports what it does to one selected scene object. Touch and
 * mouse are read separately, but both end in the same press, move and release steps. These share
 * the selection and the last noted pointer position, and events are built only while something is
 * selected, since the object supplies their depth.
 */
#include "match/presentation/input/selector.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/collider.h"
#include "match/play/hub/view_lifecycle.h"

namespace Qev::Qaz::Game::Views {
namespace {

using Engine::Input;

/// One step of this many pixels makes a gesture a drag rather than a tap.
constexpr float SystemDragThreshold = 5;
constexpr size_t MaxHits = 5;
constexpr int LeftButton = 0;

}  // namespace

ScreenSceneObjectSelector::ScreenSceneObjectSelector(Handle<Engine::Camera> camera, Filter filter, float dragThreshold)
    : _camera(std::move(camera)), _filter(std::move(filter)), _gameDragThreshold(dragThreshold) {
    ViewLifecycle::EveryUpdate(ViewLifecycle::Phase::Prewarm).Subscribe([this] { Tick(); }).AddTo(*this);
}

// With no pointer down, an object passed in here is released again within the same call.
void ScreenSceneObjectSelector::SetObjectSelectedManually(SceneObject* object) {
    _selected = object;
    ReadInput();
}

void ScreenSceneObjectSelector::Tick() {
    if (_selected && !_filter(*_selected)) {
        // The selection is cleared after the signal, and no tap follows. Input is not read in this
        // tick.
        _onUnselect.OnNext(false);
        _selected = nullptr;
    } else {
        ReadInput();
    }
}

void ScreenSceneObjectSelector::ReadInput() { Input::touchSupported() ? ReadTouch() : ReadMouse(); }

void ScreenSceneObjectSelector::ReadTouch() {
    if (Input::touchCount() == 0) {
        // No touch is left but the selection is, so the end was missed; the last noted point
        // stands in for it.
        if (_selected) Release(_mousePrevPosition);
        return;
    }
    const Engine::Touch touch = Input::GetTouch(0);
    if (touch.phase == Engine::TouchPhase::Began) {
        Press(touch.position);
    } else if (touch.phase == Engine::TouchPhase::Ended) {
        Release(touch.position);
    } else {
        Move(touch.position, touch.position - touch.deltaPosition);
    }
}

void ScreenSceneObjectSelector::ReadMouse() {
    // A press and release within one frame count as the press, and the last branch releases on a
    // later frame.
    if (Input::GetMouseButtonDown(LeftButton)) {
        Press(Input::mousePosition());
    } else if (Input::GetMouseButtonUp(LeftButton)) {
        Release(Input::mousePosition());
    } else if (Input::GetMouseButton(LeftButton)) {
        Move(Input::mousePosition(), _mousePrevPosition);
    } else if (_selected) {
        Release(_mousePrevPosition);
    }
}

void ScreenSceneObjectSelector::Press(Vector2 point) {
    _mousePrevPosition = point;
    _isRecognizedAsDrag = false;
    // An object selected by hand is kept and not picked again.
    if (!_selected) _selected = Pick(point);
    if (_selected) _onSelect.OnNext(MakeEvent(point, point));
}

void ScreenSceneObjectSelector::Move(Vector2 point, Vector2 previous) {
    if (!_selected) return;
    // Measured from the last reported point, not the last frame, so slow motion adds up. With a
    // threshold of 10, straight steps of 4 pixels give 4, 8 and 12, and the third is reported.
    const float step = Vector2::Distance(_mousePrevPosition, point);
    if (step >= _gameDragThreshold) {
        _onDrag.OnNext(MakeEvent(point, previous));
        _mousePrevPosition = point;
    }
    if (step >= SystemDragThreshold) _isRecognizedAsDrag = true;
}

void ScreenSceneObjectSelector::Release(Vector2 point) {
    _mousePrevPosition = point;
    if (_selected) _onUnselect.OnNext(true);
    // Tested again because a listener to the unselect may have changed the selection.
    if (_selected && !_isRecognizedAsDrag) _onTap.OnNext(MakeEvent(point, point));
    _selected = nullptr;
    _isRecognizedAsDrag = false;
}

SceneObject* ScreenSceneObjectSelector::Pick(Vector2 point) const {
    // The ray runs parallel to the view direction from the pointer's world point.
    const Engine::Ray ray{_camera->ScreenToWorldPoint(point), _camera->transform().forward()};
    const float reach = _camera->farClipPlane - _camera->nearClipPlane;
    for (const Engine::RaycastHit& hit : Engine::RaycastAll(ray, reach, Engine::LayerMask::Everything(), MaxHits)) {
        // The first accepted hit wins; hits that the filter refuses do not block those behind
        // them.
        if (_filter(hit.collider->sceneObject())) return &hit.collider->sceneObject();
    }
    return nullptr;
}

Vector3 ScreenSceneObjectSelector::WorldPoint(Vector2 point) const {
    // Depth along the camera's axis, which puts the pointer in the object's plane. Needs a
    // selection.
    const float depth = _camera->transform().InverseTransformPoint(_selected->transform().position()).z;
    return _camera->ScreenToWorldPoint({point, depth});
}

DragEvent ScreenSceneObjectSelector::MakeEvent(Vector2 point, Vector2 previous) const {
    // Both points use the same depth, so a press, where they coincide, has a zero delta.
    const Vector3 position = WorldPoint(point);
    return {{_selected, _selected->transform().InverseTransformPoint(position), position},
            position - WorldPoint(previous),
            _camera->transform().forward()};
}

}  // namespace Qev::Qaz::Game::Views
