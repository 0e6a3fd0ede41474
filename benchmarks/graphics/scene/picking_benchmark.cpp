/*
 * Times picking against one dense grid mesh with two rays that differ in how many triangles can be
 * ruled out early. The mesh is generated, put on an object with a renderer and a pickable
 * component, and then hit through the shared pick manager.
 */
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "graphics/scene/picking.h"
#include "graphics/scene/registration.h"
#include "support/bench/measure.h"
#include "support/driver/app_driver.h"

namespace {

using namespace Engine;
using Vyx::Ubn::PickManager;
using Vyx::Ubn::Ray;

constexpr int Side = 100;

/// A square of `Side` by `Side` cells, two triangles each, across the unit square around the origin, facing -z.
std::shared_ptr<Mesh> Grid() {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    // Both loops include the far edge, since 100 cells need 101 vertices each way.
    for (int y = 0; y <= Side; ++y) {
        for (int x = 0; x <= Side; ++x) {
            const Vector2 at(float(x) / Side, float(y) / Side);
            vertices.emplace_back(at - Vector2(0.5f, 0.5f), 0);
            uvs.push_back(at);
        }
    }
    std::vector<uint32_t> indices;
    for (uint32_t y = 0; y < Side; ++y) {
        for (uint32_t x = 0; x < Side; ++x) {
            // A row holds Side + 1 vertices, so the vertex above is that many further on. For x =
            // 2, y = 1 the corner is 103 and the one above is 204, which gives the triangles 103,
            // 204, 104 and 104, 204, 205.
            const uint32_t corner = y * (Side + 1) + x, above = corner + Side + 1;
            indices.insert(indices.end(), {corner, above, corner + 1, corner + 1, above, above + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUvs(0, uvs);
    mesh->SetIndices(std::move(indices));
    return mesh;
}

/// A ray across the whole grid leaves no triangle to the quick rejection; one straight at it leaves few.
MEASUREMENT(Picking, "picking.") {
    Vyx::Ubn::RegisterSceneEffectTypes();
    Testing::AppDriver app;
    SceneObject& object = SceneObject::Create("Grid");
    object.AddComponent<MeshRenderer>().mesh = Grid();
    object.AddComponent<Vyx::Ubn::PickableMesh>();
    const std::string prefix = "picking.grid_of_" + std::to_string(2 * Side * Side) + "_triangles_";
    // The first ray meets the grid at its centre, (0, 0, 0), halfway along its vector, yet spans
    // the full grid in x and y. The second meets it at (0.1, 0.2, 0).
    for (const auto& [name, ray] : {std::pair("across", Ray{{-0.5f, -0.5f, -1}, {1, 1, 2}}),
                                    std::pair("straight", Ray{{0.1f, 0.2f, -1}, {0, 0, 2}})}) {
        bool hit = false;
        Bench::Report(prefix + name, Bench::NanosecondsPerIteration([&](benchmark::State& state) {
                          for (auto _ : state) {
                              hit = PickManager::instance().Pick(ray, LayerMask::Everything()).has_value();
                              benchmark::DoNotOptimize(hit);
                          }
                      }),
                      "ns");
        // A ray that misses would time a different path, so the outcome of the last pick is
        // checked.
        if (!hit) throw std::logic_error(std::string("The ray ") + name + " missed the grid.");
    }
    DestroyImmediate(&object);
}

}  // namespace
