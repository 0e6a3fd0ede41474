#include "support/offline/ended_renames.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Testing {
namespace {

/// What a child ended at its rename exits with.
constexpr int Ended = 86;

/// Of the child only: how many renames are left before the end, or none.
int renamesLeft = 0;
bool isEndAfter = false;

}  // namespace

bool EndAtRename(RenameEnd end, const std::function<void()>& work) {
    if (end.rename < 1) throw std::invalid_argument("Renames are counted from 1");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("Cannot start a child process");
    if (child == 0) {
        renamesLeft = end.rename;
        isEndAfter = end.isAfter;
        try {
            work();
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    // A timer of the parent, such as a fuzzer's, may interrupt the wait.
    while (waitpid(child, &status, 0) != child) {
        if (errno != EINTR) throw std::runtime_error("Cannot wait for the child process");
    }
    if (!WIFEXITED(status)) {
        throw std::runtime_error("The child process was ended by signal " + std::to_string(WTERMSIG(status)));
    }
    return WEXITSTATUS(status) == Ended;
}

}  // namespace Testing

// Stands in for the C library's, which every rename of the process reaches through, to end a child where it is asked.
extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const bool isEnd = Testing::renamesLeft > 0 && --Testing::renamesLeft == 0;
    if (isEnd && !Testing::isEndAfter) _exit(Testing::Ended);
    const int result = real(from, to);
    if (isEnd) _exit(Testing::Ended);
    return result;
}
