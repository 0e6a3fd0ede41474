/*
 * Walks a canvas tree into layers of drawings and hit areas, then builds meshes from the former
 * and answers pointer queries from the latter. Paint and Raycast both begin with Collect, which
 * walks again only when the root's subtree version has changed or was reset, so either may come
 * first. Visit hands its paint state down by value: what a component changes reaches its own
 * object and those below, but not its siblings. Draw culls, tints and moves the vertices into
 * canvas space.
 */
#include "engine/ui/canvas_painter.h"

#include <ranges>

#include "base/frame_loop.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Engine {
namespace {

constexpr int MaxLayersPerCanvas = 1024;
// Half a step of an 8-bit channel; anything less rounds to zero.
constexpr float InvisibleAlpha = 0.5f / 255;

// The stored hit bounds are an upright rectangle, so this repeats the test on the object's own
// rectangle and then asks each enabled filter; one refusal is enough.
bool AcceptsPoint(const SceneObject& object, Vector2 screenPoint, const Camera* camera) {
    if (!RectUtility::ContainsScreenPoint(object.transform(), screenPoint, camera)) return false;
    return std::ranges::all_of(object.components(), [&](const Component* component) {
        const auto* filter = dynamic_cast<const IRaycastFilter*>(component);
        return !filter || !component->enabled() || filter->IsRaycastLocationValid(screenPoint, camera);
    });
}

bool Encloses(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

}  // namespace

void CanvasPainter::Paint() {
    Collect();
    const bool isRebuilding =
        std::exchange(_areMeshesStale, false) || _builtGeneration != Sprite::placementGeneration();
    if (isRebuilding) ++CanvasStatistics::Current().repaints;
    // Noted before the meshes are built: if building them moves sprites in the atlas, the next
    // Paint sees a new generation and rebuilds.
    _builtGeneration = Sprite::placementGeneration();
    Camera* camera = _canvas.worldCamera();
    // Goes over the unused layers too, so that those left from a larger tree are hidden and
    // cleared.
    for (size_t index = 0; index < _layers.size(); ++index) {
        Layer& layer = *_layers[index];
        // The pictures that stay on screen keep their place in the atlas.
        if (index < _usedLayers) {
            for (const Drawing& drawing : layer.drawings) {
                if (drawing.graphic) Sprite::MarkUsed(drawing.graphic->_sprites);
            }
        }
        layer.mesh.visible = index < _usedLayers && (camera || _canvas.mode() == CanvasMode::Screen);
        layer.mesh.camera = camera;
        layer.mesh.toWorld = _canvas.transform().localToWorld();
        if (!isRebuilding) continue;
        layer.mesh.Clear();
        for (const Drawing& drawing : layer.drawings) Draw(drawing, layer.mesh);
    }
}

std::optional<CanvasPainter::Hit> CanvasPainter::Raycast(Vector2 screenPoint) {
    Collect();
    Camera* camera = _canvas.worldCamera();
    const auto point = RectUtility::ScreenToLocalPoint(_canvas.transform(), screenPoint, camera);
    std::optional<Hit> best;
    for (size_t index = 0; point && index < _usedLayers; ++index) {
        const Layer& layer = *_layers[index];
        // Compared from left to right, so an overlay with sorting order 0 beats a camera's canvas
        // with order 50.
        const Depth depth{!camera, camera ? camera->depth : 0, layer.mesh.sortingOrder, layer.mesh.sequence};
        if (best && depth < best->depth) continue;
        // Later areas are painted over earlier ones, so the first match from the back is the
        // topmost.
        for (const HitArea& area : layer.hitAreas | std::views::reverse) {
            if (!area.bounds.Contains(*point) || !area.object) continue;
            if (!AcceptsPoint(*area.object, screenPoint, camera)) continue;
            best = Hit{{area.object, camera}, depth};
            break;
        }
    }
    return best;
}

void CanvasPainter::Collect() {
    const RectTransform& root = _canvas.transform();
    if (_collectedVersion == root.subtreeVersion()) return;
    _collectedVersion = root.subtreeVersion();
    // Stays set until the next Paint, since a Raycast may be what triggers the walk.
    _areMeshesStale = true;
    _usedLayers = 0;
    for (const auto& layer : _layers) {
        layer->drawings.clear();
        layer->hitAreas.clear();
    }
    _rootState.worldToCanvas = root.worldToLocal();
    if (_canvas.isRootCanvas()) Visit(root, _rootState, nullptr);
}

void CanvasPainter::Visit(const RectTransform& rect, PaintState state, Layer* layer) {
    const SceneObject& object = rect.sceneObject();
    if (!object.activeSelf()) return;
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->enabled()) return;
        // A layer of its own drops the clip but keeps the alpha and the hit blocking from above.
        // The caller's layer pointer is unchanged, so later siblings still go to the outer layer.
        if (!layer || canvas->overrideSorting()) {
            layer = &BeginLayer(*canvas);
            state.clip.reset();
        }
        const auto* raycaster = object.GetComponent<GraphicRaycaster>();
        if (raycaster && !raycaster->enabled()) state.blocksRaycasts = false;
    }

    const size_t firstDrawing = layer->drawings.size();
    bool takesHits = false;
    for (Component* component : object.components() | std::views::drop(1)) {
        auto* part = component->enabled() ? dynamic_cast<UiComponent*>(component) : nullptr;
        if (!part) continue;
        part->ModifyPaint(state);
        takesHits = takesHits || part->takesHits();
        if (auto* graphic = dynamic_cast<Graphic*>(part)) layer->drawings.push_back({graphic, {}});
    }
    // Assigned only after all components have run, so that a group or mask listed after the
    // graphic on the same object still affects it.
    for (Drawing& drawing : layer->drawings | std::views::drop(firstDrawing)) drawing.state = state;
    if (takesHits && state.blocksRaycasts) AddHitArea(rect, state, *layer);

    for (const RectTransform* child : rect.children()) Visit(*child, state, layer);
}

