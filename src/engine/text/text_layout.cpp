/*
 * Lays out text in a rectangle as textured quads, with records of glyphs and lines for carets and
 * hit tests. Build shapes the text once, breaks it anew for each font size it tries, cuts what
 * lies outside, places the glyphs and adds up to three coats of quads, back to front. Paragraph
 * works in fractions of the font size, and PlaceLines turns these into units of the rectangle. The
 * paragraph and the ink list are static and reused, so calls must not overlap.
 */
#include "engine/text/text_layout.h"

#include "engine/text/paragraph.h"

#include <limits>

namespace Engine {
namespace {

// No pen position exceeds infinity, so only line breaks in the text end a line.
constexpr float Unlimited = std::numeric_limits<float>::infinity();
// Each step halves the range: between 10 and 42, seven steps leave .25.
constexpr int ShrinkSteps = 7;
constexpr float FieldRange = 2 * FontFace::Spread;
/// What a quad keeps around the ink for smoothing, in texels. The rest of the field is not drawn, to save fill.
constexpr float SmoothingMargin = 3;
constexpr float MaxOutline = FontFace::Spread - 2;

/// One coat of all glyphs: the shadow, the outline or the face.
struct Coat {
    /// Without one, each glyph has its own.
    std::optional<Color> color;
    Vector2 offset;
    float outlineWidth = 0;
};

/// A glyph with ink, at its place.
struct Ink {
    // Points into the face's own map, whose elements stay in place while more glyphs are rendered.
    const GlyphImage* image;
    Vector2 pen;
    float unitsPerTexel;
    Color color;
};

/// `maxWidth` is where the lines are to break at the full size.
Paragraph& ShapedParagraph(std::string_view text, const TextStyle& style, float maxWidth) {
    // Keeps its buffers from text to text. The reference that is returned holds this text only
    // until the next call.
    static Paragraph paragraph;
    paragraph.Shape(text, style);
    if (style.shortenLongWords && style.wrap) paragraph.ShortenLongWords(maxWidth / style.fontSize);
    return paragraph;
}

/// Breaks the lines for a font size, and tells whether they fit.
bool FitsAt(float fontSize, Paragraph& paragraph, const TextStyle& style, Vector2 room) {
    constexpr float Slack = .05f;
    const bool wordsAreWhole = paragraph.BreakLines(style.wrap ? room.x / fontSize : Unlimited);
    const Vector2 size = paragraph.size() * fontSize;
    // A split word counts as not fitting, so shrinking goes on until words are whole, even if the
    // lines already have room.
    return wordsAreWhole && size.x <= room.x + Slack && size.y <= room.y + Slack;
}

/// Leaves the paragraph broken for the size that it gives.
float ChooseFontSize(Paragraph& paragraph, const TextStyle& style, Vector2 room) {
    if (FitsAt(style.fontSize, paragraph, style, room) || !style.shrinkToFit) return style.fontSize;
    // The lower end is only assumed to fit; it is the floor when nothing does. It is at least 1,
    // unless the full size is smaller still.
    float fitting = std::min(std::max(style.minFontSize, 1.f), style.fontSize), tooLarge = style.fontSize;
    for (int step = 0; step < ShrinkSteps; ++step) {
        const float middle = (fitting + tooLarge) / 2;
        (FitsAt(middle, paragraph, style, room) ? fitting : tooLarge) = middle;
    }
    // The last try may have been for a size that was too large, so the lines are broken once more
    // for the one returned.
    FitsAt(fitting, paragraph, style, room);
    return fitting;
}

/// The share of the spare room that lies left of the text, and above it.
Vector2 LeadingShare(TextAlignment alignment) {
    // Relies on the enum's order, three columns to a row from the top left. Index 5 gives column 2
    // and row 1, so shares of 1 and .5.
    const int index = static_cast<int>(alignment), column = index % 3, row = index / 3;
    return Vector2{static_cast<float>(column), static_cast<float>(row)} / 2;
}

void PlaceLines(const Paragraph& paragraph, const Rect& rect, Vector2 share, int textLength, TextLayout& layout,
                std::vector<Ink>& inks) {
    const float em = layout.fontSize;
    // Y points up. With a height of 100, text 60 high and a share of .5, the text starts 20 below
    // the top edge.
    const float top = rect.yMax() - (rect.height - layout.size.y) * share.y;
    const auto offsetOf = [&](size_t glyph) {
        // An empty last line begins behind the last glyph, so it gets the end of the text.
        return glyph < paragraph.glyphs.size() ? paragraph.glyphs[glyph].character.textOffset : textLength;
    };
    for (const Paragraph::Line& line : paragraph.lines) {
        const bool endsInBreak = line.end > line.begin && paragraph.glyphs[line.end - 1].character.code == '\n';
        const float baseline = top - line.baseline * em;
        float pen = rect.x + (rect.width - line.width * em) * share.x;
        const auto lineIndex = static_cast<int>(layout.lines.size());
        // The line's text ends before its line break, so that a caret placed at the end does not
        // jump to the next line.
        layout.lines.push_back({offsetOf(line.begin), offsetOf(line.end - endsInBreak), pen, line.width * em,
                                baseline + line.ascent * em, baseline, baseline - line.descent * em});
        for (size_t i = line.begin; i < line.end; ++i) {
            const Paragraph::Glyph& glyph = paragraph.glyphs[i];
            const GlyphImage& image = glyph.face->ImageOf(glyph.index);
            const bool hasInk = image.texels.width > 0;
            // The vertex index counts from the start of the face coat; AddCoats adds what lies
            // beneath. Blanks have -1 but keep a record, since carets need them.
            layout.glyphs.push_back({glyph.character.textOffset, lineIndex, pen, glyph.advance * em, baseline,
                                     hasInk ? static_cast<int>(inks.size()) * 4 : -1});
            if (hasInk) {
                inks.push_back({&image, Vector2{pen, baseline} + glyph.offset * em,
                                em * glyph.character.scale / FontFace::TexelsPerEm, glyph.character.color});
            }
            pen += glyph.advance * em;
        }
    }
}

void AddCoat(const Coat& coat, std::span<const Ink> inks, TextLayout& layout) {
    for (const Ink& ink : inks) {
        // The width comes in layout units and is turned into texels of this glyph, at most 8 so
        // that it stays inside the field.
        const float outline = Math::Clamp(coat.outlineWidth / ink.unitsPerTexel, 0, MaxOutline);
        // Without an outline, 10 - 0 - 3 = 7 texels of each side are left out. With the widest
        // outline the result would be -1, so half a texel remains, which keeps sampling off the
        // neighbours in the atlas.
        const Vector2 inset = Vector2::one * std::max(.5f, FontFace::Spread - outline - SmoothingMargin);
        const Rect& texels = ink.image->texels;
        const Vector2 min = texels.min() + inset, max = texels.max() - inset;
        // Where texel (0, 0) of the atlas would lie, so that one formula places any texel and
        // cutting the margin does not shift the glyph.
        const Vector2 origin = ink.pen + coat.offset + (ink.image->offset - texels.min()) * ink.unitsPerTexel;
        const Color32 color = coat.color.value_or(ink.color);
        const auto first = static_cast<uint32_t>(layout.vertices.size());
        for (const Vector2 texel : {min, {min.x, max.y}, max, {max.x, min.y}}) {
            // The third value is the field value at which this coat ends: .5 on the outline
            // itself, and .3 for an outline of 4 texels.
            layout.vertices.push_back({origin + texel * ink.unitsPerTexel,
                                       color,
                                       {texel.x, texel.y, .5f - outline / FieldRange, FieldRange}});
        }
        for (const uint32_t corner : {0, 1, 2, 2, 3, 0}) layout.indices.push_back(first + corner);
    }
}

void AddCoats(const TextStyle& style, std::span<const Ink> inks, TextLayout& layout) {
    // Outline and shadow are given for the full font size and shrink along with the text.
    const float shrinkage = layout.fontSize / style.fontSize;
    const float outlineWidth = style.outlineColor.a > 0 ? style.outlineWidth * shrinkage : 0;
    const auto faded = [&](Color color) { return color.WithAlpha(color.a * style.color.a); };
    // The shadow is as wide as the outlined glyph, not just its face.
    if (style.shadowColor.a > 0)
        AddCoat({faded(style.shadowColor), style.shadowOffset * shrinkage, outlineWidth}, inks, layout);
    if (outlineWidth > 0) AddCoat({faded(style.outlineColor), {}, outlineWidth}, inks, layout);
    // Must come before the face coat is added. With a shadow and an outline of 10 inks each, 80
    // vertices lie beneath, so index 4 becomes 84.
    for (TextGlyph& glyph : layout.glyphs) {
        if (glyph.firstVertex >= 0) glyph.firstVertex += static_cast<int>(layout.vertices.size());
    }
    AddCoat({}, inks, layout);
    // The number of vertices in one coat, which is the distance from a glyph's quad to the same
    // quad in the next coat.
    layout.layerStride = static_cast<int>(inks.size()) * 4;
}

}  // namespace

void TextLayout::Build(std::string_view text, const TextStyle& style, const Rect& rect) {
    static std::vector<Ink> inks;
    inks.clear();
    vertices.clear();
    indices.clear();
    glyphs.clear();
    lines.clear();
    const bool hasSize = style.fontSize > 0;
    // Without a positive font size the text counts as empty, but one empty line is still laid out.
    Paragraph& paragraph = ShapedParagraph(hasSize ? text : "", style, rect.width);
    fontSize = ChooseFontSize(paragraph, style, rect.size());
    if (style.overflow != TextOverflow::Overflow)
        paragraph.Cut(rect.size() / fontSize, style.overflow == TextOverflow::Ellipsis);
    size = paragraph.size() * fontSize;
    PlaceLines(paragraph, rect, LeadingShare(style.alignment), static_cast<int>(text.size()), *this, inks);
    AddCoats(style, inks, *this);
}

Vector2 TextLayout::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
    // Written this way round, the test catches NaN too.
    if (!(style.fontSize > 0)) return {};
    Paragraph& paragraph = ShapedParagraph(text, style, maxWidth);
    // Measures at the full font size; shrinking and cutting play no part.
    paragraph.BreakLines(style.wrap ? maxWidth / style.fontSize : Unlimited);
    return paragraph.size() * style.fontSize;
}

