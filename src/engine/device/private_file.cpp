#include "engine/device/private_file.h"

#include "base/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {
namespace {

bool WriteAll(int descriptor, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = write(descriptor, contents.data(), contents.size());
        if (written < 0 && errno != EINTR) return false;
        if (written > 0) contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

void ReplacePrivateFile(const std::filesystem::path& file, std::string_view contents) {
    const std::string temporary = file.string() + ".tmp";
    // A leftover that cannot be removed is the cause to report, not the failure to create a file in its place. Only
    // one that is there: a read-only disk refuses to remove what is not.
    struct stat leftover {};
    if (lstat(temporary.c_str(), &leftover) == 0 && unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        throw Base::IOException("Cannot remove the leftover " + temporary + ": " + std::strerror(errno));
    }
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const bool replaced = descriptor >= 0 && WriteAll(descriptor, contents) && fsync(descriptor) == 0 &&
                          rename(temporary.c_str(), file.c_str()) == 0;
    const int error = errno;
    if (descriptor >= 0) close(descriptor);
    if (replaced) return;
    unlink(temporary.c_str());
    throw Base::IOException("Cannot write " + file.string() + ": " + std::strerror(error));
}

}  // namespace Engine
