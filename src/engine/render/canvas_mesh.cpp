/*
 * Sorts the pieces of a canvas into batches that share a draw call where the painting order allows
 * it. `Add` checks a piece, lets `BatchFor` choose its batch, and appends the vertices to one list
 * that all batches share, while the indices stay with the batch. `Draw` uploads first if anything
 * was added since the last upload, then walks the batches in the order in which `Upload` joined
 * their indices.
 */
#include "engine/render/canvas_mesh.h"

#include "base/errors.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"

namespace Engine {
namespace {

/// How many batches a piece looks back through for one to join. It bounds the cost of a rebuild.
constexpr size_t MaxLookBack = 16;

// Never freed, so a mesh that is destroyed while the program ends can still take itself off the
// list.
std::vector<CanvasMesh*>& Meshes() {
    static auto* meshes = new std::vector<CanvasMesh*>;
    return *meshes;
}

/// An area by its edges, which is quicker to test than a `Rect`.
struct Extent {
    float left, bottom, right, top;

    bool Overlaps(const Extent& b) const {
        return left < b.right && b.left < right && bottom < b.top && b.bottom < top;
    }
    bool IsInside(const Extent& b) const {
        return left >= b.left && right <= b.right && bottom >= b.bottom && top <= b.top;
    }

    void Include(float x, float y) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < bottom) bottom = y;
        if (y > top) top = y;
    }
};

Extent ExtentOf(const Rect& rect) { return {rect.xMin(), rect.yMin(), rect.xMax(), rect.yMax()}; }

// Needs at least one vertex, which the index check in `Add` ensures. Starting from the first one
// keeps the origin out of the extent.
Extent ExtentOf(std::span<const Vertex> vertices) {
    const Vector3 first = vertices.front().position;
    Extent extent{first.x, first.y, first.x, first.y};
    for (const Vertex& vertex : vertices) extent.Include(vertex.position.x, vertex.position.y);
    return extent;
}

/// The pieces that share one draw call.
struct Batch {
    CanvasStyle style;
    std::vector<uint32_t> indices;
    std::vector<Extent> pieces;
    Extent extent{};

    /// A piece without a clip of its own may join a batch whose clip does not cut it.
    bool Accepts(const CanvasStyle& other, const Extent& piece) const {
        if (style.texture != other.texture || style.material != other.material) return false;
        // A batch clipped to 0 to 100 takes an unclipped piece at 10 to 20, but not one at 90 to
        // 110, which would lose its end.
        return style.clip == other.clip || (!other.clip && piece.IsInside(ExtentOf(*style.clip)));
    }

    // The union is a quick refusal. Pieces at 0 to 10 and 90 to 100 have the union 0 to 100, so
    // one at 40 to 50 needs the second test.
    bool Covers(const Extent& piece) const {
        return extent.Overlaps(piece) &&
               std::any_of(pieces.rbegin(), pieces.rend(), [&](const Extent& own) { return own.Overlaps(piece); });
    }
};

Rect PixelsOf(const Rect& area, const Matrix4& toClipSpace) {
    const Rect viewport = Graphics::viewport();
    const auto toPixel = [&](Vector2 point) {
        return viewport.min() + (toClipSpace.ProjectPoint(point).xy() + Vector2::one) / 2 * viewport.size();
    };
    const Vector2 a = toPixel(area.min()), b = toPixel(area.max());
    return Rect::FromMinMax(Vector2::Min(a, b), Vector2::Max(a, b));
}

}  // namespace

struct CanvasMesh::State {
    std::vector<Vertex> vertices;
    /// Those from `batchCount` on are spare, kept for their memory.
    std::vector<Batch> batches;
    size_t batchCount = 0;
    std::vector<uint32_t> allIndices;
    Gl::TriangleBuffer buffer;
    bool isUploaded = false;

    std::span<Batch> used() { return {batches.data(), batchCount}; }

