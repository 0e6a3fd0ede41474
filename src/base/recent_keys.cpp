/*
 * Remembers a bounded number of key digests, in a set for lookup and a queue for age; both must
 * hold the same digests.
 */
#include "base/recent_keys.h"

#include "base/md5.h"

namespace Base {

bool RecentKeys::Admit(std::string_view key) {
    std::string digest = Md5Hex(key);
    if (!_keys.insert(digest).second) return false;
    _order.push_back(std::move(digest));
    if (_order.size() > _capacity) {
        _keys.erase(_order.front());
        _order.pop_front();
    }
    return true;
}

bool RecentKeys::Forget(std::string_view key) {
    const std::string digest = Md5Hex(key);
    if (_keys.erase(digest) == 0) return false;
    // Left queued, the digest would later evict a re-admitted key too early.
    std::erase(_order, digest);
    return true;
}

bool RecentKeys::Contains(std::string_view key) const { return _keys.contains(Md5Hex(key)); }

}  // namespace Base
