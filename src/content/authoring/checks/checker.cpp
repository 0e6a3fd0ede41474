/*
 * Gives the checks their view of the records and formats what they report. A row of class and
 * field names is resolved through reflection into pairs of record and member, whose values or keys
 * are then read as flat lists. The entry points at the end run the groups of checks on one Checker
 * and take its problems when they are done.
 */
#include "content/authoring/checks/checker.h"

#include "base/text.h"

#include <algorithm>

namespace Content {
namespace {

const Base::Type& RecordClass(std::string_view name) {
    return Base::Deref(Base::Type::Find(name, Base::TypeOf<EntityRef>()));
}

std::vector<Base::Value> Flatten(const FieldOf& field, bool wantsKeys) {
    const Base::Type& type = field.member.type();
    const void* address = field.member.Address(Base::Value::Borrow(field.record));
    if (!type.isContainer()) return {type.Load(address)};
    std::vector<Base::Value> values;
    type.ForEach(address, [&](void* key, void* element) {
        // A list passes no key, so its elements are returned even when keys are wanted.
        values.push_back(key && wantsKeys ? type.keyType().Load(key) : type.elementType().Load(element));
    });
    return values;
}

}  // namespace

std::vector<Base::Value> FieldOf::values() const { return Flatten(*this, false); }

std::vector<Base::Value> FieldOf::keys() const { return Flatten(*this, true); }

std::vector<FieldOf> Checker::All(const Fields& fields) const {
    const Base::Type& recordClass = RecordClass(fields.recordClass);
    std::vector<const Base::Member*> members;
    for (const std::string& name : Base::Split(fields.names, " "))
        members.push_back(&Base::Deref(recordClass.FindMember(name)));
    std::vector<FieldOf> found;
    for (const EntityRef* record : All<EntityRef>()) {
        // Members are looked up on the row's class, so they also apply to the subclasses let
        // through here.
        if (!recordClass.IsAssignableFrom(Base::RuntimeTypeOf(*record))) continue;
        for (const Base::Member* member : members) found.push_back({*record, *member});
    }
    return found;
}

void Checker::Report(const EntityRef& record, std::string_view field, std::string_view problem) {
    // With a source, a line reads like `shop.yaml:12: shop.price: is required`; without one it
    // starts at the id.
    const std::string where = _content ? _content->LocationOf(record, field) + ": " : "";
    Report(Base::Format("{0}{1}{2}{3}: {4}", where, record.id, field.empty() ? "" : ".", field, problem));
}

bool IsAnyOf(const EntityRef& record, std::string_view classNames) {
    return std::ranges::any_of(Base::Split(classNames, " "), [&](const std::string& name) {
        return RecordClass(name).IsAssignableFrom(Base::RuntimeTypeOf(record));
    });
}

bool IsExactlyAnyOf(const EntityRef& record, std::string_view classNames) {
    return std::ranges::any_of(Base::Split(classNames, " "), [&](const std::string& name) {
        // Unlike IsAnyOf, a subclass does not match.
        return RecordClass(name) == Base::RuntimeTypeOf(record);
    });
}

namespace {

Problems Check(Checker checker) {
    CheckFields(checker);
    CheckMatchRecords(checker);
    CheckMetaRecords(checker);
    return checker.TakeProblems();
}

}  // namespace

Problems CheckRecords(const AuthoredContent& content) { return Check(Checker(content)); }

Problems CheckFields(const AuthoredContent& content, bool checksPresence) {
    Checker checker(content);
    CheckFields(checker, checksPresence);
    return checker.TakeProblems();
}

Problems CheckRecords(const Qev::Reference::IReference& records) { return Check(Checker(records)); }

}  // namespace Content
