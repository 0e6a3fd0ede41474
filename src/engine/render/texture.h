#pragma once

#include "engine/render/bitmap.h"
#include "engine/scene/asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

enum class TextureFormat { RGBA8, R8, RGBA32F, Depth16, Depth24 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat, Mirror };
enum class CubemapFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

/// A picture that shaders can sample, with v rising upward. The standard shaders expect premultiplied alpha.
class Texture : public Asset {
public:
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static const std::shared_ptr<Texture>& White();
    static const std::shared_ptr<Texture>& Black();
    static int maxSize();

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }
    bool isCubemap() const { return _isCubemap; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    /// Whether it holds glyph outlines and not colours. Shaders then get the keyword DISTANCE_FIELD.
    bool isDistanceField = false;

    /// Binds it to the active texture unit, first bringing the device's copy up to date.
    void Bind();

protected:
    Texture(int width, int height, TextureFormat format);

    virtual void UpdateDeviceCopy() = 0;
    void CreateDeviceCopy();
    void ReleaseDeviceCopy();

    int _width;
    int _height;
    TextureFormat _format;
    bool _isCubemap = false;
    int _mipLevels = 1;
    unsigned _deviceId = 0;

private:
    std::optional<std::pair<FilterMode, WrapMode>> _appliedSampling;
};

/// A texture whose pixels live in main memory. Changes reach the device when it is next drawn, so it can be made and
/// filled without a graphics context.
class Texture2D : public Texture {
public:
    /// Whether the pixels stay in main memory once the device has them. Without them an RGBA8 or R8 texture costs half
    /// as much: `GetPixel` reads the device's copy, later blocks wait in memory only until they are drawn, and the size
    /// is fixed. Blocks of a texture with mip levels must then be aligned to its smallest level.
    bool keepsPixels = true;

    /// Starts transparent. Each of the `mipLevels` after the first has half the size of the one before.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8, int mipLevels = 1);
    explicit Texture2D(const Bitmap& bitmap, int mipLevels = 1);

    /// A picture in a texture of its own, premultiplied, such as "art/ui/pattern". Null when there is no such file.
    static std::shared_ptr<Texture2D> Find(std::string_view path);
    /// A PNG file, premultiplied, that keeps no pixels. Only its size is read now and its pixels when it is first
    /// drawn or read, so that a picture which is never shown costs no memory.
    static std::shared_ptr<Texture2D> FromFile(const std::filesystem::path& file, int mipLevels = 1);

    /// Each texture made by `FromFile` that has not been drawn since `time`, on the unscaled clock of the frame loop,
    /// gives back its memory and reads its file again when it is next drawn. One whose pixels have been set since it
    /// was read is kept.
    static void ForgetFilesUndrawnSince(double time);

    ~Texture2D() override;

    /// False while the pixels of a texture made by `FromFile` are only in the file.
    bool isLoaded() const { return _file.empty(); }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    /// All pixels, row by row from the bottom.
    void SetPixels(std::span<const Color> colors);
    /// Copies a block of pixels that are already in the texture's format.
    void SetBlock(int x, int y, int width, int height, const void* pixels);
    /// Pixels inside both the old and the new size stay where they are.
    void Resize(int width, int height);

private:
    struct Region {
        int x, y, width, height;
    };

    /// Pixels that wait for the device once the texture keeps none of its own.
    struct Block {
        Region region;
        std::vector<uint8_t> bytes;
    };

    Texture2D(const std::filesystem::path& file, Vector2Int size, int mipLevels);

    void UpdateDeviceCopy() override;
    /// The file's pixels, premultiplied; from then on the texture is loaded.
    Bitmap TakeFile() const;
    void StageFile() const;
    size_t OffsetOf(int x, int y) const;
    bool isOnDeviceOnly() const { return _bytes.empty(); }
    void MarkChanged(const Region& region);
    void Upload(Region region) const;
    void Upload(const Region& region, const uint8_t* pixels, int rowLength) const;
    void Stage(const Region& region, const void* pixels) const;
    Color32 ReadFromDevice(int x, int y) const;

    std::vector<uint8_t> _bytes;
    std::vector<Region> _changes;
    // Reading the file changes nothing that a caller can see, so a pixel may be read from a constant texture.
    mutable std::filesystem::path _file;
    mutable std::vector<Block> _staged;
    /// The file that holds the same pixels as the texture, if any.
    std::filesystem::path _source;
    double _drawnAt = 0;
};

/// What a render texture is made of.
struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    /// A depth format makes a depth texture without colour.
    TextureFormat format = TextureFormat::RGBA8;
    /// The depth buffer beside a colour format: 0, 16 or 24.
    int depthBits = 0;
    /// More than 1 draws with multisampling, resolved when the texture is read.
    int samples = 1;
    bool cubemap = false;

    bool operator==(const RenderTextureDescriptor&) const = default;
};

/// A texture that can be drawn into. It is created on the device by `Create` or at its first use.
class RenderTexture : public Texture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(int width, int height, int depthBits = 0, TextureFormat format = TextureFormat::RGBA8);
    ~RenderTexture() override;

    const RenderTextureDescriptor& descriptor() const { return _descriptor; }
    /// False when the device refuses the size or the format, or when there is no device.
    bool Create();
    bool IsCreated() const { return _deviceId != 0; }
    /// Frees the device's memory; the contents are lost.
    void Release();

    Bitmap ReadPixels(CubemapFace face = CubemapFace::PositiveX);

    /// Binds its framebuffer for drawing, with the depth of `depth` in place of its own. `Graphics` calls it.
    void BindAsTarget(RenderTexture* depth, CubemapFace face);

private:
    void UpdateDeviceCopy() override;
    bool isDepthTexture() const;
    void CreateBuffers();
    void AttachTexture(CubemapFace face);
    void AttachAsDepth();
    void Resolve();

    RenderTextureDescriptor _descriptor;
    unsigned _framebuffer = 0;
    unsigned _depthBuffer = 0;
    unsigned _multisampleFramebuffer = 0;
    unsigned _multisampleColor = 0;
    bool _needsResolve = false;
};

}  // namespace Engine
