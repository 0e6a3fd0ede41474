#pragma once

#include "engine/render/camera.h"
#include "engine/render/vertex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace Engine {

class Material;
class Texture;

/// How a piece of a canvas is drawn.
struct CanvasStyle {
    /// Null draws plain white.
    std::shared_ptr<Texture> texture;
    /// Null is `Material::Default()`, which draws both pictures and text.
    std::shared_ptr<Material> material;
    /// In the space of the vertices.
    std::optional<Rect> clip;
};

/// The triangles of one canvas, kept on the graphics device and drawn in every frame until they are replaced.
///
/// Fill it back to front with `Clear` and `Add`. Pieces of one style share a draw call wherever no piece that lies
/// between them overlaps. Filling needs no graphics context.
class CanvasMesh {
public:
    CanvasMesh();
    ~CanvasMesh();
    CanvasMesh(const CanvasMesh&) = delete;
    CanvasMesh& operator=(const CanvasMesh&) = delete;

    /// The camera that draws it among its renderers. Without one it is drawn over all cameras, and its world space is
    /// screen pixels from the bottom left.
    Handle<Camera> camera;
    /// From the space of the vertices to world space.
    Matrix4 toWorld;
    /// Lower orders are drawn first; `sequence` decides between equal ones.
    int sortingOrder = 0;
    int sequence = 0;
    bool visible = true;

    void Clear();
    /// `indices` are triangles and count from the first of `vertices`.
    void Add(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const CanvasStyle& style);

    int batchCount() const;
    int vertexCount() const;

    /// Draws into the active target with the current view and projection.
    void Draw();
    /// Every mesh that exists, oldest first.
    static std::span<CanvasMesh* const> All();

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Engine
