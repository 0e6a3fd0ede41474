/*
 * Packs bytes into a run of independent LZ4 blocks and unpacks them again. The encoder cuts its
 * input into pieces and writes each behind a ten-byte header with both sizes. The decoding stream
 * loads one block at a time, and its Read joins the blocks into a continuous flow of bytes.
 * Nothing marks the end of a container: it ends where the input stops between two blocks, and a
 * stop anywhere else is an error.
 */
#include "content/database/lz4/container.h"

#include "base/encoding.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/format.h"

#include <lz4.h>
#include <algorithm>
#include <cstring>
#include <sstream>

namespace Qev::LZ4 {
namespace {

// The sizes fill bytes 2 to 5 and 6 to 9, in the machine's own byte order. They are not aligned
// there, hence the copies with memcpy.
constexpr size_t compressedSizeOffset = 2;
constexpr size_t uncompressedSizeOffset = 6;

/// Reads as much as there is, up to `size`.
int32_t ReadUpTo(std::istream& input, void* target, int32_t size) {
    input.read(static_cast<char*>(target), size);
    // Reaching the end sets the eof and fail bits but not the bad bit, so a short read passes here
    // and the caller judges it by the count.
    if (input.bad()) throw Base::IOException("Stream read exception");
    return static_cast<int32_t>(input.gcount());
}

}  // namespace

bool LZ4Header::HaveProperBlockHeader(std::span<const uint8_t> data) {
    return data.size() >= 2 && data[0] == 'Z' && data[1] == 'V';
}

LZ4Header::Buffer LZ4Header::CreateBuffer(int32_t compressedSize, int32_t uncompressedSize) {
    Buffer buffer{'Z', 'V'};
    std::memcpy(&buffer[compressedSizeOffset], &compressedSize, sizeof compressedSize);
    std::memcpy(&buffer[uncompressedSizeOffset], &uncompressedSize, sizeof uncompressedSize);
    return buffer;
}

void LZ4Header::WriteToStream(int32_t compressedSize, int32_t uncompressedSize, std::ostream& output) {
    output << Base::AsText(CreateBuffer(compressedSize, uncompressedSize));
}

bool LZ4Header::ReadFromStream(std::istream& input) {
    Buffer buffer;
    const int32_t size = ReadUpTo(input, buffer.data(), sizeof buffer);
    // No bytes at all means that the last block was complete; 1 to 9 bytes mean that the input
    // broke off inside a header.
    if (size == 0) return false;
    if (size != sizeof buffer) throw Base::InvalidDataException("Error reading header from stream");
    ReadFromBuffer(buffer);
    return true;
}

void LZ4Header::ReadFromBuffer(std::span<const uint8_t> buffer) {
    if (buffer.empty()) throw Base::InvalidDataException("Block header has 0 size.");
    if (!HaveProperBlockHeader(buffer) || buffer.size() < sizeof(Buffer))
        throw Base::InvalidDataException("Incorrect block header");
    std::memcpy(&CompressedSize, &buffer[compressedSizeOffset], sizeof CompressedSize);
    std::memcpy(&UncompressedSize, &buffer[uncompressedSizeOffset], sizeof UncompressedSize);
}

size_t LZ4Decoder::DecompressionStream::Read(std::span<uint8_t> buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        // The count is 0 once the current block is used up. The pass that loads the next block
        // then copies nothing, and the following pass counts afresh. With 30 unread bytes, a
        // buffer of 100 and a next block of 200, the passes copy 30, 0 and 70 bytes and leave 130
        // unread.
        const size_t count = std::min(buffer.size() - filled, _decompressedData.size() - _decompressedDataPos);
        if (count == 0 && !DecompressNextBlock()) break;
        std::copy_n(_decompressedData.data() + _decompressedDataPos, count, buffer.data() + filled);
        _decompressedDataPos += count;
        filled += count;
    }
    return filled;
}

int64_t LZ4Decoder::DecompressionStream::position() const {
    // Asks the stream's buffer, because tellg gives -1 once a read has failed at the end. The
    // result lies behind the last loaded block, even while some of its bytes are still unread.
    return _input.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}

