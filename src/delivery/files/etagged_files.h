#pragma once

#include "delivery/files/downloadable_files.h"

// A cache of single files. The server's ETag is kept in a ".tag" file beside each, and a file is fetched again only
// when the two differ.
namespace Qev::DownloadableFiles {

struct ETaggedFileCheckResult : FileCheckResult {
    FileStatus remoteStatus = FileStatus::NoConnection;
    bool isCachedLocally = false;
    /// Never true when the server cannot be reached or sends no ETag.
    bool isUpToDateLocally = false;
};

Async::Task<ETaggedFileCheckResult> CheckETagged(std::shared_ptr<IDownloadableFilesFactory> files, std::string url,
                                                 std::filesystem::path localPath);
Async::Task<> DownloadETagged(std::shared_ptr<IDownloadableFilesFactory> files, std::string url,
                              std::filesystem::path localPath, ProgressPtr progress = nullptr,
                              Async::CancellationToken token = {});
Async::Task<> CheckAndDownloadETagged(std::shared_ptr<IDownloadableFilesFactory> files, std::string url,
                                      std::filesystem::path localPath, ProgressPtr progress = nullptr,
                                      Async::CancellationToken token = {});

}  // namespace Qev::DownloadableFiles
