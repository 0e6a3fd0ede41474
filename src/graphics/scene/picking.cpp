/*
 * Finds the nearest front-facing triangle that a world-space segment meets. Enabling a mesh copies
 * its vertices, precomputes a plane and barycentric terms for each triangle, and registers it with
 * the manager. A pick then goes from the manager to each active mesh, which moves the segment into
 * its own space, tests the layer and the bounding box, and runs the exact test on the triangles
 * that remain. Distances are fractions of the segment throughout, so hits on meshes with different
 * transforms compare directly.
 */
#include "graphics/scene/picking.h"

#include "engine/render/renderer.h"
#include "graphics/scene/math_helpers.h"

namespace Vyx::Ubn {

using Engine::LayerMask;
using Engine::Matrix4;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// The comparison is strict, so of two hits at equal distance the one found first stays.
void KeepNearer(std::optional<Intersection>& nearest, const std::optional<Intersection>& hit) {
    if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
}

}  // namespace

/// A ray in the mesh's space, with what the box test needs of its direction.
struct PickableMesh::LocalRay {
    Vector3 origin;
    Vector3 direction;
    Vector3 inverse;
    /// 1 where the reciprocal is negative.
    std::array<int, 3> sign;
};

Ray Ray::FromViewport(Vector2 point, const Matrix4& ndcToWorld) {
    // Viewport coordinates run from 0 to 1: 0.5 becomes 0, the centre, and 0.25 becomes -0.5.
    const Vector2 ndc = point * 2 - Vector2::one;
    Ray ray;
    Vector3 end;
    MATH::MUL_POINT(ray.origin, ndcToWorld, {ndc, -1});
    MATH::MUL_POINT(end, ndcToWorld, {ndc, 1});
    // The direction is left at full length, which puts distance 1 on the far plane.
    MATH::SUB(ray.direction, end, ray.origin);
    return ray;
}

Ray Ray::FromPixel(Vector2 pixel, const Engine::Camera& camera) {
    Matrix4 ndcToWorld;
    MATH::NDC_TO_WORLD(ndcToWorld, camera);
    return FromViewport(pixel / camera.pixelRect().size(), ndcToWorld);
}

void PickableMesh::OnEnabled() {
    const auto* renderer = GetComponent<Engine::MeshRenderer>();
    const Engine::Mesh* mesh = renderer ? renderer->mesh.get() : nullptr;
    if (!mesh || mesh->uvs().empty() || mesh->indices().size() < 3) return SetEnabled(false);
    mesh->Validate();

    // Layer, bounds and vertices are copies; the picking code reads these and does not go back to
    // the mesh.
    _layer = sceneObject().layer();
    _bounds = {mesh->bounds().min(), mesh->bounds().max()};
    _vertices = mesh->vertices();
    _uvs.clear();
    for (const Vector4& uv : mesh->uvs()) _uvs.push_back(uv.xyz().xy());
    const std::vector<uint32_t>& indices = mesh->indices();
    _triangles.clear();
    _triangles.reserve(indices.size() / 3);
    // One or two indices left over at the end form no triangle and are skipped.
    for (size_t first = 0; first + 2 < indices.size(); first += 3) {
        _triangles.push_back(Prepare(indices[first], indices[first + 1], indices[first + 2]));
    }
    // Registration comes last, when the tables that a pick reads are complete.
    PickManager::instance().Add(*this);
}

void PickableMesh::OnDisabled() {
    PickManager::instance().Remove(*this);
    _vertices = {};
    _uvs = {};
    _triangles = {};
}

