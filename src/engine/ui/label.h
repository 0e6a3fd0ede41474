#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace Engine {

/// Shows a text as it stands. It wraps and shrinks to stay inside its rectangle, and lets the pointer through.
class Label : public Graphic, public ILayoutElement {
public:
    Label() : Label(false) {}

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    /// Null is the default font.
    const std::shared_ptr<Font>& font() const { return _font; }
    void SetFont(std::shared_ptr<Font> font);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size);
    bool bold() const { return _bold; }
    TextAlignment alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment);
    /// Whether `<b>`, `<color>` and `<size>` are read.
    bool richText() const { return _richText; }
    void SetRichText(bool richText);
    /// Whether a long text goes on over several lines; else it stays on one.
    bool wrap() const { return _wrap; }
    void SetWrap(bool wrap);

    /// The width of the text on unbroken lines, and its height at the rectangle's present width.
    float preferredWidth() const;
    float preferredHeight() const;
    /// The lines and glyphs as they are drawn; a glyph's vertices have the same indices in the mesh.
    const TextLayout& textLayout();

    std::shared_ptr<Texture> mainTexture() const override;
    LayoutSize layoutSize(Axis axis) const override;
    void OnAnimated() override { TextChanged(); }

protected:
    explicit Label(bool richText) : Graphic(false), _richText(richText) {}

    void PopulateMesh(MeshBuilder& mesh) override;
    void OnRectSizeChanged() override;

private:
    friend struct UiTypes;

    TextStyle Style() const;
    void TextChanged();

    std::string _text;
    std::shared_ptr<Font> _font;
    float _fontSize = 40;
    bool _bold = false;
    TextAlignment _alignment = TextAlignment::MiddleCenter;
    bool _richText;
    bool _wrap = true;
    bool _shrinkToFit = true;
    bool _shortenLongWords = false;
    float _minFontSize = 16;
    TextOverflow _overflow = TextOverflow::Overflow;
    float _lineSpacing = 1;
    float _characterSpacing = 0;
    float _outlineWidth = 0;
    Color _outlineColor = Color::black;
    Vector2 _shadowOffset{0, -3};
    Color _shadowColor = Color::clear;

    TextLayout _layout;
    mutable std::optional<float> _unbrokenWidth;
    /// The width that was last measured at, and the height that it gave.
    mutable std::optional<Vector2> _wrappedSize;
};

/// A label that reads the tags `<b>`, `<color>` and `<size>`.
class RichLabel : public Label {
public:
    RichLabel() : Label(true) {}
};

}  // namespace Engine
