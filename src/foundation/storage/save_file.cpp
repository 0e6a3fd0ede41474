#include "foundation/storage/save_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/encoding.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/utf16.h"

namespace Qev::SaveFileUtility {
namespace {

constexpr std::string_view kByteOrderMark = "\uFEFF";

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::MarkedUtf16LittleEndian || encoding == TextEncoding::MarkedUtf16BigEndian;
}

std::string Encode(std::string_view text, TextEncoding encoding) {
    if (!IsUtf16(encoding)) return std::string(text);
    std::string bytes;
    for (const char16_t unit : Base::ToUtf16(text)) {
        char first = static_cast<char>(unit & 0xFF);
        char second = static_cast<char>(unit >> 8);
        if (encoding == TextEncoding::MarkedUtf16BigEndian) std::swap(first, second);
        bytes += {first, second};
    }
    return bytes;
}

std::string Decode(std::string_view bytes, TextEncoding encoding) {
    if (!IsUtf16(encoding)) return std::string(bytes);
    const size_t low = encoding == TextEncoding::MarkedUtf16BigEndian ? 1 : 0;
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units +=
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i + low]) | static_cast<uint8_t>(bytes[i + 1 - low]) << 8);
    }
    return Base::FromUtf16(units);
}

/// Between our opening and our locking, the previous writer may have renamed this very file into the target.
bool IsStillAt(int descriptor, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    errno = EWOULDBLOCK;
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino;
}

/// Whether what stands at the temporary name is another file's too: a link, a second name of another file, or a pipe
/// or a device. Writing it would write there. A folder is no one's to remove, and fails to open.
bool IsShared(const std::filesystem::path& path) {
    struct stat named {};
    return lstat(path.c_str(), &named) == 0 && !S_ISDIR(named.st_mode) &&
           (!S_ISREG(named.st_mode) || named.st_nlink > 1);
}

// Makes the rename durable where the file system allows it. Either version is whole, so a failure loses nothing.
void SyncFolderOf(const std::filesystem::path& file) {
    const int folder = open(file.has_parent_path() ? file.parent_path().c_str() : ".", O_RDONLY | O_CLOEXEC);
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}

}  // namespace

SaveFileStream::SaveFileStream(std::filesystem::path path, size_t bufferSize)
    : _path(std::move(path)), _tmpPath(_path.string() + std::string(TMP_DOT_EXTENSION)), _bufferSize(bufferSize) {
    // The temporary name is ours: what else stands there loses that name, and keeps its content.
    if (IsShared(_tmpPath) && unlink(_tmpPath.c_str()) != 0) Fail("remove", _tmpPath);
    const bool isMade = OpenTemporary();
    // Emptying the file before holding its lock would destroy another writer's work.
    int locked = 0;
    while ((locked = flock(_descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // A file that this stream made, on a disk where no one can lock it, no other stream can be writing: it is only
    // debris, left beside the save at each failure.
    if (locked != 0) {
        const int error = errno;
        _ownsTemporary = error != EWOULDBLOCK && isMade && IsStillAt(_descriptor, _tmpPath);
        errno = error;
        Fail("lock", _tmpPath);
    }
    if (!IsStillAt(_descriptor, _tmpPath) || IsShared(_tmpPath)) Fail("lock", _tmpPath);
    _ownsTemporary = true;
    if (ftruncate(_descriptor, 0) != 0) Fail("empty", _tmpPath);
}

SaveFileStream::~SaveFileStream() { Release(); }

bool SaveFileStream::OpenTemporary() {
    for (;;) {
        _descriptor = open(_tmpPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (_descriptor >= 0) return true;
        if (errno != EEXIST) Fail("open", _tmpPath);
        _descriptor = open(_tmpPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (_descriptor >= 0) return false;
        // Another writer put it in the target's place in between.
        if (errno != ENOENT) Fail("open", _tmpPath);
    }
}

void SaveFileStream::Write(std::span<const uint8_t> bytes) { Write(Base::AsText(bytes)); }

void SaveFileStream::Write(std::string_view text) {
    RequireOpen();
    _pending += text;
    if (_pending.size() >= _bufferSize) Flush();
}

void SaveFileStream::Close() {
    if (_isCommitted) return;
    RequireOpen();
    Flush();
    if (fsync(_descriptor) != 0) Fail("write", _tmpPath);
    if (rename(_tmpPath.c_str(), _path.c_str()) != 0) Fail("replace", _path);
    _isCommitted = true;
    _ownsTemporary = false;
    Release();
    SyncFolderOf(_path);
}

void SaveFileStream::Flush() {
    for (std::string_view rest = _pending; !rest.empty();) {
        const ssize_t written = write(_descriptor, rest.data(), rest.size());
        if (written < 0 && errno != EINTR) Fail("write", _tmpPath);
        if (written > 0) rest.remove_prefix(written);
    }
    _pending.clear();
}

void SaveFileStream::RequireOpen() const {
    if (_descriptor < 0) throw Base::IOException("The stream for '" + _path.string() + "' is closed or has failed.");
}

void SaveFileStream::Release() {
    if (_descriptor >= 0) close(std::exchange(_descriptor, -1));
}

void SaveFileStream::Fail(std::string_view action, const std::filesystem::path& path) {
    const int code = errno;
    // Once the file is locked it is ours: a partial one would only take room, on a disk that may be full.
    if (_ownsTemporary) unlink(_tmpPath.c_str());
    Release();
    Base::File::ThrowError(action, path, code);
}

std::ifstream SaveFile::OpenRead(const Path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) Base::File::ThrowError("open", path, errno);
    return stream;
}

std::ifstream SaveFile::OpenText(const Path& path) {
    std::ifstream stream = OpenRead(path);
    std::string start(kByteOrderMark.size(), '\0');
    stream.read(start.data(), std::ssize(start));
    stream.clear();
    if (start != kByteOrderMark) stream.seekg(0);
    return stream;
}

void SaveFile::WriteAllBytes(const Path& path, std::span<const uint8_t> bytes) {
    SaveFileStream stream(path);
    stream.Write(bytes);
    stream.Close();
}

std::vector<uint8_t> SaveFile::ReadAllBytes(const Path& path) { return Base::File::ReadAllBytes(path); }

void SaveFile::WriteAllText(const Path& path, std::string_view contents, TextEncoding encoding) {
    const std::string mark = encoding == TextEncoding::Utf8 ? "" : Encode(kByteOrderMark, encoding);
    WriteAllBytes(path, Base::AsBytes(mark + Encode(contents, encoding)));
}

void SaveFile::AppendText(const Path& path, std::string_view text) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) Base::File::ThrowError("append to", path, errno);
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = errno;
            close(descriptor);
            Base::File::ThrowError("append to", path, code);
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    if (fsync(descriptor) != 0) {
        const int code = errno;
        close(descriptor);
        Base::File::ThrowError("append to", path, code);
    }
    close(descriptor);
}

std::string SaveFile::ReadAllText(const Path& path, TextEncoding encoding, size_t maxBytes) {
    using enum TextEncoding;
    const std::string bytes = Base::File::ReadAllText(path, maxBytes);
    for (const TextEncoding marked : {MarkedUtf8, MarkedUtf16LittleEndian, MarkedUtf16BigEndian}) {
        const std::string mark = Encode(kByteOrderMark, marked);
        if (bytes.starts_with(mark)) return Decode(std::string_view(bytes).substr(mark.size()), marked);
    }
    return Decode(bytes, encoding);
}

}  // namespace Qev::SaveFileUtility
