#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/vertex.h"

namespace Engine {

/// The triangles of one UI graphic, in the local space of its rectangle.
struct MeshBuilder {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    void Clear();
    int vertexCount() const { return static_cast<int>(vertices.size()); }

    void AddVertex(Vector3 position, Color32 color, Vector2 uv);
    void AddTriangle(int a, int b, int c);
    /// Joins the last four vertices, which go round the quad, into two triangles.
    void CloseQuad();
    /// Corners go lower left, upper left, upper right, lower right. A rectangle without area adds nothing.
    void AddQuad(const Rect& rect, Color32 color, const Rect& uv);
    /// Nine patches. The borders are (left, bottom, right, top) and shrink together when the rectangle is too small.
    void AddSlicedQuad(const Rect& rect, Vector4 border, Color32 color, const Rect& outerUv, const Rect& innerUv,
                       bool fillCenter);
    /// Repeats the picture from the lower left corner, cutting the last tiles.
    void AddTiles(const Rect& rect, Vector2 tileSize, Color32 color, const Rect& uv);
    /// The part of a quad that a ray from its centre sweeps. Angles run counter-clockwise from the +x axis.
    void AddSector(const Rect& rect, float startDegrees, float sweepDegrees, Color32 color, const Rect& uv);
    /// Cuts away what lies outside `window`. The mesh must consist of upright quads only.
    void CropQuads(const Rect& window);
};

}  // namespace Engine
