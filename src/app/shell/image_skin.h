#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/ui/graphic.h"

namespace Engine {
class Sprite;
}

namespace Qev::UI {

/// A bone at rest, relative to its parent, which comes before it in the list.
struct SpriteBone {
    std::string name;
    int parentId = -1;
    Engine::Vector3 position;
    /// In degrees about z.
    float rotation = 0;
};

struct BoneWeight {
    int bone = 0;
    float weight = 1;
};

struct SkinVertex {
    Engine::Vector3 position;
    /// In fractions of the picture.
    Engine::Vector2 uv;
    std::vector<BoneWeight> weights;
};

/// A picture on a mesh that bones deform. The mesh is bound to the bones as they lie at rest.
class SkinnedSprite final : public Engine::Asset {
public:
    std::shared_ptr<Engine::Sprite> picture;
    std::vector<SpriteBone> bones;
    std::vector<SkinVertex> vertices;
    std::vector<int> triangles;

    /// For each bone, from the space of the mesh to its own.
    const std::vector<Engine::Matrix4>& bindPoses() const { return _bindPoses; }
    void OnLoaded() override;

private:
    std::vector<Engine::Matrix4> _bindPoses;
};

/// Draws a skinned sprite, fitted to its rectangle. The bones become objects below it, for clips to move.
class ImageSkin final : public Engine::Graphic {
public:
    std::shared_ptr<SkinnedSprite> sprite;
    /// Holds the bones; its scale does the fitting.
    Engine::Handle<Engine::RectTransform> parent;
    Engine::Handle<Engine::RectTransform> rootBone;
    std::vector<Engine::Handle<Engine::RectTransform>> boneTransforms;

    static void CreateBoneHierarchy(ImageSkin& spriteSkin);
    std::shared_ptr<Engine::Texture> mainTexture() const override;

protected:
    void OnEnabled() override;
    void OnLateUpdate() override;
    void PopulateMesh(Engine::MeshBuilder& mesh) override;

private:
    bool hasBones() const { return sprite && !sprite->bones.empty(); }
    void FitBones();

    uint32_t _drawnVersion = 0;
};

}  // namespace Qev::UI
