/*
 * Sorts the renderers and canvases that one camera draws and merges neighbours of equal style into
 * batches. `Collect` has to run first: it gathers the items, lets listeners change the scene, and
 * then computes the sort keys. `Paint` walks the sorted list and hands itself to each renderer,
 * whose shapes come back through `AddTriangles` and `AddMesh`. World-space triangles pile up in
 * one shared buffer until `Flush` draws them, which happens when the style changes, when something
 * needs its own draw call, and at the end.
 */
#include "engine/render/scene_painter.h"

#include "base/frame_loop.h"
#include "engine/render/canvas_mesh.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

constexpr int LastOpaqueQueue = 2500;
constexpr int CanvasQueue = 3000;
constexpr int MaxBatchedVertices = 256;

/// A batch is moved into world space and keeps only the channels of `Vertex`, which the shader must allow.
bool CanBatch(const Mesh& mesh, const Material& material) {
    // `GetTag` reads the first pass, so that pass decides for the whole shader. A mesh of 257
    // vertices gets its own draw call.
    return mesh.topology() == MeshTopology::Triangles && mesh.vertexCount() <= MaxBatchedVertices &&
           material.shader()->GetTag("Batching") == "On";
}

// The reference 1 is the value that `PaintMasks` writes. Drawing under the test keeps the stencil
// as it is, so later renderers see the same masks.
void SetMaskTest(SpriteMaskInteraction mask) {
    if (mask == SpriteMaskInteraction::None) return glDisable(GL_STENCIL_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(mask == SpriteMaskInteraction::VisibleInsideMask ? GL_EQUAL : GL_NOTEQUAL, 1, 0xff);
}

}  // namespace

void ScenePainter::Collect(Camera& camera, Shader* replacement, std::string_view tag) {
    _camera = &camera;
    _replacement = replacement;
    // Only a view is kept, so the caller's string must outlive the `Paint` that follows.
    _tag = tag;
    _items.clear();
    for (Renderer* renderer : Renderer::All()) {
        if (!camera.cullingMask.Contains(renderer->sceneObject().layer())) continue;
        _items.push_back({.sequence = static_cast<int>(_items.size()), .renderer = renderer});
    }
    // Listeners may move or destroy objects. The keys are therefore computed afterwards, and items
    // whose renderer is gone are dropped before anything dereferences them.
    NotifyListeners();
    std::erase_if(_items, [](const Item& item) { return !item.renderer; });

    const Matrix4 view = camera.worldToCameraMatrix();
    for (Item& item : _items) {
        const Renderer& renderer = *item.renderer;
        const float viewZ = view.MultiplyPoint(renderer.transform().position()).z;
        item.sortingOrder = renderer.sortingOrder;
        item.queue = renderer.effectiveMaterial().renderQueue();
        // What lies ahead of the camera has negative z here. Renderers at -5 and -10 get the keys
        // 5 and 10 in an opaque queue, near one first, but -5 and -10 in a transparent one, far
        // one first. A NaN key would give `std::sort` an inconsistent order.
        item.distanceKey = std::isnan(viewZ) ? 0 : item.queue <= LastOpaqueQueue ? -viewZ : viewZ;
    }
    const auto rendererCount = static_cast<int>(Renderer::All().size());
    for (CanvasMesh* canvas : CanvasMesh::All()) {
        if (replacement || !canvas->visible || canvas->camera != &camera) continue;
        const float viewZ = view.MultiplyPoint(canvas->toWorld.translation()).z;
        // With 5 renderers numbered 0 to 4, the canvas of sequence 2 gets 7 and follows them on a
        // full tie.
        _items.push_back({canvas->sortingOrder, CanvasQueue, viewZ, rendererCount + canvas->sequence, nullptr, canvas});
    }
    // `std::sort` may swap equal items, so the sequence settles the remaining ties.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distanceKey != b.distanceKey ? a.distanceKey < b.distanceKey : a.sequence < b.sequence;
    });
}

void ScenePainter::NotifyListeners() {
    for (const Item& item : _items) {
        // Renderer and components are looked up again at each step, since a listener may destroy
        // the one or alter the other.
        for (size_t i = 0; item.renderer && i < item.renderer->sceneObject().components().size(); ++i) {
            Component* component = item.renderer->sceneObject().components()[i];
            const bool isPlain = component == item.renderer || component == &item.renderer->transform();
            auto* listener = isPlain ? nullptr : dynamic_cast<IRenderListener*>(component);
            if (!listener || !component->isActiveAndEnabled()) continue;
            Base::FrameLoop::Current().RunGuarded([&] { listener->OnWillRenderObject(*_camera); });
        }
    }
}

bool ScenePainter::Shows(const Bounds& box) const {
    std::array<Vector4, 8> corners;
    // The low three bits of `i` choose the signs: 5 is binary 101 and gives +x, -y, +z.
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector3 corner =
            box.center + box.extents() * Vector3{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f};
        corners[i] = _worldToClip * Vector4{corner.x, corner.y, corner.z, 1};
    }
    // The view is where -w <= x, y, z <= w; a box wholly beyond one of those six planes is out of it.
    for (int axis = 0; axis < 3; ++axis) {
        // Side -1 tests -x > w, which is x < -w. All corners must lie beyond the same plane, so a
        // box outside the view but beyond no single plane still counts as shown.
        for (const float side : {-1.f, 1.f}) {
            if (std::ranges::all_of(corners, [&](const Vector4& c) { return side * c[axis] > c.w; })) return false;
        }
    }
    return true;
}

