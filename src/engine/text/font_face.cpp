/*
 * Opens a font file with FreeType and HarfBuzz, shapes runs of text, and renders glyphs as
 * distance fields into one atlas that the faces share. Shape gives glyph indices with lengths as
 * fractions of the font size. ImageOf takes such an index, renders the glyph on first use and
 * keeps the result. Places in the atlas are not given back, so a rectangle once returned keeps its
 * meaning.
 */
#include "engine/text/font_face.h"

#include "base/errors.h"
#include "engine/render/skyline_packer.h"
#include "engine/render/texture.h"
#include "engine/text/distance_field.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstring>
#include <map>
#include <unordered_map>

namespace Engine {
namespace {

constexpr int Oversampling = 2;
constexpr int AtlasWidth = 2048;
constexpr int FirstAtlasHeight = 128;
constexpr int MaxAtlasHeight = 4096;

/// The texture of all glyphs.
struct GlyphAtlas {
    std::shared_ptr<Texture2D> pixels = std::make_shared<Texture2D>(AtlasWidth, FirstAtlasHeight, TextureFormat::R8);
    std::shared_ptr<Texture> texture = pixels;
    // The packer knows the final height from the start, so growing the texture moves no glyph.
    SkylinePacker packer{AtlasWidth, MaxAtlasHeight};

    GlyphAtlas() { texture->isDistanceField = true; }

    /// Empty when even the largest texture is full; the glyph is then left out.
    Rect Add(const GrayImage& field) {
        const auto place = packer.Place(field.width, field.height);
        if (!place) return {};
        // The height grows only when a glyph needs it: five doublings lead from 128 to 4096, the
        // packer's limit.
        if (place->y + field.height > pixels->height()) pixels->Resize(AtlasWidth, pixels->height() * 2);
        pixels->SetBlock(place->x, place->y, field.width, field.height, field.pixels.data());
        return {static_cast<float>(place->x), static_cast<float>(place->y), static_cast<float>(field.width),
                static_cast<float>(field.height)};
    }
};

GlyphAtlas& Atlas() {
    static GlyphAtlas atlas;
    return atlas;
}

/// The rendered glyph, bottom row first, in a margin that leaves room for the field.
GrayImage WithMargin(const FT_Bitmap& bitmap) {
    constexpr int Margin = FontFace::Spread * Oversampling;
    // Rounds the ink up to an even count before adding both margins: 13 pixels give 14 + 2 * 20 =
    // 54.
    const auto side = [](unsigned ink) { return (static_cast<int>(ink) + 1) / 2 * 2 + 2 * Margin; };
    GrayImage image{side(bitmap.width), side(bitmap.rows)};
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // FreeType's top row goes to the highest image row: of 5 rows, row 0 lands in 20 + 4 = 24.
        // The ink starts exactly Margin from the left and bottom, which Render's offset counts on;
        // an odd size leaves its spare pixel at the right or top.
        std::memcpy(&image.pixels[(Margin + bitmap.rows - 1 - row) * image.width + Margin],
                    bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
    }
    return image;
}

}  // namespace

struct FontFace::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    // Reused by each call of Shape, even though that is const, so two calls on one face must not
    // overlap.
    hb_buffer_t* buffer = hb_buffer_create();
    std::unordered_map<unsigned, GlyphImage> images;

    ~State() {
        hb_buffer_destroy(buffer);
        hb_font_destroy(shaper);
        // This closes the face too. The destructor also runs when FontFace's constructor throws,
        // as _state is complete by then; HarfBuzz accepts the shaper that is still null.
        FT_Done_FreeType(library);
    }

    // HarfBuzz also measures in font units as long as no scale is set, so this serves metrics and
    // advances alike: 250 of 1000 units give .25.
    float ToEm(int units) const { return static_cast<float>(units) / face->units_per_EM; }

    GlyphImage Render(unsigned glyphIndex) const {
        // Hinting would bend the outline to the pixel grid of this one size, but the field is
        // drawn at many.
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return {};
        const FT_GlyphSlotRec& glyph = *face->glyph;
        if (glyph.bitmap.width == 0 || glyph.bitmap.rows == 0) return {};
        // From the pen to the lower left of the ink, in oversampled pixels. With a top of 70 and
        // 72 rows the ink starts at -2, which is -1 texel, and the field at -11.
        const Vector2 inkCorner{static_cast<float>(glyph.bitmap_left),
                                static_cast<float>(glyph.bitmap_top - static_cast<int>(glyph.bitmap.rows))};
        return {Atlas().Add(MakeDistanceField(WithMargin(glyph.bitmap), Spread)),
                inkCorner / Oversampling - Vector2::one * Spread};
    }
};

FontFace& FontFace::Open(const std::filesystem::path& file) {
    static std::map<std::filesystem::path, FontFace> faces;
    // Builds the face inside the map, since it can be neither copied nor moved. Map nodes stay
    // where they are, so the reference holds when more files are opened; if the constructor
    // throws, no entry is left.
    return faces.try_emplace(file, file).first->second;
}

const std::shared_ptr<Texture>& FontFace::texture() { return Atlas().texture; }

FontFace::FontFace(const std::filesystem::path& file) : _state(std::make_unique<State>()) {
    // The order matters: each step needs the one before it, and the first failure ends the chain.
    // A font with bitmaps only is refused, as there is no outline to scale.
    if (FT_Init_FreeType(&_state->library) != 0 || FT_New_Face(_state->library, file.c_str(), 0, &_state->face) != 0 ||
        !FT_IS_SCALABLE(_state->face)) {
        throw Base::InvalidDataException(file.string() + ": not an outline font.");
    }
    FT_Set_Pixel_Sizes(_state->face, 0, static_cast<FT_UInt>(TexelsPerEm) * Oversampling);
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    // Each HarfBuzz object holds a reference to the one it is made from, so the face and the blob
    // can be released here.
    _state->shaper = hb_font_create(face);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

FontFace::~FontFace() = default;

float FontFace::ascent() const { return _state->ToEm(_state->face->ascender); }
// FreeType gives the descender as negative when it lies below the baseline.
float FontFace::descent() const { return _state->ToEm(-_state->face->descender); }
bool FontFace::Has(char32_t character) const { return FT_Get_Char_Index(_state->face, character) != 0; }

void FontFace::Shape(std::span<const char32_t> run, std::vector<ShapedGlyph>& glyphs) const {
    static constexpr hb_feature_t NoLigatures{HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START,
                                              HB_FEATURE_GLOBAL_END};
    hb_buffer_t* buffer = _state->buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    // The index in the run serves as the cluster, which is how a glyph finds its way back to its
    // character.
    for (size_t i = 0; i < run.size(); ++i) hb_buffer_add(buffer, run[i], static_cast<unsigned>(i));
    // Set before the guess, which fills in only what is still open; otherwise a right-to-left
    // script would turn the run around.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(_state->shaper, buffer, &NoLigatures, 1);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned i = 0; i < count; ++i) {
        glyphs.push_back({infos[i].codepoint,
                          infos[i].cluster,
                          _state->ToEm(places[i].x_advance),
                          {_state->ToEm(places[i].x_offset), _state->ToEm(places[i].y_offset)}});
    }
}

const GlyphImage& FontFace::ImageOf(unsigned glyphIndex) {
    const auto [entry, isNew] = _state->images.try_emplace(glyphIndex);
    // A failed or inkless glyph is kept as an empty image and not tried again. Rehashing does not
    // move elements, so callers may keep pointers to them.
    if (isNew) entry->second = _state->Render(glyphIndex);
    return entry->second;
}

}  // namespace Engine
