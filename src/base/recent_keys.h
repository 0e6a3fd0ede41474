#pragma once

#include <deque>
#include <set>
#include <string>
#include <string_view>

namespace Base {

/// Tells a key seen among the last few from a new one, such as the id of a message that a peer may send again. Each
/// key is kept as its digest, so that keys nearly as long as a message cost no more than short ones.
class RecentKeys {
public:
    explicit RecentKeys(size_t capacity) : _capacity(capacity) {}

    /// True for a key that is not among the remembered ones, which it then joins, pushing out the oldest.
    bool Admit(std::string_view key);
    bool Contains(std::string_view key) const;
    /// Lets a remembered key go, and tells whether it was remembered.
    bool Forget(std::string_view key);

private:
    size_t _capacity;
    /// Oldest first.
    std::deque<std::string> _order;
    std::set<std::string, std::less<>> _keys;
};

}  // namespace Base
