/*
 * Keeps a half-written download from passing for a finished file, even when the process dies. A
 * stream-based download first writes a lock naming its temporary and target paths, then fills the
 * temporary file through the subclass's DownloadToStream, moves it into place and removes the
 * lock. A lock still present when DownloadableFilesDB is constructed marks an unfinished download,
 * and the files it names are deleted if they lie inside the download folders. The offline layer
 * uses neither locks nor temporary files and copies from a local folder.
 */
#include "delivery/files/downloadable_files.h"

#include <cerrno>
#include <fstream>

#include "base/encoding.h"
#include "base/file.h"
#include "base/format.h"
#include "base/text.h"
#include "engine/device/console.h"

namespace Qev::DownloadableFiles {
namespace {

namespace fs = std::filesystem;

/// Far more than the two paths of a lock.
constexpr uintmax_t MaxLockBytes = 64 * 1024;

void CreateFolderOf(const fs::path& file) {
    // A bare file name has no parent, so there is no folder to create.
    if (file.has_parent_path()) Base::File::CreateDirectory(file.parent_path());
}

/// Whether the second path is the first or lies below it.
bool IsWithin(const fs::path& folder, const fs::path& path) {
    // Paths are compared by component, not by character, so "/data/files2" does not count as lying
    // within "/data/files".
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

/// Whether the path leads into one of the folders, every link on the way followed. A relative path would depend on
/// the working folder, so it never does.
bool LeadsInto(const std::vector<fs::path>& folders, const fs::path& path) {
    if (!path.is_absolute() || std::ranges::find(path, "..") != path.end()) return false;
    std::error_code error;
    // The weak form also resolves a path whose last parts do not exist.
    const fs::path target = fs::weakly_canonical(path, error);
    return !error && std::ranges::any_of(folders, [&](const fs::path& folder) {
        const fs::path root = fs::weakly_canonical(folder, error);
        // The folder itself does not count, so a lock cannot have a whole download folder deleted.
        // A folder that fails to resolve is passed over, and the next call sets the error anew.
        return !error && target != root && IsWithin(root, target);
    });
}

/// The lines of a lock, unless it is too large or no file of its own.
std::optional<std::string> ReadLock(const fs::directory_entry& lock) {
    // The link test is needed besides the file test, which follows links and would accept one that
    // points to a regular file. The size is checked before anything is read into memory.
    if (lock.is_symlink() || !lock.is_regular_file() || lock.file_size() > MaxLockBytes) return std::nullopt;
    return Base::File::ReadAllText(lock.path());
}

/// The folder of locks is only a cache: whatever stands in its place is set aside.
void MakeLockFolder(const fs::path& folder) {
    std::error_code error;
    // The link test comes first because exists follows links and reports a dangling one as
    // missing.
    if (fs::is_symlink(folder, error) || (fs::exists(folder, error) && !fs::is_directory(folder, error))) {
        const fs::path aside = folder.string() + ".aside";
        Engine::Console::LogWarning(folder.string() + " is no folder; it is set aside as " + aside.string() + ".");
        // An earlier set-aside item is removed to free the name for the move.
        fs::remove_all(aside, error);
        Base::File::Move(folder, aside);
    }
    Base::File::CreateDirectory(folder);
}

void ForgetLock(const fs::path& lock) {
    try {
        Base::File::Delete(lock);
    } catch (const Base::IOException& error) {
        // Failure is only logged, so that one stubborn lock does not stop the constructor; the
        // next construction meets the lock again.
        Engine::Console::LogWarning("A lock of an unfinished download stays: " + error.message());
    }
}

int64_t SizeOf(const fs::path& file) { return static_cast<int64_t>(fs::file_size(file)); }

}  // namespace

void DownloadableFilesDB::DeleteLockedFiles(const fs::directory_entry& lock) const {
    std::optional<std::string> text;
    try {
        text = ReadLock(lock);
    } catch (const Base::IOException& error) {
        Engine::Console::LogWarning("A lock of an unfinished download cannot be read: " + error.message());
    }
    std::vector<std::string> lines = text ? Base::Split(*text, "\n") : std::vector<std::string>();
    // CreateLock writes two lines, the temporary path and the target. An unread or shorter lock is
    // padded with empty lines, which the loop skips, and surplus lines are dropped.
    lines.resize(2);
    for (const std::string& line : lines) {
        if (line.empty() || !Base::File::Exists(line)) continue;
        // The lock is plain text that could name any path, so its location is checked before
        // anything is deleted.
        if (!LeadsInto(_downloadFolders, line)) {
            Engine::Console::LogWarning("The lock " + lock.path().string() + " names a file outside the downloads: \"" +
                                        line + "\". It stays.");
            continue;
        }
        try {
            Base::File::Delete(line);
        } catch (const Base::IOException& error) {
            Engine::Console::LogWarning("An unfinished download stays: " + error.message());
        }
    }
    // The lock goes even when a file it names has stayed, so later runs do not come back to that
    // file.
    ForgetLock(lock.path());
}

FileNotAvailableException::FileNotAvailableException(int status, Location where)
    : Exception(Base::Format("Status Code was {0}", status), nullptr, where), statusCode(status) {}

// Construct this before downloads begin in the same location: every lock found here is taken for a
// leftover, and a running download's files would be deleted with it.
DownloadableFilesDB::DownloadableFilesDB(const fs::path& locationPath, std::vector<fs::path> downloadFolders)
    : _path(locationPath / "DownloadableFilesDB"), _downloadFolders(std::move(downloadFolders)) {
    _downloadFolders.insert(_downloadFolders.begin(), locationPath);
    // The folder must exist before the iteration below, which throws on a missing one.
    MakeLockFolder(_path);
    std::vector<fs::directory_entry> locks;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_path)) {
        // The entries are gathered first because deleting files during a directory iteration
        // leaves it unspecified whether the iterator still meets them.
        if (!entry.is_directory()) locks.push_back(entry);
    }
    for (const fs::directory_entry& lock : locks) DeleteLockedFiles(lock);
}