void LZ4Decoder::DecompressionStream::Seek(int64_t position) {
    // A stream that has met its end keeps the fail bit, and seekg would refuse to move.
    _input.clear();
    if (!_input.seekg(position)) throw Base::NotSupportedException("The packed input cannot seek there.");
    // Marks the loaded block as used up, so the next Read parses a header at the new position.
    _decompressedDataPos = _decompressedData.size();
}

bool LZ4Decoder::DecompressionStream::DecompressNextBlock() {
    LZ4Header header;
    if (!header.ReadFromStream(_input)) return false;
    // Tested before the buffers are resized, since a negative size would turn into a huge one when
    // cast.
    if (header.CompressedSize < 0 || header.CompressedSize > maxCompressedSize || header.UncompressedSize < 0 ||
        header.UncompressedSize > maxUncompressedSize)
        throw Base::InvalidDataException("A packed block has an impossible size.");

    _compressedData.resize(static_cast<size_t>(header.CompressedSize));
    if (ReadUpTo(_input, _compressedData.data(), header.CompressedSize) != header.CompressedSize)
        throw Base::InvalidDataException("Stream read exception");

    // Until the block has proved sound, none of its bytes count as unread.
    _decompressedData.resize(static_cast<size_t>(header.UncompressedSize));
    _decompressedDataPos = _decompressedData.size();
    // An empty packed part skips the library and counts as 0 bytes, which is right only if the
    // header promises 0 as well. For malformed data the library returns a negative number, which
    // cannot equal the size tested above, so one comparison catches both damage and a wrong
    // length.
    const int produced = header.CompressedSize == 0
                             ? 0
                             : LZ4_decompress_safe(_compressedData.data(), _decompressedData.data(),
                                                   header.CompressedSize, header.UncompressedSize);
    if (produced != header.UncompressedSize) throw Base::InvalidDataException("A packed block is damaged.");
    _decompressedDataPos = 0;
    return true;
}

std::vector<uint8_t> LZ4Decoder::Decode(std::span<const uint8_t> bytes, size_t maxSize) {
    std::istringstream stream{std::string(Base::AsText(bytes))};
    return Decode(stream, maxSize);
}

std::vector<uint8_t> LZ4Decoder::Decode(std::istream& stream, size_t maxSize) {
    DecompressionStream blocks(stream);
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> scratch(maxUncompressedSize);
    // The scratch buffer is not empty, so a count of 0 can only mean the end of the container.
    while (const size_t count = blocks.Read(scratch)) {
        // Subtracting avoids an overflow, as the collected size never exceeds the limit. With a
        // limit of 100,000 a first piece of 65,536 leaves 34,464, and a second full piece raises
        // before it is added.
        if (count > maxSize - bytes.size()) {
            throw Base::InvalidDataException(Base::Format("The packed data unpacks to more than {0} bytes.", maxSize));
        }
        bytes.insert(bytes.end(), scratch.data(), scratch.data() + count);
    }
    return bytes;
}

void LZ4Encoder::Compress(std::istream& input, std::ostream& output) {
    std::vector<char> plain(maxUncompressedSize);
    // LZ4 needs at most 65,809 bytes for a full piece that does not shrink, so the result fits.
    std::vector<char> packed(maxCompressedSize);
    // An input of 150,000 bytes gives blocks of 65,536, 65,536 and 18,928 bytes; an empty input
    // gives no block at all.
    while (const int32_t size = ReadUpTo(input, plain.data(), maxUncompressedSize)) {
        const int32_t packedSize = LZ4_compress_default(plain.data(), packed.data(), size, maxCompressedSize);
        LZ4Header::WriteToStream(packedSize, size, output);
        output.write(packed.data(), packedSize);
    }
    if (!output.flush()) throw Base::IOException("The packed data could not be written.");
}

void LZ4File::Compress(const std::filesystem::path& sourceFile, const std::filesystem::path& targetFile) {
    const std::string source(Base::AsText(Base::File::ReadAllBytes(sourceFile)));
    std::istringstream input(source);
    std::ostringstream output;
    LZ4Encoder::Compress(input, output);
    // Only a view of the output stream's text, which must stay unchanged until the check below is
    // done.
    const std::span<const uint8_t> packed = Base::AsBytes(output.view());
    Base::File::WriteAllBytes(targetFile, packed);
    if (Base::AsText(LZ4Decoder::Decode(packed)) != source)
        throw Base::InvalidDataException("Packed and unpacked files doesn't match !!!");
}

}  // namespace Qev::LZ4
