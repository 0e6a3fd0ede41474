#include "engine/render/camera.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/input/screen.h"
#include "engine/render/canvas_mesh.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/scene_painter.h"
#include "engine/render/sprite.h"

#include <deque>

namespace Engine {
namespace {

/// Between the world's +z forward and view space's -z forward.
constexpr Matrix4 FlipZ{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}};
/// How far from their plane the vertices of an overlay may be turned.
constexpr float OverlayDepth = 10000;
/// A picture of a file that is not drawn for this long gives back its memory: the pictures of a screen that the
/// player has left, and those beside the room when the window has become narrow.
constexpr double UndrawnPictureSeconds = 30;

/// Forward and up for each face, as cubemap sampling expects them.
constexpr std::pair<Vector3, Vector3> CubemapViews[] = {
    {Vector3::right, Vector3::up},     {Vector3::left, Vector3::up},    {Vector3::up, Vector3::back},
    {Vector3::down, Vector3::forward}, {Vector3::forward, Vector3::up}, {Vector3::back, Vector3::up},
};

std::vector<Camera*> enabledCameras;
/// Innermost last: a camera may draw while another one does.
std::vector<Camera*> drawingCameras;

/// Keeps equal elements in their order, and unlike the standard stable sort it allocates nothing.
template <class List, class Key>
void SortStably(List& list, Key key) {
    for (auto next = list.begin(); next != list.end(); ++next) {
        const auto place =
            std::upper_bound(list.begin(), next, *next, [&](const auto& a, const auto& b) { return key(a) < key(b); });
        std::rotate(place, next, next + 1);
    }
}

/// Makes a camera current, and afterwards puts back the target, the viewport and the matrices.
class DrawingScope {
public:
    explicit DrawingScope(Camera& camera) {
        drawingCameras.push_back(&camera);
        Graphics::PushMatrix();
    }
    ~DrawingScope() {
        Graphics::PopMatrix();
        Graphics::SetTarget(std::move(_target));
        Graphics::SetViewport(_viewport);
        drawingCameras.pop_back();
    }

    ScenePainter& painter() const {
        static std::deque<ScenePainter> painters;
        if (painters.size() < drawingCameras.size()) painters.resize(drawingCameras.size());
        return painters[drawingCameras.size() - 1];
    }

private:
    RenderTarget _target = Graphics::target();
    Rect _viewport = Graphics::viewport();
};

bool PaintsWholeScreen(const Camera& camera) {
    return !camera.targetTexture && camera.clearMode <= CameraClearMode::SolidColor && camera.rect == Rect{0, 0, 1, 1};
}

void DrawOverlays() {
    static std::vector<CanvasMesh*> overlays;
    overlays.clear();
    for (CanvasMesh* canvas : CanvasMesh::All()) {
        if (canvas->visible && !canvas->camera) overlays.push_back(canvas);
    }
    SortStably(overlays, [](const CanvasMesh* canvas) { return std::pair(canvas->sortingOrder, canvas->sequence); });
    Graphics::SetTarget({});
    Graphics::SetMatrices({}, Matrix4::Ortho(0, Screen::size().x, 0, Screen::size().y, -OverlayDepth, OverlayDepth));
    for (CanvasMesh* canvas : overlays) canvas->Draw();
}

/// A device that has not finished a frame by then is not waited for any longer.
constexpr GLuint64 LongestWaitNanoseconds = 1'000'000'000;

/// Lets the device fall at most one frame behind, as a swap chain of two pictures would. A rasterizer that has not been
/// waited for takes more and more frames, and memory for each.
class FrameThrottle {
public:
    void WaitForFrameBefore() {
        if (!_lastFrame) return;
        glClientWaitSync(_lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, LongestWaitNanoseconds);
        glDeleteSync(_lastFrame);
        _lastFrame = nullptr;
    }

    void MarkFrameEnd() { _lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0); }

private:
    GLsync _lastFrame = nullptr;
};

}  // namespace

void Graphics::RenderFrame() {
    if (!hasDevice()) return;
    static FrameThrottle throttle;
    throttle.WaitForFrameBefore();
    static std::vector<Handle<Camera>> cameras;
    cameras.assign(enabledCameras.begin(), enabledCameras.end());
    SortStably(cameras, [](const Handle<Camera>& camera) { return camera->depth; });
    statistics() = {};
    SetTarget({});
    if (cameras.empty() || !PaintsWholeScreen(*cameras.front())) Clear(true, true, Color::black);
    for (const Handle<Camera>& camera : cameras) {
        if (camera && camera->isActiveAndEnabled()) Base::FrameLoop::Current().RunGuarded([&] { camera->Render(); });
    }
    DrawOverlays();
    Texture2D::ForgetFilesUndrawnSince(Base::FrameLoop::Current().unscaledTime() - UndrawnPictureSeconds);
    Sprite::ReleaseUnusedPages();
    throttle.MarkFrameEnd();
}

std::vector<Camera*> Camera::All() {
    std::vector<Camera*> cameras = enabledCameras;
    SortStably(cameras, [](const Camera* camera) { return camera->depth; });
    return cameras;
}

Camera* Camera::main() {
    const auto found =
        std::find_if(enabledCameras.begin(), enabledCameras.end(), [](const Camera* camera) { return camera->isMain; });
    return found == enabledCameras.end() ? nullptr : *found;
}

Camera* Camera::current() { return drawingCameras.empty() ? nullptr : drawingCameras.back(); }

void Camera::OnEnabled() { enabledCameras.push_back(this); }
void Camera::OnDisabled() { std::erase(enabledCameras, this); }

Vector2 Camera::targetSize() const {
    if (!targetTexture) return Screen::size();
    return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
}

