/*
 * Encodes the single values that a record field or a collection entry can hold, as bytes and as
 * text. `MakePrimitiveFormatter` chooses by type. Numbers, dates and spans go through
 * `PlainFormatter`, which leaves the encoding to a codec and ignores the context. Strings and ids
 * need the context, because the bytes hold only their index in the string table. Enums work
 * through their type description, which loads and stores the integer and knows the names.
 */
#include "base/numeric.h"
#include "base/text.h"
#include "base/time.h"
#include "content/database/format/formatter.h"

#include <cmath>

namespace Qev::Reference {
namespace {

using Base::DateTime;
using Base::TimeSpan;

/// A formatter whose values need no context. `Codec` has Write, Read, Print and Parse.
template <class T, class Codec>
class PlainFormatter final : public Formatter {
public:
    // The pointer is cast unchecked, so `value` must point at exactly a `T`;
    // `MakePrimitiveFormatter` sees to the match of type and formatter.
    void Serialize(Bytes& output, const void* value, ISerializationContext&) const override {
        Codec::Write(output, *static_cast<const T*>(value));
    }
    void Deserialize(ByteReader& input, void* value, IDeserializationContext&) const override {
        *static_cast<T*>(value) = Codec::Read(input);
    }
    Text SerializeToString(const void* value) const override { return Codec::Print(*static_cast<const T*>(value)); }
    // An empty text does not reach the codec but gives the default, which is 0 for a number.
    void DeserializeFromString(const Text& text, void* value, IStringDeserializationContext&) const override {
        *static_cast<T*>(value) = text.empty() ? T() : Codec::Parse(text);
    }
    // A float that is infinite or not a number is unequal even to itself, so a field holding one
    // always counts as changed.
    bool AreEqual(const void* first, const void* second) const override {
        const T& a = *static_cast<const T*>(first);
        const T& b = *static_cast<const T*>(second);
        // Floats compare by their difference, so equal infinities are unequal.
        if constexpr (std::is_floating_point_v<T>) return std::isfinite(a) && a == b;
        return a == b;
    }
};

template <class N>
struct NumberCodec {
    static void Write(Bytes& output, N number) { AppendNumber(output, number); }
    static N Read(ByteReader& input) {
        // A bool is read as a byte and tested, so a byte of 2 gives true; copying it straight into
        // a bool would be undefined.
        if constexpr (std::is_same_v<N, bool>)
            return input.Read<uint8_t>() != 0;
        else
            return input.Read<N>();
    }
    static std::string Print(N number) { return Base::ToText(number); }
    static N Parse(const std::string& text) { return Base::Parse<N>(text); }
};

constexpr int64_t nanosecondsPerTick = 100;
constexpr int32_t maxNanoseconds = 999'999'999;

// Splits ticks of 100 nanoseconds into whole seconds and the rest. 15,000,000 ticks give 1 second
// and 500,000,000 nanoseconds. Division rounds toward zero, so -15,000,000 ticks give -1 and
// -500,000,000, both of one sign as `SpanCodec::Read` demands. The rest is at most 999,999,900 and
// fits 32 bits.
void WriteSeconds(Bytes& output, int64_t ticks, int64_t secondsOffset) {
    AppendNumber<int64_t>(output, ticks / TimeSpan::TicksPerSecond - secondsOffset);
    AppendNumber(output, static_cast<int32_t>(ticks % TimeSpan::TicksPerSecond * nanosecondsPerTick));
}

struct DateCodec {
    // Seconds in the file count from the Unix epoch, while ticks count from the start of
    // `DateTime`. This offset is subtracted on writing and added on reading, so one second after
    // the epoch is written as 1.
    static constexpr int64_t epochSeconds = DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
    static constexpr int64_t maxSeconds = DateTime::MaxTicks / TimeSpan::TicksPerSecond - epochSeconds;

