/*
 * Keeps a texture's device copy in step with its pixels, which come from main memory, from a PNG
 * file or from drawing on the device. `Bind` drives this: it calls the virtual `UpdateDeviceCopy`,
 * binds the result and applies the sampling if it differs from what was applied before. A
 * `Texture2D` sends its file, then its changed regions, then its staged blocks; a `RenderTexture`
 * creates its buffers and resolves multisampling. A `_deviceId` of 0 means that there is no device
 * copy, and the next use builds one. Once `_bytes` is empty, writes to a `Texture2D` wait in
 * `_staged`, and reads look there before they ask the device.
 */
#include "engine/render/texture.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"

#include <cstring>
#include <ranges>
#include <utility>

namespace Engine {
namespace {

/// Beyond this many separate changes it is quicker to send the whole texture.
constexpr size_t MaxSeparateChanges = 256;
/// The least that OpenGL ES 3 promises.
constexpr int GuaranteedTextureSize = 2048;

// `storage` is the sized format in which the device allocates textures and renderbuffers; `layout`
// and `type` describe the pixels in main memory that are sent to it.
struct FormatFacts {
    GLenum storage;
    GLenum layout;
    GLenum type;
    size_t bytesPerPixel;
    bool canFilter;
};

// The rows stand in the order of the `TextureFormat` enumerators, which index them, so a new
// format needs its row at the same position.
const FormatFacts& FactsOf(TextureFormat format) {
    static constexpr FormatFacts Facts[] = {
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, true},
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, true},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false},
        {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4, false},
    };
    return Facts[static_cast<size_t>(format)];
}

GLenum TargetOf(const Texture& texture) { return texture.isCubemap() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }

// Sets the parameters of whichever texture is bound to the target, so the texture must be bound
// first. `Wraps` follows the order of `WrapMode`.
void ApplySampling(const Texture& texture, bool hasMips) {
    static constexpr GLint Wraps[] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};
    // OpenGL ES 3 does not promise linear filtering for 32-bit float or depth textures, so these
    // are sampled with nearest whatever `filterMode` says.
    const bool smooth = texture.filterMode == FilterMode::Bilinear && FactsOf(texture.format()).canFilter;
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Blending two levels would double the cost of every pixel on a software rasterizer.
    glTexParameteri(TargetOf(texture), GL_TEXTURE_MIN_FILTER, smooth && hasMips ? GL_LINEAR_MIPMAP_NEAREST : filter);
    glTexParameteri(TargetOf(texture), GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(TargetOf(texture), GL_TEXTURE_WRAP_S, Wraps[static_cast<size_t>(texture.wrapMode)]);
    glTexParameteri(TargetOf(texture), GL_TEXTURE_WRAP_T, Wraps[static_cast<size_t>(texture.wrapMode)]);
}

/// Averages each 2 x 2 block of RGBA8 pixels, two channels at a time.
std::vector<uint32_t> Halve(const uint8_t* source, size_t stride, int halfWidth, int halfHeight) {
    // The mask leaves two channels in a word with eight free bits above each, so a sum of four, at
    // most 4 * 255 + 2 = 1022, never runs into its neighbour. Adding 2 before the division by 4
    // rounds to nearest: 1, 2, 2, 2 gives 9 >> 2 = 2.
    constexpr uint32_t Mask = 0x00ff00ff, Rounding = 0x00020002;
    std::vector<uint32_t> result(static_cast<size_t>(halfWidth) * halfHeight);
    uint32_t* out = result.data();
    for (int y = 0; y < halfHeight; ++y) {
        // `stride` is the length in bytes of a whole source row, which may be longer than the
        // block that is halved.
        const auto* lower = reinterpret_cast<const uint32_t*>(source + stride * 2 * y);
        const auto* upper = reinterpret_cast<const uint32_t*>(source + stride * (2 * y + 1));
        for (int x = 0; x < halfWidth; ++x, lower += 2, upper += 2) {
            const uint32_t a = lower[0], b = lower[1], c = upper[0], d = upper[1];
            const uint32_t even = (a & Mask) + (b & Mask) + (c & Mask) + (d & Mask) + Rounding;
            // The other two channels are shifted down into the same lanes, and go back up by 8
            // when the halves are joined.
            const uint32_t odd = (a >> 8 & Mask) + (b >> 8 & Mask) + (c >> 8 & Mask) + (d >> 8 & Mask) + Rounding;
            *out++ = (even >> 2 & Mask) | (odd >> 2 & Mask) << 8;
        }
    }
    return result;
}

