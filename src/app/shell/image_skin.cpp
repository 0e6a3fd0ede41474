/*
 * Draws a picture on a mesh that follows a tree of bones. Loading checks the triangles and works
 * out a matrix for each bone at rest; the component then makes one scene object per bone, scales
 * their holder to the rectangle and places each vertex by where its bones are now. Parents must
 * precede their children in the bone list, since both passes look a parent up among the bones
 * already handled.
 */
#include "app/shell/image_skin.h"

#include "base/collections.h"
#include "base/errors.h"
#include "engine/render/sprite.h"

namespace Qev::UI {

using Engine::Matrix4;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

void SkinnedSprite::OnLoaded() {
    const auto isMissing = [this](int vertex) { return vertex < 0 || vertex >= Base::Count(vertices); };
    if (triangles.size() % 3 != 0 || std::ranges::any_of(triangles, isMissing)) {
        throw Base::InvalidDataException("Each triangle needs three of the sprite's vertices.");
    }
    _bindPoses.clear();
    for (const SpriteBone& bone : bones) {
        // Undoes the bone's own offset and turn. A child first goes through its parent's matrix:
        // with the parent at x 2 and the child 3 further on, unturned, a mesh point at x 6 becomes
        // 4 for the parent and 1 for the child.
        const Matrix4 toOwn =
            Matrix4::TRS(bone.position, Quaternion::Euler(0, 0, bone.rotation), Vector3::one).inverse();
        _bindPoses.push_back(bone.parentId < 0 ? toOwn : toOwn * Base::At(_bindPoses, bone.parentId));
    }
}

void ImageSkin::CreateBoneHierarchy(ImageSkin& spriteSkin) {
    if (!spriteSkin.sprite) throw Base::InvalidOperationException("The skin has no sprite set.");
    spriteSkin.parent = &Engine::SceneObject::Create("parent", &spriteSkin.transform()).transform();
    spriteSkin.boneTransforms.clear();
    for (const SpriteBone& bone : spriteSkin.sprite->bones) {
        Engine::RectTransform* above =
            bone.parentId < 0 ? spriteSkin.parent : Base::At(spriteSkin.boneTransforms, bone.parentId);
        Engine::RectTransform& made = Engine::SceneObject::Create(bone.name, above).transform();
        made.SetLocalPosition(bone.position);
        made.SetLocalRotation(Quaternion::Euler(0, 0, bone.rotation));
        // Once set, `rootBone` also tells `FitBones` not to build the tree again and
        // `PopulateMesh` that it can draw.
        if (spriteSkin.boneTransforms.empty()) spriteSkin.rootBone = &made;
        spriteSkin.boneTransforms.emplace_back(&made);
    }
}

std::shared_ptr<Engine::Texture> ImageSkin::mainTexture() const {
    return sprite && sprite->picture ? sprite->picture->texture() : Graphic::mainTexture();
}

void ImageSkin::OnEnabled() {
    Graphic::OnEnabled();
    FitBones();
}

// The bones are made and fitted here, because the tree must stand still while a canvas builds its meshes.
void ImageSkin::OnLateUpdate() {
    FitBones();
    // `FitBones` comes first, so that a change it makes to the tree counts in this same
    // comparison.
    if (std::exchange(_drawnVersion, transform().subtreeVersion()) != transform().subtreeVersion()) SetVerticesDirty();
}

void ImageSkin::FitBones() {
    if (!hasBones()) return;
    if (!rootBone) CreateBoneHierarchy(*this);
    Vector2 reach;
    for (const SkinVertex& vertex : sprite->vertices) reach = Vector2::Max(reach, vertex.position.xy());
    // The farthest vertex to the right and to the top lands on the edge, measured from the
    // holder's origin: a width of 200 and a reach of 50 give a scale of 2. A reach of zero would
    // divide by zero, so the scale is then left alone.
    if (reach.x > 0 && reach.y > 0) parent->SetLocalScale({transform().rect().size() / 2 / reach, 0});
}

void ImageSkin::PopulateMesh(Engine::MeshBuilder& mesh) {
    if (!hasBones() || !rootBone) return;
    const Matrix4 toLocal = transform().worldToLocal();
    std::vector<Matrix4> skins;
    for (int bone = 0; const Matrix4& bindPose : sprite->bindPoses()) {
        // Read from the right: mesh to bone at rest, bone to world as it lies now, world to this
        // rectangle.
        skins.push_back(toLocal * Base::At(boneTransforms, bone++)->localToWorld() * bindPose);
    }
    const Engine::Vector4 uv = sprite->picture ? sprite->picture->outerUv() : Engine::Vector4{0, 0, 1, 1};
    for (const SkinVertex& vertex : sprite->vertices) {
        Vector3 position;
        for (const auto& [bone, weight] : vertex.weights) {
            // Weights are used as given, so they should add up to 1. With .25 on a bone that puts
            // the vertex at x 10 and .75 on one that puts it at 20, it lands at 17.5.
            position += Base::At(skins, bone).MultiplyPoint(vertex.position) * weight;
        }
        // Maps fractions of the picture into its part of the texture: for a part from .5 to 1
        // across, a `uv.x` of .5 becomes .75.
        mesh.AddVertex(position, color(), Vector2{uv.x, uv.y} + vertex.uv * Vector2{uv.z - uv.x, uv.w - uv.y});
    }
    mesh.indices.assign(sprite->triangles.begin(), sprite->triangles.end());
}

}  // namespace Qev::UI
