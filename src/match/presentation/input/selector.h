#pragma once

#include "match/presentation/names.h"

namespace Qev::Qaz::Game::Views {

/// The pointer over a picked object, at that object's depth.
struct TapEvent {
    Handle<SceneObject> selected;
    Vector3 localPosition;
    Vector3 position;
};

struct DragEvent : TapEvent {
    Vector3 delta;
    /// Of the pick ray.
    Vector3 direction;
};

/// Turns the pointer into gestures on scene objects.
class IScreenSceneObjectSelector : public virtual Base::IDisposable {
public:
    /// Comes after the unselect of a press that hardly moved.
    virtual Rx::Observable<TapEvent> onTap() const = 0;
    virtual Rx::Observable<DragEvent> onSelect() const = 0;
    virtual Rx::Observable<DragEvent> onDrag() const = 0;
    /// True when the player let go; false when the filter no longer accepts the object.
    virtual Rx::Observable<bool> onUnselect() const = 0;
    /// Replaces the selection, with none too, and reads the input at once.
    virtual void SetObjectSelectedManually(SceneObject* object) = 0;
};

/// Picks with a camera ray, once in each frame before any view is updated.
class ScreenSceneObjectSelector final : public IScreenSceneObjectSelector, public WithCompositeDisposable {
public:
    using Filter = std::function<bool(const SceneObject&)>;

    /// A move is reported for every `dragThreshold` pixels.
    ScreenSceneObjectSelector(Handle<Engine::Camera> camera, Filter filter, float dragThreshold);

    Rx::Observable<TapEvent> onTap() const override { return _onTap; }
    Rx::Observable<DragEvent> onSelect() const override { return _onSelect; }
    Rx::Observable<DragEvent> onDrag() const override { return _onDrag; }
    Rx::Observable<bool> onUnselect() const override { return _onUnselect; }
    void SetObjectSelectedManually(SceneObject* object) override;

private:
    void Tick();
    void ReadInput();
    void ReadTouch();
    void ReadMouse();
    void Press(Vector2 point);
    void Move(Vector2 point, Vector2 previous);
    void Release(Vector2 point);
    SceneObject* Pick(Vector2 point) const;
    Vector3 WorldPoint(Vector2 point) const;
    DragEvent MakeEvent(Vector2 point, Vector2 previous) const;

    Handle<Engine::Camera> _camera;
    Filter _filter;
    float _gameDragThreshold;
    Handle<SceneObject> _selected;
    Vector2 _mousePrevPosition;
    bool _isRecognizedAsDrag = false;
    Rx::Subject<TapEvent> _onTap;
    Rx::Subject<DragEvent> _onSelect;
    Rx::Subject<DragEvent> _onDrag;
    Rx::Subject<bool> _onUnselect;
};

}  // namespace Qev::Qaz::Game::Views