    static void Write(Bytes& output, DateTime date) { WriteSeconds(output, date.ticks(), epochSeconds); }
    static DateTime Read(ByteReader& input) {
        const auto seconds = input.Read<int64_t>();
        const auto nanos = input.Read<int32_t>();
        // The range is checked before the arithmetic below, which could overflow for arbitrary
        // seconds. The lower bound is the date with zero ticks.
        if (seconds < -epochSeconds || seconds > maxSeconds || nanos < 0 || nanos > maxNanoseconds)
            throw Base::InvalidOperationException(
                Base::Format("Timestamp contains invalid values: Seconds={0}; Nanos={1}", seconds, nanos));
        // Nanoseconds below a full tick are dropped: 150 become 1 tick. The date always comes back
        // as UTC.
        return DateTime((seconds + epochSeconds) * TimeSpan::TicksPerSecond + nanos / nanosecondsPerTick,
                        Base::DateTimeKind::Utc);
    }
    // Text stops at whole seconds, whereas the bytes keep the single ticks.
    static std::string Print(DateTime date) { return date.ToString("yyyy-MM-dd HH:mm:ss") + "Z"; }
    static DateTime Parse(const std::string& text) { return DateTime::Parse(text); }
};

struct SpanCodec {
    // At this bound the product with 10,000,000 ticks per second is about 3.2e18, which still fits
    // 64 bits, so `Read` can multiply once the check has passed.
    static constexpr int64_t maxSeconds = 315'576'000'000;

    static void Write(Bytes& output, TimeSpan span) { WriteSeconds(output, span.ticks(), 0); }
    static TimeSpan Read(ByteReader& input) {
        const auto seconds = input.Read<int64_t>();
        const auto nanos = input.Read<int32_t>();
        // Seconds of 0 go with either sign, as minus half a second is written as 0 and
        // -500,000,000. A pair such as 1 and -500,000,000 is refused.
        const bool signsDiffer = (seconds < 0 && nanos > 0) || (seconds > 0 && nanos < 0);
        if (seconds < -maxSeconds || seconds > maxSeconds || nanos < -maxNanoseconds || nanos > maxNanoseconds ||
            signsDiffer)
            throw Base::InvalidOperationException("Duration was not a valid normalized duration");
        return TimeSpan(seconds * TimeSpan::TicksPerSecond + nanos / nanosecondsPerTick);
    }
    static std::string Print(TimeSpan span) {
        // A span of two and a half hours gets a "0." in front, so that its days are spelled out as
        // in 1.02:30:00.
        return (span.ticks() >= 0 && span.days() == 0 ? "0." : "") + span.ToString();
    }
    static TimeSpan Parse(const std::string& text) {
        if (const auto span = TimeSpan::TryParse(text)) return *span;
        throw Base::FormatException(Base::Format("'{0}' is not a time span like 1.02:30:00.", text));
    }
};

/// Serves `Text`, `EntityRefId` and the plain strings inside collections, where null reads as empty.
template <class T>
class StringFormatter final : public Formatter {
public:
    void Serialize(Bytes& output, const void* value, ISerializationContext& context) const override {
        const auto& text = TextOf(value);
        // Null is handed on as a null pointer, so the context can tell it from an empty text. A
        // plain string is never null.
        AppendNumber(output, context.GetStringId(IsNull(text) ? nullptr : &text));
    }
    void Deserialize(ByteReader& input, void* value, IDeserializationContext& context) const override {
        // The view belongs to the file being read, so the value takes a copy of its own.
        const std::optional<std::string_view> text = context.GetStringById(input.Read<int32_t>());
        *static_cast<T*>(value) = text ? T(std::string(*text)) : T();
    }
    Text SerializeToString(const void* value) const override { return TextOf(value); }
    void DeserializeFromString(const Text& text, void* value, IStringDeserializationContext&) const override {
        *static_cast<T*>(value) = text;
    }
    bool AreEqual(const void* first, const void* second) const override {
        // Null and empty are different values here, which is why nullness is compared before the
        // characters.
        return IsNull(TextOf(first)) == IsNull(TextOf(second)) && TextOf(first) == TextOf(second);
    }

private:
    static bool IsNull(const Text& text) { return text.isNull(); }
    static bool IsNull(const std::string&) { return false; }
    // Returns a reference, not a copy, because `Serialize` passes the address on to the context.
    static const auto& TextOf(const void* value) {
        if constexpr (std::is_same_v<T, EntityRefId>)
            return static_cast<const T*>(value)->id();
        else
            return *static_cast<const T*>(value);
    }
};

/// An enum travels as its low 16 bits. Values without a name are kept.
class EnumFormatter final : public Formatter {
public:
    explicit EnumFormatter(const Base::Type& type) : _type(type) {}

