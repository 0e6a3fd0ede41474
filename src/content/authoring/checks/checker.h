#pragma once

#include "base/reflection/value.h"
#include "content/authoring/checks.h"
#include "content/records/records_fwd.h"

namespace Content {

using Qev::Reference::EntityRef;

/// Some fields of a record class and of its subclasses. `names` is separated by spaces.
struct Fields {
    std::string_view recordClass;
    std::string_view names;
};

/// One field of one record.
struct FieldOf {
    const EntityRef& record;
    const Base::Member& member;

    /// The field's value; of a list its elements, of a dictionary its values. A null reference is a null value.
    std::vector<Base::Value> values() const;
    /// The same, but of a dictionary its keys.
    std::vector<Base::Value> keys() const;
};

/// Walks the records for the checks, and collects what they report.
class Checker {
public:
    explicit Checker(const AuthoredContent& content) : _records(content.records()), _content(&content) {}
    /// For records read from a content file, where no line of a source is known.
    explicit Checker(const Qev::Reference::IReference& records) : _records(records), _content(nullptr) {}

    const Qev::Reference::IReference& records() const { return _records; }
    template <class T>
    const std::vector<const T*>& All() const {
        return records().GetAll<T>();
    }
    std::vector<FieldOf> All(const Fields& fields) const;

    void Report(const EntityRef& record, std::string_view field, std::string_view problem);
    void Report(const FieldOf& field, std::string_view problem) { Report(field.record, field.member.name(), problem); }
    void Report(std::string problem) { _problems.push_back(std::move(problem)); }
    void Expect(bool holds, const EntityRef& record, std::string_view field, std::string_view problem) {
        if (!holds) Report(record, field, problem);
    }

    /// Reports each record whose text for the field (`key` gives it, or empty for none) an earlier record has too.
    template <class T, class Key>
    void ExpectUnique(std::string_view field, Key key) {
        Base::Map<std::string, const T*> owners;
        for (const T* record : All<T>()) {
            const std::string text = key(*record);
            if (!text.empty() && !owners.TryAdd(text, record))
                Report(*record, field, Base::Format("'{0}' is already that of '{1}'", text, owners.At(text)->id));
        }
    }

    Problems TakeProblems() { return std::move(_problems); }

private:
    const Qev::Reference::IReference& _records;
    const AuthoredContent* _content;
    Problems _problems;
};

/// Whether a record is of one of the classes, named with spaces between them, or of a subclass.
bool IsAnyOf(const EntityRef& record, std::string_view classNames);
bool IsExactlyAnyOf(const EntityRef& record, std::string_view classNames);

/// The id of a record, or empty for null.
inline std::string IdOf(const EntityRef* record) { return record ? record->id.ToString() : std::string(); }

/// A list of records without its null entries, which `CheckFields` reports.
template <class T>
std::vector<const T*> Present(std::vector<const T*> list) {
    std::erase(list, nullptr);
    return list;
}

void CheckFields(Checker& checker, bool checksPresence = true);
void CheckMatchRecords(Checker& checker);
void CheckMetaRecords(Checker& checker);

}  // namespace Content
