#include "graphics/scene/volumetric_glow.h"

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

class GlowMeshBuilder {
public:
    void Add(const VolumetricGlow& glow, Color inner, Color outer) {
        const Transform& transform = glow.transform();
        const Vector3 halfX = transform.TransformVector(Vector3::right / 2);
        const Vector3 halfY = transform.TransformVector(Vector3::forward / 2);
        const Vector3 normal = transform.TransformVector(Vector3::up).normalized();
        const auto inPlane = [&](Vector2 v) { return halfX * v.x + halfY * v.y; };

        for (const uint32_t index : GlowMeshTriangles) _indices.push_back(_positions.size() + index);
        for (const auto& [corner, edge, secondEdge] : Grid) {
            const bool isInner = edge == Vector2::zero;
            const Vector3 tangent = inPlane(edge) * EdgeLength;
            _positions.push_back(transform.position() + inPlane(corner));
            _tangents.push_back({tangent.x, tangent.y, tangent.z, isInner ? 0 : glow.glowSize});
            _secondEdges.push_back(inPlane(secondEdge) * EdgeLength);
            _uv0.push_back(normal.xy());
            _uv1.push_back({normal.z, glow.restrictToGlowPlane ? 1.f : 0.f});
            _colors.push_back(isInner ? inner : outer);
        }
        _reach = std::max(_reach, glow.glowSize);
    }

    void MoveInto(Mesh& mesh) && {
        mesh.SetVertices(std::move(_positions));
        mesh.SetTangents(std::move(_tangents));
        mesh.SetNormals(std::move(_secondEdges));
        mesh.SetUvs(0, _uv0);
        mesh.SetUvs(1, _uv1);
        mesh.SetColors(std::move(_colors));
        mesh.SetIndices(std::move(_indices));
        mesh.SetBounds({mesh.bounds().center, mesh.bounds().size + Vector3::one * (2 * _reach)});
    }

private:
    std::vector<Vector3> _positions, _secondEdges;
    std::vector<Vector4> _tangents;
    std::vector<Vector2> _uv0, _uv1;
    std::vector<Color32> _colors;
    std::vector<uint32_t> _indices;
    float _reach = 0;
};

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

struct {
    std::vector<const StaticVolumetricGlow*> glows;
    Handle<MeshRenderer> renderer;

    void Rebuild() const {
        if (!renderer) return;
        GlowMeshBuilder builder;
        for (const StaticVolumetricGlow* glow : glows) builder.Add(*glow, glow->innerColor, glow->outerColor);
        std::move(builder).MoveInto(*renderer->mesh);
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
}

void DynamicVolumetricGlow::OnDisabled() { DestroyObjectOf(_renderer); }

void DynamicVolumetricGlow::OnLateUpdate() {
    _renderer->material->SetColor("_InnerColor", innerColor);
    _renderer->material->SetColor("_OuterColor", outerColor);
    if (!TakeShapeChange()) return;
    // The vertex colours only mark which of the material's colours to take.
    GlowMeshBuilder builder;
    builder.Add(*this, Color::green, Color::red);
    std::move(builder).MoveInto(*_renderer->mesh);
}

void StaticVolumetricGlow::OnEnabled() {
    VolumetricGlow::OnEnabled();
    if (!staticBatch.renderer)
        staticBatch.renderer = &MakeGlowRenderer("Batched [StaticVolumetricGlow]", sceneObject().layer());
    staticBatch.glows.push_back(this);
}

void StaticVolumetricGlow::OnDisabled() {
    std::erase(staticBatch.glows, this);
    if (staticBatch.glows.empty()) DestroyObjectOf(staticBatch.renderer);
    staticBatch.Rebuild();
}

void StaticVolumetricGlow::OnLateUpdate() {
    if (!TakeShapeChange() && AreClose(innerColor, _baked.innerColor) && AreClose(outerColor, _baked.outerColor))
        return;
    _baked = *this;
    staticBatch.Rebuild();
}

void VolumetricGlowHelper::OnWillRenderObject(Camera& camera) {
    if (!glowMeshMaterial) return;
    glowMeshMaterial->SetMatrix("_InverseViewProjection",
                                camera.cameraToWorldMatrix() * camera.projectionMatrix().inverse());
}

}  // namespace Vyx::Ubn
