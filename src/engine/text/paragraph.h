#pragma once

#include "engine/text/font_face.h"
#include "engine/text/rich_text.h"

namespace Engine {

/// A shaped text that can be broken into lines at any size. Its lengths are fractions of the font size.
class Paragraph {
public:
    struct Glyph {
        StyledCharacter character;
        FontFace* face;
        unsigned index;
        float advance;
        Vector2 offset;

        /// A space or a line break, which may hang over the end of a line.
        bool isBlank() const { return character.code == ' ' || character.code == '\n' || character.code == U'\u200b'; }
    };

    struct Line {
        size_t begin, end;
        /// Without the blanks at its end.
        float width;
        float ascent, descent;
        /// Down from the top of the first line.
        float baseline;
    };

    std::vector<Glyph> glyphs;
    std::vector<Line> lines;

    void Shape(std::string_view text, const TextStyle& style);
    /// Gives each word that is wider than `maxWidth` an ellipsis in place of its middle.
    void ShortenLongWords(float maxWidth);
    /// False when a word had to be split.
    bool BreakLines(float maxWidth);
    /// Drops the lines and glyphs that lie outside; the first line always stays.
    void Cut(Vector2 maxSize, bool withEllipsis);
    Vector2 size() const;

private:
    void ShapeRun(std::span<const StyledCharacter> run, FontFace& face);
    bool CanBreakAfter(size_t glyph) const;
    bool GroupsDigits(size_t glyph) const;
    /// Whether the word that holds the glyph begins with a hyphen.
    bool StartsWithHyphen(size_t glyph) const;
    float WidthOf(size_t begin, size_t end) const;
    void AddLine(size_t begin, size_t end);
    void AppendEllipsis(Line& line, float maxWidth);
    /// An ellipsis in the style of `character`, in its place in the text.
    Glyph EllipsisLike(const StyledCharacter& character);
    /// Returns the end of the word once it is shortened.
    size_t Shorten(size_t begin, size_t end, float maxWidth);

    const Font* _font = nullptr;
    float _lineSpacing = 1;
    float _characterSpacing = 0;
    bool _breaksAfterSlash = false;
    std::vector<StyledCharacter> _characters;
    std::vector<char32_t> _runCodes;
    std::vector<ShapedGlyph> _runGlyphs;
};

}  // namespace Engine