Rect Camera::pixelRect() const { return Rect::FromMinMax(rect.min() * targetSize(), rect.max() * targetSize()); }
void Camera::SetPixelRect(const Rect& pixels) {
    rect = Rect::FromMinMax(pixels.min() / targetSize(), pixels.max() / targetSize());
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect pixels = pixelRect();
    return aspectOverride.value_or(pixels.height > 0 ? pixels.width / pixels.height : 1);
}

Matrix4 Camera::worldToCameraMatrix() const {
    if (worldToCameraOverride) return *worldToCameraOverride;
    return FlipZ * Matrix4::Rotate(Quaternion::Inverse(transform().rotation())) *
           Matrix4::Translate(-transform().position());
}

Matrix4 Camera::cameraToWorldMatrix() const {
    if (worldToCameraOverride) return worldToCameraOverride->inverse();
    return Matrix4::TRS(transform().position(), transform().rotation(), {1, 1, -1});
}

Matrix4 Camera::projectionMatrix() const {
    if (projectionOverride) return *projectionOverride;
    if (!orthographic) return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane) * FlipZ;
    const float halfWidth = orthographicSize * aspect();
    return Matrix4::Ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane) *
           FlipZ;
}

Vector3 Camera::WorldToViewportPoint(Vector3 point) const {
    const Vector3 inView = worldToCameraMatrix().MultiplyPoint(point);
    return {(projectionMatrix().ProjectPoint(inView).xy() + Vector2::one) / 2, -inView.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 point) const {
    // Solved for x and y at the known depth, which stays exact where inverting the whole projection would not.
    const Matrix4 projection = projectionMatrix();
    const Vector4 onAxis = projection * Vector4{0, 0, -point.z, 1};
    const Vector2 clip = (point.xy() * 2 - Vector2::one) * onAxis.w - Vector2{onAxis.x, onAxis.y};
    return cameraToWorldMatrix().MultiplyPoint({clip / Vector2{projection(0, 0), projection(1, 1)}, -point.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 point) const {
    return {(point.xy() - pixelRect().min()) / pixelRect().size(), point.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 point) const {
    return {pixelRect().min() + point.xy() * pixelRect().size(), point.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 point) const { return ViewportToScreenPoint(WorldToViewportPoint(point)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }
Ray Camera::ScreenPointToRay(Vector2 point) const { return ViewportPointToRay(ScreenToViewportPoint(point).xy()); }

Ray Camera::ViewportPointToRay(Vector2 point) const {
    const Vector3 origin = ViewportToWorldPoint({point, nearClipPlane});
    return {origin, (ViewportToWorldPoint({point, farClipPlane}) - origin).normalized()};
}

void Camera::CopyFrom(const Camera& other) {
    static_cast<CameraSettings&>(*this) = other;
    transform().SetPosition(other.transform().position());
    transform().SetRotation(other.transform().rotation());
}

void Camera::Render() { Draw(CubemapFace::PositiveX, nullptr, {}); }
void Camera::RenderWithShader(Shader& shader, std::string_view tag) { Draw(CubemapFace::PositiveX, &shader, tag); }

bool Camera::RenderToCubemap(const std::shared_ptr<RenderTexture>& cubemap, int faceMask) {
    if (!Base::Deref(cubemap).isCubemap() || !cubemap->Create()) return false;
    const CameraSettings own = *this;
    targetTexture = cubemap;
    targetDepth = nullptr;
    rect = {0, 0, 1, 1};
    // The rows of a cubemap face run from the top, so the picture is mirrored, and with it the winding.
    projectionOverride = Matrix4::Scale({1, -1, 1}) * Matrix4::Perspective(90, 1, nearClipPlane, farClipPlane) * FlipZ;
    Graphics::SetInvertCulling(true);
    for (int face = 0; face < 6; ++face) {
        if (!(faceMask >> face & 1)) continue;
        const auto [forward, up] = CubemapViews[face];
        worldToCameraOverride =
            Matrix4::TRS(transform().position(), Quaternion::LookRotation(forward, up), {1, 1, -1}).inverse();
        Base::FrameLoop::Current().RunGuarded([&] { Draw(static_cast<CubemapFace>(face), nullptr, {}); });
    }
    Graphics::SetInvertCulling(false);
    static_cast<CameraSettings&>(*this) = own;
    return true;
}

void Camera::Draw(CubemapFace face, Shader* replacement, std::string_view tag) {
    if (!Graphics::hasDevice()) return;
    const DrawingScope scope(*this);
    NotifyListeners(&ICameraListener::OnPreRender);
    scope.painter().Collect(*this, replacement, tag);
    Graphics::SetTarget({targetTexture, targetDepth, face});
    Graphics::SetViewport(pixelRect());
    Graphics::SetMatrices(worldToCameraMatrix(), projectionMatrix());
    ClearBackground();
    scope.painter().Paint();
    NotifyListeners(&ICameraListener::OnPostRender);
}

void Camera::ClearBackground() const {
    Graphics::ClearViewport(clearMode != CameraClearMode::Nothing, clearMode <= CameraClearMode::SolidColor,
                            backgroundColor);
    if (clearMode != CameraClearMode::Skybox || !skyMaterial) return;
    Graphics::SetPass(*skyMaterial);
    Graphics::DrawQuad({-1, -1, 2, 2});
}

void Camera::NotifyListeners(void (ICameraListener::*event)()) {
    for (size_t i = 0; i < sceneObject().components().size(); ++i) {
        Component* component = sceneObject().components()[i];
        auto* listener = dynamic_cast<ICameraListener*>(component);
        if (!listener || !component->isActiveAndEnabled()) continue;
        Base::FrameLoop::Current().RunGuarded([&] { (listener->*event)(); });
    }
}

}  // namespace Engine
