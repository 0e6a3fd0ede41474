#pragma once

#include "engine/render/graphics.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

/// `Skybox` clears to the colour and then draws the sky material, if there is one, on a quad from -1 to 1.
enum class CameraClearMode { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A component that hears when the camera on its own object draws.
class ICameraListener {
public:
    virtual ~ICameraListener() = default;
    virtual void OnPreRender() {}
    /// The camera's target and matrices are still current.
    virtual void OnPostRender() {}
};

/// Everything about a camera that can be copied to another.
struct CameraSettings {
    bool orthographic = true;
    /// Half the height of the view, in world units.
    float orthographicSize = 5;
    /// Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 2000;
    CameraClearMode clearMode = CameraClearMode::SolidColor;
    Color backgroundColor = Color::black;
    std::shared_ptr<Material> skyMaterial;
    /// Cameras draw by rising depth.
    float depth = 0;
    LayerMask cullingMask = LayerMask::Everything();
    /// The viewport, in fractions of the target.
    Rect rect{0, 0, 1, 1};
    /// Null draws on the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    /// Its depth is used in place of the target texture's own.
    std::shared_ptr<RenderTexture> targetDepth;
    /// When set, these replace what follows from the target, the transform and the lens.
    std::optional<float> aspectOverride;
    std::optional<Matrix4> worldToCameraOverride;
    std::optional<Matrix4> projectionOverride;
};

/// Draws the renderers and canvases that it sees, in every frame while it is enabled or when asked to.
/// It looks along its transform's +z, which is -z in view space.
class Camera : public Component, public CameraSettings {
public:
    /// The enabled cameras by rising depth.
    static std::vector<Camera*> All();
    /// The first enabled camera marked `isMain`, or null.
    static Camera* main();
    /// The camera that is drawing now, or null.
    static Camera* current();

    bool isMain = false;

    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 cameraToWorldMatrix() const;
    Matrix4 projectionMatrix() const;

    /// Screen points are pixels from the bottom left, viewport points run from 0 to 1, and the z of both is the
    /// distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 point) const;
    Vector3 WorldToViewportPoint(Vector3 point) const;
    Vector3 ScreenToWorldPoint(Vector3 point) const;
    Vector3 ViewportToWorldPoint(Vector3 point) const;
    Vector3 ScreenToViewportPoint(Vector3 point) const;
    Vector3 ViewportToScreenPoint(Vector3 point) const;
    /// Starts on the near plane.
    Ray ScreenPointToRay(Vector2 point) const;
    Ray ViewportPointToRay(Vector2 point) const;

    /// Takes the settings and the world placement.
    void CopyFrom(const Camera& other);

    /// Draws now, enabled or not. The active target is put back afterwards.
    void Render();
    /// Draws each renderer with the pass of `shader` whose `tag` equals that of the renderer's own shader, and skips
    /// those without a match. With an empty tag all are drawn with the first pass.
    void RenderWithShader(Shader& shader, std::string_view tag);
    /// Draws the faces whose bit is set in `faceMask`. False when the texture cannot be created.
    bool RenderToCubemap(const std::shared_ptr<RenderTexture>& cubemap, int faceMask = 63);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Draw(CubemapFace face, Shader* replacement, std::string_view tag);
    void ClearBackground() const;
    void NotifyListeners(void (ICameraListener::*event)());
    Vector2 targetSize() const;
};

}  // namespace Engine
