/*
 * Turns renderer components into triangles or meshes for a DrawList. Components enter a global
 * list when enabled and leave it when disabled, and All() exposes that list to whoever draws. Draw
 * first drops what would show nothing, then builds vertices: sprites and meshes in local space
 * with a matrix, lines directly in world space. Sprite quads and nine-slice grids share one index
 * generator, so their vertices must be listed row by row from the bottom.
 */
#include "engine/render/renderer.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

namespace Engine {
namespace {

// These pointers own nothing; OnDisabled has to run before a component is destroyed. The order of
// entry is kept because it settles ties in drawing order.
std::vector<Renderer*> enabledRenderers;
std::vector<SpriteMask*> enabledMasks;

/// The triangles between `Side` x `Side` vertices that are listed row by row from the bottom.
template <uint32_t Side>
constexpr auto GridIndices() {
    std::array<uint32_t, (Side - 1) * (Side - 1) * 6> indices{};
    auto next = indices.begin();
    for (uint32_t row = 0; row + 1 < Side; ++row) {
        for (uint32_t column = 0; column + 1 < Side; ++column) {
            // Two clockwise triangles per cell. With Side 2 they are 0, 2, 3 and 3, 1, 0; with
            // Side 4 the first cell gives 0, 4, 5 and 5, 1, 0.
            for (const uint32_t offset : {0u, Side, Side + 1, Side + 1, 1u, 0u}) *next++ = row * Side + column + offset;
        }
    }
    return indices;
}

/// The four cuts along one axis. Borders that do not fit shrink together.
std::array<float, 4> SliceCuts(float min, float max, float lowBorder, float highBorder) {
    const float borders = lowBorder + highBorder;
    // From 0 to 1 with borders 1 and 3 the scale is 0.25 and the cuts are 0, 0.25, 0.25, 1, so the
    // middle vanishes but nothing overlaps. Testing borders > 0 avoids a division by zero when the
    // size is negative.
    const float scale = borders > max - min && borders > 0 ? (max - min) / borders : 1;
    return {min, min + lowBorder * scale, max - highBorder * scale, max};
}

}  // namespace

// The span looks into the live vector, so it must not be kept across enabling or disabling a
// renderer.
std::span<Renderer* const> Renderer::All() { return enabledRenderers; }
void Renderer::OnEnabled() { enabledRenderers.push_back(this); }
void Renderer::OnDisabled() { std::erase(enabledRenderers, this); }

const Material& Renderer::effectiveMaterial() const { return material ? *material : *Material::Default(); }
Bounds Renderer::bounds() const { return localBounds().Transformed(transform().localToWorld()); }

Bounds MeshRenderer::localBounds() const { return mesh ? mesh->bounds() : Bounds{}; }

void MeshRenderer::Draw(DrawList& list) {
    if (mesh && list.Shows(bounds())) list.AddMesh(*mesh, transform().localToWorld(), texture.get());
}

// Needs a sprite; callers check first. A sprite of 200 by 100 at 100 pixels per unit with pivot
// (0.5, 0) spans x from -1 to 1 and y from 0 to 1. When sliced, `size` is already in units.
Rect SpriteRenderer::localRect() const {
    const Vector2 units = drawMode == SpriteDrawMode::Sliced ? size : sprite->size() / sprite->pixelsPerUnit();
    return Rect::FromMinMax(-units * sprite->pivot(), units * (Vector2::one - sprite->pivot()));
}

Matrix4 SpriteRenderer::flippedLocalToWorld() const {
    if (!flipX && !flipY) return transform().localToWorld();
    // The scale stands on the right, so it acts first and mirrors around the pivot, before the
    // object's own transform.
    return transform().localToWorld() * Matrix4::Scale({flipX ? -1.f : 1.f, flipY ? -1.f : 1.f, 1});
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite) return {};
    // Mirroring moves the centre but keeps the size: x from 0 to 2 becomes -2 to 0.
    return {localRect().center() * Vector2{flipX ? -1.f : 1.f, flipY ? -1.f : 1.f}, localRect().size()};
}

void SpriteRenderer::Draw(DrawList& list) {
    static constexpr auto Indices = GridIndices<2>();
    // What lies outside the view is not drawn, so that its picture is not loaded either.
    if (!sprite || color.a <= 0 || !list.Shows(bounds())) return;
    if (drawMode == SpriteDrawMode::Sliced) return DrawSliced(list);
    const Rect rect = localRect();
    const Vector4 uv = sprite->outerUv();
    const Color32 tint = color;
    // Bottom row first, as GridIndices expects. The uv holds the low corner in x and y and the
    // high corner in z and w.
    const Vertex corners[] = {
        {{rect.xMin(), rect.yMin()}, tint, {uv.x, uv.y}},
        {{rect.xMax(), rect.yMin()}, tint, {uv.z, uv.y}},
        {{rect.xMin(), rect.yMax()}, tint, {uv.x, uv.w}},
        {{rect.xMax(), rect.yMax()}, tint, {uv.z, uv.w}},
    };
    list.AddTriangles(corners, Indices, flippedLocalToWorld(), sprite->texture().get());
}

