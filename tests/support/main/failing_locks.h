#pragma once

namespace Testing {

/// Makes the system's file locks fail for as long as it lives, in this process and in those that it forks: `failures`
/// calls of `flock` fail with `error`, or all of them when it is negative, as on a network disk without a lock service
/// (ENOLCK) or while signals interrupt the call (EINTR). The calls let through lock as ever.
///
/// The first one installs a seccomp filter that traps each call for the rest of the process, which qemu-user does not
/// install (it would filter the emulator's own calls): see TILLHOUSE_EMULATED.
class FailingLocks {
public:
    explicit FailingLocks(int error, int failures = -1);
    ~FailingLocks();
    FailingLocks(const FailingLocks&) = delete;
    FailingLocks& operator=(const FailingLocks&) = delete;

    /// How many calls were made while it lived.
    int calls() const;
};

}  // namespace Testing
