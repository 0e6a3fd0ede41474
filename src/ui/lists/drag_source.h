#pragma once

#include "engine/ui/pointer.h"

namespace Vyx::RxMvvm {

/// Names the layer that the drag sources below it move their visuals into.
class DragEnvironment final : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> draggingParent;
};

/// Lets the player drag a visual away from its object. The visual is hidden, and back at home, at all other times.
class DragSource final : public Engine::Component, public Engine::IPointerHandler {
public:
    using Target = Engine::Handle<Engine::SceneObject>;

    Engine::Handle<Engine::RectTransform> draggedRoot;

    Rx::Observable<> beginDrag() const { return _beginDrag; }
    /// These two give the object under the pointer, if any.
    Rx::Observable<Target> dragOver() const { return _dragOver; }
    Rx::Observable<Target> endDrag() const { return _endDrag; }

    bool Takes(Engine::Gesture gesture) const override { return gesture == Engine::Gesture::Drag; }
    void OnBeginDrag(const Engine::PointerEvent& event) override;
    void OnDrag(const Engine::PointerEvent& event) override;
    void OnEndDrag(const Engine::PointerEvent& event) override;

protected:
    void OnCreated() override { draggedRoot->sceneObject().SetActive(false); }
    void OnDisabled() override { ReturnHome(); }

private:
    Engine::Vector3 WorldPoint(const Engine::PointerEvent& event) const;
    void ReturnHome();

    Engine::Vector3 _offset;
    Engine::Vector3 _homePosition;
    /// Set during a drag.
    Engine::Handle<Engine::RectTransform> _homeParent;
    /// The visual's distance in front of the camera.
    float _z = 0;
    Rx::Subject<> _beginDrag;
    Rx::Subject<Target> _dragOver;
    Rx::Subject<Target> _endDrag;
};

}  // namespace Vyx::RxMvvm
