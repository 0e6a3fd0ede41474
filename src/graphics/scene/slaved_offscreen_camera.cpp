/*
 * Keeps one hidden camera and one square texture for each master camera that looks at the plane.
 * `UpdateCameraModes` finds or creates the pair and copies the master's settings;
 * `ObliqueNearClip` can then replace the slave's projection so that it clips at the plane.
 * Textures given up by a slave go to a pool shared by all instances in this process and are taken
 * from there before new ones are made.
 */
#include "graphics/scene/slaved_offscreen_camera.h"

#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

std::vector<std::shared_ptr<RenderTexture>> persistedTextures;

std::shared_ptr<RenderTexture> TakeTexture(int size, std::string name) {
    const RenderTextureDescriptor wanted{.width = size, .height = size, .depthBits = 24};
    // The whole descriptor must match. The shared pointer is copied out before the erase, which
    // would invalidate `pooled`; erasing a texture that is not in the pool does nothing.
    const auto pooled = std::ranges::find(persistedTextures, wanted, &RenderTexture::descriptor);
    const auto texture = pooled == persistedTextures.end() ? std::make_shared<RenderTexture>(wanted) : *pooled;
    std::erase(persistedTextures, texture);
    texture->SetName(std::move(name));
    return texture;
}

void ReleaseTexture(SlavedOffscreenCamera::SlaveCamera& slave) {
    if (slave.camera) slave.camera->targetTexture = nullptr;
    if (!slave.texture) return;
    StopDrawingInto(slave.texture.get());
    // The move leaves `slave.texture` empty, so a second release stops at the check above.
    persistedTextures.push_back(std::move(slave.texture));
}

}  // namespace

SlavedOffscreenCamera::SlaveCamera& SlavedOffscreenCamera::GetSlaveCamera(Camera& master) {
    const auto name = [&](const char* last) {
        return transform().name() + " for " + master.name() + " __SlavedOffscreenCamera" + last;
    };
    auto slave = std::ranges::find(_slaves, &master, [](const SlaveCamera& entry) { return entry.master.get(); });
    if (slave == _slaves.end()) {
        // Slaves of vanished masters are cleared out only when a new master appears, not on every
        // call. The list keeps references to the remaining entries valid.
        CleanupGCed();
        slave = _slaves.insert(_slaves.end(), {&master, &MakeHiddenCamera(name("__"))});
    }
    const int size = static_cast<int>(textureSize);
    // Textures are square, so comparing the width is enough to notice a changed `textureSize`.
    if (!slave->texture || slave->texture->width() != size) {
        ReleaseTexture(*slave);
        slave->texture = TakeTexture(size, name(" Target__"));
        slave->textureContentsValidFrame = -1;
    }
    return *slave;
}

SlavedOffscreenCamera::SlaveCamera& SlavedOffscreenCamera::UpdateCameraModes(Camera& src) {
    SlaveCamera& slave = GetSlaveCamera(src);
    Camera& camera = *slave.camera;
    // The settings hold the sky material too, so the slave draws its master's sky.
    camera.CopyFrom(src);
    if (src.clearMode != CameraClearMode::Skybox) camera.clearMode = CameraClearMode::SolidColor;
    // The texture is square, so the master's aspect is set explicitly to keep the same field of
    // view.
    camera.aspectOverride = src.aspect();
    camera.cullingMask = cullingMask;
    camera.targetTexture = slave.texture;
    camera.targetDepth = nullptr;
    camera.rect = {0, 0, 1, 1};
    return slave;
}

void SlavedOffscreenCamera::ObliqueNearClip(const Camera& master, Camera& slave, float bias) const {
    const Matrix4 view = slave.worldToCameraMatrix();
    const Vector3 point = view.MultiplyPoint(transform().position() + transform().up() * bias);
    const Vector3 normal = view.MultiplyVector(transform().up()).normalized();
    // The dot product of this plane with a view-space point (x, y, z, 1) is 0 on the plane and
    // positive above it.
    const Vector4 plane{normal.x, normal.y, normal.z, -Vector3::Dot(point, normal)};

    // The plane is scaled so that the far plane still passes through the frustum's corner opposite to it.
    Matrix4 projection = master.projectionMatrix();
    const Vector4 corner = projection.inverse() * Vector4{Math::Sign(plane.x), Math::Sign(plane.y), 1, 1};
    const Vector4 scaled = plane * (2 / Vector4::Dot(plane, corner));
    // Clip z + w now equals the dot product with `scaled`, which is 0 on the plane, and z = -w is
    // the near limit. At the corner, where w is 1, the product is 2, so z = 2 - 1 = 1, the far
    // limit.
    for (int column = 0; column < 4; ++column) projection(2, column) = scaled[column] - projection(3, column);
    slave.projectionOverride = projection;
}

void SlavedOffscreenCamera::CleanupGCed() {
    _slaves.remove_if([](SlaveCamera& slave) {
        if (slave.master) return false;
        ReleaseTexture(slave);
        DestroyObjectOf(slave.camera);
        return true;
    });
}

void SlavedOffscreenCamera::Cleanup() {
    // Without masters, all slaves count as abandoned, and the call below releases every one.
    for (SlaveCamera& slave : _slaves) slave.master = nullptr;
    CleanupGCed();
}

}  // namespace Vyx::Ubn
