#pragma once

#include "engine/render/renderer.h"

namespace Engine {

/// The bones that move one vertex. The weights add up to 1.
struct BoneWeight {
    std::vector<int> bones;
    std::vector<float> weights;
};

/// Draws a mesh whose vertices follow bones.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<Handle<Transform>> bones;
    /// One for each vertex.
    std::vector<BoneWeight> boneWeights;

    /// Writes the present pose into `target`, in this object's space.
    void BakeMesh(Mesh& target) const;

    Bounds localBounds() const override;
    void Draw(DrawList& list) override;

protected:
    /// The mesh is at rest in the pose that the bones have now.
    void OnCreated() override;

private:
    std::vector<Matrix4> _bindPoses;
    std::shared_ptr<Mesh> _posed;
};

}  // namespace Engine
