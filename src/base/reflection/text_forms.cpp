/*
 * Turns values into text and back, choosing the conversion by the type's kind. Integers and enums
 * pass through LoadInteger and StoreInteger as int64_t, where size and signedness decide how the
 * bytes are read and whether a number fits. ToText goes from the built-in kinds to the nearest
 * printer in the lineage and then to the full name, while Parse puts a custom parser before the
 * built-in forms. Text that a built-in form cannot read raises FormatException, and a number out
 * of range raises OverflowException.
 */
#include "base/errors.h"
#include "base/reflection/value.h"
#include "base/utf16.h"

#include <algorithm>
#include <charconv>

namespace Base {
namespace {

std::string_view TrimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Folds ASCII letters only; other bytes have to match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

template <class N>
std::errc ReadNumber(std::string_view text, N& number) {
    text = TrimSpaces(text);
    // from_chars accepts no plus sign, so one is dropped. In "+-5" it stays and makes the text
    // invalid, which would otherwise read as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: 12abc stops at the a and is invalid. A number that is too
    // large but well formed reaches the end and keeps its range error.
    return end == text.data() + text.size() ? error : std::errc::invalid_argument;
}

[[noreturn]] void ThrowNotA(const Type& type, std::string_view text) {
    throw FormatException(Format("'{0}' is not a valid {1}.", text, type.name()));
}

[[noreturn]] void ThrowOutOfRange(const Type& type, std::string_view text) {
    throw OverflowException(Format("{0} is out of the range of {1}.", text, type.name()));
}

template <class N>
N ParseNumber(const Type& type, std::string_view text) {
    N number{};
    const std::errc error = ReadNumber(text, number);
    if (error == std::errc::result_out_of_range) ThrowOutOfRange(type, text);
    if (error != std::errc()) ThrowNotA(type, text);
    return number;
}

// The byte 0xFF gives -1 if signed and 255 if not. Unsigned 64-bit values above the int64_t
// maximum come out negative with their bits intact.
template <class Signed>
int64_t LoadSized(const void* object, bool isSigned) {
    Signed number;
    std::memcpy(&number, object, sizeof number);
    return isSigned ? int64_t(number) : int64_t(std::make_unsigned_t<Signed>(number));
}

template <class Signed>
bool StoreSized(void* object, int64_t number, bool isSigned) {
    const auto narrow = static_cast<Signed>(number);
    // Reading the narrowed number back shows any loss: 300 for an unsigned byte becomes 44, so
    // nothing is written.
    if (LoadSized<Signed>(&narrow, isSigned) != number) return false;
    std::memcpy(object, &narrow, sizeof narrow);
    return true;
}

std::string FlagsToText(std::vector<EnumEntry> entries, int64_t value) {
    // Largest first, so that a combined constant is taken before its parts. With A = 1, B = 2, AB
    // = 3 and C = 4, the value 7 takes C, then AB, and prints as "AB, C" because later finds go in
    // front. The unsigned comparison puts a constant with the sign bit first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EnumEntry& a, const EnumEntry& b) { return uint64_t(a.value) > uint64_t(b.value); });
    std::string text;
    int64_t rest = value;
    for (const EnumEntry& entry : entries) {
        if (entry.value == 0 || (rest & entry.value) != entry.value) continue;
        rest &= ~entry.value;
        text = text.empty() ? entry.name : entry.name + ", " + text;
    }
    // A leftover bit without a name turns the whole result into a number: 9 gives "9" with
    // constants 1, 2 and 4, not a partial list.
    return rest == 0 && !text.empty() ? text : std::to_string(value);
}

}  // namespace

std::string Type::EnumToText(int64_t value) const {
    // An exact match comes before any splitting into flags, and the first listed of equal
    // constants gives the name.
    for (const EnumEntry& entry : _enumEntries) {
        if (entry.value == value) return entry.name;
    }
    return _isFlags ? FlagsToText(_enumEntries, value) : std::to_string(value);
}

// Reads the part before the first separator as a name or else a number, then joins the rest to it
// by recursion: "Read, 4" with Read = 1 gives 5. An empty part, as after a trailing comma, fails
// the whole text.
std::optional<int64_t> Type::TryParseEnum(std::string_view text, bool ignoreCase) const {
    const size_t separator = text.find_first_of(",|");
    const std::string_view first = TrimSpaces(text.substr(0, separator));
    const auto named = std::find_if(_enumEntries.begin(), _enumEntries.end(), [&](const EnumEntry& entry) {
        return ignoreCase ? EqualIgnoringCase(entry.name, first) : entry.name == first;
    });
    int64_t value = 0;
    if (named != _enumEntries.end())
        value = named->value;
    else if (ReadNumber(first, value) != std::errc())
        return std::nullopt;
    if (separator == std::string_view::npos) return value;
    // Each separator costs one level of recursion, so more than 64 of them are refused.
    if (std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == '|'; }) > 64) return std::nullopt;
    const std::optional<int64_t> rest = TryParseEnum(text.substr(separator + 1), ignoreCase);
    return rest ? std::optional(value | *rest) : std::nullopt;
}