PickableMesh::Barycenter PickableMesh::Prepare(uint32_t i0, uint32_t i1, uint32_t i2) const {
    const Vector3 &p0 = _vertices[i0], &p1 = _vertices[i1], &p2 = _vertices[i2];
    Barycenter triangle{.i0 = i0, .i1 = i1, .i2 = i2};
    Vector3 perpendicular;
    // The winding p0, p1, p2 decides which side is the front.
    MATH::CROSS(perpendicular, p1 - p0, p2 - p0);
    MATH::NORMALIZE(triangle.normal, perpendicular);
    // With this sign, the dot product of the normal and a point, plus `distance`, is the point's
    // height above the plane, positive in front.
    triangle.distance = -MATH::DOT(p0, triangle.normal);
    MATH::SUB(triangle.v0, p2, p0);
    MATH::SUB(triangle.v1, p1, p0);
    triangle.dot00 = MATH::DOT(triangle.v0, triangle.v0);
    triangle.dot01 = MATH::DOT(triangle.v0, triangle.v1);
    triangle.dot11 = MATH::DOT(triangle.v1, triangle.v1);
    // The divisor is the squared length of the cross product. It is 0 for a triangle without area,
    // but `Intersect` turns that triangle away by its zero normal before it reads `coeff`.
    triangle.coeff = 1 / (triangle.dot00 * triangle.dot11 - triangle.dot01 * triangle.dot01);
    return triangle;
}

// The direction must not be normalized here. Both ends of the segment go through the same affine
// matrix, so a fraction along the local segment is the same fraction along the world one.
PickableMesh::LocalRay PickableMesh::ToLocal(const Ray& ray) const {
    const Matrix4 toLocal = transform().worldToLocal();
    LocalRay local;
    MATH::MUL_POINT_3x4(local.origin, toLocal, ray.origin);
    MATH::MUL_VECTOR(local.direction, toLocal, ray.direction);
    for (int axis = 0; axis < 3; ++axis) {
        // A zero component gives an infinite reciprocal, which `Slabs` relies on for rays parallel
        // to a face.
        local.inverse[axis] = 1 / local.direction[axis];
        local.sign[axis] = local.inverse[axis] < 0 ? 1 : 0;
    }
    return local;
}

std::optional<PickableMesh::Span> PickableMesh::Slabs(const LocalRay& ray) const {
    // A ray that runs in the plane of a face gives 0 times infinity there; it lies inside that slab.
    const auto slab = [&](int axis) {
        // `sign` selects the face that the ray crosses first. With bounds -1 to 1, origin -3 and
        // direction 4, near is 2 * 0.25 = 0.5 and far is 4 * 0.25 = 1.
        const float near = (_bounds[ray.sign[axis]][axis] - ray.origin[axis]) * ray.inverse[axis];
        const float far = (_bounds[1 - ray.sign[axis]][axis] - ray.origin[axis]) * ray.inverse[axis];
        return Span{std::isnan(near) ? -INFINITY : near, std::isnan(far) ? INFINITY : far};
    };
    Span span = slab(0);
    for (int axis = 1; axis < 3; ++axis) {
        const Span next = slab(axis);
        // The ray leaves one slab before it enters another, so it misses the box.
        if (span.tmax < next.tmin || span.tmin > next.tmax) return std::nullopt;
        span = {std::max(span.tmin, next.tmin), std::min(span.tmax, next.tmax)};
    }
    // The segment, from 0 to 1, touches the box.
    return span.tmin < 1 && span.tmax > 0 ? std::optional(span) : std::nullopt;
}

// The span is not clipped to the segment: `tmin` is negative when the ray starts inside the box,
// and `tmax` may exceed 1.
std::optional<PickableMesh::Span> PickableMesh::PickBounds(const Ray& ray, LayerMask mask) const {
    if (!mask.Contains(_layer)) return std::nullopt;
    return Slabs(ToLocal(ray));
}

// True only if all three corners lie beyond the same side of the box. False does not mean a hit;
// it leaves the decision to `Intersect`.
bool PickableMesh::IsBeside(const Barycenter& triangle, Vector3 low, Vector3 high) const {
    const Vector3 &a = _vertices[triangle.i0], &b = _vertices[triangle.i1], &c = _vertices[triangle.i2];
    for (int axis = 0; axis < 3; ++axis) {
        if (a[axis] > high[axis] && b[axis] > high[axis] && c[axis] > high[axis]) return true;
        if (a[axis] < low[axis] && b[axis] < low[axis] && c[axis] < low[axis]) return true;
    }
    return false;
}

