/*
 * Appends numbers to a growing byte buffer and reads them back from a bounded section. Each read
 * goes through `Take`, which checks the length and then moves the start of the remaining span
 * forward.
 */
#pragma once

#include "base/errors.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Qev::Reference {

static_assert(std::endian::native == std::endian::little,
              "Content files are little-endian, and are copied as they are.");

using Bytes = std::vector<uint8_t>;

template <class T>
void AppendNumber(Bytes& bytes, T number) {
    bytes.resize(bytes.size() + sizeof number);
    std::memcpy(bytes.data() + bytes.size() - sizeof number, &number, sizeof number);
}

/// Reads unaligned numbers from a section of a content file, and never past its end.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> section, int64_t offset = 0) : _rest(section) { Take(offset); }

    size_t remaining() const { return _rest.size(); }

    std::span<const uint8_t> Take(int64_t count) {
        // The cast turns a negative count into a huge one, so a single comparison refuses both: -1
        // becomes 2^64 - 1. It throws before `_rest` moves.
        if (static_cast<uint64_t>(count) > _rest.size())
            throw Base::IndexOutOfRangeException("The content file points outside one of its sections.");
        const auto taken = _rest.first(static_cast<size_t>(count));
        _rest = _rest.subspan(taken.size());
        // A view into the section, not a copy: it is valid only as long as those bytes are.
        return taken;
    }

    template <class T>
    T Read() {
        T number;
        std::memcpy(&number, Take(sizeof number).data(), sizeof number);
        return number;
    }

private:
    std::span<const uint8_t> _rest;
};

}  // namespace Qev::Reference
