/*
 * Raises `InvalidOperationException` for a sequence with too few or too many elements;
 * `hadPredicate` changes just the wording, so a handler can tell the cases apart by message, not
 * by type.
 */
#include "core/mirto/query.h"

namespace Vyx::Mirto::Core::Collections::Queries::Detail {

void ThrowNoElement(bool hadPredicate) {
    throw Base::InvalidOperationException(hadPredicate ? "Sequence contains no matching element"
                                                       : "Sequence contains no elements");
}

void ThrowSeveralElements(bool hadPredicate) {
    throw Base::InvalidOperationException(hadPredicate ? "Sequence contains more than one matching element"
                                                       : "Sequence contains more than one element");
}

}  // namespace Vyx::Mirto::Core::Collections::Queries::Detail
