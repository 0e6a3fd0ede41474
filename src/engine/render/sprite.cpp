#include "engine/render/sprite.h"

#include "base/errors.h"
#include "engine/render/skyline_packer.h"

#include <algorithm>
#include <cstring>

namespace Engine {
namespace {

constexpr int PageSize = 2048;
/// Fewer pictures come after start-up, so the pages after the first are half as tall; a cell still fits in any.
constexpr int LaterPageHeight = PageSize / 2;
constexpr int LargestPackedSide = 640;
/// Down to a quarter of the size, which bilinear filtering carries to an eighth.
constexpr int PageMipLevels = 3;
constexpr int OwnTextureMipLevels = 5;
/// One pixel of the smallest level. Cells are aligned to it and bordered by it, so that no level mixes neighbours.
constexpr int Gutter = 1 << (PageMipLevels - 1);

/// A texture that only the device holds, since nobody changes a picture once it is loaded.
std::shared_ptr<Texture2D> DeviceTexture(std::shared_ptr<Texture2D> texture) {
    texture->keepsPixels = false;
    return texture;
}

struct AtlasPage {
    explicit AtlasPage(int height)
        : texture(DeviceTexture(std::make_shared<Texture2D>(PageSize, height, TextureFormat::RGBA8, PageMipLevels))),
          packer(PageSize, height) {}

    std::shared_ptr<Texture2D> texture;
    SkylinePacker packer;
};

bool IsPacked(int width, int height) { return std::max(width, height) <= LargestPackedSide; }

int CellSide(int side) { return (side + Gutter - 1) / Gutter * Gutter + 2 * Gutter; }

/// Repeats the edge pixels outward, so that filtering at the edge sees the sprite's own colour.
Bitmap WithGutter(Bitmap& picture) {
    Bitmap cell(CellSide(picture.width), CellSide(picture.height));
    for (int y = 0; y < cell.height; ++y) {
        const Color32* source = &picture.At(0, std::clamp(y - Gutter, 0, picture.height - 1));
        Color32* row = &cell.At(0, y);
        std::fill_n(row, Gutter, source[0]);
        std::memcpy(row + Gutter, source, picture.width * sizeof(Color32));
        std::fill(row + Gutter + picture.width, row + cell.width, source[picture.width - 1]);
    }
    return cell;
}

std::vector<AtlasPage>& Pages() {
    static std::vector<AtlasPage> pages;
    return pages;
}

std::pair<std::shared_ptr<Texture2D>, Vector2Int> PutIntoAtlas(const Bitmap& cell) {
    std::vector<AtlasPage>& pages = Pages();
    for (size_t index = 0;; ++index) {
        if (index == pages.size()) pages.emplace_back(pages.empty() ? PageSize : LaterPageHeight);
        AtlasPage& page = pages[index];
        if (const auto place = page.packer.Place(cell.width, cell.height)) {
            page.texture->SetBlock(place->x, place->y, cell.width, cell.height, cell.pixels.data());
            return {page.texture, *place};
        }
    }
}

Vector4 UvOf(const Rect& pixels, const Texture& texture) {
    const auto width = static_cast<float>(texture.width()), height = static_cast<float>(texture.height());
    return {pixels.xMin() / width, pixels.yMin() / height, pixels.xMax() / width, pixels.yMax() / height};
}

std::array<Vector2, 4> Corners(Vector2 min, Vector2 max) { return {{min, {min.x, max.y}, max, {max.x, min.y}}}; }

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(Bitmap bitmap, const SpriteSettings& settings) {
    bitmap.PremultiplyAlpha();
    Rect rect{0, 0, static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    if (!IsPacked(bitmap.width, bitmap.height)) {
        return std::make_shared<Sprite>(DeviceTexture(std::make_shared<Texture2D>(bitmap, OwnTextureMipLevels)), rect,
                                        settings);
    }
    const auto [page, place] = PutIntoAtlas(WithGutter(bitmap));
    rect.x = static_cast<float>(place.x + Gutter);
    rect.y = static_cast<float>(place.y + Gutter);
    return std::make_shared<Sprite>(page, rect, settings);
}

std::shared_ptr<Sprite> Sprite::Read(const std::filesystem::path& file, const SpriteSettings& settings) {
    const Vector2Int size = Bitmap::SizeOf(file);
    if (IsPacked(size.x, size.y)) return Create(Bitmap::Load(file), settings);
    return std::make_shared<Sprite>(Texture2D::FromFile(file, OwnTextureMipLevels),
                                    Rect{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, settings);
}

Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const SpriteSettings& settings)
    : _texture(std::move(texture)), _rect(rect), _settings(settings) {
    if (!_texture) throw Base::ArgumentNullException("texture");
    if (!(settings.pixelsPerUnit > 0)) throw Base::ArgumentOutOfRangeException("pixelsPerUnit");
}

bool Sprite::isPacked() const {
    return std::ranges::any_of(Pages(), [this](const AtlasPage& page) { return page.texture == _texture; });
}

Vector4 Sprite::outerUv() const { return UvOf(_rect, *_texture); }

Vector4 Sprite::innerUv() const {
    const auto [left, bottom, right, top] = border();
    return UvOf(Rect::FromMinMax(_rect.min() + Vector2{left, bottom}, _rect.max() - Vector2{right, top}), *_texture);
}

Bounds Sprite::bounds() const {
    const Vector2 units = size() / pixelsPerUnit();
    return {units * (Vector2{.5f, .5f} - pivot()), units};
}

std::array<Vector2, 4> Sprite::vertices() const { return Corners(bounds().min().xy(), bounds().max().xy()); }

std::array<Vector2, 4> Sprite::uv() const {
    const Vector4 outer = outerUv();
    return Corners({outer.x, outer.y}, {outer.z, outer.w});
}

float Sprite::AlphaAt(Vector2 point) const {
    const auto* pixels = dynamic_cast<const Texture2D*>(_texture.get());
    if (!pixels) return 1;
    if (!Rect{0, 0, 1, 1}.Contains(point)) return 0;
    const Vector2 pixel = Vector2::Min(_rect.min() + point * size(), _rect.max() - Vector2::one);
    return pixels->GetPixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y)).a;
}

}  // namespace Engine
