/*
 * Keeps a text with its style, measures it for the layout and turns it into a mesh. The setters
 * act on a change only: those that can alter the text's size go through TextChanged, which drops
 * both cached measurements before it marks everything dirty. The sizes are then measured again
 * when the layout asks for them, and PopulateMesh builds the glyphs for the rectangle that
 * results.
 */
#include "engine/ui/label.h"

#include <limits>

#include "engine/text/font.h"

namespace Engine {
namespace {

/// Keeps rounding in the layout from breaking or shrinking a text that was given exactly its measured size.
constexpr float Slack = .5f;

}  // namespace

void Label::SetText(std::string text) {
    if (Assign(_text, std::move(text))) TextChanged();
}

void Label::SetFont(std::shared_ptr<Font> font) {
    if (Assign(_font, std::move(font))) TextChanged();
}

void Label::SetFontSize(float size) {
    if (Assign(_fontSize, size)) TextChanged();
}

// Alignment moves the glyphs without changing the size of the text, so the cached measurements
// stay valid.
void Label::SetAlignment(TextAlignment alignment) {
    if (Assign(_alignment, alignment)) SetVerticesDirty();
}

void Label::SetRichText(bool richText) {
    if (Assign(_richText, richText)) TextChanged();
}

void Label::SetWrap(bool wrap) {
    if (Assign(_wrap, wrap)) TextChanged();
}

float Label::preferredWidth() const {
    if (_text.empty()) return 0;
    // At infinite width the text is never wrapped, so the result does not depend on the rectangle.
    if (!_unbrokenWidth) _unbrokenWidth = TextLayout::Measure(_text, Style(), std::numeric_limits<float>::infinity()).x;
    return std::ceil(*_unbrokenWidth + Slack);
}

float Label::preferredHeight() const {
    if (_text.empty()) return 0;
    const TextStyle style = Style();
    // Style turns wrapping off while the rectangle has no width, so such a label is measured on
    // unbroken lines.
    const float width = style.wrap ? transform().rect().width : std::numeric_limits<float>::infinity();
    // The cached width is the key: another width measures again. Infinity equals itself, so the
    // cache also holds for a text that does not wrap.
    if (!_wrappedSize || _wrappedSize->x != width) _wrappedSize = {width, TextLayout::Measure(_text, style, width).y};
    return std::ceil(_wrappedSize->y + Slack);
}

const TextLayout& Label::textLayout() {
    // PopulateMesh fills the layout, so the mesh is asked for first.
    mesh();
    return _layout;
}

std::shared_ptr<Texture> Label::mainTexture() const { return TextLayout::texture(); }

LayoutSize Label::layoutSize(Axis axis) const {
    if (axis == Axis::Horizontal) return {.min = 0, .preferred = preferredWidth()};
    const float height = preferredHeight();
    // A shrinking label can give up height down to its smallest font size: a height of 90 with a
    // smallest size of 16 gives a minimum of 16 and still prefers 90.
    return {.min = _shrinkToFit ? std::min(height, _minFontSize) : height, .preferred = height};
}

void Label::PopulateMesh(MeshBuilder& mesh) {
    _layout.Build(_text, Style(), transform().rect());
    mesh.vertices = _layout.vertices;
    mesh.indices = _layout.indices;
}

void Label::OnRectSizeChanged() {
    Graphic::OnRectSizeChanged();
    // The height may depend on the new width. Without a cached height, none has been asked for
    // since the text last changed, so there is nothing to correct.
    if (_wrappedSize) SetLayoutDirty();
}

TextStyle Label::Style() const {
    const Rect& rect = transform().rect();
    return {
        .font = _font,
        .fontSize = _fontSize,
        .bold = _bold,
        .color = color(),
        .alignment = _alignment,
        .richText = _richText,
        .wrap = _wrap && rect.width > 0,
        .overflow = _overflow,
        .shrinkToFit = _shrinkToFit && rect.width > 0 && rect.height > 0,
        .shortenLongWords = _shortenLongWords,
        .minFontSize = std::min(_minFontSize, _fontSize),
        .lineSpacing = _lineSpacing,
        .characterSpacing = _characterSpacing,
        .outlineWidth = _outlineWidth,
        .outlineColor = _outlineColor,
        .shadowOffset = _shadowOffset,
        .shadowColor = _shadowColor,
    };
}

void Label::TextChanged() {
    _unbrokenWidth.reset();
    _wrappedSize.reset();
    SetAllDirty();
}

}  // namespace Engine
