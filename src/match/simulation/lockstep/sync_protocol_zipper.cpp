#include "match/simulation/lockstep/sync_protocol_zipper.h"

#include <zlib.h>

#include <array>
#include <memory>

#include "base/encoding.h"
#include "base/errors.h"
#include "base/numeric.h"

namespace Qev::Qaz::Game::Simulation::SyncProtocolZipper {
namespace {

/// Adding 16 asks zlib for the gzip wrapper.
constexpr int GzipWindowBits = MAX_WBITS + 16;
constexpr int DefaultMemoryLevel = 8;

/// Runs the whole input through an opened stream, and closes it on every path. With `restart`, input left after the end
/// of a stream must be a further stream, whose output is appended.
std::vector<uint8_t> Pump(z_stream& stream, std::span<const uint8_t> input, int flush, int (*step)(z_streamp, int),
                          int (*close)(z_streamp), int (*restart)(z_streamp) = nullptr) {
    const std::unique_ptr<z_stream, decltype(close)> closer(&stream, close);
    stream.next_in = const_cast<uint8_t*>(input.data());
    stream.avail_in = Base::CheckedCast<uInt>(input.size());

    std::vector<uint8_t> output;
    std::array<uint8_t, 4096> buffer;
    for (;;) {
        stream.next_out = buffer.data();
        stream.avail_out = buffer.size();
        const int status = step(&stream, flush);
        if (status != Z_OK && status != Z_STREAM_END) {
            throw Base::InvalidDataException(std::string("Bad gzip data: ") + (stream.msg ? stream.msg : "cut short"));
        }
        output.insert(output.end(), buffer.data(), stream.next_out);
        if (status != Z_STREAM_END) continue;
        if (!restart || stream.avail_in == 0) return output;
        restart(&stream);
    }
}

}  // namespace

std::vector<uint8_t> ZipBytes(std::span<const uint8_t> bytes) {
    z_stream stream{};
    const int opened = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, DefaultMemoryLevel,
                                    Z_DEFAULT_STRATEGY);
    if (opened != Z_OK) throw std::bad_alloc();
    return Pump(stream, bytes, Z_FINISH, deflate, deflateEnd);
}

std::vector<uint8_t> UnzipBytes(std::span<const uint8_t> bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, GzipWindowBits) != Z_OK) throw std::bad_alloc();
    // Gzip data may be several members one after another, as joined files are; they are read as one content.
    return Pump(stream, bytes, Z_NO_FLUSH, inflate, inflateEnd, inflateReset);
}

std::vector<uint8_t> Zip(std::string_view text) { return ZipBytes(Base::AsBytes(text)); }

std::string Unzip(std::span<const uint8_t> bytes) {
    const std::vector<uint8_t> content = UnzipBytes(bytes);
    return {content.begin(), content.end()};
}

}  // namespace Qev::Qaz::Game::Simulation::SyncProtocolZipper
