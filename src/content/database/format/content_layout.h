#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/reflection/type.h"

namespace Qev::Reference {

/// The mark of a record class that has a type index, yet no record may be of just that class.
struct AbstractRecord {};

/// A layout that content files were made with before their stamp followed from it, and the stamp those files carry.
struct ShippedLayout {
    std::string_view digest;
    int64_t stamp;
};

/// The record classes that a content file can hold, in type-index order, and the version stamp of that layout.
///
/// The layout is what the bytes of a file mean: the classes by type index, and the fields of each in wire order with
/// their types. Any change to it changes the stamp, so that a file of another layout is refused rather than misread.
class ContentLayout {
public:
    /// Orders the classes by the bytes of their names; a class's place is its type index. Raises
    /// `ArgumentException` for two classes of one name.
    explicit ContentLayout(std::vector<const Base::Type*> classes);

    static bool IsAbstract(const Base::Type& recordClass);

    /// By type index.
    const std::vector<const Base::Type*>& classes() const { return _classes; }
    /// One line for each class: its name, then "abstract" or each wire field as `name:type`.
    const std::string& text() const { return _text; }
    /// The MD5 digest of the text.
    const std::string& digest() const { return _digest; }
    /// The stamp that a shipped layout has kept, else one made of the digest. A made stamp lies at or above 2^62,
    /// above every stamp that was ever shipped.
    int64_t Stamp(std::span<const ShippedLayout> shipped) const;

private:
    std::vector<const Base::Type*> _classes;
    std::string _text;
    std::string _digest;
};

/// The fields of a record class that a content file holds, in wire order: `id` first, then the others, inherited ones
/// among them, sorted by the bytes of their names.
std::vector<const Base::Member*> WireFields(const Base::Type& recordClass);

}  // namespace Qev::Reference