// Stops before the shorter side would shrink to nothing, and gives at least 1. A 64 x 16 texture
// with 10 wanted gets 5 levels, the last of them 4 x 1.
int PossibleMipLevels(int width, int height, int wanted) {
    int levels = 1;
    while (levels < wanted && (std::min(width, height) >> levels) > 0) ++levels;
    return levels;
}

/// The textures that can read their pixels again from a file.
std::vector<Texture2D*>& FileTextures() {
    // Holds plain pointers without ownership: a texture enters in its file constructor and leaves
    // in its destructor, or in `SetBlock` when its pixels stop matching the file.
    static std::vector<Texture2D*> textures;
    return textures;
}

std::shared_ptr<Texture> MakePlainTexture(Color color) { return std::make_shared<Texture2D>(Bitmap(1, 1, color)); }

/// Puts back the framebuffer and the scissor test, which a texture may have to disturb in the middle of a draw.
class FramebufferGuard {
public:
    // The scissor test is turned off because it would clip the blit in `Resolve`.
    FramebufferGuard() : _scissor(glIsEnabled(GL_SCISSOR_TEST)) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_framebuffer);
        glDisable(GL_SCISSOR_TEST);
    }
    ~FramebufferGuard() {
        // Binds the saved draw framebuffer for reading as well as for drawing.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_framebuffer));
        if (_scissor) glEnable(GL_SCISSOR_TEST);
    }

private:
    GLint _framebuffer = 0;
    bool _scissor;
};

GLuint MakeRenderbuffer(const RenderTextureDescriptor& descriptor, GLenum storage) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    // A count of 0 makes an ordinary buffer. Colour and depth buffers of one descriptor get the
    // same count here, which a complete framebuffer requires: with a device limit of 4, a wish for
    // 8 gives both 4.
    const int samples = descriptor.samples > 1 ? std::min(descriptor.samples, maxSamples) : 0;
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, storage, descriptor.width, descriptor.height);
    return buffer;
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format) : _width(width), _height(height), _format(format) {}

// A `RenderTexture` has already released everything in its own destructor, so this then finds an
// id of 0.
Texture::~Texture() { ReleaseDeviceCopy(); }

const std::shared_ptr<Texture>& Texture::White() {
    static const auto white = MakePlainTexture(Color::white);
    return white;
}

const std::shared_ptr<Texture>& Texture::Black() {
    static const auto black = MakePlainTexture(Color::black);
    return black;
}