void ScenePainter::Paint() {
    // `Shows` tests against this product, so it has to be current before a renderer draws.
    _worldToClip = Graphics::projection() * Graphics::view();
    _vertices.clear();
    _indices.clear();
    _masksPainted = false;
    for (const Item& item : _items) {
        if (item.canvas) {
            // The canvas draws at once, so triangles of earlier items have to go out first.
            Flush();
            item.canvas->Draw();
        } else if (item.renderer) {
            PaintRenderer(*item.renderer);
        }
    }
    Flush();
}

void ScenePainter::PaintRenderer(Renderer& renderer) {
    _rendererStyle = {&renderer.effectiveMaterial(), renderer.properties.isEmpty() ? nullptr : &renderer.properties,
                      nullptr, renderer.maskInteraction};
    if (renderer.maskInteraction != SpriteMaskInteraction::None && !_masksPainted) PaintMasks();
    renderer.Draw(*this);
}

void ScenePainter::PaintMasks() {
    static constexpr uint32_t Indices[] = {0, 1, 2, 2, 3, 0};
    _masksPainted = true;
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    // Only fragments that are really drawn write the 1. Overlapping masks write the same value and
    // so act as their union.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const SpriteMask* mask : SpriteMask::All()) {
        if (!mask->sprite) continue;
        std::array<Vertex, 4> corners;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Vector2 uv = mask->sprite->uv()[i];
            corners[i] = {.position = mask->sprite->vertices()[i], .uv0 = {uv.x, uv.y, mask->alphaCutoff}};
        }
        Graphics::SetPass(*Shader::Load("sprite_mask"), 0, {.mainTexture = mask->sprite->texture().get()});
        Gl::DrawTriangles(corners, Indices, mask->transform().localToWorld());
    }
    glDisable(GL_STENCIL_TEST);
}

void ScenePainter::BeginStyle(Texture* texture) {
    _rendererStyle.texture = texture;
    // Styles compare by pointer, so renderers that have properties of their own do not share a
    // batch. The flush must precede the assignment, because it draws with the old `_pendingStyle`.
    if (_rendererStyle != _pendingStyle) Flush();
    _pendingStyle = _rendererStyle;
}

template <class DrawCall>
void ScenePainter::ForEachPass(DrawCall draw) {
    const auto& [material, properties, texture, mask] = _pendingStyle;
    Shader& shader = _replacement ? *_replacement : *material->shader();
    int first = 0, end = shader.passCount();
    if (_replacement) {
        // A replacement draws one pass: the first without a tag, otherwise the one whose tag value
        // equals that of the material's own shader. Without a match both bounds are -1 and nothing
        // is drawn.
        first = _tag.empty() ? 0 : shader.FindPassByTag(_tag, material->shader()->GetTag(_tag));
        end = first < 0 ? first : first + 1;
    }
    SetMaskTest(mask);
    for (int pass = first; pass < end; ++pass) {
        Graphics::SetPass(shader, pass, {properties, material, material, texture});
        draw();
    }
    SetMaskTest(SpriteMaskInteraction::None);
}

void ScenePainter::AddTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                const Matrix4& toWorld, Texture* texture) {
    BeginStyle(texture);
    // With 4 vertices already gathered, the caller's index 2 becomes 6.
    const auto firstVertex = static_cast<uint32_t>(_vertices.size());
    for (const uint32_t index : indices) _indices.push_back(firstVertex + index);
    for (Vertex vertex : vertices) {
        vertex.position = toWorld.MultiplyPoint(vertex.position);
        _vertices.push_back(vertex);
    }
}

void ScenePainter::AddMesh(Mesh& mesh, const Matrix4& toWorld, Texture* texture) {
    mesh.Validate();
    BeginStyle(texture);
    if (_replacement || !CanBatch(mesh, *_pendingStyle.material)) {
        // `BeginStyle` flushes only on a change of style, so triangles of the same style may still
        // be waiting and must be drawn before this mesh.
        Flush();
        return ForEachPass([&] { Graphics::DrawMeshNow(mesh, toWorld); });
    }
    const auto firstVertex = static_cast<uint32_t>(_vertices.size());
    for (const uint32_t index : mesh.indices()) _indices.push_back(firstVertex + index);
    const auto& uv0 = mesh.uvs(0);
    const auto& uv1 = mesh.uvs(1);
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        Vertex& vertex = _vertices.emplace_back(Vertex{toWorld.MultiplyPoint(mesh.vertices()[i])});
        if (!mesh.colors().empty()) vertex.color = mesh.colors()[i];
        if (!uv0.empty()) vertex.uv0 = uv0[i];
        if (!uv1.empty()) vertex.uv1 = {uv1[i].x, uv1[i].y};
    }
}

void ScenePainter::Flush() {
    // Each pass draws the whole batch before the next pass begins.
    if (!_indices.empty()) ForEachPass([&] { Gl::DrawTriangles(_vertices, _indices); });
    _vertices.clear();
    _indices.clear();
}

}  // namespace Engine