fs::path DownloadableFilesDB::CreateLock(const fs::path& localPath, const fs::path& tempPath) {
    // DeleteLockedFiles splits the lock at line breaks, so a path containing one would be read
    // back as different paths.
    if ((localPath.string() + tempPath.string()).find_first_of("\r\n") != std::string::npos) {
        throw Base::ArgumentException("A download's path must not contain a line break", "localPath");
    }
    fs::path lock;
    do {
        lock = _path / Base::NewGuid();
    } while (Base::File::Exists(lock));
    // The folder may have been removed since the constructor made it.
    MakeLockFolder(_path);
    Base::File::WriteAllText(lock, tempPath.string() + "\n" + localPath.string());
    return lock;
}

void DownloadableFilesDB::DestroyLock(const fs::path& lockPath) { Base::File::Delete(lockPath); }

Async::Task<DownloadToFileResult> StreamBasedDownloadableFilesFactory::DownloadToFile(
    std::string url, fs::path localPath, ProgressPtr progress, Async::CancellationToken token, bool overwrite) {
    CreateFolderOf(localPath);
    // This check precedes the lock, so a refused download leaves no lock behind; such a lock would
    // have the existing file deleted at the next start.
    if (!overwrite && Base::File::Exists(localPath)) {
        throw Base::Exception("File " + localPath.string() + " already exists");
    }
    // Lying beside the target, the temporary file needs no move to another folder.
    const fs::path tempPath = localPath.string() + ".download";
    // The lock is written before the temporary file exists, so there is no moment at which a
    // partial file lies on disk without a record.
    const fs::path lock = _downloadableFilesDb->CreateLock(localPath, tempPath);
    token.ThrowIfCancellationRequested();

    // A new file, because a download that was just given up may still have the old one open.
    Base::File::Delete(tempPath);
    const auto file = std::make_shared<std::fstream>(tempPath, std::ios::out | std::ios::binary);
    if (!*file) Base::File::ThrowError("create", tempPath, errno);
    const auto download = DownloadToStream(url, file, std::move(progress), token);
    // Settled waits for the end without throwing the download's error, which lets the cleanup
    // below run first.
    co_await download.Settled();
    // Closing flushes the last buffered bytes; if that fails, the stream's state shows it in the
    // next condition.
    file->close();
    if (!download.IsSucceeded() || !*file) {
        // A part of a file is of no use, and an endless one would fill the disk.
        const int code = errno;
        Base::File::Delete(tempPath);
        _downloadableFilesDb->DestroyLock(lock);
        // Result throws the download's own error or cancellation. The line after it is reached
        // when the download succeeded but the file could not be written, and uses the code saved
        // before the deletion could change errno.
        static_cast<void>(download.Result());
        Base::File::ThrowError("write", tempPath, code);
    }
    const DownloadResult result = download.Result();

    // The move comes before the lock's removal: in the reverse order, a process dying in between
    // would leave a temporary file that no lock names.
    Base::File::Move(tempPath, localPath);
    _downloadableFilesDb->DestroyLock(lock);
    co_return DownloadToFileResult{{url, result.size, result.eTag}, localPath};
}

Async::Task<FileCheckResult> OfflineDownloadableFilesFactory::Check(std::string url, Async::CancellationToken token) {
    // A missing source surfaces as FindSource's exception, not as a NotAvailable status.
    const fs::path source = co_await FindSource(url, token);
    co_return FileCheckResult{url, FileStatus::Available, SizeOf(source), ""};
}

Async::Task<DownloadToFileResult> OfflineDownloadableFilesFactory::DownloadToFile(std::string url, fs::path localPath,
                                                                                  ProgressPtr,
                                                                                  Async::CancellationToken token,
                                                                                  bool) {
    const fs::path source = co_await FindSource(url, token);
    CreateFolderOf(localPath);
    // The whole source is held in memory and written straight to the target; the progress record
    // is not touched.
    Base::File::WriteAllText(localPath, Base::File::ReadAllText(source));
    co_return DownloadToFileResult{{url, SizeOf(source), ""}, localPath};
}

Async::Task<DownloadToStreamResult> OfflineDownloadableFilesFactory::DownloadToStream(std::string url, StreamPtr,
                                                                                      ProgressPtr,
                                                                                      Async::CancellationToken token) {
    const fs::path source = co_await FindSource(url, token);
    const auto data = std::make_shared<std::fstream>(source, std::ios::in | std::ios::binary);
    if (!*data) Base::File::ThrowError("read", source, errno);
    co_return DownloadToStreamResult{{url, SizeOf(source), ""}, data};
}

Async::Task<fs::path> OfflineDownloadableFilesFactory::FindSource(std::string url, Async::CancellationToken token) {
    co_await Async::DelayRealTime(Base::TimeSpan::FromSeconds(1), token);
    // Only the part after the last slash counts: "a/b.bin" gives "b.bin", while a query stays in
    // the name, as in "b.bin?v=2".
    const fs::path source = _basePath / fs::path(url).filename();
    if (!Base::File::Exists(source)) Base::File::ThrowError("read", source, ENOENT);
    co_return source;
}

}  // namespace Qev::DownloadableFiles
