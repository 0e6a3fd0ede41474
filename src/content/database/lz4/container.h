#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <limits>
#include <span>
#include <vector>

// A downloaded content file may be packed: a sequence of LZ4 blocks, each behind a header, with nothing around them.

namespace Qev::LZ4 {

inline constexpr int32_t maxUncompressedSize = 65'536;
inline constexpr int32_t maxCompressedSize = 131'072;

/// The letters "ZV" and the two sizes of a block.
struct LZ4Header {
    using Buffer = std::array<uint8_t, 10>;

    /// Tells a packed file from a plain one.
    static bool HaveProperBlockHeader(std::span<const uint8_t> data);
    static Buffer CreateBuffer(int32_t compressedSize, int32_t uncompressedSize);
    static void WriteToStream(int32_t compressedSize, int32_t uncompressedSize, std::ostream& output);

    /// False at the clean end of the container.
    bool ReadFromStream(std::istream& input);
    void ReadFromBuffer(std::span<const uint8_t> buffer);

    int32_t CompressedSize = 0;
    int32_t UncompressedSize = 0;
};

/// Unpacks containers. Damage of any kind raises `InvalidDataException`.
class LZ4Decoder {
public:
    /// Reads a container block by block. The input must outlive it.
    class DecompressionStream {
    public:
        explicit DecompressionStream(std::istream& input) : _input(input) {}

        /// Fills the buffer unless the container ends first, and returns the number of bytes.
        size_t Read(std::span<uint8_t> buffer);
        /// The position in the packed input.
        int64_t position() const;
        /// Moves to the start of a block, dropping the rest of the current one.
        void Seek(int64_t position);

    private:
        bool DecompressNextBlock();

        std::istream& _input;
        std::vector<char> _compressedData;
        std::vector<char> _decompressedData;
        size_t _decompressedDataPos = 0;
    };

    /// A container that unpacks to more than `maxSize` bytes is refused as soon as that shows.
    static std::vector<uint8_t> Decode(std::span<const uint8_t> bytes, size_t maxSize = Unbounded);
    static std::vector<uint8_t> Decode(std::istream& stream, size_t maxSize = Unbounded);

    static constexpr size_t Unbounded = std::numeric_limits<size_t>::max();
};

/// Packs a stream into a container.
class LZ4Encoder {
public:
    static void Compress(std::istream& input, std::ostream& output);
};

/// Packs a file, and checks that it unpacks to the same bytes.
class LZ4File {
public:
    static void Compress(const std::filesystem::path& sourceFile, const std::filesystem::path& targetFile);
};

}  // namespace Qev::LZ4
