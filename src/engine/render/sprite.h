#pragma once

#include "engine/render/texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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
    ///
    /// When the atlas is full, the place of a small picture that has not been used for half a minute is given to the
    /// next one, and the picture is read again from its file, into another place, when it is next used. Reading its
    /// texture, rectangle or coordinates uses it. What keeps those across frames must build them again once
    /// `placementGeneration` has changed, and call `MarkUsed` in each frame that it draws them.
    static std::shared_ptr<Sprite> Read(const std::filesystem::path& file, const SpriteSettings& settings = {});

    /// Gives back the memory of each atlas page that holds no sprite, or only sprites of files that have not been used
    /// for half a minute, which give up their places. The last page also goes when the sprites on it are all of files
    /// and find room on the pages before it, once the sprites unused for half a minute have given up theirs: they are
    /// read again into those places. Each frame that is drawn calls it, after its drawing.
    static void ReleaseUnusedPages();
    /// The pages of the atlas, which hold the packed sprites.
    static int atlasPageCount();
    /// Rises whenever sprites of the atlas have been moved out of their place.
    static uint64_t placementGeneration();
    /// Gathers the packed sprites whose place is read while it lives, in place of any gathering before it.
    class UseCollector {
    public:
        explicit UseCollector(std::vector<const Sprite*>& used);
        ~UseCollector();
        UseCollector(const UseCollector&) = delete;
        UseCollector& operator=(const UseCollector&) = delete;

    private:
        std::vector<const Sprite*>* _outer;
    };
    /// `MarkUsed` for each of the sprites that still exists.
    static void MarkUsed(std::span<const Sprite* const> sprites);

    Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const SpriteSettings& settings = {});
    ~Sprite() override;

    /// Like `rect` and the coordinates, it puts the sprite back into the atlas if its place was given away.
    const std::shared_ptr<Texture>& texture() const;
    /// Whether it lies on an atlas page.
    bool isPacked() const { return _isPacked; }
    /// Its place in the texture, in pixels.
    const Rect& rect() const;
    Vector2 size() const { return _rect.size(); }
    /// Keeps its place in the atlas for another half minute.
    void MarkUsed() const;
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
    friend struct AtlasAccess;

    /// In place, and used now.
    void Use() const;

    // A sprite whose place was given away takes a new one when it is next used, which changes nothing a caller sees.
    mutable std::shared_ptr<Texture> _texture;
    mutable Rect _rect;
    SpriteSettings _settings;
    bool _isPacked = false;
    /// The file to read again, for a packed sprite that may give up its place.
    std::filesystem::path _file;
    mutable double _usedAt = 0;
    mutable int64_t _usedFrame = 0;
};

}  // namespace Engine
