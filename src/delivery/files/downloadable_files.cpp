#include "delivery/files/downloadable_files.h"

#include <cerrno>
#include <fstream>

#include "base/encoding.h"
#include "base/file.h"
#include "base/format.h"
#include "base/text.h"

namespace Qev::DownloadableFiles {
namespace {

namespace fs = std::filesystem;

void CreateFolderOf(const fs::path& file) {
    if (file.has_parent_path()) Base::File::CreateDirectory(file.parent_path());
}

void DeleteLockedFiles(const fs::path& lock) {
    std::vector<std::string> lines = Base::Split(Base::File::ReadAllText(lock), "\n");
    lines.resize(2);
    for (const std::string& line : lines) {
        if (!line.empty() && Base::File::Exists(line)) Base::File::Delete(line);
    }
    Base::File::Delete(lock);
}

int64_t SizeOf(const fs::path& file) { return static_cast<int64_t>(fs::file_size(file)); }

}  // namespace

FileNotAvailableException::FileNotAvailableException(int status, Location where)
    : Exception(Base::Format("Status Code was {0}", status), nullptr, where), statusCode(status) {}

DownloadableFilesDB::DownloadableFilesDB(const fs::path& locationPath) : _path(locationPath / "DownloadableFilesDB") {
    Base::File::CreateDirectory(_path);
    std::vector<fs::path> locks;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_path)) {
        if (entry.is_regular_file()) locks.push_back(entry.path());
    }
    for (const fs::path& lock : locks) DeleteLockedFiles(lock);
}

fs::path DownloadableFilesDB::CreateLock(const fs::path& localPath, const fs::path& tempPath) {
    if ((localPath.string() + tempPath.string()).find_first_of("\r\n") != std::string::npos) {
        throw Base::ArgumentException("A download's path must not contain a line break", "localPath");
    }
    fs::path lock;
    do {
        lock = _path / Base::NewGuid();
    } while (Base::File::Exists(lock));
    Base::File::CreateDirectory(_path);
    Base::File::WriteAllText(lock, tempPath.string() + "\n" + localPath.string());
    return lock;
}

void DownloadableFilesDB::DestroyLock(const fs::path& lockPath) { Base::File::Delete(lockPath); }

Async::Task<DownloadToFileResult> StreamBasedDownloadableFilesFactory::DownloadToFile(
    std::string url, fs::path localPath, ProgressPtr progress, Async::CancellationToken token, bool overwrite) {
    CreateFolderOf(localPath);
    if (!overwrite && Base::File::Exists(localPath)) {
        throw Base::Exception("File " + localPath.string() + " already exists");
    }
    const fs::path tempPath = localPath.string() + ".download";
    const fs::path lock = _downloadableFilesDb->CreateLock(localPath, tempPath);
    token.ThrowIfCancellationRequested();

    // A new file, because a download that was just given up may still have the old one open.
    Base::File::Delete(tempPath);
    const auto file = std::make_shared<std::fstream>(tempPath, std::ios::out | std::ios::binary);
    if (!*file) Base::File::ThrowError("create", tempPath, errno);
    const auto download = DownloadToStream(url, file, std::move(progress), token);
    co_await download.Settled();
    file->close();
    const DownloadResult result = download.Result();
    if (!*file) Base::File::ThrowError("write", tempPath, errno);

    Base::File::Move(tempPath, localPath);
    _downloadableFilesDb->DestroyLock(lock);
    co_return DownloadToFileResult{{url, result.size, result.eTag}, localPath};
}

Async::Task<FileCheckResult> OfflineDownloadableFilesFactory::Check(std::string url, Async::CancellationToken token) {
    const fs::path source = co_await FindSource(url, token);
    co_return FileCheckResult{url, FileStatus::Available, SizeOf(source), ""};
}

Async::Task<DownloadToFileResult> OfflineDownloadableFilesFactory::DownloadToFile(std::string url, fs::path localPath,
                                                                                  ProgressPtr,
                                                                                  Async::CancellationToken token,
                                                                                  bool) {
    const fs::path source = co_await FindSource(url, token);
    CreateFolderOf(localPath);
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
    const fs::path source = _basePath / fs::path(url).filename();
    if (!Base::File::Exists(source)) Base::File::ThrowError("read", source, ENOENT);
    co_return source;
}

}  // namespace Qev::DownloadableFiles
