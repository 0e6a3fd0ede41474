/*
 * Forks a child, puts a seccomp filter on it that refuses changes to file systems, runs the given
 * work there and sends its text back through a pipe. Filter builds the program as a chain of tests
 * on the call number, RunInChild installs it before the work starts, and OnAReadOnlyDisk reads
 * until the pipe ends and only then reaps the child. The exit status separates a filter that would
 * not install, which throws in the parent, from work that threw, which comes back as ordinary
 * text.
 */
#include "support/main/read_only_disk.h"
#include "support/main/seccomp_architecture.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace Testing {
namespace {

constexpr unsigned Architecture = SeccompArchitecture;

// The low 16 bits of this action carry the errno that the caller sees.
constexpr unsigned ReadOnly = SECCOMP_RET_ERRNO | EROFS;
// O_RDONLY is zero, so a plain read has none of these bits.
constexpr unsigned OpenedForChange = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;

// Each call that changes a file system whatever its arguments.
constexpr long Changes[] = {
#ifdef __x86_64__
    // Calls that the newer processors have only in their "at" form.
    SYS_creat,     SYS_unlink,   SYS_rmdir,     SYS_rename,    SYS_mkdir,       SYS_mknod,        SYS_link,
    SYS_symlink,   SYS_chmod,    SYS_chown,     SYS_lchown,    SYS_utime,       SYS_utimes,       SYS_futimesat,
#endif
#ifdef SYS_fchmodat2
    SYS_fchmodat2,
#endif
    SYS_unlinkat,  SYS_renameat, SYS_renameat2, SYS_mkdirat,   SYS_mknodat,     SYS_linkat,       SYS_symlinkat,
    SYS_fchmod,    SYS_fchmodat, SYS_fchown,    SYS_fchownat,  SYS_truncate,    SYS_ftruncate,    SYS_fallocate,
    SYS_utimensat, SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr, SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr,
};

// Each call that opens a file, with the argument that holds its flags: it changes the disk when it opens for writing,
// creates or empties.
constexpr std::pair<long, unsigned> Openers[] = {
#ifdef __x86_64__
    {SYS_open, 1},
#endif
    {SYS_openat, 2},
};

std::vector<sock_filter> Filter() {
    // Finds the low half of an argument: call number, architecture and instruction pointer take 16
    // bytes, so argument 2 lies at 16 + 2 * 8 = 32.
    const auto argument = [](unsigned index) {
        return static_cast<unsigned>(offsetof(seccomp_data, args) + index * sizeof(seccomp_data::args[0]));
    };
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __X32_SYSCALL_BIT
        // The calls of the other ABI on this processor have numbers of their own.
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
#endif
        // Its flags lie behind a pointer that a filter cannot follow; without it, callers fall back on openat.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
    };
    for (const long call : Changes) {
        // On a mismatch the return is skipped, and the call number is still loaded for the next
        // test.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, ReadOnly));
    }
    for (const auto& [call, flags] : Openers) {
        // A mismatch skips the four instructions below. Loading the flags overwrites the call
        // number, so a block that is entered must end in a return and not go on to the next
        // opener.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 4));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(flags)));
        // Holds if any bit is shared: O_RDONLY | O_CLOEXEC goes on to the allow, O_RDWR to the
        // refusal.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, OpenedForChange, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, ReadOnly));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return filter;
}

void WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        // A pipe may take only part of the text, so the loop goes on with the rest.
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno != EINTR) return;
        if (written > 0) text.remove_prefix(static_cast<size_t>(written));
    }
}

[[noreturn]] void RunInChild(int report, const std::function<std::string()>& work) {
    std::vector<sock_filter> filter = Filter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // Without new privileges a filter needs no right to install, and nothing run after it can shed it.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) {
        WriteAll(report, std::string("cannot install the filter: ") + std::strerror(errno));
        _exit(1);
    }
    std::string said;
    try {
        said = work();
    } catch (const std::exception& error) {
        said = std::string("threw: ") + error.what();
    } catch (...) {
        said = "threw something that is no exception";
    }
    WriteAll(report, said);
    // _exit leaves out the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be written twice.
    _exit(0);
}

}  // namespace

std::string OnAReadOnlyDisk(const std::function<std::string()>& work) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        RunInChild(ends[1], work);
    }
    // Kept before close can change errno.
    const int error = errno;
    // While the parent holds a write end itself, its read would never see the end.
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(error));
    }
    std::string said;
    char buffer[4096];
    // Read before the wait: a child with more text than the pipe holds would block in write and
    // never exit.
    for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno != EINTR) break;
        if (count > 0) said.append(buffer, static_cast<size_t>(count));
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) {
        throw std::runtime_error("the child on a read-only disk died of signal " + std::to_string(WTERMSIG(status)));
    }
    if (WEXITSTATUS(status) != 0) throw std::runtime_error("the child on a read-only disk failed: " + said);
    return said;
}

}  // namespace Testing
