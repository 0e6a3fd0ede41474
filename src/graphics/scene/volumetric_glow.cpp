#include "graphics/scene/volumetric_glow.h"

#include <array>
#include <span>

#include "base/frame_loop.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "graphics/common/colors.h"
#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

constexpr uint32_t GlowMeshTriangles[] = {4, 5,  0, 0, 5,  1,  1, 5,  2,  2,  5,  6,  2,  6,  3,  3,  6,  7,
                                          4, 8,  5, 5, 8,  9,  5, 9,  6,  6,  9,  10, 6,  10, 7,  7,  10, 11,
                                          8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 14, 15, 10, 10, 15, 11};
constexpr float EdgeLength = 200;
constexpr size_t GlowMeshVertices = 16;

/// A vertex of the four by four grid, in multiples of the rectangle's half axes. All lie on the rectangle's corners;
/// the shader moves the outer ones away from the edges that they name.
struct GridVertex {
    Vector2 corner, edge, secondEdge;
};

constexpr Vector2 A{-1, -1}, B{1, -1}, C{-1, 1}, D{1, 1};
constexpr Vector2 Left = Vector2::left, Right = Vector2::right, Up = Vector2::up, Down = Vector2::down;
// clang-format off
constexpr GridVertex Grid[] = {
    {A, Left, Up},  {A, Left},  {B, Left},  {B, Down, Left},
    {A, Up},        {A},        {B},        {B, Down},
    {C, Up},        {C},        {D},        {D, Down},
    {C, Up, Right}, {C, Right}, {D, Right}, {D, Right, Down},
};
// clang-format on

/// The vertex streams of glows, sixteen entries to a glow.
struct GlowStreams {
    std::vector<Vector3> positions, secondEdges;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv0, uv1;
    std::vector<Color32> colors;

    void Grow(size_t vertexCount) {
        positions.resize(vertexCount);
        secondEdges.resize(vertexCount);
        tangents.resize(vertexCount);
        uv0.resize(vertexCount);
        uv1.resize(vertexCount);
        colors.resize(vertexCount);
    }

    void WriteShape(const VolumetricGlow& glow, size_t first) {
        const Transform& transform = glow.transform();
        const Vector3 halfX = transform.TransformVector(Vector3::right / 2);
        const Vector3 halfY = transform.TransformVector(Vector3::forward / 2);
        // The glow's own scale does not turn its normal: a glow mirrored through its plane faces the same way.
        const float ownFlip = transform.localScale().y < 0 ? -1 : 1;
        const Vector3 normal = transform.TransformVector(Vector3::up * ownFlip).normalized();
        const auto inPlane = [&](Vector2 v) { return halfX * v.x + halfY * v.y; };
        for (size_t i = 0; i < GlowMeshVertices; ++i) {
            const auto& [corner, edge, secondEdge] = Grid[i];
            const Vector3 tangent = inPlane(edge) * EdgeLength;
            positions[first + i] = transform.position() + inPlane(corner);
            tangents[first + i] = {tangent.x, tangent.y, tangent.z, edge == Vector2::zero ? 0 : glow.glowSize};
            secondEdges[first + i] = inPlane(secondEdge) * EdgeLength;
            uv0[first + i] = normal.xy();
            uv1[first + i] = {normal.z, glow.restrictToGlowPlane ? 1.f : 0.f};
        }
    }

    void WriteColors(size_t first, Color inner, Color outer) {
        for (size_t i = 0; i < GlowMeshVertices; ++i) colors[first + i] = Grid[i].edge == Vector2::zero ? inner : outer;
    }

    /// The mesh gets a copy of every stream; `reach` widens its bounds by the largest glow.
    void CopyInto(Mesh& mesh, float reach) const {
        mesh.SetVertices(positions);
        mesh.SetTangents(tangents);
        mesh.SetNormals(secondEdges);
        mesh.SetUvs(0, uv0);
        mesh.SetUvs(1, uv1);
        mesh.SetColors(colors);
        mesh.SetBounds({mesh.bounds().center, mesh.bounds().size + Vector3::one * (2 * reach)});
    }
};

std::vector<uint32_t> Triangles(std::span<const size_t> slots) {
    std::vector<uint32_t> indices;
    indices.reserve(slots.size() * std::size(GlowMeshTriangles));
    for (const size_t slot : slots) {
        for (const uint32_t index : GlowMeshTriangles)
            indices.push_back(static_cast<uint32_t>(slot * GlowMeshVertices) + index);
    }
    return indices;
}

/// Its object stays at the origin, because the vertices are in world space.
MeshRenderer& MakeGlowRenderer(const std::string& name, int layer) {
    SceneObject& object = SceneObject::Create(name);
    object.SetLayer(layer);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.material = MakeMaterial("Ubn/Volumetric Glow/Volumetric Glow", name);
    renderer.mesh = std::make_shared<Mesh>();
    object.AddComponent<VolumetricGlowHelper>().glowMeshMaterial = renderer.material;
    return renderer;
}

/// The one mesh of all static glows. A glow keeps its slot of sixteen vertices while it is enabled; a freed slot is
/// taken again, the last freed first, and the streams never shrink while any glow holds a slot.
struct {
    std::vector<const StaticVolumetricGlow*> slots;
    std::vector<size_t> freeSlots;
    GlowStreams streams;
    Handle<MeshRenderer> renderer;