int Texture::maxSize() {
    GLint size = GuaranteedTextureSize;
    // OpenGL can be asked only while there is a device; without one the guaranteed size is the
    // answer.
    if (Graphics::hasDevice()) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

void Texture::Bind() {
    // Must come before the binding below, since it may replace `_deviceId` and may bind textures
    // itself.
    UpdateDeviceCopy();
    glBindTexture(TargetOf(*this), _deviceId);
    const std::pair sampling(filterMode, wrapMode);
    // Sampling belongs to the texture object on the device, so it is sent only after a change or
    // for a new object. The id is still 0 when a render texture could not be created; then nothing
    // is bound.
    if (_deviceId == 0 || _appliedSampling == sampling) return;
    ApplySampling(*this, _mipLevels > 1);
    _appliedSampling = sampling;
}

// Leaves the new texture bound. `glTexStorage2D` fixes size and level count for good, so a change
// of either needs a new device copy.
void Texture::CreateDeviceCopy() {
    glGenTextures(1, &_deviceId);
    glBindTexture(TargetOf(*this), _deviceId);
    glTexStorage2D(TargetOf(*this), _mipLevels, FactsOf(_format).storage, _width, _height);
}

// Forgets the id even when the device is gone. The applied sampling is forgotten too, or the next
// object would keep OpenGL's defaults.
void Texture::ReleaseDeviceCopy() {
    if (_deviceId != 0 && Graphics::hasDevice()) glDeleteTextures(1, &_deviceId);
    _deviceId = 0;
    _appliedSampling.reset();
}

// The base starts at 0 x 0, so `Resize` finds no old pixels to copy and does not take the empty
// `_bytes` for a texture that lives only on the device.
Texture2D::Texture2D(int width, int height, TextureFormat format, int mipLevels) : Texture(0, 0, format) {
    if (format >= TextureFormat::Depth16) throw Base::ArgumentException("Only a render texture holds depth.", "format");
    // `Halve` understands only RGBA8, so the other formats stay at one level.
    if (format == TextureFormat::RGBA8) _mipLevels = mipLevels;
    Resize(width, height);
}

// `_bytes` stays empty, so the texture counts as device-only from the start. `_file` is the
// reading still to be done, while `_source` remembers where the pixels can be had again.
Texture2D::Texture2D(const std::filesystem::path& file, Vector2Int size, int mipLevels)
    : Texture(size.x, size.y, TextureFormat::RGBA8), _file(file), _source(file) {
    keepsPixels = false;
    _mipLevels = PossibleMipLevels(size.x, size.y, mipLevels);
    FileTextures().push_back(this);
}

Texture2D::~Texture2D() {
    // An empty `_source` means that it was never in the list or that `SetBlock` has taken it out.
    if (!_source.empty()) std::erase(FileTextures(), this);
}

void Texture2D::ForgetFilesUndrawnSince(double time) {
    for (Texture2D* texture : FileTextures()) {
        // Passes over textures with nothing on the device to free, those drawn at `time` or later,
        // and those with staged blocks still to be sent.
        if (texture->_deviceId == 0 || texture->_drawnAt >= time || !texture->_staged.empty()) continue;
        texture->ReleaseDeviceCopy();
        // Makes the texture unloaded again, so the next draw or `GetPixel` reads the file.
        texture->_file = texture->_source;
    }
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::filesystem::path& file, int mipLevels) {
    const Vector2Int size = Bitmap::SizeOf(file);
    // `std::make_shared` cannot reach the private constructor.
    return std::shared_ptr<Texture2D>(new Texture2D(file, size, mipLevels));
}

Bitmap Texture2D::TakeFile() const {
    // A file that cannot be read is told of once, and leaves the texture transparent.
    const std::filesystem::path file = std::exchange(_file, {});
    Bitmap bitmap = Bitmap::Load(file);
    // The device storage and the upload both rely on `_width` and `_height`, which were taken from
    // the file earlier; a smaller picture would make the upload read past its pixels.
    if (bitmap.width != _width || bitmap.height != _height) {
        throw Base::InvalidDataException(file.string() + " has changed its size since it was first read.");
    }
    bitmap.PremultiplyAlpha();
    return bitmap;
}

// Lets `GetPixel` work without a device copy: the picture becomes a staged block. As `_file` is
// then empty, the next draw sends that block and does not read the file again.
void Texture2D::StageFile() const {
    if (_file.empty()) return;
    const Bitmap bitmap = TakeFile();
    const auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.pixels.data());
    // Ahead of any block that was set meanwhile.
    _staged.insert(_staged.begin(), {{0, 0, _width, _height}, {bytes, bytes + bitmap.pixels.size() * sizeof(Color32)}});
}

Texture2D::Texture2D(const Bitmap& bitmap, int mipLevels)
    : Texture2D(bitmap.width, bitmap.height, TextureFormat::RGBA8, mipLevels) {
    // The pixels are copied as they are; unlike those of a file, they are not premultiplied here.
    SetBlock(0, 0, bitmap.width, bitmap.height, bitmap.pixels.data());
}

