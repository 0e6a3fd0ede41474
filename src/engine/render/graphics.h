#pragma once

#include "engine/render/shader.h"
#include "engine/render/texture.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Material;
class Mesh;

/// Where drawing goes. Without a colour texture it is the screen.
struct RenderTarget {
    std::shared_ptr<RenderTexture> color;
    /// Its depth is used in place of the colour texture's own.
    std::shared_ptr<RenderTexture> depth = nullptr;
    CubemapFace face = CubemapFace::PositiveX;

    Vector2Int size() const;
};

/// What the device has been asked to do since the frame began.
struct FrameStatistics {
    int drawCalls = 0;
    int triangles = 0;
    /// Vertex buffers that were sent to the device.
    int uploads = 0;
};

/// Immediate drawing on the graphics device. Without a device, drawing does nothing.
class Graphics {
public:
    static bool hasDevice();
    /// The kind of device: the engine always asks for OpenGL ES 3.0, so "OpenGLES3", or "none" without a device.
    static std::string deviceType();
    static std::string deviceName();
    static std::string deviceVersion();
    static std::string deviceVendor();
    /// 0 without a device.
    static int maxTextureSize();
    /// The engine drives the device from the main thread alone.
    static constexpr bool IsMultithreaded = false;
    /// Whether the device can draw into a render texture of this format. False without a device.
    static bool SupportsRenderTextureFormat(TextureFormat format);
    /// A camera's projection as the device takes it. OpenGL keeps its own convention, depth from -1 to 1 and a
    /// texture drawn into the same way up as the screen, so the matrix comes back as it was.
    static Matrix4 GpuProjectionMatrix(const Matrix4& projection, bool renderIntoTexture);
    static FrameStatistics& statistics();

    static const RenderTarget& target();
    /// The viewport becomes the whole target.
    static void SetTarget(RenderTarget target);
    static Rect viewport();
    /// In pixels.
    static void SetViewport(const Rect& viewport);
    /// Clears the whole target, whatever the viewport.
    static void Clear(bool depth, bool color, Color background = Color::clear);
    static void ClearViewport(bool depth, bool color, Color background = Color::clear);
    /// Limits drawing to a rectangle of pixels, or lifts the limit.
    static void SetScissor(const std::optional<Rect>& pixels);
    /// For drawing a mirrored picture, whose triangles run the other way round.
    static void SetInvertCulling(bool inverted);

    /// Saves and restores the view and the projection.
    static void PushMatrix();
    static void PopMatrix();
    static const Matrix4& view();
    static const Matrix4& projection();
    static void SetMatrices(const Matrix4& view, const Matrix4& projection);
    /// The viewport spans (0, 0) to (1, 1).
    static void LoadOrtho();

    /// Chooses the program and the state for the drawing that follows, reading the properties as they are now.
    static void SetPass(const Material& material, int pass = 0);
    static void SetPass(Shader& shader, int pass, const ShaderInputs& inputs);
    static void DrawQuad(const Rect& rect = {0, 0, 1, 1}, const Rect& uv = {0, 0, 1, 1}, Color color = Color::white);
    static void DrawMeshNow(Mesh& mesh, const Matrix4& model = Matrix4::identity);
    /// Fills `destination` (null is the screen) with `source` as the "_MainTex" of the material, or with a plain copy.
    /// The destination stays the target.
    static void Blit(Texture& source, std::shared_ptr<RenderTexture> destination, const Material* material = nullptr,
                     int pass = 0);

    /// The pixels of the active target.
    static Bitmap ReadPixels();
    /// What has been drawn on the screen so far: at the end of a frame, the whole picture. It is opaque.
    static Bitmap ReadScreen();
    static std::shared_ptr<Texture2D> CaptureScreen();

    /// Draws every enabled camera by rising depth, then the overlay canvases.
    static void RenderFrame();
    /// The window tells when its context is current, and before it goes. A process has one device in its life.
    /// With `offscreen` the screen is a texture that follows `Screen::size()`.
    static void AttachDevice(bool offscreen);
    static void DetachDevice();
};

}  // namespace Engine
