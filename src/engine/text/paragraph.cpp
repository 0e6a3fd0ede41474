/*
 * Shapes styled text into one list of glyphs and breaks it into lines, which are ranges of indices
 * in that list. Shape comes first and BreakLines may then run many times, starting afresh each
 * time. ShortenLongWords changes the glyph list, so it belongs between the two. Cut and size work
 * on the lines that BreakLines left. Callers divide widths and sizes by the font size before
 * passing them in.
 */
#include "engine/text/paragraph.h"

#include "engine/text/font.h"

namespace Engine {
namespace {

/// A text must fit the very width that was measured for it, whatever the rounding in between.
constexpr float Tolerance = 1e-3f;

/// Scripts that are written without spaces may break after any character.
bool IsIdeograph(char32_t code) { return (code >= 0x3040 && code <= 0x9fff) || (code >= 0xf900 && code <= 0xfaff); }

bool IsDigit(char32_t code) { return code >= '0' && code <= '9'; }

}  // namespace

void Paragraph::Shape(std::string_view text, const TextStyle& style) {
    // Only a bare pointer is kept, so the style's font must outlive the work on this paragraph.
    // The default font is held by the map in Font::Load.
    _font = style.font ? style.font.get() : Font::Default().get();
    _lineSpacing = style.lineSpacing;
    _characterSpacing = style.characterSpacing / style.fontSize;
    _breaksAfterSlash = style.shortenLongWords;
    ReadRichText(text, style, _characters);
    glyphs.clear();
    const auto faceOf = [&](const StyledCharacter& character) {
        return &_font->FaceFor(character.code, character.bold);
    };
    // A run lasts as long as the face stays the same. A change of color or scale does not end it,
    // so kerning also works across such tags.
    for (auto begin = _characters.begin(); begin != _characters.end();) {
        FontFace* face = faceOf(*begin);
        const auto end =
            std::find_if(begin + 1, _characters.end(), [&](const auto& next) { return faceOf(next) != face; });
        ShapeRun({begin, end}, *face);
        begin = end;
    }
}

void Paragraph::ShapeRun(std::span<const StyledCharacter> run, FontFace& face) {
    _runCodes.clear();
    // A line break is shaped as a space, so that each font finds a glyph for it. The stored
    // character is still '\n', which the line breaking looks for.
    for (const StyledCharacter& character : run) _runCodes.push_back(character.code == '\n' ? ' ' : character.code);
    _runGlyphs.clear();
    face.Shape(_runCodes, _runGlyphs);
    for (const ShapedGlyph& glyph : _runGlyphs) {
        const StyledCharacter& character = run[glyph.character];
        // Glyphs without advance, such as combining marks, get no character spacing, or they would
        // push the next letter away. A line break takes no width at all.
        const bool moves = character.code != '\n' && glyph.advance != 0;
        const float advance = moves ? glyph.advance * character.scale + _characterSpacing : 0;
        glyphs.push_back({character, &face, glyph.index, advance, glyph.offset * character.scale});
    }
}

bool Paragraph::CanBreakAfter(size_t glyph) const {
    const char32_t code = glyphs[glyph].character.code;
    const bool isInWord = glyph > 0 && !glyphs[glyph - 1].isBlank();
    // Not inside an option such as "--data-dir", which is to be typed as it stands.
    const bool isHyphen = code == '-' && isInWord && !StartsWithHyphen(glyph);
    // As between the folders of a path, but not inside a number such as "3/4".
    const bool isSlash = _breaksAfterSlash && code == '/' && isInWord && glyph + 1 < glyphs.size() &&
                         !glyphs[glyph + 1].isBlank() && !IsDigit(glyphs[glyph + 1].character.code);
    // "well-known" may break after its hyphen, "--data-dir" nowhere, and "12 345" not at its
    // space.
    return (glyphs[glyph].isBlank() && !GroupsDigits(glyph)) || isHyphen || isSlash || IsIdeograph(code);
}

bool Paragraph::StartsWithHyphen(size_t glyph) const {
    while (glyph > 0 && !glyphs[glyph - 1].isBlank()) --glyph;
    return glyphs[glyph].character.code == '-';
}

// A count is written in groups of three digits, as in "12 345", and is read as one word.
bool Paragraph::GroupsDigits(size_t glyph) const {
    return glyphs[glyph].character.code == ' ' && glyph > 0 && glyph + 1 < glyphs.size() &&
           IsDigit(glyphs[glyph - 1].character.code) && IsDigit(glyphs[glyph + 1].character.code);
}

float Paragraph::WidthOf(size_t begin, size_t end) const {
    while (end > begin && glyphs[end - 1].isBlank()) --end;
    // Blanks at the end are already taken off, so a range of blanks alone has width 0.
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += glyphs[i].advance;
    return width;
}

void Paragraph::AddLine(size_t begin, size_t end) {
    // An empty line is as high as plain text. Any other starts from 0, so that a line written
    // wholly at half size gets half the height.
    float scale = begin == end ? 1 : 0;
    for (size_t i = begin; i < end; ++i) scale = std::max(scale, glyphs[i].character.scale);
    const float ascent = _font->face().ascent() * scale;
    // Line spacing stretches the step between baselines but not the first line. With ascent 1,
    // descent .25 and spacing 1.2, the baselines are 1 and 2.5.
    const float baseline =
        lines.empty() ? ascent : lines.back().baseline + (lines.back().descent + ascent) * _lineSpacing;
    lines.push_back({begin, end, WidthOf(begin, end), ascent, _font->face().descent() * scale, baseline});
}

void Paragraph::ShortenLongWords(float maxWidth) {
    for (size_t begin = 0; begin < glyphs.size();) {
        size_t end = begin;
        while (end < glyphs.size() && glyphs[end].character.code != '\n' && !CanBreakAfter(end)) ++end;
        // The glyph after which the break comes belongs to the word; at the end of the text there
        // is none to add.
        end = std::min(end + 1, glyphs.size());
        begin = WidthOf(begin, end) > maxWidth + Tolerance ? Shorten(begin, end, maxWidth) : end;
    }
}

size_t Paragraph::Shorten(size_t begin, size_t end, float maxWidth) {
    // Blanks after the word are not cut, so the space or line break that ends it survives.
    size_t tail = end;
    while (tail > begin && glyphs[tail - 1].isBlank()) --tail;
    Glyph ellipsis = EllipsisLike(glyphs[begin].character);
    // Both ends of the word stay, about as wide as each other.
    const float room = maxWidth - ellipsis.advance;
    size_t head = begin;
    float kept = 0, headWidth = 0;
    while (head < tail) {
        // The head takes the next glyph while it has at most half of what is kept. With glyphs of
        // width 1 and room for 5, the turns are head, tail, head, tail, head: 3 and 2.
        const bool fromHead = headWidth * 2 <= kept;
        const float advance = glyphs[fromHead ? head : tail - 1].advance;
        if (kept + advance > room + Tolerance) break;
        kept += advance;
        if (fromHead) {
            headWidth += advance;
            ++head;
        } else {
            --tail;
        }
    }
    // The ellipsis stands for the first glyph that is cut, so its offset must be read before the
    // erase.
    ellipsis.character.textOffset = glyphs[head].character.textOffset;
    glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(head),
                 glyphs.begin() + static_cast<std::ptrdiff_t>(tail));
    glyphs.insert(glyphs.begin() + static_cast<std::ptrdiff_t>(head), ellipsis);
    return end - (tail - head) + 1;
}

