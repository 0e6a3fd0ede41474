/*
 * Keeps one laid-out copy of the text that bounds and drawing both go through. Each access
 * compares the text, style and rectangle with those last built, so callers may change the public
 * fields without telling anyone.
 */
#include "engine/text/text_renderer.h"

namespace Engine {

// A world object's rectangle is usually empty, which makes this a line centred on the object.
TextRenderer::TextRenderer() : TextStyle{.alignment = TextAlignment::MiddleCenter, .wrap = false} {}

const TextLayout& TextRenderer::layout() const {
    const TextStyle& style = *this;
    if (_laidOutRect != transform().rect() || _laidOutText != text || _laidOutStyle != style) {
        _layout.Build(text, style, transform().rect());
        _laidOutText = text;
        _laidOutStyle = style;
        _laidOutRect = transform().rect();
    }
    return _layout;
}

Bounds TextRenderer::localBounds() const {
    const auto& vertices = layout().vertices;
    // Starting at the first vertex keeps the box from stretching to the origin when the text lies
    // away from it.
    Bounds box{vertices.empty() ? Vector3{} : vertices.front().position, {}};
    for (const Vertex& vertex : vertices) box.Encapsulate(vertex.position);
    return box;
}

void TextRenderer::Draw(DrawList& list) {
    const TextLayout& quads = layout();
    if (quads.indices.empty()) return;
    list.AddTriangles(quads.vertices, quads.indices, transform().localToWorld(), TextLayout::texture().get());
}

}  // namespace Engine
