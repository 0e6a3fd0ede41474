/*
 * Reads a content file into records in two stages. `SectionReader` loads the sections from the
 * stream and digests the bytes as they arrive; `RecordReader` then decodes the sections, creating
 * the records before it fills them. While filling, the formatters call back into `RecordReader` to
 * turn indexes into records and texts. Every such step is charged to a memory budget or checked
 * against a table, and a violation ends the read with an exception.
 */
#include "base/encoding.h"
#include "content/database/format/content_file.h"
#include "content/database/format/static_caches.h"

#include <md5.h>
#include <istream>

namespace Qev::Reference {
namespace {

/// Reads the sections from a stream and digests every byte on the way.
class SectionReader {
public:
    explicit SectionReader(std::istream& stream) : _stream(stream) { MD5Init(&_digest); }

    SerializedData ReadFile() {
        SerializedData file;
        file.version = ReadNumber<int64_t>();
        const auto objectCount = ReadNumber<int32_t>();
        // The version is compared before any array is read, as the sections of another layout
        // would be misread. The object count comes first, so a file of 10 bytes is reported as
        // ending early, not as a mismatch.
        if (file.version != GeneratedCodeVersion::version()) {
            throw Base::InvalidDataException(
                Base::Format("Binary serialied data version mismatch received {0}, expected {1}", file.version,
                             GeneratedCodeVersion::version()));
        }
        file.objectTable = ReadArray<int32_t>(objectCount);
        file.data = ReadArray<uint8_t>(ReadNumber<int32_t>());
        file.stringTable = ReadArray<int32_t>(ReadNumber<int32_t>());
        file.stringData = ReadArray<uint8_t>(ReadNumber<int32_t>());
        return file;
    }

    // Closes the digest, so it must be called once and after `ReadFile`.
    std::string FinishDigest() {
        uint8_t digest[MD5_DIGEST_LENGTH];
        MD5Final(digest, &_digest);
        return Base::ToHex(digest);
    }

private:
    void ReadExactly(void* target, size_t size) {
        if (!_stream.read(static_cast<char*>(target), static_cast<std::streamsize>(size)))
            throw Base::InvalidDataException("The content file ends early.");
        MD5Update(&_digest, static_cast<const uint8_t*>(target), size);
    }

    template <class T>
    T ReadNumber() {
        T number;
        // The bytes are copied as they stand, which gives the right number on a little-endian
        // machine, as the file is little-endian.
        ReadExactly(&number, sizeof number);
        return number;
    }

    /// The array grows as bytes really arrive, so a false count allocates next to nothing.
    template <class T>
    std::vector<T> ReadArray(int32_t count) {
        // Must come before the cast below, which would turn a negative count into a huge one.
        if (count < 0) throw Base::InvalidDataException("A section of the content file has a negative size.");
        constexpr size_t firstStep = 1 << 16;
        std::vector<T> array;
        while (array.size() < static_cast<size_t>(count)) {
            const size_t filled = array.size();
            // A count of 1,000,000 grows the array to 65,536, then 262,144, then 1,000,000
            // elements. A false count in a short file fails at an early step.
            array.resize(std::min(static_cast<size_t>(count), std::max(firstStep, filled * 4)));
            ReadExactly(array.data() + filled, (array.size() - filled) * sizeof(T));
        }
        return array;
    }

    std::istream& _stream;
    MD5_CTX _digest;
};

/// Creates all records first and fills them afterwards, so that references may point forward and form cycles.
class RecordReader final : public IDeserializationContext {
public:
    explicit RecordReader(const SerializedData& file) : _file(file) {
        const size_t fileSize = file.data.size() + file.stringData.size();
        // A file of 100,000 bytes gets 16,777,216 + 12,800,000 = 29,577,216 bytes. From 393,216
        // bytes on, the upper limit applies.
        _memoryLeft = std::min(memoryAllowance + memoryPerFileByte * fileSize, memoryAtMost);
    }

