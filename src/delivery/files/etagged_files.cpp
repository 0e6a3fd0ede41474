/*
 * Decides by ETag whether a cached file must be fetched again. CheckAndDownloadETagged runs the
 * check, then downloads unless the stored tag equals the server's, and the download stores the new
 * tag for the next check.
 */
#include "delivery/files/etagged_files.h"

#include "base/file.h"

namespace Qev::DownloadableFiles {
namespace {

std::filesystem::path TagPathOf(const std::filesystem::path& file) { return file.string() + ".tag"; }

// A missing or unreadable tag counts as no cached copy, which leads to a fresh download.
std::optional<std::string> TryReadTag(const std::filesystem::path& file) {
    try {
        return Base::File::ReadAllText(TagPathOf(file));
    } catch (const Base::IOException&) {
        return std::nullopt;
    }
}

}  // namespace

Async::Task<ETaggedFileCheckResult> CheckETagged(std::shared_ptr<IDownloadableFilesFactory> files, std::string url,
                                                 std::filesystem::path localPath) {
    const FileCheckResult remote = co_await Base::Deref(files).Check(url, {});
    const std::optional<std::string> tag = TryReadTag(localPath);
    const bool isCached = tag && Base::File::Exists(localPath);
    // An absent remote ETag does not equal a stored one, so such a file is fetched each time.
    const bool isUpToDate = isCached && remote.onlineStatus == FileStatus::Available && remote.eTag == tag;
    co_return ETaggedFileCheckResult{remote, remote.onlineStatus, isCached, isUpToDate};
}

Async::Task<> DownloadETagged(std::shared_ptr<IDownloadableFilesFactory> files, std::string url,
                              std::filesystem::path localPath, ProgressPtr progress, Async::CancellationToken token) {
    const DownloadToFileResult result =
        co_await Base::Deref(files).DownloadToFile(url, localPath, progress, token, true);
    // The tag follows the file: if the process dies in between, the old tag remains and a changed
    // file is fetched again.
    Base::File::WriteAllText(TagPathOf(localPath), result.eTag.value_or(""));
}

Async::Task<> CheckAndDownloadETagged(std::shared_ptr<IDownloadableFilesFactory> files, std::string url,
                                      std::filesystem::path localPath, ProgressPtr progress,
                                      Async::CancellationToken token) {
    const ETaggedFileCheckResult check = co_await CheckETagged(files, url, localPath);
    // The check runs without the caller's token, so cancellation is noticed here.
    token.ThrowIfCancellationRequested();
    if (!check.isUpToDateLocally) co_await DownloadETagged(files, url, localPath, progress, token);
}

}  // namespace Qev::DownloadableFiles
