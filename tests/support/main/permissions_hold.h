#pragma once

#include <cstdint>

namespace Testing {

/// For its life, file permissions hold for this thread even where it runs as the superuser, who otherwise reads and
/// writes whatever they say: the capabilities that override them are taken out of the thread's effective set, and put
/// back after. For anyone else it changes nothing. Capabilities belong to a thread, so what other threads do is not
/// covered.
class PermissionsHold {
public:
    PermissionsHold();
    ~PermissionsHold();
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;

private:
    uint32_t _effective = 0;
};

}  // namespace Testing