    void Serialize(Bytes& output, const void* value, ISerializationContext&) const override {
        AppendNumber(output, static_cast<int16_t>(_type.LoadInteger(value)));
    }
    void Deserialize(ByteReader& input, void* value, IDeserializationContext&) const override {
        // The 16 bits are read as signed, so -1, written as two bytes of FF, comes back as -1.
        _type.StoreInteger(value, input.Read<int16_t>());
    }
    Text SerializeToString(const void* value) const override { return _type.ToText(value); }
    /// A number as it stands, whether a constant has it or not; else names joined by commas, letter case and all.
    void DeserializeFromString(const Text& text, void* value, IStringDeserializationContext&) const override {
        // Empty gives 0 even if no constant of the enum has that value.
        if (text.empty()) return _type.StoreInteger(value, 0);
        const std::string trimmed = Base::Trim(text);
        // A leading digit or sign marks a number, as no name can start with one. Testing for empty
        // first guards `front()`.
        if (!trimmed.empty() && (Base::IsDigit(trimmed.front()) || trimmed.front() == '+' || trimmed.front() == '-'))
            return _type.StoreInteger(value, Base::Parse<int32_t>(trimmed));
        int64_t combined = 0;
        // Values are joined by OR: names for 1 and 4 give 5, and a single name gives its own
        // value. An unknown name raises before anything is stored, and the message quotes the
        // whole text.
        for (const std::string& piece : Base::Split(trimmed, ",")) combined |= ValueNamed(Base::Trim(piece), text);
        _type.StoreInteger(value, combined);
    }
    bool AreEqual(const void* first, const void* second) const override { return _type.Equals(first, second); }

private:
    int64_t ValueNamed(const std::string& name, const Text& text) const {
        for (const Base::EnumEntry& entry : _type.enumEntries()) {
            if (entry.name == name) return entry.value;
        }
        throw Base::ArgumentException(Base::Format("'{0}' is not a value of {1}.", text, _type.fullName()));
    }

    const Base::Type& _type;
};

template <class N>
using NumberFormatter = PlainFormatter<N, NumberCodec<N>>;

}  // namespace

// Apart from enums, types must match exactly. Null means that the type is not handled here. A type
// added here also needs a name in `WireTypeName`, or `ContentLayout` raises for a record class
// with such a field.
std::unique_ptr<Formatter> MakePrimitiveFormatter(const Base::Type& type) {
    if (type.kind() == Base::TypeKind::Enum) return std::make_unique<EnumFormatter>(type);
    if (type.Is<bool>()) return std::make_unique<NumberFormatter<bool>>();
    if (type.Is<uint8_t>()) return std::make_unique<NumberFormatter<uint8_t>>();
    if (type.Is<int16_t>()) return std::make_unique<NumberFormatter<int16_t>>();
    if (type.Is<int32_t>()) return std::make_unique<NumberFormatter<int32_t>>();
    if (type.Is<int64_t>()) return std::make_unique<NumberFormatter<int64_t>>();
    if (type.Is<float>()) return std::make_unique<NumberFormatter<float>>();
    if (type.Is<double>()) return std::make_unique<NumberFormatter<double>>();
    if (type.Is<DateTime>()) return std::make_unique<PlainFormatter<DateTime, DateCodec>>();
    if (type.Is<TimeSpan>()) return std::make_unique<PlainFormatter<TimeSpan, SpanCodec>>();
    if (type.Is<std::string>()) return std::make_unique<StringFormatter<std::string>>();
    if (type.Is<Text>()) return std::make_unique<StringFormatter<Text>>();
    if (type.Is<EntityRefId>()) return std::make_unique<StringFormatter<EntityRefId>>();
    return nullptr;
}

}  // namespace Qev::Reference
