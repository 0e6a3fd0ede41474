#pragma once

// For the source file that describes a family of records. List a class's own fields, in any order:
//
//     DESCRIBE_RECORD(ChestRef).FIELDS(dropRef, rarityRef).FILLED_FIELDS(openPrice);
//
// The described classes are the record classes of content files, and a class's type index is its place among their
// names in byte order. Adding, dropping or renaming a class or a field changes the layout, and with it the stamp.

#include "base/reflection/describe.h"
#include "content/database/format/content_layout.h"
#include "content/records/records.h"

namespace Vyx::Portable::Reference {

inline constexpr std::string_view recordNamespace = "Vyx.Portable.Reference";

}  // namespace Vyx::Portable::Reference

#define DESCRIBE_RECORD(T) DESCRIBE_CLASS(::Vyx::Portable::Reference::recordNamespace, T)
/// A class that has a type index and fields for its subclasses, yet no record of its own.
#define DESCRIBE_ABSTRACT_RECORD(T) DESCRIBE_RECORD(T).Facet(::Qev::Reference::AbstractRecord())

/// Collections that the post-load hook turns from null into empty.
#define FILLED_FIELDS(...) And() DESCRIBE_EACH(DESCRIBE_FILLED_FIELD, __VA_ARGS__)
#define DESCRIBE_FILLED_FIELD(name) DESCRIBE_FIELD(name).With(::Qev::Reference::FillWhenNull())
