#include "graphics/scene/picking.h"

#include "engine/render/renderer.h"

namespace Vyx::Ubn {

using Engine::LayerMask;
using Engine::Matrix4;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float Epsilon = 1e-5f;

bool IsOutsideBoxOf(const Ray& ray, const std::array<Vector3, 3>& corners) {
    const auto box = Engine::Bounds::FromMinMax(Vector3::Min(ray.origin, ray.origin + ray.direction),
                                                Vector3::Max(ray.origin, ray.origin + ray.direction));
    const auto& [a, b, c] = corners;
    return !box.Intersects(
        Engine::Bounds::FromMinMax(Vector3::Min(a, Vector3::Min(b, c)), Vector3::Max(a, Vector3::Max(b, c))));
}

void KeepNearer(std::optional<Intersection>& nearest, const std::optional<Intersection>& hit) {
    if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
}

}  // namespace

Ray Ray::FromViewport(Vector2 point, const Matrix4& ndcToWorld) {
    const Vector2 ndc = point * 2 - Vector2::one;
    const Vector3 origin = ndcToWorld.ProjectPoint({ndc, -1});
    return {origin, ndcToWorld.ProjectPoint({ndc, 1}) - origin};
}

Ray Ray::FromPixel(Vector2 pixel, const Engine::Camera& camera) {
    return FromViewport(pixel / camera.pixelRect().size(),
                        camera.cameraToWorldMatrix() * camera.projectionMatrix().inverse());
}

void PickableMesh::OnEnabled() {
    const auto* renderer = GetComponent<Engine::MeshRenderer>();
    const Engine::Mesh* mesh = renderer ? renderer->mesh.get() : nullptr;
    if (!mesh || mesh->uvs().empty() || mesh->indices().size() < 3) return SetEnabled(false);
    mesh->Validate();

    _layer = sceneObject().layer();
    _bounds = mesh->bounds();
    for (size_t first = 0; first + 2 < mesh->indices().size(); first += 3) {
        auto& [corners, uvs, normal] = _triangles.emplace_back();
        for (size_t i = 0; i < 3; ++i) {
            const uint32_t index = mesh->indices()[first + i];
            corners[i] = mesh->vertices()[index];
            uvs[i] = mesh->uvs()[index].xyz().xy();
        }
        normal = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]).normalized();
    }
    PickManager::instance().Add(*this);
}

void PickableMesh::OnDisabled() {
    PickManager::instance().Remove(*this);
    _triangles.clear();
}

Ray PickableMesh::ToLocal(const Ray& ray) const {
    const Matrix4 toLocal = transform().worldToLocal();
    return {toLocal.MultiplyPoint(ray.origin), toLocal.MultiplyVector(ray.direction)};
}

std::optional<PickableMesh::Span> PickableMesh::PickBounds(const Ray& ray, LayerMask mask) const {
    if (!mask.Contains(_layer)) return std::nullopt;
    const Ray local = ToLocal(ray);
    Span span{-INFINITY, INFINITY};
    for (int axis = 0; axis < 3; ++axis) {
        const float toMin = _bounds.min()[axis] - local.origin[axis], toMax = _bounds.max()[axis] - local.origin[axis];
        const float step = local.direction[axis];
        if (step == 0) {
            if (toMin > 0 || toMax < 0) return std::nullopt;
            continue;
        }
        span = {std::max(span.tmin, (step < 0 ? toMax : toMin) / step),
                std::min(span.tmax, (step < 0 ? toMin : toMax) / step)};
    }
    return span.tmin <= span.tmax && span.tmin < 1 && span.tmax > 0 ? std::optional(span) : std::nullopt;
}

std::optional<Intersection> PickableMesh::Intersect(const Ray& ray, const Barycenter& triangle) {
    const auto& [corners, uvs, normal] = triangle;
    const float approach = -Vector3::Dot(ray.direction, normal), height = Vector3::Dot(ray.origin - corners[0], normal);
    if (approach < Epsilon || height < 0) return std::nullopt;

    const float t = height / approach;
    const Vector3 point = ray.origin + ray.direction * t - corners[0];
    const Vector3 v0 = corners[2] - corners[0], v1 = corners[1] - corners[0];
    const float dot00 = Vector3::Dot(v0, v0), dot01 = Vector3::Dot(v0, v1), dot11 = Vector3::Dot(v1, v1);
    const float dot02 = Vector3::Dot(point, v0), dot12 = Vector3::Dot(point, v1);
    const float coeff = 1 / (dot00 * dot11 - dot01 * dot01);
    const float u = coeff * (dot11 * dot02 - dot01 * dot12), v = coeff * (dot00 * dot12 - dot01 * dot02);
    if (u < 0 || v < 0 || u + v > 1) return std::nullopt;
    return Intersection{.distance = t,
                        .u = u,
                        .v = v,
                        .normal = normal,
                        .texcoord = uvs[0] + (uvs[2] - uvs[0]) * u + (uvs[1] - uvs[0]) * v};
}

std::optional<Intersection> PickableMesh::Pick(const Ray& ray, LayerMask mask) {
    if (!PickBounds(ray, mask)) return std::nullopt;
    const Ray local = ToLocal(ray);
    std::optional<Intersection> nearest;
    for (size_t i = 0; i < _triangles.size(); ++i) {
        auto hit = IsOutsideBoxOf(local, _triangles[i].corners) ? std::nullopt : Intersect(local, _triangles[i]);
        if (!hit) continue;
        hit->mesh = this;
        hit->triangle = i;
        KeepNearer(nearest, hit);
    }
    return nearest;
}

PickManager& PickManager::instance() {
    static PickManager manager;
    return manager;
}

std::optional<Intersection> PickManager::Pick(const Ray& ray, LayerMask mask) const {
    std::optional<Intersection> nearest;
    for (size_t i = 0; i < Count(); ++i) KeepNearer(nearest, (*this)[i].Pick(ray, mask));
    return nearest;
}

}  // namespace Vyx::Ubn
