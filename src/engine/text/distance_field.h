#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

/// One byte for each pixel, row by row.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

/// Turns an anti-aliased shape with even sides into a signed distance field of half its size. A value is 128 on the
/// outline, and reaches 255 and 0 at `spread` pixels of the result inside and outside it.
GrayImage MakeDistanceField(const GrayImage& coverage, int spread);

}  // namespace Engine