std::optional<Intersection> PickableMesh::Intersect(const LocalRay& ray, const Barycenter& triangle) const {
    // Only a face turned towards the ray counts, and only from its front.
    const float approach = MATH::DOT(ray.direction, triangle.normal);
    // This also rejects zero normals, and it keeps the division by `approach` below away from 0.
    if (approach > -MATH::EPSILON) return std::nullopt;
    const float height = triangle.distance + MATH::DOT(triangle.normal, ray.origin);
    if (height < 0) return std::nullopt;

    // Height 3 with an approach of -6 gives 0.5. There is no upper limit, so a triangle that
    // passes the box tests can be hit beyond 1.
    const float t = height / -approach;
    const Vector3 point = ray.origin + ray.direction * t - _vertices[triangle.i0];
    const float dot02 = MATH::DOT(point, triangle.v0), dot12 = MATH::DOT(point, triangle.v1);
    // Solves point = u * v0 + v * v1. With perpendicular edges of length 2, `coeff` is 1/16; a
    // point with dot02 = 2 and dot12 = 1 gets u = 8/16 = 0.5 and v = 4/16 = 0.25.
    const float u = triangle.coeff * (triangle.dot11 * dot02 - triangle.dot01 * dot12);
    if (u < 0) return std::nullopt;
    const float v = triangle.coeff * (triangle.dot00 * dot12 - triangle.dot01 * dot02);
    if (v < 0 || u + v > 1) return std::nullopt;
    const Vector2 &uv0 = _uvs[triangle.i0], &uv1 = _uvs[triangle.i1], &uv2 = _uvs[triangle.i2];
    // `v0` leads to the third corner and `v1` to the second, hence `uv2` goes with u and `uv1`
    // with v. The first corner has the remaining weight, 1 - u - v.
    return Intersection{.distance = t,
                        .i0 = triangle.i0,
                        .i1 = triangle.i1,
                        .i2 = triangle.i2,
                        .u = u,
                        .v = v,
                        .normal = triangle.normal,
                        .texcoord = uv0 + (uv2 - uv0) * u + (uv1 - uv0) * v};
}

std::optional<Intersection> PickableMesh::Pick(const Ray& ray, LayerMask mask) {
    if (!mask.Contains(_layer)) return std::nullopt;
    const LocalRay local = ToLocal(ray);
    if (!Slabs(local)) return std::nullopt;
    // Triangles wholly beside the segment's own box are passed over before the exact test.
    const Vector3 end = local.origin + local.direction;
    const Vector3 low = Vector3::Min(local.origin, end), high = Vector3::Max(local.origin, end);
    std::optional<Intersection> nearest;
    for (size_t i = 0; i < _triangles.size(); ++i) {
        if (IsBeside(_triangles[i], low, high)) continue;
        auto hit = Intersect(local, _triangles[i]);
        // `Intersect` sees a single triangle and cannot know its number, so it is filled in here.
        if (hit) hit->triangle = i;
        KeepNearer(nearest, hit);
    }
    if (nearest) nearest->mesh = this;
    return nearest;
}

PickManager& PickManager::instance() {
    static PickManager manager;
    return manager;
}

std::optional<Intersection> PickManager::Pick(const Ray& ray, LayerMask mask) const {
    std::optional<Intersection> nearest;
    for (size_t i = 0; i < Count(); ++i) {
        PickableMesh& mesh = (*this)[i];
        if (mesh.sceneObject().activeInHierarchy()) KeepNearer(nearest, mesh.Pick(ray, mask));
    }
    return nearest;
}

}  // namespace Vyx::Ubn
