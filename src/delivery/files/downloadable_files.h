#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/async/task.h"
#include "base/errors.h"
#include "engine/net/minimum_rate.h"

namespace Engine {
class WebRequest;
}

namespace Qev::DownloadableFiles {

enum class FileStatus { NoConnection, NotAvailable, Available };

/// What the server says about a file. Only an available one has a size and, perhaps, an ETag.
struct FileCheckResult {
    std::string url;
    FileStatus onlineStatus = FileStatus::NoConnection;
    std::optional<int64_t> size;
    std::optional<std::string> eTag;
};

/// Written by a download while it runs, for its caller to read.
struct DownloadProgress {
    int64_t bytesDownloaded = 0;
    std::optional<int64_t> bytesToDownload;
};

using ProgressPtr = std::shared_ptr<DownloadProgress>;
using StreamPtr = std::shared_ptr<std::iostream>;

struct DownloadResult {
    std::string url;
    std::optional<int64_t> size;
    std::optional<std::string> eTag;
};

struct DownloadToFileResult : DownloadResult {
    std::filesystem::path filePath;
};

struct DownloadToStreamResult : DownloadResult {
    StreamPtr downloadedData;
};

/// The server answered a download with a status other than success.
class FileNotAvailableException : public Base::Exception {
public:
    explicit FileNotAvailableException(int status, Location where = Location::current());

    int statusCode;
};

/// The server answered a download with success, and the answer broke off before the file ended: a server that
/// answered and did not deliver, and not one that cannot be reached.
BASE_DECLARE_EXCEPTION(FileCutShortException, Base::Exception, "The download broke off before the file ended.");

/// Checks and fetches remote files. The progress record may be null. Keep an implementation in a shared pointer: its
/// downloads then keep it alive.
class IDownloadableFilesFactory : public std::enable_shared_from_this<IDownloadableFilesFactory> {
public:
    virtual ~IDownloadableFilesFactory() = default;

    virtual Async::Task<FileCheckResult> Check(std::string url, Async::CancellationToken token) = 0;
    virtual Async::Task<DownloadToFileResult> DownloadToFile(std::string url, std::filesystem::path localPath,
                                                             ProgressPtr progress, Async::CancellationToken token,
                                                             bool overwrite) = 0;
    virtual Async::Task<DownloadToStreamResult> DownloadToStream(std::string url, StreamPtr stream,
                                                                 ProgressPtr progress,
                                                                 Async::CancellationToken token) = 0;
};

/// A folder with one lock file for each download that has not finished. Making it deletes what earlier runs left,
/// though only inside the download folders: `locationPath` and the `downloadFolders`. A lock that names anything else
/// is logged, and that file stays.
class DownloadableFilesDB {
public:
    explicit DownloadableFilesDB(const std::filesystem::path& locationPath,
                                 std::vector<std::filesystem::path> downloadFolders = {});

    /// Gives the lock's path. A lock holds one path to a line, so a path with a line break is an argument error.
    std::filesystem::path CreateLock(const std::filesystem::path& localPath, const std::filesystem::path& tempPath);
    void DestroyLock(const std::filesystem::path& lockPath);

private:
    void DeleteLockedFiles(const std::filesystem::directory_entry& lock) const;

    std::filesystem::path _path;
    std::vector<std::filesystem::path> _downloadFolders;
};

/// Downloads to a file through a temporary one, so that the target is always whole.
class StreamBasedDownloadableFilesFactory : public IDownloadableFilesFactory {
public:
    Async::Task<DownloadToFileResult> DownloadToFile(std::string url, std::filesystem::path localPath,
                                                     ProgressPtr progress, Async::CancellationToken token,
                                                     bool overwrite) final;

protected:
    explicit StreamBasedDownloadableFilesFactory(std::shared_ptr<DownloadableFilesDB> downloadableFilesDb)
        : _downloadableFilesDb(std::move(downloadableFilesDb)) {}

private:
    std::shared_ptr<DownloadableFilesDB> _downloadableFilesDb;
};

/// The longest file that a download takes by default: far more than any content file or bundle of the game.
inline constexpr int64_t DefaultMaxFileBytes = int64_t{64} << 20;

using Engine::DefaultMinimumRate;
using Engine::MinimumRate;

/// The file layer of the game. A request may take any time up to the `minimumRate`'s longest, as long as it is never
/// silent for `idleTimeout` and keeps to the `minimumRate`; each failure is a `TimeoutException`. A file longer than
/// `maxFileBytes`, or than the length that its answer announced, fails its download.
class EngineWebRequestDownloadableFilesFactory final : public StreamBasedDownloadableFilesFactory {
public:
    explicit EngineWebRequestDownloadableFilesFactory(
        std::shared_ptr<DownloadableFilesDB> downloadableFilesDb,
        std::optional<Base::TimeSpan> idleTimeout = Engine::DefaultIdleTimeout,
        int64_t maxFileBytes = DefaultMaxFileBytes, std::optional<MinimumRate> minimumRate = DefaultMinimumRate)
        : StreamBasedDownloadableFilesFactory(std::move(downloadableFilesDb)),
          _idleTimeout(idleTimeout),
          _maxFileBytes(maxFileBytes),
          _minimumRate(minimumRate) {}

