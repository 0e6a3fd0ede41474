/*
 * Reads, writes, appends, moves and deletes whole files with POSIX calls and C streams. Text and
 * byte reads go through one template, which opens a checked regular file and collects it chunk by
 * chunk up to a limit; writes and appends share one helper and differ in the `fopen` mode. Failed
 * system calls end in `ThrowError`, which picks the exception class from the `errno` value, so
 * that value must be taken before another call can change it. No state outlives a call.
 */
#include "base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/errors.h"
#include "base/format.h"

namespace Base::File {
namespace {

using Stream = std::unique_ptr<FILE, decltype(&std::fclose)>;

/// "1 MiB", "64 KiB" or "300 bytes".
std::string SizeText(size_t bytes) {
    // A larger unit is used just for exact multiples: 1572864 gives "1536 KiB" and 1025 gives
    // "1025 bytes".
    if (bytes >= 1 << 20 && bytes % (1 << 20) == 0) return Format("{0} MiB", bytes >> 20);
    if (bytes >= 1 << 10 && bytes % (1 << 10) == 0) return Format("{0} KiB", bytes >> 10);
    return Format("{0} bytes", bytes);
}

Stream Open(const std::filesystem::path& path, const char* mode) {
    Stream stream(std::fopen(path.c_str(), mode), &std::fclose);
    if (!stream) ThrowError("open", path, errno);
    return stream;
}

/// Opens a file for reading, and refuses whatever else stands at the path: a pipe would wait for a writer and a device
/// such as /dev/zero would never end.
Stream OpenFileToRead(const std::filesystem::path& path, struct stat& status) {
    // `O_NONBLOCK` lets opening a pipe return at once, so that the check below can reject it.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) ThrowError("open", path, errno);
    const int flags = fcntl(descriptor, F_GETFL);
    // Checks the open descriptor rather than the path, so the file examined is the one that is
    // read.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // Taken before `close`, which may change `errno`; 0 selects the message for what is no
        // regular file.
        const int code = S_ISREG(status.st_mode) ? errno : 0;
        close(descriptor);
        if (code != 0) ThrowError("read", path, code);
        throw IOException(Format("Could not read '{0}': it is no file", path.string()));
    }
    // On success the stream owns the descriptor and `fclose` closes both; on failure it must still
    // be closed by hand.
    Stream stream(fdopen(descriptor, "rb"), &std::fclose);
    if (!stream) {
        const int code = errno;
        close(descriptor);
        ThrowError("open", path, code);
    }
    return stream;
}

template <class Buffer>
Buffer ReadAll(const std::filesystem::path& path, size_t maxBytes = SIZE_MAX) {
    constexpr size_t kChunk = 64 * 1024;
    struct stat status {};
    const Stream stream = OpenFileToRead(path, status);
    Buffer content;
    // Room for the whole file and one chunk more, so that reading it never holds two copies.
    content.reserve(std::min(static_cast<size_t>(status.st_size), maxBytes) + kChunk);
    // Goes by the reads, not the reported size: a short read ends the loop, and so does passing
    // the limit. A file of exactly 65536 bytes with that limit takes a second, empty read and is
    // accepted.
    for (size_t read = kChunk; read == kChunk && content.size() <= maxBytes;) {
        const size_t filled = content.size();
        content.resize(filled + kChunk);
        read = std::fread(content.data() + filled, 1, kChunk, stream.get());
        content.resize(filled + read);
    }
    if (std::ferror(stream.get())) ThrowError("read", path, errno);
    if (content.size() > maxBytes)
        throw InvalidDataException(Format("{0} is larger than {1}", path.string(), SizeText(maxBytes)));
    return content;
}

void Write(const std::filesystem::path& path, const char* mode, const void* data, size_t size) {
    Stream stream = Open(path, mode);
    const bool written = size == 0 || std::fwrite(data, 1, size, stream.get()) == size;
    // Buffered data may reach the system only in `fclose`, so its result counts too. `release`
    // keeps the stream from being closed twice.
    if (!written || std::fclose(stream.release()) != 0) ThrowError("write", path, errno);
}

}  // namespace

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

std::string ReadAllText(const std::filesystem::path& path) { return ReadAll<std::string>(path); }

std::string ReadAllText(const std::filesystem::path& path, size_t maxBytes) {
    return ReadAll<std::string>(path, maxBytes);
}

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path) { return ReadAll<std::vector<uint8_t>>(path); }

void WriteAllText(const std::filesystem::path& path, std::string_view text) {
    Write(path, "wbe", text.data(), text.size());
}

void WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    Write(path, "wbe", bytes.data(), bytes.size());
}

void AppendAllText(const std::filesystem::path& path, std::string_view text) {
    Write(path, "abe", text.data(), text.size());
}

void Delete(const std::filesystem::path& path) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) ThrowError("delete", path, errno);
}

void Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        // Saved first, because building the message may change `errno`.
        const int code = errno;
        ThrowError(Format("move '{0}' to", from.string()), to, code);
    }
}

void CreateDirectory(const std::filesystem::path& path) {
    std::error_code error;
    // An empty path, such as the parent of a bare file name, asks for nothing.
    if (!path.empty()) std::filesystem::create_directories(path, error);
    if (error) ThrowError("create", path, error.value());
}

void ThrowError(std::string_view action, const std::filesystem::path& path, int code) {
    std::string message =
        Format("Could not {0} '{1}': {2}", action, path.string(), std::generic_category().message(code));
    if (code == ENOENT) throw FileNotFoundException(std::move(message));
    if (code == EACCES || code == EPERM) throw UnauthorizedAccessException(std::move(message));
    throw IOException(std::move(message));
}

}  // namespace Base::File
