/*
 * Turns records into a content file: the records passed in and the others that turn up while these
 * are written. A writer keeps a queue of numbered records and hands itself to each class formatter
 * as the context, through which a formatter asks for the index of a record or text. Asking for an
 * unknown record queues it, so the file grows until the queue is used up. The schema must be set
 * up first, because the version and the formatters come from it.
 */
#include "content/database/format/content_file.h"
#include "content/database/format/static_caches.h"
#include "foundation/logging/logger.h"

#include <ostream>

namespace Qev::Reference {
namespace {

struct Logger : ClassLogger<ReferenceSerializer, Logger> {};

/// Numbers records and texts in the order in which it meets them, and writes the records in that order.
class RecordWriter final : public ISerializationContext {
public:
    // Serves one call per writer, since the file is moved out while the queue and the number maps
    // stay filled.
    SerializedData Write(std::span<const EntityRef* const> records) {
        _file.version = GeneratedCodeVersion::version();
        // Numbering these before any is written gives them the lowest indexes, in the caller's
        // order.
        for (const EntityRef* record : records) GetObjectId(&Base::Deref(record));
        while (_file.objectTable.size() < _queue.size()) WriteRecord(*_queue[_file.objectTable.size()]);
        return std::move(_file);
    }

    int32_t GetObjectId(const EntityRef* record) override {
        if (!record) return nullIndex;
        const auto [entry, isNew] = _objectToId.emplace(record, Base::Count(_queue));
        if (isNew) _queue.push_back(record);
        return entry->second;
    }

    int32_t GetStringId(const std::string* text) override {
        if (!text) return nullIndex;
        const auto [entry, isNew] = _stringToId.try_emplace(*text, Base::Count(_file.stringTable));
        if (isNew) {
            // The table keeps the byte offset of each text, whose length stands before its bytes.
            // Writing "ab" and then "c" gives the offsets 0 and 6.
            _file.stringTable.push_back(Base::Count(_file.stringData));
            AppendNumber<int32_t>(_file.stringData, Base::Count(*text));
            _file.stringData.insert(_file.stringData.end(), text->begin(), text->end());
        }
        return entry->second;
    }

private:
    void WriteRecord(const EntityRef& record) {
        const auto* formatter = StaticCaches::classFormattersByType().Find(&Base::RuntimeTypeOf(record));
        if (!formatter) throw Base::KeyNotFoundException(record.fullClassName() + " is not a concrete record class.");
        // Must come before the formatter appends anything, as this is where the record starts.
        _file.objectTable.push_back(Base::Count(_file.data));
        try {
            (*formatter)->Serialize(record, _file.data, *this);
        } catch (...) {
            LOG_ERROR(Logger, "id: {0}, instance: {1}, offset: {2}, destination {3}", _objectToId.at(&record),
                      record.fullClassName(), _file.objectTable.back(), Base::Format("{0} bytes", _file.data.size()));
            throw;
        }
    }

    SerializedData _file;
    std::vector<const EntityRef*> _queue;
    std::unordered_map<const EntityRef*, int32_t> _objectToId;
    std::unordered_map<std::string, int32_t> _stringToId;
};

template <class T>
void WriteRaw(std::ostream& stream, const T* items, size_t count) {
    stream.write(reinterpret_cast<const char*>(items), static_cast<std::streamsize>(count * sizeof(T)));
}

template <class T>
void WriteArray(std::ostream& stream, const std::vector<T>& array) {
    // The prefix counts items, not bytes, and an empty array is written as a zero count alone.
    const int32_t count = Base::Count(array);
    WriteRaw(stream, &count, 1);
    WriteRaw(stream, array.data(), array.size());
}

}  // namespace

SerializedData ReferenceSerializer::SerializeToSerializedData(std::span<const EntityRef* const> records) {
    ReferenceInitializer::Init();
    SerializedData file = RecordWriter().Write(records);
    LOG_INFO(Logger, "version:{0}", file.version);
    return file;
}

void ReferenceSerializer::Serialize(std::span<const EntityRef* const> records, std::ostream& stream) {
    // The file is complete in memory before the first byte goes out, so a record that cannot be
    // written leaves the stream untouched.
    const SerializedData file = SerializeToSerializedData(records);
    WriteRaw(stream, &file.version, 1);
    WriteArray(stream, file.objectTable);
    WriteArray(stream, file.data);
    WriteArray(stream, file.stringTable);
    WriteArray(stream, file.stringData);
    // A stream keeps its error state, so one test covers all the writes above.
    if (!stream) throw Base::IOException("The content file could not be written.");
}

}  // namespace Qev::Reference
