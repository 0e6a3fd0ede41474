#include "engine/render/sprite.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/render/skyline_packer.h"

#include <algorithm>
#include <cstring>
#include <ranges>
#include <tuple>
#include <unordered_set>
#include <utility>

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
/// How long a small picture of a file keeps its place in the atlas once it is no longer used.
constexpr double UnusedSeconds = 30;
/// How often a later page tries to hand its cells to the pages before it.
constexpr double EmptyingPeriodSeconds = 1;
/// The most of the earlier pages that cells may cover once they hold those of the last page too.
constexpr double MostFilledAfterEmptying = .75;

/// A texture that only the device holds, since nobody changes a picture once it is loaded.
std::shared_ptr<Texture2D> DeviceTexture(std::shared_ptr<Texture2D> texture) {
    texture->keepsPixels = false;
    return texture;
}

/// A place on a page, in pixels.
struct Area {
    int x, y, width, height;

    int xMax() const { return x + width; }
    int yMax() const { return y + height; }
    bool Overlaps(const Area& other) const {
        return x < other.xMax() && other.x < xMax() && y < other.yMax() && other.y < yMax();
    }
    bool Contains(const Area& other) const {
        return x <= other.x && y <= other.y && other.xMax() <= xMax() && other.yMax() <= yMax();
    }
    bool operator==(const Area&) const = default;
};

/// Takes `used` out of the free areas, which may overlap and of which none contains another.
void Cut(std::vector<Area>& free, const Area& used) {
    std::vector<Area> pieces;
    std::erase_if(free, [&](const Area& area) {
        if (!area.Overlaps(used)) return false;
        if (used.x > area.x) pieces.push_back({area.x, area.y, used.x - area.x, area.height});
        if (used.xMax() < area.xMax()) pieces.push_back({used.xMax(), area.y, area.xMax() - used.xMax(), area.height});
        if (used.y > area.y) pieces.push_back({area.x, area.y, area.width, used.y - area.y});
        if (used.yMax() < area.yMax()) pieces.push_back({area.x, used.yMax(), area.width, area.yMax() - used.yMax()});
        return true;
    });
    // A piece lies inside the area that it was cut from, so none of them contains an area that was left whole.
    const size_t whole = free.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Area& piece = pieces[i];
        const bool isInside = std::ranges::any_of(free.begin(), free.begin() + static_cast<ptrdiff_t>(whole),
                                                  [&](const Area& area) { return area.Contains(piece); }) ||
                              std::ranges::any_of(std::views::iota(size_t{0}, pieces.size()), [&](size_t j) {
                                  return j != i && pieces[j].Contains(piece) && (pieces[j] != piece || j < i);
                              });
        if (!isInside) free.push_back(piece);
    }
}

/// Takes a cell out of the free area that leaves the least beside it, lowest first.
std::optional<Vector2Int> PlaceIn(std::vector<Area>& free, int width, int height) {
    const Area* best = nullptr;
    auto waste = [&](const Area& area) { return std::min(area.width - width, area.height - height); };
    for (const Area& area : free) {
        if (area.width < width || area.height < height) continue;
        if (!best || std::tuple(waste(area), area.y, area.x) < std::tuple(waste(*best), best->y, best->x)) {
            best = &area;
        }
    }
    if (!best) return std::nullopt;
    const Vector2Int place{best->x, best->y};
    Cut(free, {place.x, place.y, width, height});
    return place;
}

struct AtlasPage {
    explicit AtlasPage(int height)
        : texture(DeviceTexture(std::make_shared<Texture2D>(PageSize, height, TextureFormat::RGBA8, PageMipLevels))),
          packer(PageSize, height) {}

    std::optional<Vector2Int> Place(int width, int height) {
        if (!free) return packer.Place(width, height);
        if (isFreeStale) {
            free = FreeAreas([](const Sprite*) { return true; });
            isFreeStale = false;
        }
        return PlaceIn(*free, width, height);
    }

