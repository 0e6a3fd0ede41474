#pragma once

#include "engine/render/vertex.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class Font;
class Texture;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// What happens to text that does not fit its rectangle.
enum class TextOverflow { Overflow, Truncate, Ellipsis };

/// How a text looks. Lengths are in the units of the rectangle that it is laid out in.
struct TextStyle {
    /// Null is `Font::Default()`.
    std::shared_ptr<Font> font;
    float fontSize = 36;
    bool bold = false;
    /// Its alpha also applies to `<color>` spans, the outline and the shadow.
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// Whether `<b>`, `<color>` and `<size>` are read. Switch it off for text that a player typed.
    bool richText = true;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    /// Lowers the size, down to `minFontSize`, until the text fits without breaking a word.
    bool shrinkToFit = false;
    /// A line may also break after a slash, and a word that is still too long for a line at the full size loses its
    /// middle to an ellipsis, so that a long path neither shrinks the text nor is broken at random.
    bool shortenLongWords = false;
    float minFontSize = 12;
    /// A factor on the font's own line height.
    float lineSpacing = 1;
    float characterSpacing = 0;
    /// At most about a sixth of the font size.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    /// The shadow is drawn when its colour is not fully transparent.
    Vector2 shadowOffset;
    Color shadowColor{0, 0, 0, 0};

    bool operator==(const TextStyle&) const = default;
};

/// One placed glyph. Blanks are listed too, so that a caret can stand anywhere.
struct TextGlyph {
    /// Where its character starts in the text, in bytes.
    int textOffset = 0;
    int line = 0;
    /// The pen before the glyph and how far it moves on.
    float x = 0;
    float advance = 0;
    float baseline = 0;
    /// The first of the four vertices of its face, or -1 for a blank.
    int firstVertex = -1;
};

struct TextLine {
    /// The bytes of the text that it shows, without the line break.
    int textBegin = 0;
    int textEnd = 0;
    float left = 0;
    float width = 0;
    float top = 0;
    float baseline = 0;
    float bottom = 0;
};

/// A shaped, wrapped and aligned text as quads. Glyphs are distance fields: they stay sharp at any scale, so a layout
/// need not be repeated when a canvas is scaled. Keep one per label; building again reuses its memory.
class TextLayout {
public:
    /// Quads with their corners in the order lower left, upper left, upper right, lower right. All shadows come first,
    /// then all outlines, then all faces, so that a glyph's quads lie `layerStride` vertices apart.
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    int layerStride = 0;
    std::vector<TextGlyph> glyphs;
    /// Never empty after `Build`.
    std::vector<TextLine> lines;
    /// The extent of the lines.
    Vector2 size;
    /// The size that was used, after shrinking.
    float fontSize = 0;

    /// Lays the text out in `rect` (y up). Needs no graphics context.
    void Build(std::string_view text, const TextStyle& style, const Rect& rect);
    /// The extent at full size when wrapped at `maxWidth`; pass infinity for the preferred width.
    static Vector2 Measure(std::string_view text, const TextStyle& style, float maxWidth);
    /// The one texture of all glyphs. Draw the quads with it and the default material.
    static const std::shared_ptr<Texture>& texture();

    /// The caret before the byte at `textOffset`: a rectangle without width, as high as its line.
    Rect CaretAt(int textOffset) const;
    /// The caret position nearest to a point.
    int OffsetAt(Vector2 point) const;
};

}  // namespace Engine
