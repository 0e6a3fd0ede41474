/*
 * Holds geometry in memory and copies it to the device when a draw finds that it has changed.
 * Setters swap in a whole channel and raise a version number; DrawOnDevice compares that number
 * with the one last uploaded, and Upload validates the channels before it touches any buffer.
 * Channels may therefore disagree in length between two setter calls, as long as they match by the
 * next draw. The built-in quad and cube are made through the same setters.
 */
#include "engine/render/mesh.h"

#include "base/errors.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"

namespace Engine {
namespace {

size_t UvChannel(int channel) {
    if (channel < 0 || channel >= Mesh::UvChannelCount) throw Base::ArgumentOutOfRangeException("channel");
    return static_cast<size_t>(channel);
}

/// Unit squares, each facing along one of `normals` at `distance` from the origin.
std::shared_ptr<Mesh> MakeFaces(std::initializer_list<Vector3> faceNormals, float distance) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;
    for (const Vector3 normal : faceNormals) {
        // A normal along y would be parallel to the usual up vector and give a zero cross product,
        // so those faces take forward as their up.
        const Vector3 up = normal.y == 0 ? Vector3::up : Vector3::forward;
        const Vector3 right = Vector3::Cross(normal, up);
        // Runs before the corners of this face are added, so vertices.size() is the index of its
        // first corner: the second face gets 4, 5, 6, 6, 7, 4. The order is clockwise seen from
        // the side the normal points to.
        for (const uint32_t corner : {0, 1, 2, 2, 3, 0})
            indices.push_back(static_cast<uint32_t>(vertices.size()) + corner);
        for (const Vector2 uv : {Vector2{0, 0}, {0, 1}, {1, 1}, {1, 0}}) {
            vertices.push_back(normal * distance + right * (uv.x - .5f) + up * (uv.y - .5f));
            normals.push_back(normal);
            uvs.push_back(uv);
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(0, uvs);
    mesh->SetIndices(std::move(indices));
    return mesh;
}

/// Lays the channels of a mesh one after another into the bound vertex buffer.
class ChannelWriter {
public:
    template <class Element>
    void Add(Gl::Attribute attribute, const std::vector<Element>& channel) {
        // The vertex array remembers enabled attributes, so a channel that has become empty must
        // be switched off or it would still read the buffer.
        if (channel.empty()) return glDisableVertexAttribArray(attribute);
        constexpr bool isColor = std::is_same_v<Element, Color32>;
        glEnableVertexAttribArray(attribute);
        // The offset is the number of bytes gathered so far: with four vertices the positions take
        // 48 bytes, colours start at 48 and the next channel at 64. Colour bytes are normalised,
        // so 255 reaches the shader as 1.
        glVertexAttribPointer(attribute, isColor ? 4 : sizeof(Element) / sizeof(float),
                              isColor ? GL_UNSIGNED_BYTE : GL_FLOAT, isColor, 0, Gl::BufferOffset(_bytes.size()));
        const auto* first = reinterpret_cast<const uint8_t*>(channel.data());
        _bytes.insert(_bytes.end(), first, first + channel.size() * sizeof(Element));
    }

    void Send() const {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bytes.size()), _bytes.data(), GL_DYNAMIC_DRAW);
    }

private:
    std::vector<uint8_t> _bytes;
};

}  // namespace

Mesh::~Mesh() {
    // Shared meshes live in static variables and may be destroyed after the device has gone, when
    // no GL call may be made.
    if (_vertexArray == 0 || !Graphics::hasDevice()) return;
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteBuffers(2, _buffers.data());
}

const std::shared_ptr<Mesh>& Mesh::Quad() {
    static const auto quad = MakeFaces({Vector3::back}, 0);
    return quad;
}

const std::shared_ptr<Mesh>& Mesh::Cube() {
    static const auto cube =
        MakeFaces({Vector3::back, Vector3::forward, Vector3::left, Vector3::right, Vector3::up, Vector3::down}, .5f);
    return cube;
}

const std::vector<Vector4>& Mesh::uvs(int channel) const { return _uvs[UvChannel(channel)]; }

template <class Element>
void Mesh::Replace(std::vector<Element>& channel, std::vector<Element> values) {
    channel = std::move(values);
    // Makes the next Validate check again and the next draw upload again; a change to a channel
    // that skips this would not reach the device.
    ++_version;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    Replace(_vertices, std::move(vertices));
    // This replaces a box given to SetBounds, so custom bounds must be set after the vertices.
    RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vector3> normals) { Replace(_normals, std::move(normals)); }