    /// The earliest one that the piece can join leaves the most room for the pieces that lie on top of it.
    Batch& BatchFor(const CanvasStyle& style, const Extent& piece) {
        Batch* earliest = nullptr;
        for (size_t back = 1; back <= std::min(batchCount, MaxLookBack); ++back) {
            Batch& batch = batches[batchCount - back];
            // Acceptance is tested before cover, since a piece may join a batch that it overlaps:
            // its indices come later there and so paint on top. Going further back than a covered
            // batch would put the piece beneath it.
            if (batch.Accepts(style, piece)) earliest = &batch;
            if (batch.Covers(piece)) break;
        }
        if (earliest) return *earliest;
        if (batchCount == batches.size()) batches.emplace_back();
        Batch& batch = batches[batchCount++];
        batch.style = style;
        // A reused batch still has its old extent, because `Clear` leaves it, so it must be set
        // anew here.
        batch.extent = piece;
        return batch;
    }

    void Upload() {
        allIndices.clear();
        for (const Batch& batch : used())
            allIndices.insert(allIndices.end(), batch.indices.begin(), batch.indices.end());
        buffer.Upload(vertices, allIndices);
        isUploaded = true;
    }
};

CanvasMesh::CanvasMesh() : _state(std::make_unique<State>()) { Meshes().push_back(this); }
CanvasMesh::~CanvasMesh() { std::erase(Meshes(), this); }

std::span<CanvasMesh* const> CanvasMesh::All() { return Meshes(); }
int CanvasMesh::batchCount() const { return static_cast<int>(_state->batchCount); }
int CanvasMesh::vertexCount() const { return static_cast<int>(_state->vertices.size()); }

// Resetting the styles lets go of textures and materials, while the lists keep their memory.
// `isUploaded` can stay: without batches `Draw` returns early, and the next piece that is kept
// unsets it.
void CanvasMesh::Clear() {
    for (Batch& batch : _state->used()) {
        batch.style = {};
        batch.indices.clear();
        batch.pieces.clear();
    }
    _state->batchCount = 0;
    _state->vertices.clear();
}

void CanvasMesh::Add(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const CanvasStyle& style) {
    if (indices.empty()) return;
    if (*std::max_element(indices.begin(), indices.end()) >= vertices.size()) throw Base::IndexOutOfRangeException();
    const Extent piece = ExtentOf(vertices);
    if (style.clip && !piece.Overlaps(ExtentOf(*style.clip))) return;

    Batch& batch = _state->BatchFor(style, piece);
    // With 8 vertices already stored, index 2 of the piece becomes 10. This must be read before
    // the piece's vertices are inserted.
    const auto firstVertex = static_cast<uint32_t>(_state->vertices.size());
    for (const uint32_t index : indices) batch.indices.push_back(firstVertex + index);
    batch.pieces.push_back(piece);
    batch.extent.Include(piece.left, piece.bottom);
    batch.extent.Include(piece.right, piece.top);
    _state->vertices.insert(_state->vertices.end(), vertices.begin(), vertices.end());
    _state->isUploaded = false;
}

void CanvasMesh::Draw() {
    if (!Graphics::hasDevice() || _state->batchCount == 0) return;
    if (!_state->isUploaded) _state->Upload();
    const Matrix4 toClipSpace = Graphics::projection() * Graphics::view() * toWorld;
    size_t firstIndex = 0;
    for (const Batch& batch : _state->used()) {
        const auto& [texture, ownMaterial, clip] = batch.style;
        const Material& material = ownMaterial ? *ownMaterial : *Material::Default();
        Graphics::SetScissor(clip ? std::optional(PixelsOf(*clip, toClipSpace)) : std::nullopt);
        Graphics::SetPass(*material.shader(), 0,
                          {.materialValues = &material, .keywords = &material, .mainTexture = texture.get()});
        Gl::SetModelMatrix(toWorld);
        _state->buffer.Draw(firstIndex, batch.indices.size());
        // Batches of 6, 12 and 6 indices start at 0, 6 and 18.
        firstIndex += batch.indices.size();
    }
    // A scissor left on would also cut later draws and clears.
    Graphics::SetScissor(std::nullopt);
}

}  // namespace Engine