// Also serves as the bounds check for its callers. In an RGBA8 texture 4 pixels wide, (1, 2) lies
// at (2 * 4 + 1) * 4 = 36.
size_t Texture2D::OffsetOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) throw Base::IndexOutOfRangeException();
    return (static_cast<size_t>(y) * _width + x) * FactsOf(_format).bytesPerPixel;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Computed before the branch so that a point outside throws in the device-only case too.
    const size_t offset = OffsetOf(x, y);
    if (isOnDeviceOnly()) {
        StageFile();
        // Later blocks cover earlier ones, so the newest that contains the point decides. The
        // device is asked only when no waiting block does.
        for (const Block& block : std::views::reverse(_staged)) {
            const auto [left, bottom, width, height] = block.region;
            if (x < left || y < bottom || x >= left + width || y >= bottom + height) continue;
            const size_t pixelBytes = FactsOf(_format).bytesPerPixel;
            const uint8_t* pixel = &block.bytes[(static_cast<size_t>(y - bottom) * width + (x - left)) * pixelBytes];
            return _format == TextureFormat::R8 ? Color32(pixel[0], 0, 0, 255)
                                                : Color32(pixel[0], pixel[1], pixel[2], pixel[3]);
        }
        const Color32 pixel = ReadFromDevice(x, y);
        return _format == TextureFormat::R8 ? Color32(pixel.r, 0, 0, 255) : pixel;
    }
    const uint8_t* pixel = &_bytes[offset];
    if (_format == TextureFormat::RGBA8) return Color32(pixel[0], pixel[1], pixel[2], pixel[3]);
    if (_format == TextureFormat::R8) return Color32(pixel[0], 0, 0, 255);
    Color color;
    std::memcpy(&color, pixel, sizeof color);
    return color;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    const Color32 bytes = color;
    // An R8 texture takes just the first byte, the red channel. RGBA32F takes the unconverted
    // colour, so values outside 0 to 1 survive.
    SetBlock(x, y, 1, 1, _format == TextureFormat::RGBA32F ? static_cast<const void*>(&color) : &bytes);
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    if (colors.size() != static_cast<size_t>(_width) * _height) {
        throw Base::ArgumentException("The number of colours differs from the number of pixels.", "colors");
    }
    // With a width of 4, index 6 is the pixel (2, 1).
    for (int i = 0; i < _width * _height; ++i) SetPixel(i % _width, i / _width, colors[static_cast<size_t>(i)]);
}

void Texture2D::SetBlock(int x, int y, int width, int height, const void* pixels) {
    if (width <= 0 || height <= 0) return;
    // Subtracting from the side, after `x` and `y` are known not to be negative, avoids the
    // overflow that `x + width` could have.
    if (x < 0 || y < 0 || width > _width - x || height > _height - y) throw Base::IndexOutOfRangeException();
    // The pixels no longer match the file, so `ForgetFilesUndrawnSince` must not drop them. A
    // pending `_file` stays: it is still read, and this block goes on top of it.
    if (!_source.empty()) {
        std::erase(FileTextures(), this);
        _source.clear();
    }
    if (isOnDeviceOnly()) return Stage({x, y, width, height}, pixels);
    const size_t rowBytes = width * FactsOf(_format).bytesPerPixel;
    for (int row = 0; row < height; ++row) {
        std::memcpy(&_bytes[OffsetOf(x, y + row)], static_cast<const uint8_t*>(pixels) + row * rowBytes, rowBytes);
    }
    MarkChanged({x, y, width, height});
}

