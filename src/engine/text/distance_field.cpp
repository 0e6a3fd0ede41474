/*
 * Computes, for a glyph-like coverage image, how far each pixel lies from the nearest ink and the
 * nearest paper, then stores the difference at half the resolution. MakeDistanceField() seeds two
 * grids, DistanceTransform spreads the seeds in place along columns and then rows, and each block
 * of 2 by 2 pixels becomes one byte.
 */
#include "engine/text/distance_field.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Marks a cell without a seed. Such cells add no parabola, and a line holding nothing else is left
// unchanged.
constexpr float Far = 1e9f;

/// The exact squared distance transform by lower envelopes of parabolas (Felzenszwalb and Huttenlocher).
class DistanceTransform {
public:
    DistanceTransform(int width, int height)
        : _width(width),
          _height(height),
          _costs(std::max(width, height)),
          _roots(_costs.size()),
          _starts(_costs.size() + 1) {}

    void Apply(float* grid) {
        // Squared distances add up by axis, so the rows can build on the column results.
        for (int x = 0; x < _width; ++x) ApplyToLine(grid + x, _width, _height);
        for (int y = 0; y < _height; ++y) ApplyToLine(grid + y * _width, 1, _width);
    }

private:
    void ApplyToLine(float* line, int stride, int length) {
        float* costs = _costs.data();
        int* roots = _roots.data();
        float* starts = _starts.data();
        int last = -1;
        for (int i = 0; i < length; ++i) {
            costs[i] = line[i * stride];
            if (costs[i] >= Far) continue;
            float start = -Far;
            for (; last >= 0; --last) {
                const int root = roots[last];
                start = (costs[i] - costs[root] + static_cast<float>(i * i - root * root)) /
                        static_cast<float>(2 * (i - root));
                // A parabola overtaken before its own start is nowhere lowest and is dropped. With
                // costs 0, 9, 0 the middle one starts at 5, but the third crosses it at -3; the
                // third then meets the first at 1.
                if (start > starts[last]) break;
            }
            roots[++last] = i;
            starts[last] = last == 0 ? -Far : start;
        }
        for (int i = 0, current = 0; last >= 0 && i < length; ++i) {
            while (current < last && starts[current + 1] < static_cast<float>(i)) ++current;
            const int root = roots[current];
            line[i * stride] = costs[root] + static_cast<float>((i - root) * (i - root));
        }
    }

    int _width;
    int _height;
    std::vector<float> _costs;
    std::vector<int> _roots;
    std::vector<float> _starts;
};

}  // namespace

GrayImage MakeDistanceField(const GrayImage& coverage, int spread) {
    // A partly covered pixel tells how far its centre is from the outline.
    std::vector<float> toInk(coverage.pixels.size()), toPaper(coverage.pixels.size());
    for (size_t i = 0; i < coverage.pixels.size(); ++i) {
        const uint8_t covered = coverage.pixels[i];
        const float depth = static_cast<float>(covered) / 255 - .5f;
        // Coverage 64 is about 0.25 short of half, so it seeds 0.062 towards ink and 0 towards
        // paper.
        toInk[i] = covered == 0 ? Far : depth < 0 ? depth * depth : 0;
        toPaper[i] = covered == 255 ? Far : depth > 0 ? depth * depth : 0;
    }
    DistanceTransform transform(coverage.width, coverage.height);
    transform.Apply(toInk.data());
    transform.Apply(toPaper.data());

    GrayImage field{coverage.width / 2, coverage.height / 2};
    for (int y = 0; y < coverage.height; y += 2) {
        for (int x = 0; x < coverage.width; x += 2) {
            float sum = 0;
            // Even sides keep all four pixels inside the image.
            for (const int corner : {0, 1, coverage.width, coverage.width + 1}) {
                const auto i = static_cast<size_t>(y * coverage.width + x + corner);
                sum += std::sqrt(toPaper[i]) - std::sqrt(toInk[i]);
            }
            // Averages four samples, then halves them because a result pixel is two input pixels
            // wide.
            const float depth = sum / 8;
            // `spread` must be above 0. With spread 4, depth 0 gives 128 and depth 2 gives 191.
            field.pixels.push_back(
                static_cast<uint8_t>(std::clamp(.5f + depth / static_cast<float>(2 * spread), 0.f, 1.f) * 255 + .5f));
        }
    }
    return field;
}

}  // namespace Engine
