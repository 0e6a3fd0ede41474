#pragma once

#include <memory>
#include <vector>

#include "base/disposable.h"
#include "engine/ui/canvas_painter.h"
#include "engine/ui/pointer_router.h"

namespace Engine {

class LayoutGroup;

/// The UI's share of each frame: pointer events at its start, layout and painting before its draw.
/// It comes into being with the first UI component of a stage, and ends with that stage.
class CanvasSystem {
public:
    static CanvasSystem& Current();
    /// Has the canvas that an object lies in painted again.
    static void Invalidate(const Transform& changed);

    CanvasSystem();

    void Add(Canvas& canvas);
    void Remove(const Canvas& canvas);
    void Add(LayoutGroup& group) { _groups.push_back(&group); }
    void Remove(LayoutGroup& group) { std::erase(_groups, &group); }

    void QueueLayout(RectTransform* root);
    void RebuildLayout(RectTransform& root);
    void UpdateLayout();

    RaycastHit Raycast(Vector2 screenPoint);
    PointerRouter& pointer() { return _pointer; }

private:
    void FitCanvases();
    void RebuildQueuedLayouts();
    void Paint();

    std::vector<std::shared_ptr<CanvasPainter>> _painters;
    int _nextSequence = 0;
    std::vector<LayoutGroup*> _groups;
    std::vector<Handle<RectTransform>> _queuedLayouts;
    const RectTransform* _rebuilding = nullptr;
    PointerRouter _pointer;
    Base::CompositeDisposable _frameSteps;
};

}  // namespace Engine
