/*
 * Builds the content database over a set of records and answers lookups by id and by class. The
 * constructor sorts pointers to the owned records by id and maps each id to its place in that
 * order, and lookups go through this map. A list for a class is made at its first request and then
 * kept. That list cache is the one field that changes after construction, so it alone has a lock.
 */
#include "content/database/reference.h"

#include "base/encoding.h"
#include "content/database/format/content_file.h"
#include "content/database/format/static_caches.h"

#include <algorithm>
#include <mutex>
#include <sstream>

namespace Qev::Reference {

void IReference::ThrowNoSuchRecord(const EntityRefId& id, const std::type_info& recordClass) const {
    const std::string& wanted = Base::Type::Of(recordClass).name();
    // Find gives null for two reasons, and a lookup by id alone tells a record of another class
    // from a missing one.
    if (const EntityRef* record = FindRecord(id))
        throw Base::InvalidCastException(
            Base::Format("The record '{0}' is a {1}, not a {2}.", id, record->className(), wanted));
    throw Base::KeyNotFoundException(Base::Format("The content has no {0} with the id '{1}'.", wanted, id));
}

Reference::Reference(Records records, std::string id) : _id(std::move(id)), _records(std::move(records)) {
    GeneratedCodeVersion::ThrowIfNotSet();
    _sorted = GetEntities();
    // Compiled content is in id order already.
    const auto byId = [](const EntityRef* a, const EntityRef* b) { return a->id < b->id; };
    // The test takes one pass and spares sorted content the sort. Equal neighbours count as sorted
    // here, and the loop below finds them.
    if (!std::is_sorted(_sorted.begin(), _sorted.end(), byId)) std::stable_sort(_sorted.begin(), _sorted.end(), byId);
    _positions.reserve(_sorted.size());
    for (const EntityRef* record : _sorted) {
        // The map's size before the insertion is the record's place in the sorted list: the ids a,
        // b and c get 0, 1 and 2.
        if (!_positions.emplace(record->id, Base::Count(_positions)).second)
            throw Base::ArgumentException(Base::Format("Two records have the id '{0}'.", record->id));
    }
}

std::shared_ptr<Reference> Reference::CreateFromStream(std::istream& stream, bool shouldCacheReference) {
    ReferenceDeserializer::Result file = ReferenceDeserializer::Deserialize(stream);
    auto reference = std::make_shared<Reference>(std::move(file.records), std::move(file.id));
    // Runs after the constructor, so a repeated id raises before any hook has run.
    if (shouldCacheReference) reference->CacheReference();
    return reference;
}

std::shared_ptr<Reference> Reference::CreateFromBytes(std::span<const uint8_t> bytes, bool shouldCacheReference) {
    std::istringstream stream{std::string(Base::AsText(bytes))};
    return CreateFromStream(stream, shouldCacheReference);
}

// The serializer numbers the given records first and in order, so passing them in file order keeps
// each one's index.
void Reference::Serialize(std::ostream& stream) const { ReferenceSerializer::Serialize(GetEntities(), stream); }

void Reference::CacheReference() {
    for (const auto& record : _records) record->CacheReference();
}

std::vector<const EntityRef*> Reference::GetEntities() const {
    std::vector<const EntityRef*> entities;
    entities.reserve(_records.size());
    for (const auto& record : _records) entities.push_back(&Base::Deref(record));
    return entities;
}

// Get raises for an unknown id, so the map lookup always finds its entry.
int32_t Reference::GetEntityRefAtIndex(const EntityRefId& refId) const { return _positions.at(Get(refId).id); }

const EntityRef* Reference::FindRecord(const EntityRefId& id) const {
    const auto found = _positions.find(id);
    return found == _positions.end() ? nullptr : _sorted[static_cast<size_t>(found->second)];
}

const void* Reference::CachedList(const std::type_info& recordClass, ListMaker make) const {
    {
        const std::shared_lock lock(_cacheMutex);
        if (const auto found = _cachedLists.find(&recordClass); found != _cachedLists.end()) return found->second.get();
    }
    // Made without the lock, so that a scan of all records does not hold up threads that want
    // other lists.
    std::shared_ptr<const void> list = make(_sorted);
    // Of two threads that built the list at once the first wins: its list may have been handed out.
    const std::scoped_lock lock(_cacheMutex);
    // The pointer outlives the lock because entries are never removed, and a growing map moves the
    // shared pointers but not the lists.
    return _cachedLists.try_emplace(&recordClass, std::move(list)).first->second.get();
}

}  // namespace Qev::Reference
