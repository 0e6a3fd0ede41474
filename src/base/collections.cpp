/*
 * Builds and throws the errors for the container templates in the header, outside the templates
 * themselves.
 */
#include "base/collections.h"

namespace Base::Detail {

void ThrowDuplicateKey(const std::string& key) {
    throw ArgumentException("An item with the same key has already been added. Key: " + key);
}

void ThrowKeyNotFound(const std::string& key) {
    throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
}

void ThrowCollectionModified() { throw InvalidOperationException("The collection was modified while it was walked."); }

// The index stays signed, so -1 on three elements is reported as -1 and not as a huge unsigned
// number.
void ThrowBadIndex(int64_t index, size_t size, std::source_location where) {
    throw IndexOutOfRangeException(Format("Index {0} is outside a list of {1} elements.", index, size), nullptr, where);
}

}  // namespace Base::Detail
