#pragma once

#include "content/database/format/bytes.h"
#include "content/database/reference.h"

// A content file is little-endian throughout: a 64-bit version stamp, then four arrays, each behind its 32-bit count.
//
//   object table     the offset of each record in the data section
//   data section     records: type index, length, then the fields in wire order
//   string table     the offset of each text in the string section
//   string section   texts: byte count, then UTF-8
//
// Fields name records and texts by their index in these tables.

namespace Qev::Reference {

/// The sections of a content file.
struct SerializedData {
    int64_t version = 0;
    std::vector<int32_t> objectTable;
    Bytes data;
    std::vector<int32_t> stringTable;
    Bytes stringData;
};

/// Reads content files. Any input gives either the records or an error, in memory proportional to its length.
class ReferenceDeserializer {
public:
    struct Result {
        Records records;
        /// The MD5 digest of the bytes that were read.
        std::string id;
    };

    /// Bytes after the string section are left in the stream.
    static Result Deserialize(std::istream& stream);
};

/// Writes content files.
class ReferenceSerializer {
public:
    /// The records get their object indexes in the given order; others that they refer to follow.
    /// After a failure nothing has been written.
    static void Serialize(std::span<const EntityRef* const> records, std::ostream& stream);
    static SerializedData SerializeToSerializedData(std::span<const EntityRef* const> records);
};

}  // namespace Qev::Reference