    size_t Take(const StaticVolumetricGlow& glow) {
        if (!freeSlots.empty()) {
            const size_t slot = freeSlots.back();
            freeSlots.pop_back();
            slots[slot] = &glow;
            return slot;
        }
        slots.push_back(&glow);
        streams.Grow(slots.size() * GlowMeshVertices);
        return slots.size() - 1;
    }

    /// True when the last glow has gone.
    bool Free(size_t slot) {
        slots[slot] = nullptr;
        freeSlots.push_back(slot);
        if (freeSlots.size() < slots.size()) return false;
        slots.clear();
        freeSlots.clear();
        streams = {};
        return true;
    }

    void Write(const StaticVolumetricGlow& glow, size_t slot) {
        streams.WriteShape(glow, slot * GlowMeshVertices);
        streams.WriteColors(slot * GlowMeshVertices, glow.innerColor, glow.outerColor);
    }

    void Upload(bool withTriangles) const {
        Mesh& mesh = *renderer->mesh;
        float reach = 0;
        std::vector<size_t> held;
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            if (!slots[slot]) continue;
            held.push_back(slot);
            reach = std::max(reach, slots[slot]->glowSize);
        }
        streams.CopyInto(mesh, reach);
        if (withTriangles) mesh.SetIndices(Triangles(held));
    }
} staticBatch;

}  // namespace

bool VolumetricGlow::TakeShapeChange() {
    glowSize = std::max(glowSize, 0.f);
    const std::tuple shape{transform().worldVersion(), glowSize, restrictToGlowPlane};
    return std::exchange(_shape, shape) != shape;
}

void DynamicVolumetricGlow::OnEnabled() {
    VolumetricGlow::OnEnabled();
    _renderer = &MakeGlowRenderer(name() + " [DynamicVolumetricGlow]", sceneObject().layer());
    _renderer->material->EnableKeyword("DYNAMIC_COLORS_ON");
    _sentInner.reset();
    _sentOuter.reset();
}

void DynamicVolumetricGlow::OnDisabled() { DestroyObjectOf(_renderer); }

void DynamicVolumetricGlow::OnLateUpdate() {
    SendIfChanged("_InnerColor", innerColor, _sentInner);
    SendIfChanged("_OuterColor", outerColor, _sentOuter);
    if (!TakeShapeChange()) return;
    // The vertex colours only mark which of the material's colours to take.
    GlowStreams streams;
    streams.Grow(GlowMeshVertices);
    streams.WriteShape(*this, 0);
    streams.WriteColors(0, Color::green, Color::red);
    streams.CopyInto(*_renderer->mesh, glowSize);
    if (_renderer->mesh->indices().empty()) _renderer->mesh->SetIndices(Triangles(std::array<size_t, 1>{0}));
}

void DynamicVolumetricGlow::SendIfChanged(const char* property, Color color, std::optional<Color>& sent) {
    // Below this the change cannot be seen, so the material is left alone.
    constexpr float LeastSquaredChange = 9.9999994e-11f;
    if (sent) {
        const float r = color.r - sent->r, g = color.g - sent->g, b = color.b - sent->b, a = color.a - sent->a;
        if (r * r + g * g + b * b + a * a < LeastSquaredChange) return;
    }
    _renderer->material->SetColor(property, color);
    sent = color;
}

void StaticVolumetricGlow::OnEnabled() {
    VolumetricGlow::OnEnabled();
    if (!staticBatch.renderer)
        staticBatch.renderer = &MakeGlowRenderer("Batched [StaticVolumetricGlow]", sceneObject().layer());
    _slot = staticBatch.Take(*this);
    TakeShapeChange();
    _baked = *this;
    staticBatch.Write(*this, *_slot);
    staticBatch.Upload(true);
}

void StaticVolumetricGlow::OnDisabled() {
    const size_t slot = *std::exchange(_slot, std::nullopt);
    if (staticBatch.Free(slot)) {
        DestroyObjectOf(staticBatch.renderer);
    } else {
        staticBatch.Upload(true);
    }
}

void StaticVolumetricGlow::OnLateUpdate() {
    const size_t first = *_slot * GlowMeshVertices;
    const bool reshaped = TakeShapeChange();
    if (reshaped) staticBatch.streams.WriteShape(*this, first);
    const bool recoloured = !AreClose(innerColor, _baked.innerColor) || !AreClose(outerColor, _baked.outerColor);
    if (recoloured) staticBatch.streams.WriteColors(first, innerColor, outerColor);
    if (!reshaped && !recoloured) return;
    _baked = *this;
    staticBatch.Upload(false);
}

void VolumetricGlowHelper::OnWillRenderObject(Camera& camera) {
    // All glows drawn by one camera in one frame share the matrix.
    static struct {
        int64_t frame = -1;
        Handle<Camera> camera;
        Matrix4 inverseViewProjection;
    } cache;
    if (!glowMeshMaterial) return;
    const int64_t frame = Base::FrameLoop::Current().frameCount();
    if (cache.frame != frame || cache.camera.get() != &camera) {
        const Matrix4 projection = Graphics::GpuProjectionMatrix(camera.projectionMatrix(), /*renderIntoTexture=*/true);
        cache = {frame, &camera, camera.cameraToWorldMatrix() * projection.inverse()};
    }
    glowMeshMaterial->SetMatrix("_InverseViewProjection", cache.inverseViewProjection);
}

}  // namespace Vyx::Ubn