    /// What is free once only the cells of the sprites that `stay` are left, built as `Place` builds it.
    template <class Stays>
    std::vector<Area> FreeAreas(const Stays& stays) const {
        std::vector<Area> areas{{0, 0, texture->width(), texture->height()}};
        for (const auto& [sprite, area] : cells) {
            if (stays(sprite)) Cut(areas, area);
        }
        return areas;
    }

    /// From now on the free areas place cells, as they do after a removal.
    void PlaceByFreeAreas() {
        if (free) return;
        free.emplace();
        isFreeStale = true;
    }

    void Remove(const Sprite* sprite) {
        if (std::erase_if(cells, [sprite](const auto& cell) { return cell.first == sprite; }) == 0) return;
        PlaceByFreeAreas();
        isFreeStale = true;
    }

    std::shared_ptr<Texture2D> texture;
    /// Places cells until the first one is given back; from then on the free areas do.
    SkylinePacker packer;
    std::optional<std::vector<Area>> free;
    bool isFreeStale = false;
    std::vector<std::pair<const Sprite*, Area>> cells;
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

// Never destroyed, since sprites that static objects hold give their places back at exit.
std::vector<AtlasPage>& Pages() {
    static auto& pages = *new std::vector<AtlasPage>;
    return pages;
}

uint64_t generation = 0;

/// The packed sprites that exist.
std::unordered_set<const Sprite*>& Living() {
    static auto& living = *new std::unordered_set<const Sprite*>;
    return living;
}
std::vector<const Sprite*>* collecting = nullptr;

double Now() { return Base::FrameLoop::Current().unscaledTime(); }

}  // namespace

/// The atlas's view of a sprite.
struct AtlasAccess {
    /// Whether it is of a file and was last used before then, and neither in this frame nor in the last, for the
    /// time may leap.
    static bool MayGiveUp(const Sprite& sprite, double unusedSince) {
        return !sprite._file.empty() && sprite._usedAt < unusedSince &&
               sprite._usedFrame + 1 < Base::FrameLoop::Current().frameCount();
    }

    static void GiveUp(const Sprite& sprite) { sprite._texture.reset(); }

    /// Gives the places of the sprites unused since then to others; false if there is none.
    static bool GiveBackUnused(double unusedSince) {
        bool isAnyGiven = false;
        for (AtlasPage& page : Pages()) {
            for (size_t index = page.cells.size(); index-- > 0;) {
                const Sprite* sprite = page.cells[index].first;
                if (!MayGiveUp(*sprite, unusedSince)) continue;
                GiveUp(*sprite);
                page.Remove(sprite);
                isAnyGiven = true;
            }
        }
        if (isAnyGiven) ++generation;
        return isAnyGiven;
    }

