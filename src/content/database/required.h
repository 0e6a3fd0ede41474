#pragma once

#include "content/database/entity_ref.h"

#include <concepts>
#include <source_location>

namespace Qev::Reference {

[[noreturn]] void ThrowMissingField(const EntityRef& record, const void* field, std::source_location where);

/// What a required reference of a record names: `Required(*recipe, &WareRecipeRef::result)`. A record that leaves
/// the field out, as a test's fixture may and the content compiler does not let pass, throws
/// `NullReferenceException` naming the record and the field.
template <std::derived_from<EntityRef> Record, class Owner, class Target>
    requires std::derived_from<Record, Owner>
const Target& Required(const Record& record, const Target* Owner::*field,
                       std::source_location where = std::source_location::current()) {
    const Target* const& value = record.*field;
    if (!value) ThrowMissingField(record, &value, where);
    return *value;
}

/// The same for a text or collection that must be written, which reads as empty when it is not.
template <std::derived_from<EntityRef> Record, class Owner, std::derived_from<NullMark> Field>
    requires std::derived_from<Record, Owner>
const Field& Required(const Record& record, Field Owner::*field,
                      std::source_location where = std::source_location::current()) {
    const Field& value = record.*field;
    if (value.isNull()) ThrowMissingField(record, &value, where);
    return value;
}

}  // namespace Qev::Reference