void Texture2D::Resize(int width, int height) {
    if (width <= 0 || height <= 0) throw Base::ArgumentOutOfRangeException("size", "A texture needs a positive size.");
    // The old pixels are not in main memory to be carried over. The test of `_width` lets the
    // constructor through, whose `_bytes` is empty as well.
    if (isOnDeviceOnly() && _width > 0) {
        throw Base::InvalidOperationException("A texture whose pixels are only on the device keeps its size.");
    }
    const size_t pixelBytes = FactsOf(_format).bytesPerPixel;
    std::vector<uint8_t> bytes(pixelBytes * width * height);
    // `_width`, `_height` and `OffsetOf` still describe the old size here, so the members may
    // change only after this loop.
    for (int y = 0; y < std::min(height, _height); ++y) {
        std::memcpy(&bytes[pixelBytes * width * y], &_bytes[OffsetOf(0, y)], pixelBytes * std::min(width, _width));
    }
    _bytes = std::move(bytes);
    _width = width;
    _height = height;
    // The count can fall but not rise: from 16 x 16 with 5 levels to 4 x 4 leaves 3, and they
    // remain 3 if the texture grows again.
    _mipLevels = PossibleMipLevels(width, height, _mipLevels);
    ReleaseDeviceCopy();
}

void Texture2D::MarkChanged(const Region& region) {
    // Without a device copy there is nothing to record, since creating one sends all of `_bytes`.
    if (_deviceId == 0) return;
    if (_changes.size() < MaxSeparateChanges) {
        _changes.push_back(region);
    } else {
        // The next draw then creates a new copy and replaces the recorded regions with one that
        // covers the whole texture.
        ReleaseDeviceCopy();
    }
}

void Texture2D::UpdateDeviceCopy() {
    _drawnAt = Base::FrameLoop::Current().unscaledTime();
    if (_deviceId == 0) {
        CreateDeviceCopy();
        // Assigned and not appended, because older regions may date from before a `Resize` and lie
        // outside the present size.
        if (!isOnDeviceOnly()) _changes = {{0, 0, _width, _height}};
    }
    // The file goes first, so that blocks set before it was read are laid over it and not under
    // it.
    if (!_file.empty()) {
        const Bitmap bitmap = TakeFile();
        Upload({0, 0, _width, _height}, reinterpret_cast<const uint8_t*>(bitmap.pixels.data()), _width);
    }
    for (const Region& region : _changes) Upload(region);
    _changes.clear();
    for (const Block& block : _staged) Upload(block.region, block.bytes.data(), block.region.width);
    _staged.clear();
    // Only these two formats can be read back by `ReadFromDevice`, so RGBA32F keeps its pixels
    // whatever `keepsPixels` says. Swapping with an empty vector frees the memory, which `clear`
    // would hold on to.
    const bool canReadBack = _format == TextureFormat::RGBA8 || _format == TextureFormat::R8;
    if (!keepsPixels && canReadBack) std::vector<uint8_t>().swap(_bytes);
}

void Texture2D::Upload(Region region) const {
    // Widened to whole pixels of the smallest level, so that every level can be made from this region alone.
    const int block = 1 << (_mipLevels - 1);
    // With 3 levels `block` is 4: a region from 5 with width 2 is widened to 4 up to 8. In a
    // texture 7 wide it ends at 7, giving a width of 3.
    const int x = region.x / block * block, y = region.y / block * block;
    const int width = std::min(_width, (region.x + region.width + block - 1) / block * block) - x;
    const int height = std::min(_height, (region.y + region.height + block - 1) / block * block) - y;
    // The source is a window into the full picture, so the row length is that of the texture and
    // not of the region.
    Upload({x, y, width, height}, &_bytes[OffsetOf(x, y)], _width);
}

