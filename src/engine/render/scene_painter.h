#pragma once

#include "engine/render/renderer.h"

#include <string_view>

namespace Engine {

class CanvasMesh;
class Shader;

/// Sorts what one camera sees and draws it in as few calls as the order allows. It keeps its memory between frames.
class ScenePainter final : private DrawList {
public:
    /// Finds the camera's renderers and tells their listeners, which may draw with other cameras meanwhile.
    void Collect(Camera& camera, Shader* replacement, std::string_view tag);
    /// Draws what was collected, with the current target and matrices.
    void Paint();

private:
    struct Item {
        int sortingOrder;
        int queue;
        /// Smaller keys come first: near ones among the opaque, far ones among the transparent.
        float distanceKey;
        int sequence;
        Handle<Renderer> renderer;
        CanvasMesh* canvas;
    };

    /// What all triangles of one draw call have in common.
    struct Style {
        const Material* material = nullptr;
        const ShaderValues* properties = nullptr;
        Texture* texture = nullptr;
        SpriteMaskInteraction mask = SpriteMaskInteraction::None;

        bool operator==(const Style&) const = default;
    };

    const Camera& camera() const override { return *_camera; }
    bool Shows(const Bounds& box) const override;
    void AddTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const Matrix4& toWorld,
                      Texture* texture) override;
    void AddMesh(Mesh& mesh, const Matrix4& toWorld, Texture* texture) override;

    void NotifyListeners();
    void PaintRenderer(Renderer& renderer);
    void PaintMasks();
    void BeginStyle(Texture* texture);
    void Flush();
    template <class DrawCall>
    void ForEachPass(DrawCall draw);

    Camera* _camera = nullptr;
    Matrix4 _worldToClip;
    Shader* _replacement = nullptr;
    std::string_view _tag;
    std::vector<Item> _items;
    bool _masksPainted = false;
    Style _rendererStyle;
    Style _pendingStyle;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