// Takes glyphs until one passes the width, then goes back to the last break. For "ab cd" with
// advances of 1 and a width of 4, the 'd' reaches 5, the line ends at 3 behind the space, and 'c'
// is measured again on the next line.
bool Paragraph::BreakLines(float maxWidth) {
    lines.clear();
    bool wordsAreWhole = true;
    size_t begin = 0, lastBreak = 0;
    float pen = 0;
    const auto endLine = [&](size_t end) {
        AddLine(begin, end);
        begin = end;
        pen = 0;
        return end;
    };
    for (size_t i = 0; i < glyphs.size();) {
        const Glyph& glyph = glyphs[i];
        // A line ends here only if it holds a glyph already, so the loop moves on even at width 0.
        // Blanks may hang over the edge, and a mark without advance stays with its letter.
        pen += glyph.advance;
        if (glyph.character.code == '\n') {
            i = endLine(i + 1);
        } else if (pen > maxWidth + Tolerance && i > begin && !glyph.isBlank() && glyph.advance != 0) {
            wordsAreWhole &= lastBreak > begin;
            i = endLine(lastBreak > begin ? lastBreak : i);
        } else if (CanBreakAfter(i++)) {
            // The index has moved on, so this is where the next line would begin.
            lastBreak = i;
        }
    }
    // Runs for empty text too, so there is always a line for size() to read. Text that ends in a
    // line break gets an empty last line.
    AddLine(begin, glyphs.size());
    return wordsAreWhole;
}

Vector2 Paragraph::size() const {
    float width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    return {width, lines.back().baseline + lines.back().descent};
}

void Paragraph::Cut(Vector2 maxSize, bool withEllipsis) {
    bool droppedLines = false;
    while (lines.size() > 1 && lines.back().baseline + lines.back().descent > maxSize.y + Tolerance) {
        droppedLines = true;
        // Only the line goes; its glyphs stay in the list and leave a slot that the ellipsis can
        // take.
        lines.pop_back();
    }
    for (Line& line : lines) {
        const bool isTooWide = line.width > maxSize.x + Tolerance;
        while (line.end > line.begin && line.width > maxSize.x + Tolerance)
            line.width = WidthOf(line.begin, --line.end);
        if (withEllipsis && (isTooWide || (droppedLines && &line == &lines.back()))) AppendEllipsis(line, maxSize.x);
    }
}

Paragraph::Glyph Paragraph::EllipsisLike(const StyledCharacter& character) {
    StyledCharacter dots = character;
    dots.code = U'…';
    // ShapeRun appends to `glyphs`, so the result is taken off the end again. The list may move in
    // memory meanwhile, and `character` may lie in it, hence the copy above.
    ShapeRun({&dots, 1}, _font->FaceFor(dots.code, dots.bold));
    const Glyph ellipsis = glyphs.back();
    glyphs.pop_back();
    return ellipsis;
}

void Paragraph::AppendEllipsis(Line& line, float maxWidth) {
    if (line.begin == line.end) return;
    Glyph ellipsis = EllipsisLike(glyphs[line.end - 1].character);
    // It takes the place of a glyph that was cut, so at least one must go.
    const bool hasSpareGlyph = &line == &lines.back() ? line.end < glyphs.size() : line.end < (&line + 1)->begin;
    // Without a cut glyph behind the line, the ellipsis would overwrite the next line's first
    // glyph or write past the list.
    if (!hasSpareGlyph) --line.end;
    // Blanks go first, so the dots follow ink. When nothing else fits, the ellipsis stands alone,
    // even if it is wider than the line.
    while (line.end > line.begin &&
           (glyphs[line.end - 1].isBlank() || WidthOf(line.begin, line.end) + ellipsis.advance > maxWidth)) {
        --line.end;
    }
    ellipsis.character.textOffset = glyphs[line.end].character.textOffset;
    glyphs[line.end++] = ellipsis;
    line.width = WidthOf(line.begin, line.end);
}

}  // namespace Engine