void SpriteRenderer::DrawSliced(DrawList& list) const {
    static constexpr auto Indices = GridIndices<4>();
    const Rect rect = localRect();
    const Vector4 border = sprite->border() / sprite->pixelsPerUnit();
    const Vector4 outer = sprite->outerUv(), inner = sprite->innerUv();
    const auto xs = SliceCuts(rect.xMin(), rect.xMax(), border.x, border.z);
    const auto ys = SliceCuts(rect.yMin(), rect.yMax(), border.y, border.w);
    // Each entry pairs with the cut of the same position in xs or ys, so corners keep their
    // picture size while the middle stretches.
    const float us[] = {outer.x, inner.x, inner.z, outer.z}, vs[] = {outer.y, inner.y, inner.w, outer.w};
    std::array<Vertex, 16> grid;
    // The remainder is the column and the quotient the row: vertex 6 lies in column 2 of row 1.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = {{xs[i % 4], ys[i / 4]}, color, {us[i % 4], vs[i / 4]}};
    list.AddTriangles(grid, Indices, flippedLocalToWorld(), sprite->texture().get());
}

std::span<SpriteMask* const> SpriteMask::All() { return enabledMasks; }
void SpriteMask::OnEnabled() { enabledMasks.push_back(this); }
void SpriteMask::OnDisabled() { std::erase(enabledMasks, this); }

// With three points, index -1 gives point 2 on a loop and point 0 otherwise; index 3 gives point 0
// or point 2. The list must not be empty, which callers check.
Vector3 LineRenderer::WorldPoint(ptrdiff_t index) const {
    const auto count = std::ssize(positions);
    const Vector3 point =
        positions[static_cast<size_t>(loop ? (index + count) % count : std::clamp<ptrdiff_t>(index, 0, count - 1))];
    return useWorldSpace ? point : transform().TransformPoint(point);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return {transform().position(), {}};
    Bounds box{WorldPoint(0), {}};
    for (ptrdiff_t i = 1; i < std::ssize(positions); ++i) box.Encapsulate(WorldPoint(i));
    // The ribbon reaches half its width to either side, in a direction that depends on the camera,
    // so the box grows along all axes.
    box.size += Vector3::one * std::max(startWidth, endWidth);
    return box;
}

// The reverse of the base class: world bounds come first here, because the points may already be
// in world space.
Bounds LineRenderer::localBounds() const { return bounds().Transformed(transform().worldToLocal()); }

void LineRenderer::Draw(DrawList& list) {
    if (positions.size() < 2) return;
    // The number of segments: four points make three, or four on a loop, where the start point is
    // visited again to carry the end colour and u.
    const ptrdiff_t last = std::ssize(positions) - (loop ? 0 : 1);
    float length = 0;
    for (ptrdiff_t i = 0; i < last; ++i) length += Vector3::Distance(WorldPoint(i), WorldPoint(i + 1));
    // Points that all coincide would make the division by length below fail.
    if (!(length > 0)) return;

    const Vector3 viewDirection = list.camera().transform().forward();
    const Vector4 uv = sprite ? sprite->outerUv() : Vector4{0, 0, 1, 1};
    _vertices.clear();
    _indices.clear();
    float travelled = 0;
    for (ptrdiff_t i = 0; i <= last; ++i) {
        const Vector3 point = WorldPoint(i);
        // Adding the directions of both neighbouring segments tilts the edge evenly at a bend. At
        // an open end one neighbour is the point itself, so the other segment decides.
        const Vector3 along = (point - WorldPoint(i - 1)).normalized() + (WorldPoint(i + 1) - point).normalized();
        const float t = travelled / length;
        const Vector3 side =
            Vector3::Cross(viewDirection, along).normalized() * Math::Lerp(startWidth, endWidth, t) / 2;
        const Color32 tint = colorGradient.Evaluate(t);
        const float u = Math::Lerp(uv.x, uv.z, t);
        _vertices.push_back({point - side, tint, {u, uv.y}});
        _vertices.push_back({point + side, tint, {u, uv.w}});
        if (i == last) break;
        // Each point adds two vertices, so segment 1 uses 2, 3, 5, 5, 4, 2. The last point has
        // left the loop by now, as no segment follows it.
        for (const uint32_t corner : {0, 1, 3, 3, 2, 0}) _indices.push_back(static_cast<uint32_t>(i) * 2 + corner);
        travelled += Vector3::Distance(point, WorldPoint(i + 1));
    }
    list.AddTriangles(_vertices, _indices, Matrix4::identity, sprite ? sprite->texture().get() : nullptr);
}

}  // namespace Engine
