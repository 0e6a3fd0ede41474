#pragma once

#include "engine/render/renderer.h"
#include "engine/text/text_layout.h"

#include <string>

namespace Engine {

/// Draws a text in the world, laid out in its object's rectangle. It is laid out again only after a change.
class TextRenderer : public Renderer, public TextStyle {
public:
    TextRenderer();

    std::string text;

    const TextLayout& layout() const;
    Bounds localBounds() const override;
    void Draw(DrawList& list) override;

private:
    mutable TextLayout _layout;
    mutable std::string _laidOutText;
    mutable TextStyle _laidOutStyle;
    mutable std::optional<Rect> _laidOutRect;
};

}  // namespace Engine
