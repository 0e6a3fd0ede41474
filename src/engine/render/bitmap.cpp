/*
 * Moves pictures between image files and a pixel array whose first row is the bottom one. SDL
 * surfaces run from the top and may pad their rows, so loading and saving copy one row at a time
 * through `RowFromBottom`, which does the flip for both. Surfaces are held in 4-byte RGBA order to
 * let whole rows be copied, and failures surface as exceptions.
 */
#include "engine/render/bitmap.h"

#include "base/errors.h"

#include <SDL_image.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>

namespace Engine {
namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Null may be wrapped too, since `unique_ptr` does not call its deleter for it; callers test the
// result.
Surface Own(SDL_Surface* surface) { return {surface, &SDL_FreeSurface}; }

/// Surfaces store their top row first.
void* RowFromBottom(const SDL_Surface& surface, int row) {
    return static_cast<uint8_t*>(surface.pixels) + static_cast<ptrdiff_t>(surface.h - 1 - row) * surface.pitch;
}

/// The signature, and the length and type of the header chunk that must follow it.
constexpr std::array<uint8_t, 16> PngStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
/// The decoder's own limit.
constexpr uint32_t LargestPngSide = 1'000'000;

uint32_t BigEndian(const uint8_t* bytes) {
    // Each byte is widened before its shift, as a top byte of 128 or more would not fit a signed
    // int. The bytes 0, 0, 1, 2 give 258.
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

size_t IndexOf(const Bitmap& bitmap, int x, int y) {
    // Both coordinates are checked on their own, because an x equal to the width would otherwise
    // land on the next row.
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) throw Base::IndexOutOfRangeException();
    return static_cast<size_t>(y) * bitmap.width + x;
}

}  // namespace

Bitmap::Bitmap(int columns, int rows, Color32 fill) : width(columns), height(rows) {
    if (columns <= 0 || rows <= 0) throw Base::ArgumentOutOfRangeException("size", "A bitmap needs a positive size.");
    pixels.assign(static_cast<size_t>(columns) * rows, fill);
}

Bitmap Bitmap::Load(const std::filesystem::path& file) {
    const Surface loaded = Own(IMG_Load(file.c_str()));
    // Nothing is converted after a failed load, so one check below covers both steps.
    const Surface rgba = Own(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    if (!rgba) throw Base::InvalidDataException(file.string() + ": " + SDL_GetError());
    Bitmap bitmap(rgba->w, rgba->h);
    for (int y = 0; y < bitmap.height; ++y) {
        std::memcpy(&bitmap.At(0, y), RowFromBottom(*rgba, y), bitmap.width * sizeof(Color32));
    }
    return bitmap;
}

Vector2Int Bitmap::SizeOf(const std::filesystem::path& file) {
    std::array<uint8_t, PngStart.size() + 8> header{};
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw Base::FileNotFoundException("Cannot open " + file.string());
    stream.read(reinterpret_cast<char*>(header.data()), header.size());
    const uint32_t width = BigEndian(&header[PngStart.size()]), height = BigEndian(&header[PngStart.size() + 4]);
    // The array starts zeroed, so decoding a short file above reads only defined bytes, and the
    // count rejects it here. The upper limit also keeps the sizes within an int.
    if (stream.gcount() != std::ssize(header) || !std::equal(PngStart.begin(), PngStart.end(), header.begin()) ||
        width == 0 || height == 0 || width > LargestPngSide || height > LargestPngSide) {
        throw Base::InvalidDataException(file.string() + " does not begin as a PNG file does.");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

void Bitmap::SavePng(const std::filesystem::path& file) const {
    const Surface surface = Own(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; surface && y < height; ++y) {
        // The address is taken from the array itself, because `At` on a const bitmap returns a
        // copy.
        std::memcpy(RowFromBottom(*surface, y), &pixels[IndexOf(*this, 0, y)], width * sizeof(Color32));
    }
    if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0) {
        throw Base::IOException("Cannot write " + file.string() + ": " + SDL_GetError());
    }
}

Color32& Bitmap::At(int x, int y) { return pixels[IndexOf(*this, x, y)]; }
Color32 Bitmap::At(int x, int y) const { return pixels[IndexOf(*this, x, y)]; }

// Works in place and must run only once per picture: a colour byte of 200 at alpha 128 becomes
// about 100, and a second run would halve it again.
void Bitmap::PremultiplyAlpha() {
    // SDL knows only ARGB here, but all that matters is that alpha is the last byte.
    const int pitch = width * static_cast<int>(sizeof(Color32));
    SDL_PremultiplyAlpha(width, height, SDL_PIXELFORMAT_ARGB8888, pixels.data(), pitch, SDL_PIXELFORMAT_ARGB8888,
                         pixels.data(), pitch);
}

}  // namespace Engine
