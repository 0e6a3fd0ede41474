#pragma once

#include <list>

#include "engine/render/camera.h"

namespace Vyx::Ubn {

/// For a plane such as a mirror or a pond: keeps a hidden copy of each viewing camera that draws into a texture.
class SlavedOffscreenCamera {
public:
    /// The width and height of a slave's texture.
    enum class TextureSize : int {
        Size16 = 16,
        Size32 = 32,
        Size64 = 64,
        Size128 = 128,
        Size256 = 256,
        Size512 = 512,
        Size1024 = 1024,
        Size2048 = 2048
    };

    struct SlaveCamera {
        Engine::Handle<Engine::Camera> master;
        Engine::Handle<Engine::Camera> camera;
        std::shared_ptr<Engine::RenderTexture> texture;
        /// For the user to note when it last drew; -1 whenever the texture is new.
        int64_t textureContentsValidFrame = -1;
    };

    /// The plane goes through the transform's position, across its up axis.
    explicit SlavedOffscreenCamera(Engine::Transform& plane) : _transform(&plane) {}
    SlavedOffscreenCamera(const SlavedOffscreenCamera&) = delete;
    ~SlavedOffscreenCamera() { Cleanup(); }

    TextureSize textureSize = TextureSize::Size256;
    Engine::LayerMask cullingMask{~Engine::LayerMask::Only(4).bits};

    Engine::Transform& transform() const { return *_transform; }
    SlaveCamera& GetSlaveCamera(Engine::Camera& master);
    /// Gives the slave the viewing camera's settings, and points it at its texture.
    SlaveCamera& UpdateCameraModes(Engine::Camera& src);
    /// Makes the plane, raised by `bias`, the slave's near plane: only what lies above it is drawn.
    void ObliqueNearClip(const Engine::Camera& master, Engine::Camera& slave, float bias) const;
    /// Drops the slaves whose viewing camera is gone. Their textures, like those of `Cleanup`, go to a shared pool.
    void CleanupGCed();
    void Cleanup();

private:
    Engine::Handle<Engine::Transform> _transform;
    std::list<SlaveCamera> _slaves;
};

}  // namespace Vyx::Ubn