    Records ReadRecords() {
        // Texts are kept as views into the string section, so `_file` must outlive this reader.
        // They must be ready before `Fill`, whose formatters ask for them.
        for (const int32_t offset : _file.stringTable) {
            ByteReader entry(_file.stringData, offset);
            _strings.push_back(Base::AsText(entry.Take(entry.Read<int32_t>())));
        }
        for (const int32_t offset : _file.objectTable) Create(ByteReader(_file.data, offset).Read<int32_t>());
        for (size_t index = 0; index < _records.size(); ++index) Fill(index);
        return std::move(_records);
    }

    Base::Value GetObjectById(int32_t id) override {
        if (id == nullIndex) return {};
        const Slot& slot = Base::At(_slots, id);
        // The value carries the class the record was created as, not the class that the field
        // declares.
        return Base::Value::At(slot.formatter->recordClass(), slot.object);
    }

    std::optional<std::string_view> GetStringById(int32_t id) override {
        if (id == nullIndex) return std::nullopt;
        const std::string_view text = Base::At(_strings, id);
        // Charged at each use, not once per text, because each use makes a copy.
        Spend(text.size());
        return text;
    }

private:
    // Table entries may overlap and every use of a text copies it, so a small hostile file could otherwise unfold
    // into gigabytes. Real content stays far below these bounds.
    static constexpr size_t memoryAllowance = 16 << 20;
    static constexpr size_t memoryPerFileByte = 128;
    static constexpr size_t memoryPerFieldByte = 24;
    /// However long the file, as a download may be tens of MiB of padding and records laid over each other.
    static constexpr size_t memoryAtMost = 64 << 20;

    struct Slot {
        const IClassFormatter* formatter;
        const void* object;
    };

    void Spend(size_t bytes) {
        // Comparing before subtracting matters, as the unsigned budget would otherwise wrap round
        // to a huge one.
        if (bytes > _memoryLeft) throw Base::InvalidDataException("The content file unfolds to an implausible size.");
        _memoryLeft -= bytes;
    }

    void Create(int32_t typeIndex) {
        const auto& formatters = StaticCaches::classFormattersByTypeId();
        // An index within the table can still have no formatter, which is refused like one out of
        // range.
        if (typeIndex < 0 || typeIndex >= Base::Count(formatters) || !formatters[static_cast<size_t>(typeIndex)])
            throw Base::InvalidDataException(Base::Format("No record class has the type index {0}.", typeIndex));
        const IClassFormatter& formatter = *formatters[static_cast<size_t>(typeIndex)];
        Spend(formatter.recordClass().size());
        _records.push_back(formatter.CreateInstance());
        // The cast gives the address of the complete object, which is what `recordClass`
        // describes. It stays valid as `_records` grows, since only the owning pointers move.
        _slots.push_back({&formatter, dynamic_cast<const void*>(_records.back().get())});
    }

    void Fill(size_t index) {
        ByteReader input(_file.data, _file.objectTable[index]);
        const size_t before = input.remaining();
        _slots[index].formatter->Deserialize(*_records[index], input, *this);
        // A record that took 100 bytes costs 2,400. Records laid over the same bytes are each
        // charged in full.
        Spend((before - input.remaining()) * memoryPerFieldByte);
        // Records later in the table are not filled yet, so the check must not rely on the
        // contents of records that this one refers to.
        if (_check) _check(*_records[index]);
    }

    const SerializedData& _file;
    const StaticCaches::RecordCheck _check = StaticCaches::recordCheck();
    size_t _memoryLeft;
    std::vector<std::string_view> _strings;
    std::vector<Slot> _slots;
    Records _records;
};

}  // namespace

ReferenceDeserializer::Result ReferenceDeserializer::Deserialize(std::istream& stream) {
    // Must precede `ReadFile` and `RecordReader`, which use the expected version and the shared
    // formatters.
    ReferenceInitializer::Init();
    SectionReader sections(stream);
    const SerializedData file = sections.ReadFile();
    // The stream has been fully read by now, so decoding does not affect the digest, which covers
    // the sections and not what follows them.
    return {RecordReader(file).ReadRecords(), sections.FinishDigest()};
}

}  // namespace Qev::Reference