    /// Moves the sprites of the last page into the pages before it and gives the page back, if they all find room
    /// there once the sprites unused since then have given up their places, and leave a quarter of them free. Nothing
    /// moves otherwise. Between frames,
    /// so that nothing drawn in this one still needs their old places.
    static bool EmptyLastPage(double unusedSince) {
        std::vector<AtlasPage>& pages = Pages();
        if (pages.size() < 2) return false;
        AtlasPage& last = pages.back();
        const auto stays = [&](const Sprite* sprite) { return !MayGiveUp(*sprite, unusedSince); };
        // Only a picture of a file can be read again into another place.
        if (std::ranges::any_of(last.cells, [&](const auto& cell) { return cell.first->_file.empty(); })) return false;
        // Pages kept nearly full would open the page again at the next new picture.
        int64_t used = 0, room = 0;
        for (const AtlasPage& page : pages) {
            if (&page != &last) room += int64_t{page.texture->width()} * page.texture->height();
            for (const auto& [sprite, area] : page.cells) used += stays(sprite) ? int64_t{area.width} * area.height : 0;
        }
        if (static_cast<double>(used) > MostFilledAfterEmptying * static_cast<double>(room)) return false;
        std::vector<std::vector<Area>> free;
        for (size_t index = 0; index + 1 < pages.size(); ++index) free.push_back(pages[index].FreeAreas(stays));
        for (const auto& [sprite, area] : last.cells) {
            if (!stays(sprite)) continue;
            const auto fits = [&](std::vector<Area>& areas) {
                return PlaceIn(areas, area.width, area.height).has_value();
            };
            if (!std::ranges::any_of(free, fits)) return false;
        }
        // The same placements again, for real: the free areas of each page are built from the cells that stay, in
        // their order, and the cells go in the same order.
        GiveBackUnused(unusedSince);
        std::vector<std::pair<const Sprite*, Area>> moving = std::move(last.cells);
        for (size_t index = 0; index + 1 < pages.size(); ++index) pages[index].PlaceByFreeAreas();
        for (const auto& [sprite, area] : moving) {
            if (!stays(sprite)) {
                GiveUp(*sprite);
                continue;
            }
            Bitmap picture;
            try {
                picture = ReadAgain(*sprite);
            } catch (const Base::Exception&) {
                // Its next use tells why.
                GiveUp(*sprite);
                continue;
            }
            const auto placed = std::ranges::find_if(pages.begin(), pages.end() - 1, [&](AtlasPage& page) {
                const auto place = page.Place(area.width, area.height);
                if (place) PutAt(*sprite, page, *place, picture);
                return place.has_value();
            });
            if (placed == pages.end() - 1) GiveUp(*sprite);
        }
        pages.pop_back();
        ++generation;
        return true;
    }

    /// Gives back each page on which every sprite may give up its place, and gives those places up.
    static void ReleaseUnusedPages(double unusedSince) {
        bool isAnyGiven = false;
        std::erase_if(Pages(), [&](const AtlasPage& page) {
            const auto mayGo = [&](const auto& cell) { return MayGiveUp(*cell.first, unusedSince); };
            if (!std::ranges::all_of(page.cells, mayGo)) return false;
            for (const auto& [sprite, area] : page.cells) GiveUp(*sprite);
            isAnyGiven = isAnyGiven || !page.cells.empty();
            return true;
        });
        if (isAnyGiven) ++generation;
    }

    static std::optional<std::pair<AtlasPage*, Vector2Int>> TryPlace(int width, int height) {
        for (AtlasPage& page : Pages()) {
            if (const auto place = page.Place(width, height)) return std::pair{&page, *place};
        }
        return std::nullopt;
    }

    /// The sprite's picture read from its file again, premultiplied. Its place and every mesh made of it were measured
    /// by the first reading, so a file that has changed its size since then is refused.
    static Bitmap ReadAgain(const Sprite& sprite) {
        Bitmap picture = Bitmap::Load(sprite._file);
        if (picture.width != static_cast<int>(sprite._rect.width) ||
            picture.height != static_cast<int>(sprite._rect.height)) {
            throw Base::InvalidDataException(sprite._file.string() + " has changed its size since it was first read.");
        }
        picture.PremultiplyAlpha();
        return picture;
    }

    /// Puts the picture, premultiplied, into the atlas, and the sprite at its place.
    static void Pack(const Sprite& sprite, Bitmap& picture) {
        const int width = CellSide(picture.width), height = CellSide(picture.height);
        auto spot = TryPlace(width, height);
        if (!spot && GiveBackUnused(Now() - UnusedSeconds)) spot = TryPlace(width, height);
        std::vector<AtlasPage>& pages = Pages();
        if (!spot) {
            pages.emplace_back(pages.empty() ? PageSize : LaterPageHeight);
            spot = std::pair{&pages.back(), *pages.back().Place(width, height)};
        }
        PutAt(sprite, *spot->first, spot->second, picture);
    }

    /// Puts the premultiplied picture with its gutter at the place, which must be free and large enough.
    static void PutAt(const Sprite& sprite, AtlasPage& page, Vector2Int place, Bitmap& picture) {
        const Bitmap cell = WithGutter(picture);
        page.texture->SetBlock(place.x, place.y, cell.width, cell.height, cell.pixels.data());
        page.cells.emplace_back(&sprite, Area{place.x, place.y, cell.width, cell.height});
        sprite._texture = page.texture;
        sprite._rect = {static_cast<float>(place.x + Gutter), static_cast<float>(place.y + Gutter),
                        static_cast<float>(picture.width), static_cast<float>(picture.height)};
    }

