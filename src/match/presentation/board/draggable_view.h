#pragma once

#include "match/presentation/highlight_views.h"

namespace Qev::Qaz::Game::Views {

/// A view with a part that follows the pointer and glides back when it is let go. It is highlighted meanwhile, and
/// as long as anyone else asks for it. While it is away, the part is on the layer "Dragged", which the match draws
/// over its HUD, so that nothing on the HUD hides what the player carries.
class DraggableView : public Engine::Component {
public:
    /// Gets the bool "isDragging".
    Handle<Engine::Animator> animator;
    int32_t slotId = 0;
    /// In seconds of `moveBackTime`.
    float moveBackDuration = 0;
    Engine::Curve moveBackCurve;

    bool isHighlighted() const { return _highlightCalls > 0; }
    void EnableHighlight();
    /// Throws when there is no highlight left to take back.
    void DisableHighlight();

    void UpdateRotation(bool isCameraReversed);
    void StopDrag();
    bool IsMovingBack() const { return _moveBack.has_value(); }
    bool IsDraggedOrMovingBack() const { return _isDragging || IsMovingBack(); }

protected:
    /// A ware glides back in real time, as a dialog that ends its drag stops the game's clock and it must still get
    /// back to its cell under the dialog; a consumable glides on the game's time and waits while the clock stands.
    explicit DraggableView(Base::TimeBase moveBackTime = Base::TimeBase::Real) : _moveBackTime(moveBackTime) {}

    virtual Engine::Transform& movingPart() const = 0;
    virtual void ShowHighlight(bool value) = 0;
    virtual void OnMovedBack() {}

    void OnCreated() override;
    void OnUpdate() override;
    void OnDestroyed() override { ShowLifted(false); }

    bool isDragging() const { return _isDragging; }
    Vector3 restPosition() const { return _restPosition; }
    /// Starts or ends a drag, with no glide.
    void SetDragging(bool isDragging);

private:
    struct Glide {
        double startTime = 0;
        Vector3 from;
    };

    void AdvanceMoveBack();
    double MoveBackClock() const;
    /// Moves the part to the layer "Dragged", or gives each of its objects its own layer back.
    void ShowLifted(bool isLifted);

    Base::TimeBase _moveBackTime;
    Vector3 _restPosition;
    std::optional<Glide> _moveBack;
    bool _isDragging = false;
    bool _isDragHighlighted = false;
    int32_t _highlightCalls = 0;
    bool _isLifted = false;
    std::vector<std::pair<Handle<SceneObject>, int>> _restingLayers;
};

/// The hub's drag events of one slot or consumable, told apart by the class and the `slotId` of the payload.
template <class Payload>
Rx::Observable<DragPtr> DragsOf(const Rx::Observable<DragPtr>& drags, int32_t slotId) {
    return drags.Where([slotId](const DragPtr& drag) {
        const auto* payload = drag->userData->As<Payload>();
        return payload && payload->slotId == slotId;
    });
}

/// Where a dragged thing is shown: lifted towards the camera along the pick ray.
inline Vector3 LiftedPosition(const DragData& drag, float lift) { return drag.position - drag.direction * lift; }

}  // namespace Qev::Qaz::Game::Views