CanvasPainter::Layer& CanvasPainter::BeginLayer(const Canvas& canvas) {
    // Layers are held by pointer because Visit keeps using an outer layer while this vector grows.
    if (_usedLayers == _layers.size()) _layers.push_back(std::make_unique<Layer>());
    Layer& layer = *_layers[_usedLayers];
    layer.mesh.sortingOrder = canvas.sortingOrder();
    // Gives each painter a block of 1024 numbers: the third layer of sequence 2 gets 2050, above
    // the 2047 that ends the block of sequence 1.
    layer.mesh.sequence = _sequence * MaxLayersPerCanvas + static_cast<int>(_usedLayers++);
    return layer;
}

void CanvasPainter::AddHitArea(const RectTransform& rect, const PaintState& state, Layer& layer) const {
    // Uses the root's matrix, not the one in the passed state, so a control drawn smaller while
    // pressed keeps its full hit area.
    const Rect bounds = _rootState.ToCanvas(rect, rect.rect());
    layer.hitAreas.push_back({&rect.sceneObject(), state.clip ? Rect::Intersection(bounds, *state.clip) : bounds});
}

void CanvasPainter::Draw(const Drawing& drawing, CanvasMesh& mesh) {
    if (!drawing.graphic) return;
    Graphic& graphic = *drawing.graphic;
    const PaintState& state = drawing.state;
    const RectTransform& rect = graphic.transform();
    graphic._isCulled = state.clip && !state.clip->Overlaps(state.ToCanvas(rect, rect.rect()));
    const Color tint = graphic.tint().WithAlpha(graphic.tint().a * state.alpha);
    if (tint.a < InvisibleAlpha) return;

    const MeshBuilder& source = graphic.mesh();
    if (source.indices.empty()) return;
    // What lies beyond the edges of the screen is not drawn, so that its picture is not loaded either. A canvas in
    // the world may be seen from anywhere.
    const bool isOffScreen = _canvas.mode() != CanvasMode::World &&
                             !_canvas.transform().rect().Overlaps(state.ToCanvas(rect, graphic._meshBounds));
    if (isOffScreen) return;
    CanvasStyle style{graphic.mainTexture(), graphic.material(), state.clip};
    if (state.clip) {
        const Rect bounds = state.ToCanvas(rect, graphic._meshBounds);
        if (!state.clip->Overlaps(bounds)) return;
        // What needs no cutting can share a batch with everything outside the mask.
        if (Encloses(*state.clip, bounds)) style.clip.reset();
    }

    const Matrix4 toCanvas = state.worldToCanvas * rect.localToWorld();
    const bool isTinted = tint != Color::white;
    // Works on a copy, since the graphic's own mesh must stay in local space for later rebuilds;
    // the member keeps its memory between graphics.
    _placedVertices = source.vertices;
    for (Vertex& vertex : _placedVertices) {
        vertex.position = toCanvas.MultiplyPoint(vertex.position);
        if (isTinted) vertex.color = Color(vertex.color) * tint;
    }
    mesh.Add(_placedVertices, source.indices, style);
}

}  // namespace Engine
