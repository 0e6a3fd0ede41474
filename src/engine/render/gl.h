#pragma once

#include "engine/render/vertex.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <span>

// What the sources of this library share and nobody else needs.
namespace Engine::Gl {

/// The locations that the shader prelude gives the vertex inputs.
enum Attribute : GLuint { Position, VertexColor, Uv0, Uv1, Uv2, Normal, Tangent };

/// Triangles of `Vertex` on the device.
class TriangleBuffer {
public:
    TriangleBuffer() = default;
    ~TriangleBuffer();
    TriangleBuffer(const TriangleBuffer&) = delete;
    TriangleBuffer& operator=(const TriangleBuffer&) = delete;

    void Upload(std::span<const Vertex> vertices, std::span<const uint32_t> indices);
    void Draw(size_t firstIndex, size_t indexCount) const;

private:
    GLuint _vertexArray = 0;
    GLuint _buffers[2] = {};
};

/// Draws triangles that are used only once, with the pass that is current.
void DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const Matrix4& model = {});
/// Draws from the bound vertex array and counts the call.
void DrawElements(GLenum mode, size_t firstIndex, size_t indexCount);
void SetModelMatrix(const Matrix4& model);

inline const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace Engine::Gl
