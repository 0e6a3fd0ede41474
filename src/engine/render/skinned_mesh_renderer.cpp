/*
 * Skins the mesh on the CPU, blending each vertex from its bones' matrices by weight. OnCreated
 * records the rest pose and must run before a mesh with bones is baked. Drawing and measuring the
 * bounds each bake the whole mesh anew.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "base/collections.h"
#include "engine/render/mesh.h"

namespace Engine {

void SkinnedMeshRenderer::OnCreated() {
    for (const auto& bone : bones) _bindPoses.push_back(bone->worldToLocal() * transform().localToWorld());
    _posed = std::make_shared<Mesh>();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& target) const {
    target.Clear();
    if (!mesh) return;
    std::vector<Matrix4> poses;
    for (size_t i = 0; i < bones.size(); ++i) {
        // Read from the right: from object space into the bone's space at rest, out through the
        // bone's present place, and back to object space. While nothing has moved, the product is
        // the identity.
        poses.push_back(transform().worldToLocal() * bones[i]->localToWorld() * Base::At(_bindPoses, i));
    }

    std::vector<Vector3> vertices(mesh->vertices().size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const BoneWeight& influence = Base::At(boneWeights, i);
        for (size_t k = 0; k < influence.bones.size(); ++k) {
            vertices[i] +=
                Base::At(poses, influence.bones[k]).MultiplyPoint(mesh->vertices()[i]) * Base::At(influence.weights, k);
        }
    }
    target.SetVertices(std::move(vertices));
    target.SetUvs(0, mesh->uvs());
    target.SetColors(mesh->colors());
    target.SetIndices(mesh->indices());
    target.RecalculateNormals();
}

Bounds SkinnedMeshRenderer::localBounds() const {
    Mesh pose;
    BakeMesh(pose);
    return pose.bounds();
}

void SkinnedMeshRenderer::Draw(DrawList& list) {
    BakeMesh(*_posed);
    list.AddMesh(*_posed, transform().localToWorld(), nullptr);
}

}  // namespace Engine
