/*
 * Keeps the device state in one object and turns the static `Graphics` calls into OpenGL ES calls.
 * Target, viewport and matrices are recorded even without a device, so callers can run without
 * one. `SetTarget` resets viewport and scissor, so a caller sets its own after it. A draw needs
 * its pass set first, and the matrices reach the shader through `Gl::SetModelMatrix` just before
 * the triangles. `Gl::TriangleBuffer` holds the vertex data, and the uploads and draws made
 * through it are counted in the statistics.
 */
#include "engine/render/graphics.h"

#include "base/errors.h"
#include "engine/input/screen.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <malloc.h>

#include <cstddef>
#include <map>

namespace Engine {
namespace {

/// The allocator's own starting threshold.
constexpr int LargeBlockBytes = 128 << 10;

struct Matrices {
    Matrix4 view;
    Matrix4 projection;
};

struct DeviceState {
    bool offscreen = false;
    std::shared_ptr<RenderTexture> screenTexture;
    RenderTarget target;
    Rect viewport;
    Matrices matrices;
    std::vector<Matrices> savedMatrices;
    FrameStatistics statistics;
    Gl::TriangleBuffer stream;
    /// What the device said of each format that it was asked about.
    std::map<TextureFormat, bool> renderableFormats;
};

/// Apart from the rest, because static textures ask for it while the program ends.
bool deviceAttached = false;

DeviceState& State() {
    static DeviceState state;
    return state;
}

/// Rounds each edge, so that rectangles that touch leave no gap.
void CallWithPixels(decltype(glScissor) call, const Rect& rect) {
    const auto pixel = [](float edge) { return static_cast<GLint>(std::lround(Math::Clamp(edge, -1e6f, 1e6f))); };
    const GLint x = pixel(rect.xMin()), y = pixel(rect.yMin());
    // Edges 0.3, 10.6 and 20.9 round to 0, 11 and 21, so the widths are 11 and 10. Rounding the
    // first width, 10.3, to 10 would leave column 10 bare. GL refuses negative sizes, hence the
    // floor of 0.
    call(x, y, std::max(0, pixel(rect.xMax()) - x), std::max(0, pixel(rect.yMax()) - y));
}

// Leaves `State().target` alone, which `ReadScreen` relies on to find its way back. The offscreen
// texture is made on first use and again whenever the screen size has changed.
void BindScreen() {
    DeviceState& state = State();
    if (!state.offscreen) return glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto& texture = state.screenTexture;
    if (!texture || texture->width() != Screen::width() || texture->height() != Screen::height()) {
        texture = std::make_shared<RenderTexture>(Screen::width(), Screen::height(), 24);
    }
    texture->BindAsTarget(nullptr, CubemapFace::PositiveX);
}

void ClearInside(const std::optional<Rect>& area, bool depth, bool color, Color background) {
    if (!deviceAttached || (!depth && !color)) return;
    // `glClear` ignores the viewport but obeys the scissor and the write masks. So the area is
    // given as a scissor, and the masks, which an earlier pass may have switched off, are opened.
    Graphics::SetScissor(area);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, background.a);
    glClear((depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0) | (color ? GL_COLOR_BUFFER_BIT : 0));
    Graphics::SetScissor(std::nullopt);
}

Rect WholeTarget() {
    const Vector2Int size = State().target.size();
    return {0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
}

std::string DeviceText(GLenum name) {
    return deviceAttached ? reinterpret_cast<const char*>(glGetString(name)) : "none";
}

void DescribeAttribute(Gl::Attribute attribute, GLint count, GLenum type, size_t offset) {
    glEnableVertexAttribArray(attribute);
    // Bytes are normalised, so a colour value of 255 arrives as 1; floats pass unchanged.
    glVertexAttribPointer(attribute, count, type, type == GL_UNSIGNED_BYTE, sizeof(Vertex), Gl::BufferOffset(offset));
}

}  // namespace

Vector2Int RenderTarget::size() const {
    return color ? Vector2Int{color->width(), color->height()} : Vector2Int{Screen::width(), Screen::height()};
}

bool Graphics::hasDevice() { return deviceAttached; }
std::string Graphics::deviceType() { return deviceAttached ? "OpenGLES3" : "none"; }
std::string Graphics::deviceName() { return DeviceText(GL_RENDERER); }
std::string Graphics::deviceVersion() { return DeviceText(GL_VERSION); }
std::string Graphics::deviceVendor() { return DeviceText(GL_VENDOR); }
FrameStatistics& Graphics::statistics() { return State().statistics; }

int Graphics::maxTextureSize() {
    GLint size = 0;
    if (hasDevice()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool Graphics::SupportsRenderTextureFormat(TextureFormat format) {
    if (!deviceAttached) return false;
    // Each format is tried once with a small texture, and the answer is kept until the next
    // `AttachDevice`. Without a device nothing is stored, so a refusal then does not stick.
    const auto [known, isNew] = State().renderableFormats.try_emplace(format, false);
    if (isNew) known->second = RenderTexture({.width = 4, .height = 4, .format = format}).Create();
    return known->second;
}

Matrix4 Graphics::GpuProjectionMatrix(const Matrix4& projection, bool) { return projection; }

void Graphics::AttachDevice(bool offscreen) {
    // Comes first, because `SetInvertCulling` and `SetTarget` below skip their GL calls without
    // it.
    deviceAttached = true;
    State().renderableFormats.clear();
    // Pictures free their pixels once the device has them. Each such free of a large block would raise the
    // allocator's threshold for mapping blocks of their own, so that later large blocks came from the heap and stayed
    // there as slack when freed. A fixed threshold gives every large block back at once.
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    State().offscreen = offscreen;
    // Rows of pixels are taken without padding. With GL's default of 4, a row of 5 one-byte pixels
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SetInvertCulling(false);
    glDisable(GL_DITHER);
    SetTarget({});
}

// Triangle buffers destroyed after this make no GL calls.
void Graphics::DetachDevice() { deviceAttached = false; }

const RenderTarget& Graphics::target() { return State().target; }

void Graphics::SetTarget(RenderTarget target) {
    // Binding must precede the move, which empties `target`, and `WholeTarget` needs the new
    // target stored. Passing the current target again still resets the viewport and the scissor.
    if (deviceAttached) target.color ? target.color->BindAsTarget(target.depth.get(), target.face) : BindScreen();
    State().target = std::move(target);
    SetViewport(WholeTarget());
    SetScissor(std::nullopt);
}

Rect Graphics::viewport() { return State().viewport; }

void Graphics::SetViewport(const Rect& viewport) {
    State().viewport = viewport;
    if (deviceAttached) CallWithPixels(glViewport, viewport);
}

void Graphics::Clear(bool depth, bool color, Color background) { ClearInside(std::nullopt, depth, color, background); }

void Graphics::ClearViewport(bool depth, bool color, Color background) {
    ClearInside(viewport() == WholeTarget() ? std::nullopt : std::optional(viewport()), depth, color, background);
}

// The area is not recorded, so it cannot be put back; callers here end by switching the scissor
// off.
void Graphics::SetScissor(const std::optional<Rect>& pixels) {
    if (!deviceAttached) return;
    if (!pixels) return glDisable(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    CallWithPixels(glScissor, *pixels);
}

// Clockwise faces are the front ones unless inverted, which is the order in which `DrawQuad` lists
// its corners.
void Graphics::SetInvertCulling(bool inverted) {
    if (deviceAttached) glFrontFace(inverted ? GL_CCW : GL_CW);
}

void Graphics::PushMatrix() { State().savedMatrices.push_back(State().matrices); }

void Graphics::PopMatrix() {
    auto& saved = State().savedMatrices;
    if (saved.empty()) throw Base::InvalidOperationException("The matrix stack is empty.");
    State().matrices = saved.back();
    saved.pop_back();
}

const Matrix4& Graphics::view() { return State().matrices.view; }
const Matrix4& Graphics::projection() { return State().matrices.projection; }
void Graphics::SetMatrices(const Matrix4& view, const Matrix4& projection) { State().matrices = {view, projection}; }
void Graphics::LoadOrtho() { SetMatrices({}, Matrix4::Ortho(0, 1, 0, 1, -1, 1)); }

void Graphics::SetPass(const Material& material, int pass) {
    SetPass(*material.shader(), pass, {.materialValues = &material, .keywords = &material});
}

void Graphics::SetPass(Shader& shader, int pass, const ShaderInputs& inputs) {
    if (deviceAttached) shader.Use(pass, inputs);
}

void Graphics::DrawQuad(const Rect& rect, const Rect& uv, Color color) {
    static constexpr uint32_t Indices[] = {0, 1, 2, 2, 3, 0};
    const Vertex corners[] = {
        {{rect.xMin(), rect.yMin()}, color, {uv.xMin(), uv.yMin()}},
        {{rect.xMin(), rect.yMax()}, color, {uv.xMin(), uv.yMax()}},
        {{rect.xMax(), rect.yMax()}, color, {uv.xMax(), uv.yMax()}},
        {{rect.xMax(), rect.yMin()}, color, {uv.xMax(), uv.yMin()}},
    };
    if (deviceAttached) Gl::DrawTriangles(corners, Indices);
}

void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4& model) {
    if (!deviceAttached) return;
    Gl::SetModelMatrix(model);
    mesh.DrawOnDevice();
}

// A null destination is the screen. The destination stays the active target afterwards, while the
// matrices are put back. The pass can be set before `LoadOrtho`, because `DrawQuad` sends the
// matrices.
void Graphics::Blit(Texture& source, std::shared_ptr<RenderTexture> destination, const Material* material, int pass) {
    if (!deviceAttached) return;
    SetTarget({std::move(destination)});
    SetPass(material ? *material->shader() : *Shader::Load("copy"), pass,
            {.materialValues = material, .keywords = material, .mainTexture = &source});
    PushMatrix();
    LoadOrtho();
    DrawQuad();
    PopMatrix();
}

Bitmap Graphics::ReadPixels() { return target().color ? target().color->ReadPixels(target().face) : ReadScreen(); }

Bitmap Graphics::ReadScreen() {
    Bitmap bitmap(Screen::width(), Screen::height());
    if (deviceAttached) {
        // The `SetTarget` below resets the viewport to the whole target, so it is saved here. A
        // scissor is not restored.
        const Rect previousViewport = viewport();
        BindScreen();
        glReadPixels(0, 0, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.pixels.data());
        SetTarget(target());
        SetViewport(previousViewport);
    }
    for (Color32& pixel : bitmap.pixels) pixel.a = 255;
    return bitmap;
}

std::shared_ptr<Texture2D> Graphics::CaptureScreen() { return std::make_shared<Texture2D>(ReadScreen()); }

Gl::TriangleBuffer::~TriangleBuffer() {
    if (_vertexArray == 0 || !deviceAttached) return;
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteBuffers(2, _buffers);
}

void Gl::TriangleBuffer::Upload(std::span<const Vertex> vertices, std::span<const uint32_t> indices) {
    const bool isNew = _vertexArray == 0;
    if (isNew) {
        glGenVertexArrays(1, &_vertexArray);
        glGenBuffers(2, _buffers);
    }
    // The vertex array records the attributes and the index buffer, so both are set up once, after
    // it is bound. It does not record the `GL_ARRAY_BUFFER` binding, which is why that is repeated
    // for each upload.
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    if (isNew) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
        DescribeAttribute(Position, 3, GL_FLOAT, offsetof(Vertex, position));
        DescribeAttribute(VertexColor, 4, GL_UNSIGNED_BYTE, offsetof(Vertex, color));
        DescribeAttribute(Uv0, 4, GL_FLOAT, offsetof(Vertex, uv0));
        DescribeAttribute(Uv1, 2, GL_FLOAT, offsetof(Vertex, uv1));
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_DYNAMIC_DRAW);
    ++State().statistics.uploads;
}

// Needs an earlier `Upload`, which creates the vertex array.
void Gl::TriangleBuffer::Draw(size_t firstIndex, size_t indexCount) const {
    glBindVertexArray(_vertexArray);
    DrawElements(GL_TRIANGLES, firstIndex, indexCount);
}

void Gl::DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const Matrix4& model) {
    SetModelMatrix(model);
    // The one `stream` is refilled by every call, so nothing in it outlasts its draw.
    State().stream.Upload(vertices, indices);
    State().stream.Draw(0, indices.size());
}

void Gl::DrawElements(GLenum mode, size_t firstIndex, size_t indexCount) {
    // GL wants the offset in bytes: first index 6 is byte 24.
    glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   BufferOffset(firstIndex * sizeof(uint32_t)));
    ++State().statistics.drawCalls;
    // 12 indices count as 4 triangles; other modes count just as calls.
    if (mode == GL_TRIANGLES) State().statistics.triangles += static_cast<int>(indexCount / 3);
}

// Takes the view and projection of this moment, so a later `SetMatrices` does not reach the shader
// until this is called again.
void Gl::SetModelMatrix(const Matrix4& model) { Shader::SetMatrices(model, Graphics::view(), Graphics::projection()); }

}  // namespace Engine
