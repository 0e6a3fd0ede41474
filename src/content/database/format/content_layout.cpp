/*
 * Boils a set of record classes down to a text, the digest of that text and a version stamp. The
 * constructor sorts the classes, refuses two of one name, and writes a line for each from
 * `WireFields` and `WireTypeName`. `Stamp` then turns the digest into the number that a file
 * carries. The spellings and the order used here feed the digest, so changing them changes the
 * stamp even where the encoded bytes stay the same.
 */
#include "content/database/format/content_layout.h"

#include <algorithm>

#include "base/errors.h"
#include "base/md5.h"
#include "base/time.h"
#include "content/database/format/formatter.h"

namespace Qev::Reference {
namespace {

/// Names a field's type as the file encodes it, the same on every machine: by kind, or by a declared name.
std::string WireTypeName(const Base::Type& type) {
    using Base::TypeKind;
    switch (type.kind()) {
        case TypeKind::Bool: return "bool";
        case TypeKind::UInt8: return "byte";
        case TypeKind::Int16: return "int16";
        case TypeKind::Int32: return "int32";
        case TypeKind::Int64: return "int64";
        case TypeKind::Float: return "float";
        case TypeKind::Double: return "double";
        // Only the name enters the text, so adding or renumbering constants leaves the stamp
        // alone.
        case TypeKind::Enum: return type.name();
        // A reference goes by the name of the record class it points at, which the recursion
        // reaches further down.
        case TypeKind::Pointer: return WireTypeName(type.elementType());
        case TypeKind::List: return "List<" + WireTypeName(type.elementType()) + ">";
        case TypeKind::Map:
            return "Dictionary<" + WireTypeName(type.keyType()) + ", " + WireTypeName(type.elementType()) + ">";
        case TypeKind::Pair:
            return "Pair<" + WireTypeName(type.keyType()) + ", " + WireTypeName(type.elementType()) + ">";
        default: break;
    }
    // Both string types share a name because both travel as an index into the string table.
    if (type.Is<std::string>() || type.Is<Text>()) return "text";
    if (type.Is<EntityRefId>()) return "id";
    if (type.Is<Base::DateTime>()) return "DateTime";
    if (type.Is<Base::TimeSpan>()) return "TimeSpan";
    if (type.isDescribed() && Base::TypeOf<EntityRef>().IsAssignableFrom(type)) return type.name();
    throw Base::NotSupportedException("A content file cannot hold a " + type.fullName() + ".");
}

}  // namespace

std::vector<const Base::Member*> WireFields(const Base::Type& recordClass) {
    std::vector<const Base::Member*> fields = recordClass.Members();
    std::erase_if(fields, [](const Base::Member* member) { return !member->isField(); });
    const auto rank = [](const Base::Member* field) {
        // False sorts before true, so `id` comes first: the ranks (false, "id") and (true,
        // "alpha") put `id` ahead of `alpha`.
        return std::pair<bool, std::string_view>(field->name() != "id", field->name());
    };
    std::stable_sort(fields.begin(), fields.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
    return fields;
}

ContentLayout::ContentLayout(std::vector<const Base::Type*> classes) : _classes(std::move(classes)) {
    const auto byName = [](const Base::Type* a, const Base::Type* b) { return a->name() < b->name(); };
    std::stable_sort(_classes.begin(), _classes.end(), byName);
    // Comparing neighbours is enough, as sorting has put equal names side by side.
    const auto twins =
        std::adjacent_find(_classes.begin(), _classes.end(), [](auto* a, auto* b) { return a->name() == b->name(); });
    if (twins != _classes.end())
        throw Base::ArgumentException(Base::Format("Two record classes are named {0}.", (*twins)->name()));
    for (const Base::Type* recordClass : _classes) {
        _text += recordClass->name();
        // An abstract class keeps its line because it takes up a type index, but it has no fields
        // to encode.
        if (IsAbstract(*recordClass)) _text += " abstract";
        for (const Base::Member* field :
             IsAbstract(*recordClass) ? std::vector<const Base::Member*>() : WireFields(*recordClass))
            _text += " " + field->name() + ":" + WireTypeName(field->type());
        _text += "\n";
    }
    _digest = Base::Md5Hex(_text);
}

bool ContentLayout::IsAbstract(const Base::Type& recordClass) { return recordClass.Facet<AbstractRecord>() != nullptr; }

int64_t ContentLayout::Stamp(std::span<const ShippedLayout> shipped) const {
    // A known digest wins over a computed stamp, so files made with that layout stay readable.
    for (const ShippedLayout& layout : shipped) {
        if (layout.digest == _digest) return layout.stamp;
    }
    // Sixteen hex digits give 64 bits. Shifting by two clears the top two, and setting bit 62
    // keeps the result positive and at least 2^62: digits that are all f give 0x7fffffffffffffff,
    // all 0 give 0x4000000000000000.
    const uint64_t leading = std::stoull(_digest.substr(0, 16), nullptr, 16);
    return static_cast<int64_t>((leading >> 2) | (uint64_t(1) << 62));
}

}  // namespace Qev::Reference