void Mesh::SetTangents(std::vector<Vector4> tangents) { Replace(_tangents, std::move(tangents)); }
void Mesh::SetColors(std::vector<Color32> colors) { Replace(_colors, std::move(colors)); }
void Mesh::SetUvs(int channel, std::vector<Vector4> uvs) { Replace(_uvs[UvChannel(channel)], std::move(uvs)); }

void Mesh::SetUvs(int channel, const std::vector<Vector2>& uvs) {
    std::vector<Vector4> wide;
    wide.reserve(uvs.size());
    for (const Vector2 uv : uvs) wide.push_back({uv.x, uv.y});
    SetUvs(channel, std::move(wide));
}

void Mesh::SetIndices(std::vector<uint32_t> indices, MeshTopology topology) {
    Replace(_indices, std::move(indices));
    _topology = topology;
}

void Mesh::RecalculateBounds() {
    // Starts at the first vertex, since an empty box at the origin would pull the origin in: x
    // from 2 to 4 would become 0 to 4.
    _bounds = _vertices.empty() ? Bounds{} : Bounds{_vertices.front(), {}};
    for (const Vector3 vertex : _vertices) _bounds.Encapsulate(vertex);
}

void Mesh::RecalculateNormals() {
    // Giving the normals their new length before Validate keeps an outdated normal channel from
    // failing the check.
    _normals.assign(_vertices.size(), {});
    Validate();
    for (size_t i = 0; _topology == MeshTopology::Triangles && i + 2 < _indices.size(); i += 3) {
        const Vector3 first = _vertices[_indices[i]];
        // The cross product is left unnormalised, so its length grows with the area and larger
        // triangles weigh more in the normal of a shared vertex.
        const Vector3 face = Vector3::Cross(_vertices[_indices[i + 1]] - first, _vertices[_indices[i + 2]] - first);
        for (size_t corner = 0; corner < 3; ++corner) _normals[_indices[i + corner]] += face;
    }
    for (Vector3& normal : _normals) normal = normal.normalized();
    ++_version;
}

void Mesh::Clear() {
    // Raises the version for the whole method; the channels emptied below need no further step
    // because nothing validates or uploads in between.
    SetVertices({});
    _normals.clear();
    _tangents.clear();
    _colors.clear();
    for (auto& channel : _uvs) channel.clear();
    _indices.clear();
}

void Mesh::Validate() const {
    if (_validatedVersion == _version) return;
    for (const size_t length :
         {_normals.size(), _tangents.size(), _colors.size(), _uvs[0].size(), _uvs[1].size(), _uvs[2].size()}) {
        // An empty channel is allowed; the draw does without it.
        if (length == 0 || length == _vertices.size()) continue;
        throw Base::InvalidOperationException("The channels of the mesh \"" + name() + "\" differ in length.");
    }
    if (std::any_of(_indices.begin(), _indices.end(), [&](uint32_t index) { return index >= _vertices.size(); })) {
        throw Base::InvalidOperationException("An index of the mesh \"" + name() + "\" is out of range.");
    }
    _validatedVersion = _version;
}

void Mesh::Upload() {
    Validate();
    if (_vertexArray == 0) {
        glGenVertexArrays(1, &_vertexArray);
        glGenBuffers(2, _buffers.data());
    }
    // The attribute pointers and the index buffer binding below are recorded in the bound vertex
    // array, so it has to be bound first.
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _buffers[0]);
    ChannelWriter writer;
    writer.Add(Gl::Position, _vertices);
    writer.Add(Gl::VertexColor, _colors);
    writer.Add(Gl::Uv0, _uvs[0]);
    writer.Add(Gl::Uv1, _uvs[1]);
    writer.Add(Gl::Uv2, _uvs[2]);
    writer.Add(Gl::Normal, _normals);
    writer.Add(Gl::Tangent, _tangents);
    writer.Send();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_DYNAMIC_DRAW);
    // Reached after validation has passed; if that throws, the old number stays and the next draw
    // tries again.
    _uploadedVersion = _version;
    ++Graphics::statistics().uploads;
}

void Mesh::DrawOnDevice() {
    // Indexed by MeshTopology, so the order must match the enum.
    static constexpr GLenum Modes[] = {GL_TRIANGLES, GL_LINES, GL_POINTS};
    if (_indices.empty()) return;
    if (_uploadedVersion != _version) Upload();
    glBindVertexArray(_vertexArray);
    // The constant value of a disabled attribute belongs to the context and not to the vertex
    // array, so it is set again for each draw. White leaves the tint to the material.
    if (_colors.empty()) glVertexAttrib4f(Gl::VertexColor, 1, 1, 1, 1);
    Gl::DrawElements(Modes[static_cast<size_t>(_topology)], 0, _indices.size());
}

}  // namespace Engine
