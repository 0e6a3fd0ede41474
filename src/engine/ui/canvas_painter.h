#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "engine/render/canvas_mesh.h"
#include "engine/ui/pointer.h"

namespace Engine {

class Graphic;

/// Turns the tree below a root canvas into batches to draw and areas to hit, both from the same walk.
/// It does nothing while the tree stays as it is.
class CanvasPainter {
public:
    /// Of two hits, the greater one lies on top: overlay or not, camera depth, sorting order, sequence.
    using Depth = std::tuple<bool, float, int, int>;

    struct Hit {
        RaycastHit hit;
        Depth depth;
    };

    /// Where sorting orders are equal, a canvas with a later `sequence` is on top.
    CanvasPainter(Canvas& canvas, int sequence) : _canvas(canvas), _sequence(sequence) {}

    Canvas& canvas() const { return _canvas; }
    void Invalidate() { _collectedVersion.reset(); }

    void Paint();
    std::optional<Hit> Raycast(Vector2 screenPoint);

private:
    struct Drawing {
        Handle<Graphic> graphic;
        PaintState state;
    };

    struct HitArea {
        Handle<SceneObject> object;
        /// In canvas space, already cut by the masks.
        Rect bounds;
    };

    /// What the root, or one canvas with a sorting order of its own, holds; back to front.
    struct Layer {
        std::vector<Drawing> drawings;
        std::vector<HitArea> hitAreas;
        CanvasMesh mesh;
    };

    void Collect();
    void Visit(const RectTransform& rect, PaintState state, Layer* layer);
    Layer& BeginLayer(const Canvas& canvas);
    void AddHitArea(const RectTransform& rect, const PaintState& state, Layer& layer) const;
    void Draw(const Drawing& drawing, CanvasMesh& mesh);

    Canvas& _canvas;
    int _sequence;
    std::vector<std::unique_ptr<Layer>> _layers;
    size_t _usedLayers = 0;
    std::optional<uint32_t> _collectedVersion;
    bool _areMeshesStale = true;
    /// The placement of atlas sprites that the meshes were built for.
    uint64_t _builtGeneration = 0;
    PaintState _rootState;
    std::vector<Vertex> _placedVertices;
};

}  // namespace Engine