bool Type::NamesEnumValue(int64_t value) const {
    if (!_isFlags)
        return std::ranges::any_of(_enumEntries, [&](const EnumEntry& entry) { return entry.value == value; });
    // For flags it is enough that constants cover every bit: with 1 and 4, the value 5 passes and
    // 2 does not. Zero passes even without a constant of its own.
    int64_t bits = 0;
    for (const EnumEntry& entry : _enumEntries) bits |= entry.value;
    return (value & ~bits) == 0;
}

int64_t Type::LoadInteger(const void* object) const {
    // Relies on the order of TypeKind: Bool through UInt64 pass, and so does Enum.
    if (_kind == TypeKind::Void || (_kind > TypeKind::UInt64 && _kind != TypeKind::Enum)) Unsupported("integers");
    switch (_size) {
        case 1: return LoadSized<int8_t>(object, _isSigned);
        case 2: return LoadSized<int16_t>(object, _isSigned);
        case 4: return LoadSized<int32_t>(object, _isSigned);
        default: return LoadSized<int64_t>(object, _isSigned);
    }
}

void Type::StoreInteger(void* object, int64_t number) const {
    if (_kind == TypeKind::Void || (_kind > TypeKind::UInt64 && _kind != TypeKind::Enum)) Unsupported("integers");
    // A bool is thus only ever stored as 0 or 1.
    if (_kind == TypeKind::Bool) number = number != 0 ? 1 : 0;
    const bool fits = _size == 1   ? StoreSized<int8_t>(object, number, _isSigned)
                      : _size == 2 ? StoreSized<int16_t>(object, number, _isSigned)
                      : _size == 4 ? StoreSized<int32_t>(object, number, _isSigned)
                                   : StoreSized<int64_t>(object, number, _isSigned);
    // The object still holds its old value when this throws.
    if (!fits) ThrowOutOfRange(*this, std::to_string(number));
}

std::string Type::ToText(const void* object, std::string_view format) const {
    switch (_kind) {
        case TypeKind::Bool: return Base::ToText(*static_cast<const bool*>(object));
        case TypeKind::Char: return Base::ToText(*static_cast<const char16_t*>(object));
        // LoadInteger returns the upper half of the range as negative numbers, and the cast
        // restores them.
        case TypeKind::UInt64: return FormatUnsigned(uint64_t(LoadInteger(object)), format);
        case TypeKind::Float: return FormatFloat(*static_cast<const float*>(object), format);
        case TypeKind::Double: return FormatDouble(*static_cast<const double*>(object), format);
        case TypeKind::Text: return *static_cast<const std::string*>(object);
        case TypeKind::Enum:
            return format == "D" || format == "d" ? std::to_string(LoadInteger(object))
                                                  : EnumToText(LoadInteger(object));
        case TypeKind::Optional:
        case TypeKind::Pointer:
        case TypeKind::Any: return Load(object).ToString(format);
        default: break;
    }
    if (isInteger()) return FormatInteger(LoadInteger(object), format, int(_size) * 8);
    // Nearest type first, so a type's own printer wins over an inherited one. The pointer is moved
    // to the matching base, because a printer casts it straight to its own type.
    for (const Type* type : _lineage) {
        if (type->_operations.print) return type->_operations.print(Upcast(const_cast<void*>(object), *type), format);
    }
    return _fullName;
}

bool Type::canParse() const { return _operations.parse || (_kind > TypeKind::Void && _kind <= TypeKind::Enum); }

void Type::Parse(void* object, std::string_view text) const {
    if (!canParse()) Unsupported("parsing");
    if (_operations.parse) return _operations.parse(object, text);
    switch (_kind) {
        case TypeKind::Bool: {
            const bool isTrue = EqualIgnoringCase(TrimSpaces(text), "true");
            if (!isTrue && !EqualIgnoringCase(TrimSpaces(text), "false")) ThrowNotA(*this, text);
            *static_cast<bool*>(object) = isTrue;
            break;
        }
        case TypeKind::Char: {
            const std::u16string units = ToUtf16(text);
            // A char is one UTF-16 unit, so empty text and characters that need a surrogate pair
            // are refused. Nothing is trimmed, which keeps a single space valid.
            if (units.size() != 1) ThrowNotA(*this, text);
            *static_cast<char16_t*>(object) = units.front();
            break;
        }
        // Read as unsigned to admit the upper half of the range; 2^64 - 1 travels as -1 and keeps
        // its bits.
        case TypeKind::UInt64: StoreInteger(object, int64_t(ParseNumber<uint64_t>(*this, text))); break;
        case TypeKind::Float: *static_cast<float*>(object) = ParseNumber<float>(*this, text); break;
        case TypeKind::Double: *static_cast<double*>(object) = ParseNumber<double>(*this, text); break;
        case TypeKind::Text: *static_cast<std::string*>(object) = text; break;
        case TypeKind::Enum: {
            const std::optional<int64_t> value = TryParseEnum(text);
            if (!value) ThrowNotA(*this, text);
            StoreInteger(object, *value);
            break;
        }
        // The other integers are read at full width, and StoreInteger refuses what does not fit,
        // such as 300 for a Byte.
        default: StoreInteger(object, ParseNumber<int64_t>(*this, text));
    }
}

}  // namespace Base
