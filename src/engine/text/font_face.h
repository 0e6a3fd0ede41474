#pragma once

#include "engine/scene/math.h"

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class Texture;

/// Where a glyph's distance field lies in the glyph texture, and where it is drawn.
struct GlyphImage {
    /// In texels. Empty for a glyph without ink.
    Rect texels;
    /// From the pen to the lower left corner, in texels.
    Vector2 offset;
};

/// A glyph as the shaper gives it. Lengths are fractions of the font size.
struct ShapedGlyph {
    unsigned index = 0;
    /// The first of the characters that it shows.
    size_t character = 0;
    float advance = 0;
    Vector2 offset;
};

/// One font file: its metrics, its shaping and the distance fields of its glyphs.
class FontFace {
public:
    /// The font size, in texels, at which fields are made.
    static constexpr float TexelsPerEm = 48;
    /// How far a field reaches to each side of the outline, in texels. Its value is a half on the outline.
    static constexpr int Spread = 10;

    /// Each file is opened once and stays open.
    static FontFace& Open(const std::filesystem::path& file);
    /// The texture that all faces share. It grows when it is full.
    static const std::shared_ptr<Texture>& texture();

    explicit FontFace(const std::filesystem::path& file);
    ~FontFace();

    /// Fractions of the font size; both are positive.
    float ascent() const;
    float descent() const;
    bool Has(char32_t character) const;

    /// Appends the glyphs of a left-to-right run, with kerning and without ligatures.
    void Shape(std::span<const char32_t> run, std::vector<ShapedGlyph>& glyphs) const;
    const GlyphImage& ImageOf(unsigned glyphIndex);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Engine
