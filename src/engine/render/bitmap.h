#pragma once

#include "engine/scene/math.h"

#include <filesystem>
#include <vector>

namespace Engine {

/// Pixels in main memory, row by row from the bottom.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    Bitmap() = default;
    Bitmap(int columns, int rows, Color32 fill = {0, 0, 0, 0});

    /// Reads a PNG file; its alpha is straight.
    static Bitmap Load(const std::filesystem::path& file);
    /// The width and height of a PNG file, read from its header alone.
    static Vector2Int SizeOf(const std::filesystem::path& file);
    void SavePng(const std::filesystem::path& file) const;

    Color32& At(int x, int y);
    Color32 At(int x, int y) const;
    void PremultiplyAlpha();
};

}  // namespace Engine
