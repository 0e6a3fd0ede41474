/*
 * Keeps a collection's count and signals count changes and resets, sending the count only after
 * the change itself was announced.
 */
#include "base/rx/collections.h"

namespace Rx::Detail {

Observable<int> CountEvents::ObserveCount(bool notifyCurrentCount) const {
    if (!notifyCurrentCount) return _countChanged;
    // Defer reads the count at subscription, not at this call.
    return Defer([count = _count] { return Return(*count); }).Concat(_countChanged);
}

void CountEvents::Change(int count, const std::function<void()>& announce) const {
    const CountEvents self = *this;
    const bool differs = std::exchange(*_count, count) != count;
    announce();
    // Read afresh, since a handler run by announce may have changed it.
    if (differs) self._countChanged.OnNext(int{*self._count});
}

void CountEvents::Reset() const {
    Change(0, [this] { _reset.OnNext(); });
}

void CountEvents::Complete() const {
    const CountEvents self = *this;
    self._reset.OnCompleted();
    self._countChanged.OnCompleted();
}

}  // namespace Rx::Detail
