#pragma once

#include "engine/render/shader_values.h"
#include "engine/render/vertex.h"
#include "engine/scene/scene_object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class Camera;
class Material;
class Mesh;
class Sprite;
class Texture;

/// A component that hears when a camera is about to draw the renderer on its own object.
class IRenderListener {
public:
    virtual ~IRenderListener() = default;
    virtual void OnWillRenderObject(Camera& camera) = 0;
};

/// What a renderer hands its geometry to. Neighbours with equal material and texture share a draw call.
class DrawList {
public:
    virtual ~DrawList() = default;
    virtual const Camera& camera() const = 0;
    /// False when all of the box, in world space, lies outside the view, so that drawing it would show nothing.
    virtual bool Shows(const Bounds& box) const = 0;
    /// A null texture leaves "_MainTex" to the material.
    virtual void AddTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                              const Matrix4& toWorld, Texture* texture) = 0;
    virtual void AddMesh(Mesh& mesh, const Matrix4& toWorld, Texture* texture) = 0;
};

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

/// Something in the world that cameras draw: by sorting order, then render queue, then from far to near, then in the
/// order in which they were enabled.
class Renderer : public Component {
public:
    /// The enabled ones, in the order in which they were enabled.
    static std::span<Renderer* const> All();

    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    /// Null is `Material::Default()`.
    std::shared_ptr<Material> material;
    /// Values for this renderer alone. Having any costs it a draw call of its own.
    ShaderValues properties;

    const Material& effectiveMaterial() const;
    /// In world space.
    virtual Bounds bounds() const;
    virtual Bounds localBounds() const = 0;
    virtual void Draw(DrawList& list) = 0;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

/// Draws a mesh.
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    /// Stands in for the material's "_MainTex" without costing a draw call.
    std::shared_ptr<Texture> texture;

    Bounds localBounds() const override;
    void Draw(DrawList& list) override;
};

enum class SpriteDrawMode { Simple, Sliced };

/// Draws a sprite around its pivot, at its own size or sliced to `size`.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size = Vector2::one;

    Bounds localBounds() const override;
    void Draw(DrawList& list) override;

private:
    Rect localRect() const;
    Matrix4 flippedLocalToWorld() const;
    void DrawSliced(DrawList& list) const;
};

/// The opaque part of its sprite shows or hides the renderers that ask for it. It draws nothing itself.
class SpriteMask : public Component {
public:
    static std::span<SpriteMask* const> All();

    std::shared_ptr<Sprite> sprite;
    float alphaCutoff = 0.5f;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

/// Draws a ribbon through points, facing the camera. Its u runs from 0 at the first point to 1 at the last.
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1;
    float endWidth = 1;
    Gradient colorGradient;
    /// Stretched along the ribbon; null draws it plain.
    std::shared_ptr<Sprite> sprite;

    Bounds bounds() const override;
    Bounds localBounds() const override;
    void Draw(DrawList& list) override;

private:
    /// An index past either end wraps round on a loop, and gives that end otherwise.
    Vector3 WorldPoint(ptrdiff_t index) const;

    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace Engine
