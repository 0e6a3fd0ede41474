#pragma once

#include <unordered_map>

#include "base/collections.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace Vyx::Ubn {

class PickableMesh;

/// A segment from `origin` to `origin + direction`.
struct Ray {
    Engine::Vector3 origin;
    Engine::Vector3 direction;

    /// From the near plane to the far plane, through a point of the viewport or through a pixel.
    static Ray FromViewport(Engine::Vector2 point, const Engine::Matrix4& ndcToWorld);
    static Ray FromPixel(Engine::Vector2 pixel, const Engine::Camera& camera);
};

/// Where a ray meets a triangle.
struct Intersection {
    Engine::Handle<PickableMesh> mesh;
    /// 0 at the ray's origin and 1 at its end; it may lie beyond.
    float distance = 0;
    /// Its number in the mesh, and the indices of its first, second and third vertex.
    size_t triangle = 0;
    uint32_t i0 = 0, i1 = 0, i2 = 0;
    /// The weights of the triangle's third and second corner.
    float u = 0, v = 0;
    /// In the mesh's own space.
    Engine::Vector3 normal;
    Engine::Vector2 texcoord;
};

/// Lets rays hit the front faces of the mesh that its object draws. It disables itself without a textured mesh.
/// What a ray test needs of each triangle is worked out once, when it is enabled: a mesh that changes later is picked
/// as it was then.
class PickableMesh final : public Engine::Component {
public:
    /// The part of the ray, as distances, that lies inside a box.
    struct Span {
        float tmin, tmax;
    };

    int Layer() const { return _layer; }
    std::optional<Intersection> Pick(const Ray& ray, Engine::LayerMask mask);
    std::optional<Span> PickBounds(const Ray& ray, Engine::LayerMask mask = Engine::LayerMask::Everything()) const;

private:
    /// A triangle as the ray test needs it: its plane, and the edges and coefficients of its barycentric weights.
    struct Barycenter {
        uint32_t i0, i1, i2;
        /// Zero for a triangle without area, which no ray hits.
        Engine::Vector3 normal;
        float distance;
        Engine::Vector3 v0, v1;
        float dot00, dot01, dot11, coeff;
    };
    struct LocalRay;

    void OnEnabled() override;
    void OnDisabled() override;
    Barycenter Prepare(uint32_t i0, uint32_t i1, uint32_t i2) const;
    LocalRay ToLocal(const Ray& ray) const;
    std::optional<Span> Slabs(const LocalRay& ray) const;
    bool IsBeside(const Barycenter& triangle, Engine::Vector3 low, Engine::Vector3 high) const;
    std::optional<Intersection> Intersect(const LocalRay& ray, const Barycenter& triangle) const;

    int _layer = 0;
    /// The local bounds' minimum and maximum.
    std::array<Engine::Vector3, 2> _bounds;
    std::vector<Engine::Vector3> _vertices;
    std::vector<Engine::Vector2> _uvs;
    std::vector<Barycenter> _triangles;
};

/// A set of objects, known by identity, that can be indexed. The last one fills the gap that a removal leaves.
template <class T>
class ObjectRegistry {
public:
    size_t Count() const { return _objects.size(); }
    T& operator[](size_t index) const { return *Base::At(_objects, index); }
    bool Contains(const T& object) const { return _positions.contains(&object); }

    bool Add(T& object) {
        if (!_positions.emplace(&object, _objects.size()).second) return false;
        _objects.push_back(&object);
        return true;
    }

    bool Remove(const T& object) {
        const auto removed = _positions.extract(&object);
        if (!removed) return false;
        if (_objects.back() != &object) _positions[_objects.back()] = removed.mapped();
        _objects[removed.mapped()] = _objects.back();
        _objects.pop_back();
        return true;
    }

    void Clear() { *this = {}; }

private:
    std::vector<T*> _objects;
    std::unordered_map<const T*, size_t> _positions;
};

/// The enabled pickable meshes.
class PickManager final : public ObjectRegistry<PickableMesh> {
public:
    static PickManager& instance();

    /// The nearest hit on a mesh whose object is active.
    std::optional<Intersection> Pick(const Ray& ray, Engine::LayerMask mask) const;
};

}  // namespace Vyx::Ubn
