/*
 * Implements the decimal number of untyped reads and the filling of objects from maps. A decimal
 * keeps its digits as one integer and counts how many stand after the point; conversion to double
 * and comparison both go through its text. Filling finds a public member for each key and stores
 * the value as it is.
 */
#include "foundation/json/json.h"

#include "base/numeric.h"
#include "base/text.h"

namespace Qev::JSON {
namespace {

constexpr int kMaxScale = 28;
constexpr unsigned __int128 kMaxMantissa = (static_cast<unsigned __int128>(1) << 96) - 1;

const Base::Member* FindPublic(const Base::Type& type, const std::string& name) {
    // Fields are tried before properties, and a field that is not public does not hide a public
    // property of the same name.
    for (const Base::MemberKind kind : {Base::MemberKind::Field, Base::MemberKind::Property}) {
        const Base::Member* member = type.FindMember(name, kind);
        if (member && member->isPublic()) return member;
    }
    return nullptr;
}

}  // namespace

Decimal Decimal::Parse(std::string_view text) {
    Decimal number;
    number._isNegative = text.starts_with('-');
    if (number._isNegative || text.starts_with('+')) text.remove_prefix(1);
    const size_t point = std::min(text.find('.'), text.size());
    // Without a point, the index is the length and nothing is erased. A second point stays among
    // the digits and fails the check below.
    const std::string digits = std::string(text).erase(point, 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) throw Base::FormatException();

    // "12.50" becomes the digits 1250 with the point at 2, so the last two digits raise the scale
    // and the number is 1250 with scale 2.
    for (size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        const unsigned __int128 longer = number._mantissa * 10 + digit;
        if (longer > kMaxMantissa || number._scale == kMaxScale) {
            if (i < point) throw Base::OverflowException("The number is too large for a decimal.");
            // Digits after the point that no longer fit are dropped, and the first of them rounds
            // the number half up. A whole part that does not fit throws instead, since dropping
            // its digits would change the size of the number.
            if (digit >= 5 && number._mantissa < kMaxMantissa) ++number._mantissa;
            break;
        }
        number._mantissa = longer;
        if (i >= point) ++number._scale;
    }
    return number;
}

double Decimal::ToDouble() const { return Base::Parse<double>(ToString()); }

std::string Decimal::ToString() const {
    std::string text;
    unsigned __int128 rest = _mantissa;
    // Digits come out last first and are reversed at the end. The loop runs at least to place 0,
    // which supplies the zeros before small fractions: 5 with scale 2 gives 5, 0, point, 0, and so
    // "0.05".
    for (int place = -_scale; place <= 0 || rest != 0; ++place, rest /= 10) {
        if (place == 0 && _scale > 0) text += '.';
        text += static_cast<char>('0' + rest % 10);
    }
    if (_isNegative && _mantissa != 0) text += '-';
    return {text.rbegin(), text.rend()};
}

bool Decimal::operator==(const Decimal& other) const {
    const auto shortest = [](const Decimal& number) {
        // Zeros are trimmed only after a point, so 1.50 equals 1.5 and 2.00 equals 2, but 100 does
        // not become 1.
        return number._scale == 0 ? number.ToString() : Base::TrimEnd(Base::TrimEnd(number.ToString(), "0"), ".");
    };
    return shortest(*this) == shortest(other);
}

void DictionaryExtensions::Fill(const Dictionary& dictionary, const Base::Value& instance) {
    for (const auto& [key, value] : dictionary) {
        const Base::Member* member = FindPublic(instance.type(), key);
        if (!member) {
            throw JSONException("Can't find field/property for dictionary key " + key + " for type " +
                                instance.type().fullName());
        }
        // A stored member is written directly at its address, and a property goes through its
        // setter.
        if (member->isStored()) {
            member->type().Store(member->Address(instance), value);
        } else {
            member->Set(instance, value);
        }
    }
}

}  // namespace Qev::JSON
