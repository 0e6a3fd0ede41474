/*
 * Drops the thread's effective capabilities that bypass file permissions and restores the saved
 * set on destruction, through raw capget and capset calls.
 */
#include "support/main/permissions_hold.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Testing {
namespace {

// Both lie in the first word of a capability set.
constexpr uint32_t Overrides = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;

struct Capabilities {
    // A pid of 0 means the calling thread, so the object must be made and destroyed on the same
    // thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

Capabilities Read() {
    Capabilities capabilities;
    if (syscall(SYS_capget, &capabilities.header, capabilities.data) != 0) {
        throw std::runtime_error(std::string("capget: ") + std::strerror(errno));
    }
    return capabilities;
}

void SetEffective(uint32_t effective) {
    // Read first, as capset writes all the sets: the permitted one must keep its bits, or the
    // effective ones could not be raised again.
    Capabilities capabilities = Read();
    capabilities.data[0].effective = effective;
    if (syscall(SYS_capset, &capabilities.header, capabilities.data) != 0) {
        throw std::runtime_error(std::string("capset: ") + std::strerror(errno));
    }
}

}  // namespace

PermissionsHold::PermissionsHold() : _effective(Read().data[0].effective) {
    if (_effective & Overrides) SetEffective(_effective & ~Overrides);
}

PermissionsHold::~PermissionsHold() {
    if (_effective & Overrides) SetEffective(_effective);
}

}  // namespace Testing
