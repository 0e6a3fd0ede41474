/*
 * Rests each rectangle on the outline at the step start where it lies lowest, then raises the
 * outline over its width so that later ones see it.
 */
#include "engine/render/skyline_packer.h"

#include <algorithm>

namespace Engine {

std::optional<Vector2Int> SkylinePacker::Place(int width, int height) {
    if (width <= 0 || height <= 0 || width > _width) return std::nullopt;
    std::optional<Vector2Int> best;
    for (size_t first = 0; first < _outline.size() && _outline[first].x + width <= _width; ++first) {
        const int x = _outline[first].x;
        int y = 0;
        for (size_t step = first; step < _outline.size() && _outline[step].x < x + width; ++step) {
            y = std::max(y, _outline[step].y);
        }
        // Steps come by rising x, so `>=` keeps the leftmost of equally low places.
        if (y + height > _height || (best && y >= best->y)) continue;
        best = Vector2Int{x, y};
    }
    if (best) Raise(best->x, best->y + height, width);
    return best;
}

void SkylinePacker::Raise(int x, int top, int width) {
    const int end = x + width;
    std::vector<Step> outline;
    outline.reserve(_outline.size() + 2);
    const auto add = [&outline](Step step) {
        if (step.width <= 0) return;
        if (!outline.empty() && outline.back().y == step.y) {
            outline.back().width += step.width;
        } else {
            outline.push_back(step);
        }
    };
    for (const Step& step : _outline) {
        const int stepEnd = step.x + step.width;
        if (stepEnd <= x || step.x >= end) {
            add(step);
            continue;
        }
        // Raising x 2 to 5 to height 3 in a step from 0 to 10 at height 0 leaves widths 2, 3 and
        // 5; `add` drops parts without width.
        add({step.x, step.y, x - step.x});
        // Only the step that holds x adds the raised one, so it enters once however many steps it
        // covers.
        if (step.x <= x) add({x, top, width});
        add({end, step.y, stepEnd - end});
    }
    _outline = std::move(outline);
}

}  // namespace Engine
