/*
 * Keeps the error throws and the copy-range check of the ordered containers out of their
 * templates.
 */
#include "base/errors.h"
#include "base/format.h"
#include "core/enumeration.h"
#include "core/ordered_dictionary.h"

namespace OrderedCollections::Internal {

void ThrowChangedDuringWalk() { throw Base::InvalidOperationException("EnumFailedVersion"); }

void ThrowKeyTaken(const std::string& value, const std::string& key, const std::string& storedValue) {
    throw Base::ArgumentException(
        Base::Format("Can't add value {0} because there's already key {1} with value {2}", value, key, storedValue));
}

void CheckCopyRange(size_t arrayLength, int arrayIndex, int count) {
    // Widening to 64 bits keeps a negative index from turning into a huge unsigned one. In an
    // array of 5, index 3 leaves room for 2 items, and index 5 passes for a count of 0.
    const auto length = static_cast<int64_t>(arrayLength);
    if (arrayIndex < 0 || arrayIndex > length) throw Base::ArgumentOutOfRangeException("arrayIndex");
    if (length - arrayIndex < count) throw Base::ArgumentException("array");
}

}  // namespace OrderedCollections::Internal
