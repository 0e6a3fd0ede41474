/*
 * Builds UI geometry as vertices with triangle indices that refer to them. Quads are the common
 * unit: slices and tiles are cut into rectangles that go through `AddQuad`, which drops those
 * without area. Sectors are fans with a vertex layout of their own, so `CropQuads`, which reads
 * four vertices per quad, cannot work on them.
 */
#include "engine/ui/mesh_builder.h"

#include <array>

namespace Engine {
namespace {

// Bounds the work of `AddTiles` to 128 by 128 quads, however small the tile is.
constexpr float MaxTilesPerAxis = 128;

Vector2 PointIn(const Rect& rect, Vector2 fraction) { return rect.min() + rect.size() * fraction; }

/// The part of `uv` that `part` takes of `whole`.
Rect UvOfPart(const Rect& part, const Rect& whole, const Rect& uv) {
    // With `whole` from 0 to 100, `part` from 25 to 100 and `uv` from 0 to 0.5, the result runs
    // from 0.125 to 0.5. `whole` must have an area, as its size is the divisor.
    return Rect::FromMinMax(PointIn(uv, (part.min() - whole.min()) / whole.size()),
                            PointIn(uv, (part.max() - whole.min()) / whole.size()));
}

/// One factor for both axes keeps round corners round.
Vector4 FitBorder(Vector4 border, Vector2 size) {
    float factor = 1;
    for (int axis = 0; axis < 2; ++axis) {
        // Pairs left with right, then bottom with top. Borders of 30 and 30 on a width of 40 give
        // 40 / 60, so each becomes 20 and the other two shrink by a third as well.
        const float both = border[axis] + border[axis + 2];
        if (both > 0) factor = std::min(factor, std::max(0.f, size[axis]) / both);
    }
    return border * factor;
}

/// Where a ray from the centre leaves the unit square.
Vector2 EdgeOfUnitSquare(float degrees) {
    const Vector2 direction{std::cos(degrees * Math::DegreesToRadians), std::sin(degrees * Math::DegreesToRadians)};
    // Scales the longer component to a half: 0 degrees gives (1, 0.5) and 45 degrees the corner
    // (1, 1).
    return Vector2{.5f, .5f} + direction * (.5f / std::max(std::abs(direction.x), std::abs(direction.y)));
}

}  // namespace

void MeshBuilder::Clear() {
    vertices.clear();
    indices.clear();
}

void MeshBuilder::AddVertex(Vector3 position, Color32 color, Vector2 uv) {
    vertices.push_back({position, color, {uv.x, uv.y, 0, 0}, {}});
}

void MeshBuilder::AddTriangle(int a, int b, int c) {
    for (const int index : {a, b, c}) indices.push_back(static_cast<uint32_t>(index));
}

void MeshBuilder::CloseQuad() {
    const int first = vertexCount() - 4;
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first, first + 2, first + 3);
}

void MeshBuilder::AddQuad(const Rect& rect, Color32 color, const Rect& uv) {
    if (!(rect.width > 0 && rect.height > 0)) return;
    for (const Vector2 corner : {Vector2::zero, Vector2::up, Vector2::one, Vector2::right}) {
        AddVertex(PointIn(rect, corner), color, PointIn(uv, corner));
    }
    CloseQuad();
}

void MeshBuilder::AddSlicedQuad(const Rect& rect, Vector4 border, Color32 color, const Rect& outerUv,
                                const Rect& innerUv, bool fillCenter) {
    border = FitBorder(border, rect.size());
    // Borders of 20 and 30 on a width of 100 cut it at 0, 20, 70 and 100. A border of 0 makes
    // patches without area, which `AddQuad` leaves out.
    const std::array cuts{rect.min(), rect.min() + Vector2{border.x, border.y},
                          rect.max() - Vector2{border.z, border.w}, rect.max()};
    const std::array uvCuts{outerUv.min(), innerUv.min(), innerUv.max(), outerUv.max()};
    const auto patch = [](const std::array<Vector2, 4>& at, size_t column, size_t row) {
        return Rect::FromMinMax({at[column].x, at[row].y}, {at[column + 1].x, at[row + 1].y});
    };
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter) continue;
            AddQuad(patch(cuts, column, row), color, patch(uvCuts, column, row));
        }
    }
}

void MeshBuilder::AddTiles(const Rect& rect, Vector2 tileSize, Color32 color, const Rect& uv) {
    if (!(rect.width > 0 && rect.height > 0)) return;
    // Enlarging the tiles also gives a tile size of 0 a positive step, without which the loops
    // would not end.
    tileSize = Vector2::Max(tileSize, rect.size() / MaxTilesPerAxis);
    for (float row = 0; row * tileSize.y < rect.height; ++row) {
        for (float column = 0; column * tileSize.x < rect.width; ++column) {
            const Vector2 corner = rect.min() + tileSize * Vector2{column, row};
            const Rect tile = Rect::FromMinMax(corner, corner + tileSize);
            const Rect shown = Rect::Intersection(tile, rect);
            // A width of 250 with tiles of 100 leaves 50 for the third, which then shows the left
            // half of the picture.
            AddQuad(shown, color, UvOfPart(shown, tile, uv));
        }
    }
}

void MeshBuilder::AddSector(const Rect& rect, float startDegrees, float sweepDegrees, Color32 color, const Rect& uv) {
    // A negative sweep covers the same area as a positive one from its other end: 90 with -90
    // becomes 0 to 90.
    const float from = std::min(startDegrees, startDegrees + sweepDegrees);
    const float to = std::max(startDegrees, startDegrees + sweepDegrees);
    if (!(to > from)) return;
    const auto add = [&](Vector2 fraction) { AddVertex(PointIn(rect, fraction), color, PointIn(uv, fraction)); };
    const int center = vertexCount();
    add({.5f, .5f});
    add(EdgeOfUnitSquare(from));
    for (float angle = from; angle < to;) {
        // The next corner strictly after `angle`, so the loop always advances. A sweep from 0 to
        // 90 stops at 45 on the way; without that vertex the triangle would cut the corner off.
        const float nextCorner = (std::floor((angle - 45) / 90) + 1) * 90 + 45;
        angle = std::min(nextCorner, to);
        add(EdgeOfUnitSquare(angle));
        // The newer vertex comes first because the angles run counter-clockwise while the quads
        // are wound clockwise.
        AddTriangle(center, vertexCount() - 1, vertexCount() - 2);
    }
}

void MeshBuilder::CropQuads(const Rect& window) {
    // `AddQuad` appends to the same vector, so the old count is kept and the corners below are
    // copied before the vector can reallocate.
    const size_t uncropped = vertices.size();
    for (size_t first = 0; first < uncropped; first += 4) {
        const Vertex low = vertices[first];
        const Vertex high = vertices[first + 2];
        const Rect whole = Rect::FromMinMax(low.position.xy(), high.position.xy());
        const Rect uv = Rect::FromMinMax({low.uv0.x, low.uv0.y}, {high.uv0.x, high.uv0.y});
        const Rect shown = Rect::Intersection(whole, window);
        AddQuad(shown, low.color, UvOfPart(shown, whole, uv));
    }
    vertices.erase(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(uncropped));
    // Quads are indexed alike, so the first indices already describe the quads that are left.
    indices.resize(vertices.size() / 4 * 6);
}

}  // namespace Engine
