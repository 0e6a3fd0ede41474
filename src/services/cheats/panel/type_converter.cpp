/*
 * Turns parameter values into text and back by one of two routes. An `EntityRef` or a type derived
 * from it is written as its id and looked up again by that id in the reference. Other types go
 * through a table that maps a `Type` to a pair of functions. One template argument makes both
 * halves of a pair, so `Read` gets the form that `Write` chose for that type.
 */
#include "services/cheats/panel/type_converter.h"

#include <charconv>

#include "base/time.h"
#include "content/database/reference.h"
#include "foundation/json/json.h"

namespace Qev::Cheats {
namespace {

using Base::Type;
using Base::Value;

struct TextConverter {
    std::string (*write)(const Value&);
    Value (*read)(const std::string&);
};

template <class T>
std::string Write(const Value& value) {
    if constexpr (std::is_floating_point_v<T>) {
        // The usual text form drops the last digits.
        char digits[32];
        // `to_chars` without a precision gives the shortest text that parses back to the same
        // number, so 0.1f becomes "0.1". It writes no terminator, which is why the string is built
        // from two pointers.
        return {digits, std::to_chars(std::begin(digits), std::end(digits), value.Get<T>()).ptr};
    } else if constexpr (std::is_same_v<T, Base::DateTime>) {
        return value.Get<T>().ToString("o");
    } else {
        return Base::ToText(value.Get<T>());
    }
}

template <class T>
Value Read(const std::string& text) {
    if constexpr (std::is_same_v<T, Base::TimeSpan>) {
        const std::optional<T> span = T::TryParse(text);
        if (!span) throw Base::FormatException("'" + text + "' is no time span.");
        return Value::From(*span);
    } else if constexpr (std::is_same_v<T, Base::DateTime>) {
        // The round-trip form ends in "Z" for UTC, in an offset for local time and in neither for an unspecified kind;
        // a local time is read back as one, and not as the UTC moment that its offset gives.
        const T date = T::Parse(text);
        const size_t zone = text.size() < 6 ? std::string::npos : text.size() - 6;
        // An offset such as "+02:00" takes six characters, with the sign first and the colon at
        // index 3. The colon is tested too, because a bare ten-character date also has a '-' six
        // places from its end.
        const bool isLocal =
            zone != std::string::npos && (text[zone] == '+' || text[zone] == '-') && text[zone + 3] == ':';
        return Value::From(isLocal ? date.ToLocalTime() : date);
    } else if constexpr (requires { T::Parse(text); }) {
        return Value::From(T::Parse(text));
    } else {
        T parsed{};
        Base::TypeOf<T>().Parse(&parsed, text);
        return parsed;
    }
}

template <class... Ts>
Base::Map<const Type*, TextConverter> ConvertersOf() {
    return {{&Base::TypeOf<Ts>(), {&Write<Ts>, &Read<Ts>}}...};
}

// The match is by the address of the exact type, so a type outside the list throws. The table is
// built at the first call.
const TextConverter& ConverterFor(const Type& type, const char* direction) {
    static const auto converters =
        ConvertersOf<uint8_t, int8_t, int16_t, int32_t, int64_t, uint16_t, uint32_t, uint64_t, float, double,
                     JSON::Decimal, char16_t, std::string, bool, Base::DateTime, Base::TimeSpan>();
    if (const TextConverter* converter = converters.Find(&type)) return *converter;
    throw Base::NotSupportedException(
        Base::Format("Convert {0} string is not supported for type {1}", direction, type.name()));
}

}  // namespace

bool IsRecordType(const Type& type) { return Base::TypeOf<Reference::EntityRef>().IsAssignableFrom(type); }

std::string CheatTypeConverter::ConvertToString(const Type& type, const Value& value) const {
    if (!IsRecordType(type)) return ConverterFor(type, "to").write(value);
    return value.isNull() ? "" : value.Get<Reference::EntityRef>().id.ToString();
}

Value CheatTypeConverter::ConvertFromString(const Type& type, const std::string& text) const {
    if (!IsRecordType(type)) return ConverterFor(type, "from").read(text);
    // Empty text gives back the null record that `ConvertToString` wrote as "".
    return text.empty() ? Value() : Value::Borrow(_reference->Get(text));
}

}  // namespace Qev::Cheats