    static void Remove(const Sprite& sprite) {
        for (AtlasPage& page : Pages()) page.Remove(&sprite);
    }
};

namespace {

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
    auto sprite = std::make_shared<Sprite>(Texture::White(), rect, settings);
    sprite->_isPacked = true;
    Living().insert(sprite.get());
    AtlasAccess::Pack(*sprite, bitmap);
    sprite->MarkUsed();
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Read(const std::filesystem::path& file, const SpriteSettings& settings) {
    const Vector2Int size = Bitmap::SizeOf(file);
    if (!IsPacked(size.x, size.y)) {
        return std::make_shared<Sprite>(Texture2D::FromFile(file, OwnTextureMipLevels),
                                        Rect{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, settings);
    }
    auto sprite = Create(Bitmap::Load(file), settings);
    sprite->_file = file;
    return sprite;
}

uint64_t Sprite::placementGeneration() { return generation; }

void Sprite::ReleaseUnusedPages() {
    AtlasAccess::ReleaseUnusedPages(Now() - UnusedSeconds);
    // Trying costs a little, and what it depends on changes only as the pictures' half minutes pass. A clock that
    // starts again tries at once.
    static double nextTry = 0;
    if (Now() < nextTry && nextTry <= Now() + EmptyingPeriodSeconds) return;
    nextTry = Now() + EmptyingPeriodSeconds;
    AtlasAccess::EmptyLastPage(Now() - UnusedSeconds);
}

int Sprite::atlasPageCount() { return static_cast<int>(Pages().size()); }

Sprite::UseCollector::UseCollector(std::vector<const Sprite*>& used) : _outer(std::exchange(collecting, &used)) {}

Sprite::UseCollector::~UseCollector() { collecting = _outer; }

void Sprite::MarkUsed(std::span<const Sprite* const> sprites) {
    for (const Sprite* sprite : sprites) {
        if (Living().contains(sprite)) sprite->MarkUsed();
    }
}

Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const SpriteSettings& settings)
    : _texture(std::move(texture)), _rect(rect), _settings(settings) {
    if (!_texture) throw Base::ArgumentNullException("texture");
    if (!(settings.pixelsPerUnit > 0)) throw Base::ArgumentOutOfRangeException("pixelsPerUnit");
}

Sprite::~Sprite() {
    if (!_isPacked) return;
    Living().erase(this);
    AtlasAccess::Remove(*this);
}

void Sprite::Use() const {
    if (!_isPacked) return;
    MarkUsed();
    if (collecting && (collecting->empty() || collecting->back() != this)) collecting->push_back(this);
    if (_texture) return;
    Bitmap picture = AtlasAccess::ReadAgain(*this);
    AtlasAccess::Pack(*this, picture);
}

void Sprite::MarkUsed() const {
    _usedAt = Now();
    _usedFrame = Base::FrameLoop::Current().frameCount();
}

const std::shared_ptr<Texture>& Sprite::texture() const {
    Use();
    return _texture;
}

const Rect& Sprite::rect() const {
    Use();
    return _rect;
}

Vector4 Sprite::outerUv() const { return UvOf(rect(), *texture()); }

Vector4 Sprite::innerUv() const {
    const auto [left, bottom, right, top] = border();
    return UvOf(Rect::FromMinMax(rect().min() + Vector2{left, bottom}, rect().max() - Vector2{right, top}), *texture());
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
    const auto* pixels = dynamic_cast<const Texture2D*>(texture().get());
    if (!pixels) return 1;
    if (!Rect{0, 0, 1, 1}.Contains(point)) return 0;
    const Vector2 pixel = Vector2::Min(_rect.min() + point * size(), _rect.max() - Vector2::one);
    return pixels->GetPixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y)).a;
}

}  // namespace Engine