// Takes a copy of the pixels, so the caller's may go at once. It cannot widen a block as `Upload`
// does, because the neighbouring pixels are not in main memory.
void Texture2D::Stage(const Region& region, const void* pixels) const {
    const int block = 1 << (_mipLevels - 1);
    const auto aligned = [block](int start, int length, int side) {
        // A block may end unaligned only at the edge of the texture. With `block` 4 and a side of
        // 10, start 8 with length 2 passes, but start 4 with length 2 does not.
        return start % block == 0 && (length % block == 0 || start + length == side);
    };
    if (!aligned(region.x, region.width, _width) || !aligned(region.y, region.height, _height)) {
        throw Base::ArgumentException(
            "A block of a texture that keeps no pixels must be aligned to its smallest level.", "pixels");
    }
    const size_t size = static_cast<size_t>(region.width) * region.height * FactsOf(_format).bytesPerPixel;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    _staged.push_back({region, std::vector<uint8_t>(bytes, bytes + size)});
}

// Attaches the first level to a temporary framebuffer, which leaves the texture units alone. The
// guard puts the caller's framebuffer back after the temporary one is deleted.
Color32 Texture2D::ReadFromDevice(int x, int y) const {
    const FramebufferGuard guard;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _deviceId, 0);
    Color32 pixel;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}

void Texture2D::Upload(const Region& region, const uint8_t* pixels, int rowLength) const {
    auto [x, y, width, height] = region;
    const FormatFacts& facts = FactsOf(_format);
    std::vector<uint32_t> smaller;
    glBindTexture(GL_TEXTURE_2D, _deviceId);
    for (int level = 0; level < _mipLevels; ++level) {
        if (level > 0) {
            // Rounds down, as OpenGL does for the sizes of the levels: a block 7 wide becomes 3
            // and then 1.
            x /= 2, y /= 2, width /= 2, height /= 2;
            // `pixels` may point into the old `smaller`; that is replaced only after `Halve` has
            // finished reading it.
            smaller = Halve(pixels, rowLength * facts.bytesPerPixel, width, height);
            pixels = reinterpret_cast<const uint8_t*>(smaller.data());
            rowLength = width;
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, facts.layout, facts.type, pixels);
    }
    // The row length is global state of the context and would skew later uploads that expect
    // tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : Texture(descriptor.width, descriptor.height, descriptor.format), _descriptor(descriptor) {
    _isCubemap = descriptor.cubemap;
    // Cubemaps and depth textures are drawn into directly: the multisample path has a colour
    // buffer only, and `Resolve` fills a single image. `descriptor()` reports the reduced count.
    if (_isCubemap || isDepthTexture()) _descriptor.samples = 1;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format)
    : RenderTexture({.width = width, .height = height, .format = format, .depthBits = depthBits}) {}

RenderTexture::~RenderTexture() { Release(); }

// Relies on the depth formats standing last in `TextureFormat`.
bool RenderTexture::isDepthTexture() const { return _format >= TextureFormat::Depth16; }

bool RenderTexture::Create() {
    if (IsCreated()) return true;
    if (!Graphics::hasDevice() || std::min(_width, _height) <= 0 || std::max(_width, _height) > maxSize()) return false;
    if (_isCubemap && _width != _height) return false;

    // The texture unit may be in use by a pass that is current.
    const FramebufferGuard guard;
    // `CreateDeviceCopy` binds the new texture to the active unit, so the one that was there is
    // remembered and bound again.
    GLint boundTexture = 0;
    glGetIntegerv(_isCubemap ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &boundTexture);
    CreateDeviceCopy();
    glBindTexture(TargetOf(*this), static_cast<GLuint>(boundTexture));
    CreateBuffers();
    // Calls `Create` again, which returns at once because `_deviceId` is already set. It makes the
    // attachments that a draw would use, so the check below tests the real combination.
    BindAsTarget(nullptr, CubemapFace::PositiveX);
    // `Release` sets `_deviceId` back to 0, which turns the result below into false.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Release();
    return IsCreated();
}

