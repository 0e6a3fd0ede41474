/*
 * Traps the process's flock calls with a seccomp filter and answers them in a SIGSYS handler,
 * which fails a call with a chosen errno or carries it out on a duplicate descriptor. Filter and
 * handler go in once, at the first construction, and stay; later objects only set the atomics that
 * the handler reads. Those are shared by the process, so an object made while another lives takes
 * over its settings and count.
 */
#include "support/main/failing_locks.h"
#include "support/main/seccomp_architecture.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Testing {
namespace {

constexpr unsigned Architecture = SeccompArchitecture;

/// A call on a descriptor this high is let through: the trap locks through such a copy of the descriptor it was given.
constexpr int ForwardedFrom = 900;

std::atomic<int> failingWith = 0;
std::atomic<int> failuresLeft = 0;
std::atomic<int> callCount = 0;

/// Stands in for the trapped call, and puts its result where the call's would be.
void OnTrap(int, siginfo_t*, void* context) {
    const int saved = errno;
    auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    const auto descriptor = static_cast<int>(registers.gregs[REG_RDI]);
    const auto operation = static_cast<int>(registers.gregs[REG_RSI]);
    auto& result = registers.gregs[REG_RAX];
#else
    const auto descriptor = static_cast<int>(registers.regs[0]);
    const auto operation = static_cast<int>(registers.regs[1]);
    auto& result = registers.regs[0];
#endif
    ++callCount;
    const int error = failingWith.load();
    int left = failuresLeft.load();
    // Each failing call takes one from the budget, and a negative budget stays as it is. A lost
    // race reloads left: with 1 remaining and two threads calling, one sees 1 and fails, the other
    // sees 0 and locks.
    while (error != 0 && left != 0 && !failuresLeft.compare_exchange_weak(left, left > 0 ? left - 1 : left)) {
    }
    if (error != 0 && left != 0) {
        // A system call reports an error as a negative errno, which the C library turns into -1
        // and errno.
        result = -error;
    } else if (const int forwarded = fcntl(descriptor, F_DUPFD_CLOEXEC, ForwardedFrom); forwarded < 0) {
        result = -errno;
    } else {
        // The duplicate shares the open file description, so the lock stays with the caller's
        // descriptor after the close.
        result = flock(forwarded, operation) == 0 ? 0 : -errno;
        close(forwarded);
    }
    errno = saved;
}

void Install() {
    struct sigaction action {};
    action.sa_sigaction = &OnTrap;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // The handler must stand before the filter does: an unhandled SIGSYS ends the process.
    if (sigaction(SIGSYS, &action, nullptr) != 0)
        throw std::runtime_error("sigaction: " + std::string(strerror(errno)));
    // Jumps count the instructions to skip. Comparison is unsigned, so descriptor -1 counts as
    // above 900 and the kernel itself answers it.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, ForwardedFrom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) != 0) {
        throw std::runtime_error("cannot install the filter: " + std::string(strerror(errno)));
    }
}

}  // namespace

FailingLocks::FailingLocks(int error, int failures) {
    static const bool installed = (Install(), true);
    (void)installed;
    callCount = 0;
    failuresLeft = failures;
    // Set last, as the handler ignores the budget while this is zero.
    failingWith = error;
}

FailingLocks::~FailingLocks() { failingWith = 0; }

int FailingLocks::calls() const { return callCount.load(); }

}  // namespace Testing
