#pragma once

#include "engine/render/texture.h"

#include <array>
#include <memory>
#include <string_view>

namespace Engine {

/// What an artist says about a picture, in the "sprites.yaml" beside it.
struct SpriteSettings {
    /// Left, bottom, right and top, in pixels: the part that slicing does not stretch.
    Vector4 border;
    float pixelsPerUnit = 100;
    /// As a fraction of the size, from the lower left.
    Vector2 pivot{.5f, .5f};
    /// Whether the picture tiles when it is loaded as a texture of its own.
    bool repeat = false;
};

/// A rectangle of a texture, usually of an atlas page that many sprites share.
class Sprite : public Asset {
public:
    /// The corners of `vertices()` and `uv()` are lower left, upper left, upper right, lower right.
    static constexpr std::array<uint16_t, 6> Triangles{0, 1, 2, 2, 3, 0};

    /// `path` is under the asset root, without extension: "art/ui/button". Null when there is no such picture.
    /// Each picture is loaded once. Needs no graphics context.
    static std::shared_ptr<Sprite> Find(std::string_view path);
    /// As `Find`, but a missing picture is an error.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    /// Puts a picture with straight alpha into the atlas.
    static std::shared_ptr<Sprite> Create(Bitmap bitmap, const SpriteSettings& settings = {});
    /// A PNG file with straight alpha. A small picture goes into the atlas at once; a large one gets a texture of its
    /// own, which reads the file only when it is first drawn.
    static std::shared_ptr<Sprite> Read(const std::filesystem::path& file, const SpriteSettings& settings = {});

    Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const SpriteSettings& settings = {});

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    /// Whether it lies on an atlas page, whose room is never given back.
    bool isPacked() const;
    /// Its place in the texture, in pixels.
    const Rect& rect() const { return _rect; }
    Vector2 size() const { return _rect.size(); }
    Vector4 border() const { return _settings.border; }
    bool hasBorder() const { return _settings.border != Vector4::zero; }
    float pixelsPerUnit() const { return _settings.pixelsPerUnit; }
    /// As a fraction of the size.
    Vector2 pivot() const { return _settings.pivot; }

    /// (u min, v min, u max, v max) of the whole sprite, and of the part inside the border.
    Vector4 outerUv() const;
    Vector4 innerUv() const;
    /// The transparent margins that were cut away, in the order of the border. The atlas cuts none.
    Vector4 margins() const { return {}; }

    /// The sprite's quad in units, around its pivot.
    Bounds bounds() const;
    std::array<Vector2, 4> vertices() const;
    std::array<Vector2, 4> uv() const;

    /// The opacity at a point given as a fraction of the size; 1 on a render texture, whose pixels are drawn.
    float AlphaAt(Vector2 point) const;

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    SpriteSettings _settings;
};

}  // namespace Engine
