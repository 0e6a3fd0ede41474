#pragma once

#include "content/database/entity_ref.h"

#include <iosfwd>
#include <memory>
#include <shared_mutex>
#include <span>
#include <unordered_map>

namespace Qev::Reference {

/// The loaded content: every record of game data, by id and by class. It never changes, and any thread may read it.
/// Whoever keeps a pointer to a record keeps the database alive.
class IReference {
public:
    virtual ~IReference() = default;

    /// The MD5 digest of the content file, in lower-case hexadecimal.
    virtual const std::string& id() const = 0;
    virtual int32_t Count() const = 0;

    /// The records of class `T` and its subclasses, in id order. The list lives as long as the database.
    template <class T>
    const std::vector<const T*>& GetAll() const {
        return *static_cast<const std::vector<const T*>*>(CachedList(typeid(T), &Select<T>));
    }

    /// Null when no record has the id, or when it is not a `T`.
    template <class T = EntityRef>
    const T* Find(const EntityRefId& id) const {
        return dynamic_cast<const T*>(FindRecord(id));
    }

    /// Raises `KeyNotFoundException` or `InvalidCastException` where `Find` gives null.
    template <class T = EntityRef>
    const T& Get(const EntityRefId& id) const {
        if (const T* record = Find<T>(id)) return *record;
        ThrowNoSuchRecord(id, typeid(T));
    }

protected:
    using ListMaker = std::shared_ptr<const void> (*)(std::span<const EntityRef* const> sorted);

    virtual const EntityRef* FindRecord(const EntityRefId& id) const = 0;
    virtual const void* CachedList(const std::type_info& recordClass, ListMaker make) const = 0;

private:
    template <class T>
    static std::shared_ptr<const void> Select(std::span<const EntityRef* const> sorted) {
        auto list = std::make_shared<std::vector<const T*>>();
        for (const EntityRef* record : sorted) {
            if (const auto* match = dynamic_cast<const T*>(record)) list->push_back(match);
        }
        return list;
    }

    [[noreturn]] void ThrowNoSuchRecord(const EntityRefId& id, const std::type_info& recordClass) const;
};

/// Records in the order of a content file's object table.
using Records = std::vector<std::unique_ptr<EntityRef>>;

/// The content database, which owns its records.
class Reference final : public IReference {
public:
    /// Raises `ArgumentException` when two records have the same id.
    Reference(Records records, std::string id);

    /// Reads a content file. `RegisterContentRecordsTypes()` must have been called.
    static std::shared_ptr<Reference> CreateFromStream(std::istream& stream, bool shouldCacheReference);
    static std::shared_ptr<Reference> CreateFromBytes(std::span<const uint8_t> bytes, bool shouldCacheReference);
    void Serialize(std::ostream& stream) const;

    const std::string& id() const override { return _id; }
    int32_t Count() const override { return static_cast<int32_t>(_records.size()); }

    /// Runs every record's hook.
    void CacheReference();
    /// In file order.
    std::vector<const EntityRef*> GetEntities() const;

    using IReference::GetAll;
    template <class T>
    void GetAll(std::vector<const T*>& list) const {
        const std::vector<const T*>& all = GetAll<T>();
        list.insert(list.end(), all.begin(), all.end());
    }

    /// The record at a position of the id order.
    template <class T>
    const T& GetEntityRefAtIndex(int32_t index) const {
        return Get<T>(Base::At(_sorted, index)->id);
    }
    /// The position of an id in the id order.
    int32_t GetEntityRefAtIndex(const EntityRefId& refId) const;

private:
    const EntityRef* FindRecord(const EntityRefId& id) const override;
    const void* CachedList(const std::type_info& recordClass, ListMaker make) const override;

    std::string _id;
    Records _records;
    std::vector<const EntityRef*> _sorted;
    std::unordered_map<EntityRefId, int32_t> _positions;
    mutable std::shared_mutex _cacheMutex;
    mutable std::unordered_map<const std::type_info*, std::shared_ptr<const void>> _cachedLists;
};

}  // namespace Qev::Reference