    Async::Task<FileCheckResult> Check(std::string url, Async::CancellationToken token) override;
    Async::Task<DownloadToStreamResult> DownloadToStream(std::string url, StreamPtr stream, ProgressPtr progress,
                                                         Async::CancellationToken token) override;

private:
    Async::Task<> Await(std::shared_ptr<Engine::WebRequest> request, Async::CancellationToken token);

    std::optional<Base::TimeSpan> _idleTimeout;
    int64_t _maxFileBytes;
    std::optional<MinimumRate> _minimumRate;
};

/// Ending a request of the callback file layer only while it is still running.
struct CallbackHttpRequestExtension {
    /// Aborts the request unless it has ended already; an error of the abort itself is of no interest.
    static void AbortCarefully(const std::shared_ptr<Engine::WebRequest>& request);
    /// The same one frame later, so that a cancellation that comes from the request's own callbacks does not end it
    /// while they run.
    static void AbortCarefullyAsync(std::shared_ptr<Engine::WebRequest> request);
};

/// A file layer with fixed limits on connecting and on checks, which writes downloads in fragments of a set size.
/// Checks and downloads alike keep to `idleTimeout` and `minimumRate` as the game's file layer does, and fail with the
/// same `TimeoutException`.
class CallbackHttpDownloadableFilesFactory final : public StreamBasedDownloadableFilesFactory {
public:
    CallbackHttpDownloadableFilesFactory(std::shared_ptr<DownloadableFilesDB> downloadableFilesDb,
                                         std::optional<Base::TimeSpan> connectionTimeout,
                                         std::optional<Base::TimeSpan> checkTimeout, int streamFragmentSize,
                                         int64_t maxFileBytes = DefaultMaxFileBytes,
                                         std::optional<Base::TimeSpan> idleTimeout = Engine::DefaultIdleTimeout,
                                         std::optional<MinimumRate> minimumRate = DefaultMinimumRate);

    Async::Task<FileCheckResult> Check(std::string url, Async::CancellationToken token) override;
    Async::Task<DownloadToStreamResult> DownloadToStream(std::string url, StreamPtr stream, ProgressPtr progress,
                                                         Async::CancellationToken token) override;

private:
    std::optional<Base::TimeSpan> _connectionTimeout;
    std::optional<Base::TimeSpan> _checkTimeout;
    int _streamFragmentSize;
    int64_t _maxFileBytes;
    std::optional<Base::TimeSpan> _idleTimeout;
    std::optional<MinimumRate> _minimumRate;
};

/// Serves the last segment of each URL from a local folder, after a second's wait.
class OfflineDownloadableFilesFactory final : public IDownloadableFilesFactory {
public:
    explicit OfflineDownloadableFilesFactory(std::filesystem::path basePath) : _basePath(std::move(basePath)) {}

    Async::Task<FileCheckResult> Check(std::string url, Async::CancellationToken token) override;
    /// Always replaces an existing file.
    Async::Task<DownloadToFileResult> DownloadToFile(std::string url, std::filesystem::path localPath,
                                                     ProgressPtr progress, Async::CancellationToken token,
                                                     bool overwrite) override;
    /// The result has a stream of its own; the caller's is not written.
    Async::Task<DownloadToStreamResult> DownloadToStream(std::string url, StreamPtr stream, ProgressPtr progress,
                                                         Async::CancellationToken token) override;

private:
    Async::Task<std::filesystem::path> FindSource(std::string url, Async::CancellationToken token);

    std::filesystem::path _basePath;
};

}  // namespace Qev::DownloadableFiles
