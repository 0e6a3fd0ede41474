#pragma once

#include <memory>
#include <vector>

#include "engine/render/renderer.h"

namespace Vyx::Ubn {

/// Builds a small mesh for the mesh renderer of its object, at most once per frame and only after a change.
/// An object without a mesh renderer is given one.
class BaseCustomMeshRenderer : public Engine::Component {
public:
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { Change(_sortingOrder, order); }
    Engine::Color color() const { return _color; }
    void SetColor(Engine::Color color);
    void SetDirty() { _dirty = true; }

    /// Null draws plain white.
    virtual std::shared_ptr<Engine::Texture> mainTexture() const = 0;

    void OnAnimated() override { SetDirty(); }
    static void Describe();

protected:
    void OnCreated() override;
    void OnLateUpdate() override;
    virtual void FillMesh() = 0;

    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        SetDirty();
    }
    /// Adds the triangles of a convex polygon whose corners are the vertices from `first` on.
    void ClosePolygon(size_t first);
    void AddSprite(const Engine::Sprite& sprite, float scale, float offsetX);

    std::vector<Engine::Vector3> _vertices;
    std::vector<Engine::Vector2> _uvs;
    std::vector<uint32_t> _tris;

private:
    int _sortingOrder = 0;
    Engine::Color _color = Engine::Color::white;
    bool _dirty = true;
    /// The atlas sprites that the mesh was built from, and the placement of sprites then.
    std::vector<const Engine::Sprite*> _sprites;
    uint64_t _builtGeneration = 0;
    std::shared_ptr<Engine::Mesh> _generatedMesh;
    Engine::Handle<Engine::MeshRenderer> _meshRenderer;
};

enum class SpriteMode { Simple, Sliced, Radial360Filled };

/// Draws a sprite as it is, sliced in nine, or filled like a clock face from six o'clock.
class SimpleSpriteRenderer final : public BaseCustomMeshRenderer {
public:
    const std::shared_ptr<Engine::Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite) { Change(_sprite, std::move(sprite)); }
    SpriteMode mode() const { return _mode; }
    void SetMode(SpriteMode mode) { Change(_mode, mode); }
    /// Multiples of the sprite's own size.
    float slicedWidth() const { return _slicedWidth; }
    float slicedHeight() const { return _slicedHeight; }
    void SetSlicedWidth(float width) { Change(_slicedWidth, width); }
    void SetSlicedHeight(float height) { Change(_slicedHeight, height); }
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    std::shared_ptr<Engine::Texture> mainTexture() const override;
    static void Describe();

private:
    void FillMesh() override;
    void FillSimple();
    void FillSliced();
    void FillRadial();
    void AddQuadrant(int endDegrees, float side);
    int CutDegrees() const;

    std::shared_ptr<Engine::Sprite> _sprite;
    SpriteMode _mode = SpriteMode::Simple;
    float _slicedWidth = 0;
    float _slicedHeight = 0;
    float _fillAmount = 0;
    bool _clockwise = true;
    /// The fill amount measures the part that is removed.
    bool _inverse = false;
    int _cuttedDegrees = 0;
};

/// Draws a number from ten digit sprites that share a texture.
class SpritesCounter final : public BaseCustomMeshRenderer {
public:
    enum class Alignment { AlignLeft, AlignCenter, AlignRight };

    int count() const { return _count; }
    void SetCount(int count) { Change(_count, std::max(count, 0)); }
    Alignment alignment() const { return _alignment; }
    void SetAlignment(Alignment alignment) { Change(_alignment, alignment); }

    std::shared_ptr<Engine::Texture> mainTexture() const override;
    static void Describe();

private:
    void FillMesh() override;
    const Engine::Sprite* FindDigit(int digit) const;

    std::vector<std::shared_ptr<Engine::Sprite>> _digits;
    float _scale = 1;
    float _spacing = 0;
    Alignment _alignment = Alignment::AlignLeft;
    int _count = 0;
};

}  // namespace Vyx::Ubn