void RenderTexture::CreateBuffers() {
    glGenFramebuffers(1, &_framebuffer);
    if (_descriptor.depthBits > 0 && !isDepthTexture()) {
        // More than 16 bits brings a stencil buffer along; 16 bits has none, and `AttachAsDepth`
        // draws the same line.
        _depthBuffer =
            MakeRenderbuffer(_descriptor, _descriptor.depthBits > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16);
    }
    if (_descriptor.samples <= 1) return;
    _multisampleColor = MakeRenderbuffer(_descriptor, FactsOf(_format).storage);
    glGenFramebuffers(1, &_multisampleFramebuffer);
    // The multisampled colour stays attached for good, while the texture is attached to
    // `_framebuffer` anew at each use.
    glBindFramebuffer(GL_FRAMEBUFFER, _multisampleFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _multisampleColor);
}

void RenderTexture::Release() {
    if (IsCreated() && Graphics::hasDevice()) {
        // OpenGL ignores the name 0, so buffers that were never made need no test.
        for (const GLuint framebuffer : {_framebuffer, _multisampleFramebuffer}) glDeleteFramebuffers(1, &framebuffer);
        for (const GLuint buffer : {_depthBuffer, _multisampleColor}) glDeleteRenderbuffers(1, &buffer);
    }
    _framebuffer = _multisampleFramebuffer = _depthBuffer = _multisampleColor = 0;
    // Comes last because `IsCreated`, tested above, depends on the id that this clears.
    ReleaseDeviceCopy();
}

void RenderTexture::AttachTexture(CubemapFace face) {
    // The faces follow each other in OpenGL's constants in the same order as in `CubemapFace`.
    const GLenum image = _isCubemap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face) : GL_TEXTURE_2D;
    glFramebufferTexture2D(GL_FRAMEBUFFER, isDepthTexture() ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0, image,
                           _deviceId, 0);
}

// Runs on the texture that supplies the depth, which may be another than the target, and attaches
// to the framebuffer that is bound.
void RenderTexture::AttachAsDepth() {
    const bool hasStencil = _depthBuffer != 0 && _descriptor.depthBits > 16;
    // Set at every binding, with 0 to detach, since the last draw into this framebuffer may have
    // used a depth with stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, hasStencil ? _depthBuffer : 0);
    if (isDepthTexture()) {
        AttachTexture(CubemapFace::PositiveX);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    }
}

void RenderTexture::BindAsTarget(RenderTexture* depth, CubemapFace face) {
    // Both textures are created before the binding below, because `Create` puts the earlier
    // framebuffer back when it ends.
    if (!Create() || (depth && !depth->Create())) {
        throw Base::InvalidOperationException("The render texture \"" + name() + "\" cannot be created.");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _multisampleFramebuffer ? _multisampleFramebuffer : _framebuffer);
    if (!_multisampleFramebuffer) AttachTexture(face);
    // A depth texture has itself just been attached as the depth, so `depth` is not attached to
    // it.
    if (!isDepthTexture()) (depth ? depth : this)->AttachAsDepth();
    _needsResolve = _multisampleFramebuffer != 0;
}

void RenderTexture::Resolve() {
    if (!_needsResolve) return;
    const FramebufferGuard guard;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // When multisampling, `BindAsTarget` skips this attachment, so the texture must be attached
    // here to receive the pixels.
    AttachTexture(CubemapFace::PositiveX);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _multisampleFramebuffer);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // While it is still the current target more may be drawn into it, so the next read has to
    // resolve again.
    _needsResolve = Graphics::target().color.get() == this;
}

void RenderTexture::UpdateDeviceCopy() {
    // If it cannot be created, `_deviceId` stays 0 and `Bind` binds no texture.
    if (Create()) Resolve();
}

Bitmap RenderTexture::ReadPixels(CubemapFace face) {
    // Refuses RGBA32F and the depth formats, which stand after R8 in the enumeration.
    if (_format > TextureFormat::R8 || !Create()) {
        throw Base::InvalidOperationException("The pixels of the render texture \"" + name() + "\" cannot be read.");
    }
    // Multisampled drawing reaches the texture only here; without it the pixels read would be
    // those of the last resolve.
    Resolve();
    const FramebufferGuard guard;
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    AttachTexture(face);
    Bitmap bitmap(_width, _height);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.pixels.data());
    return bitmap;
}

}  // namespace Engine
