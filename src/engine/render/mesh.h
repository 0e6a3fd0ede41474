#pragma once

#include "engine/scene/asset.h"
#include "engine/scene/math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

enum class MeshTopology { Triangles, Lines, Points };

/// Geometry that may change at run time. Each vertex channel is empty or as long as the positions.
/// Triangles that run clockwise on the screen face the viewer.
class Mesh : public Asset {
public:
    static constexpr int UvChannelCount = 3;

    Mesh() = default;
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Shared shapes of size 1 around the origin. The quad faces -z.
    static const std::shared_ptr<Mesh>& Quad();
    static const std::shared_ptr<Mesh>& Cube();

    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<Vector3>& normals() const { return _normals; }
    const std::vector<Vector4>& tangents() const { return _tangents; }
    const std::vector<Color32>& colors() const { return _colors; }
    const std::vector<Vector4>& uvs(int channel = 0) const;
    const std::vector<uint32_t>& indices() const { return _indices; }
    MeshTopology topology() const { return _topology; }
    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    const Bounds& bounds() const { return _bounds; }
    /// Rises with every change.
    uint64_t version() const { return _version; }

    /// Also recalculates the bounds.
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetTangents(std::vector<Vector4> tangents);
    void SetColors(std::vector<Color32> colors);
    void SetUvs(int channel, std::vector<Vector4> uvs);
    void SetUvs(int channel, const std::vector<Vector2>& uvs);
    void SetIndices(std::vector<uint32_t> indices, MeshTopology topology = MeshTopology::Triangles);
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear();

    /// Throws when a channel has the wrong length or an index is out of range.
    void Validate() const;
    /// Draws with the pass that is current. `Graphics` calls it.
    void DrawOnDevice();

private:
    template <class Element>
    void Replace(std::vector<Element>& channel, std::vector<Element> values);
    void Upload();

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::vector<Color32> _colors;
    std::array<std::vector<Vector4>, UvChannelCount> _uvs;
    std::vector<uint32_t> _indices;
    MeshTopology _topology = MeshTopology::Triangles;
    Bounds _bounds;
    uint64_t _version = 1;
    uint64_t _uploadedVersion = 0;
    mutable uint64_t _validatedVersion = 0;
    unsigned _vertexArray = 0;
    std::array<unsigned, 2> _buffers{};
};

}  // namespace Engine
