#pragma once

#include "content/database/field_types.h"

#include <compare>

namespace Qev::Reference {

/// The id of a content record. A default id holds the null text, `Null` the empty one: both mean "no record", yet
/// they are not equal.
class EntityRefId {
public:
    static const EntityRefId Null;

    EntityRefId() = default;
    EntityRefId(Text id) : _id(std::move(id)) {}
    EntityRefId(std::string id) : _id(std::move(id)) {}
    EntityRefId(const char* id) : _id(id) {}

    const Text& id() const { return _id; }
    bool IsNull() const { return _id.empty(); }
    const std::string& ToString() const { return _id; }
    operator const std::string&() const { return _id; }
    size_t GetHashCode() const { return _id.GetHashCode(); }

    bool operator==(const EntityRefId& other) const { return _id.isNull() == other._id.isNull() && _id == other._id; }
    /// By UTF-16 code units, the null text first.
    std::strong_ordering operator<=>(const EntityRefId& other) const;

private:
    Text _id;
};

inline const EntityRefId EntityRefId::Null{""};

std::ostream& operator<<(std::ostream& stream, const EntityRefId& id);

/// The base of every content record. The database owns the records; everything else holds `const T*`.
struct EntityRef {
    EntityRefId id;

    EntityRef() = default;
    EntityRef(const EntityRef&) = delete;
    EntityRef& operator=(const EntityRef&) = delete;
    virtual ~EntityRef() = default;

    /// Runs once after loading: makes empty each null collection that the class describes as `FillWhenNull`.
    virtual void CacheReference();

    /// The name of the record's class, without namespace. It is data: saved games hold it.
    const std::string& className() const;
    const std::string& fullClassName() const;

    /// This record as a `T` (a subclass counts), or null.
    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(this);
    }
    template <class T>
    bool Is() const {
        return As<T>() != nullptr;
    }
};

/// The attribute of a collection field that is never null once the database is loaded.
struct FillWhenNull {};

/// Describes `EntityRef`, `EntityRefId` and `Text`.
void RegisterContentDatabaseTypes();

}  // namespace Qev::Reference

template <>
struct std::hash<Qev::Reference::EntityRefId> {
    size_t operator()(const Qev::Reference::EntityRefId& id) const { return id.GetHashCode(); }
};
