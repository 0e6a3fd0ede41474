/*
 * Orders and prints record ids, clears null marks after loading and names a record's class from
 * its runtime type. The null pass and the missing-field error both walk the members that
 * reflection describes, so neither sees an undescribed field. Registration describes the base
 * types themselves.
 */
#include "content/database/entity_ref.h"

#include "base/format.h"
#include "base/reflection/describe.h"
#include "base/utf16.h"
#include "content/database/required.h"

#include <ostream>

namespace Qev::Reference {

std::strong_ordering EntityRefId::operator<=>(const EntityRefId& other) const {
    // Null and empty hold the same characters, so the marks decide first, which keeps the order in
    // step with `==`. The operands are swapped because false sorts before true: null against "a"
    // gives false <=> true, which is less.
    if (_id.isNull() || other._id.isNull()) return other._id.isNull() <=> _id.isNull();
    return Base::CompareOrdinal(_id, other._id) <=> 0;
}

std::ostream& operator<<(std::ostream& stream, const EntityRefId& id) { return stream << id.ToString(); }

void EntityRef::CacheReference() {
    const Base::Value self = Base::Value::Borrow(*this);
    for (const Base::Type* type : self.type().lineage()) {
        for (const Base::Member& field : type->ownMembers()) {
            if (field.Attribute<FillWhenNull>())
                Base::Value::At(field.type(), field.Address(self)).Get<NullMark>().MarkNull(false);
        }
    }
}

const std::string& EntityRef::className() const { return Base::RuntimeTypeOf(*this).name(); }

const std::string& EntityRef::fullClassName() const { return Base::RuntimeTypeOf(*this).fullName(); }

// Finds the name by comparing addresses, so `field` must point at the member inside `record`
// itself; a copy's address leaves the name as "?".
void ThrowMissingField(const EntityRef& record, const void* field, std::source_location where) {
    const Base::Value self = Base::Value::Borrow(record);
    std::string name = "?";
    for (const Base::Member* member : self.type().Members()) {
        if (member->isStored() && member->Address(self) == field) name = member->name();
    }
    throw Base::NullReferenceException(
        Base::Format("{0} {1} has no {2}, which is required.", record.className(), record.id.ToString(), name), nullptr,
        where);
}

void RegisterContentDatabaseTypes() {
    constexpr auto ns = "Qev.Reference";
    DESCRIBE_STRUCT(ns, Text).Parser([](std::string_view text) { return Text(std::string(text)); });
    DESCRIBE_STRUCT(ns, EntityRefId).Parser([](std::string_view text) { return EntityRefId(std::string(text)); });
    DESCRIBE_CLASS(ns, EntityRef).FIELDS(id);
}

}  // namespace Qev::Reference
