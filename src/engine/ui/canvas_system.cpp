/*
 * Runs the UI's part of a frame through two frame loop subscriptions: one updates the pointer, the
 * other settles layout and then paints the canvases. Layout roots wait in a queue, which
 * UpdateLayout works off in rounds after fitting the canvases and letting the groups check their
 * children. A rebuild walks the tree twice for each axis, upwards to measure and downwards to
 * place. The single instance is made on demand and dropped at stage shutdown, so no reference to
 * it may outlive the stage.
 */
#include "engine/ui/canvas_system.h"

#include "base/collections.h"
#include "base/frame_loop.h"
#include "engine/scene/stage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_components.h"

namespace Engine {
namespace {

/// Each round settles one more level of layouts that sit inside plain containers of other layouts.
constexpr int MaxLayoutRounds = 16;

std::unique_ptr<CanvasSystem> currentSystem;

// Null counts 0, a root 1 and its child 2, so in a sort dead handles come first and a parent comes
// before its descendants.
int DepthOf(const Transform* transform) { return transform ? 1 + DepthOf(transform->parent()) : 0; }

// These walk by index, because a layout step may add a component or a child.
template <class Role, class Action>
void ForEachEnabled(const RectTransform& rect, Action action) {
    const std::vector<Component*>& components = rect.sceneObject().components();
    for (size_t index = 1; index < components.size(); ++index) {
        if (!components[index]->enabled()) continue;
        if (auto* role = dynamic_cast<Role*>(components[index])) action(*role);
    }
}

// The walk stops at an object without a group, so layouts below a plain container need a rebuild
// of their own.
void ForEachArrangedChild(const RectTransform& rect, Axis axis, void (*step)(RectTransform&, Axis)) {
    if (!Layout::HasGroup(rect)) return;
    for (int index = 0; index < rect.childCount(); ++index) {
        if (Layout::TakesPart(rect.GetChild(index))) step(rect.GetChild(index), axis);
    }
}

void CalculateInput(RectTransform& rect, Axis axis) {
    ForEachArrangedChild(rect, axis, &CalculateInput);
    ForEachEnabled<ILayoutElement>(rect, [axis](auto& element) { element.CalculateLayoutInput(axis); });
}

// Runs opposite to CalculateInput: an object settles its own size, then places its children, which
// then lay out inside what they were given.
void SetLayout(RectTransform& rect, Axis axis) {
    ForEachEnabled<ILayoutSelfController>(rect, [axis](auto& controller) { controller.SetLayout(axis); });
    ForEachEnabled<ILayoutGroup>(rect, [axis](auto& group) { group.SetLayout(axis); });
    ForEachArrangedChild(rect, axis, &SetLayout);
}

}  // namespace

CanvasSystem& CanvasSystem::Current() {
    if (!currentSystem) {
        Stage::Current().OnShutdown([] { currentSystem.reset(); });
        currentSystem = std::make_unique<CanvasSystem>();
    }
    return *currentSystem;
}

void CanvasSystem::Invalidate(const Transform& changed) {
    if (!currentSystem) return;
    for (const auto& painter : currentSystem->_painters) {
        if (changed.IsChildOf(painter->canvas().transform())) painter->Invalidate();
    }
}

CanvasSystem::CanvasSystem() {
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    loop.Subscribe(Base::FramePhase::Input, [this] { _pointer.Update(); }).AddTo(_frameSteps);
    loop.Subscribe(Base::FramePhase::Layout, [this] { Paint(); }).AddTo(_frameSteps);
}

void CanvasSystem::Add(Canvas& canvas) {
    _painters.push_back(std::make_shared<CanvasPainter>(canvas, _nextSequence++));
}

void CanvasSystem::Remove(const Canvas& canvas) {
    std::erase_if(_painters, [&](const auto& painter) { return &painter->canvas() == &canvas; });
}

void CanvasSystem::QueueLayout(RectTransform* root) {
    // The sizes that a layout writes are no reason to compute it again.
    if (root && root != _rebuilding && !Base::Contains(_queuedLayouts, root)) _queuedLayouts.emplace_back(root);
}

void CanvasSystem::RebuildLayout(RectTransform& root) {
    ++CanvasStatistics::Current().layoutRebuilds;
    // The outer root is put back afterwards, so a nested rebuild does not end the guard of the one
    // around it.
    const RectTransform* outer = std::exchange(_rebuilding, &root);
    Base::FrameLoop::Current().RunGuarded([&root] {
        // Horizontal is finished before vertical starts, so that heights can depend on final
        // widths, as wrapped text needs.
        for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            CalculateInput(root, axis);
            SetLayout(root, axis);
        }
    });
    _rebuilding = outer;
}

void CanvasSystem::UpdateLayout() {
    if (_rebuilding) return;
    FitCanvases();
    for (LayoutGroup* group : _groups) group->CheckChildren();
    // What is still queued after the last round waits for the next call, so layouts that keep
    // marking each other cannot hang the frame.
    for (int round = 0; round < MaxLayoutRounds && !_queuedLayouts.empty(); ++round) RebuildQueuedLayouts();
}

RaycastHit CanvasSystem::Raycast(Vector2 screenPoint) {
    std::optional<CanvasPainter::Hit> best;
    for (const auto& painter : _painters) {
        const auto hit = painter->Raycast(screenPoint);
        if (hit && (!best || hit->depth > best->depth)) best = hit;
    }
    return best ? best->hit : RaycastHit();
}

void CanvasSystem::FitCanvases() {
    for (size_t index = 0; index < _painters.size(); ++index) _painters[index]->canvas().FitToScreen();
}

void CanvasSystem::RebuildQueuedLayouts() {
    std::vector<Handle<RectTransform>> round = _queuedLayouts;
    Base::SortBy(round, [](const RectTransform* rect) { return DepthOf(rect); });
    for (RectTransform* rect : round) {
        std::erase(_queuedLayouts, rect);
        RectTransform* root = rect && rect->sceneObject().activeInHierarchy() ? Layout::RootOf(*rect) : nullptr;
        // If the object now lies under another root, that root is queued for the next round
        // instead. An inactive or destroyed object gives null and is dropped.
        root == rect&& root ? RebuildLayout(*root) : QueueLayout(root);
    }
}

void CanvasSystem::Paint() {
    UpdateLayout();
    // The copied pointer keeps a painter alive if its canvas is removed while it paints.
    for (size_t index = 0; index < _painters.size(); ++index) std::shared_ptr(_painters[index])->Paint();
}

}  // namespace Engine