const std::shared_ptr<Texture>& TextLayout::texture() { return FontFace::texture(); }

Rect TextLayout::CaretAt(int textOffset) const {
    if (lines.empty()) return {};
    int line = 0;
    while (line + 1 < std::ssize(lines) && lines[line + 1].textBegin <= textOffset) ++line;
    // An offset at a wrapped line's end equals the next line's beginning and belongs to that next
    // line. From its left edge, the caret moves behind the last glyph that starts before the
    // offset.
    float x = lines[line].left;
    for (const TextGlyph& glyph : glyphs) {
        if (glyph.line == line && glyph.textOffset < textOffset) x = glyph.x + glyph.advance;
    }
    return {x, lines[line].bottom, 0, lines[line].top - lines[line].bottom};
}

int TextLayout::OffsetAt(Vector2 point) const {
    if (lines.empty()) return 0;
    int line = 0;
    while (line + 1 < std::ssize(lines) && point.y < lines[line].bottom) ++line;
    for (const TextGlyph& glyph : glyphs) {
        // The middle of a glyph decides: at x 10 with advance 8, a point left of 14 gives its own
        // offset, and one further right falls to the next glyph.
        if (glyph.line == line && point.x < glyph.x + glyph.advance / 2) return glyph.textOffset;
    }
    // Right of the last glyph's middle, the result is the end of the line, before its line break.
    return lines[line].textEnd;
}

}  // namespace Engine
