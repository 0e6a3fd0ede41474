#pragma once

#include <functional>
#include <list>

#include "delivery/files/downloadable_files.h"
#include "delivery/files/routine_starter.h"

namespace Qev::DownloadableFiles {

BASE_DECLARE_EXCEPTION(NoFreeSpaceException, Base::Exception, "There is not enough free disk space.");

using GetRemainingDiskSpaceDelegate = std::function<int64_t()>;

/// A file layer that also tells how fast it downloads.
class IDownloadManager : public IDownloadableFilesFactory {
public:
    /// In bytes per second; none while nothing is downloading.
    virtual std::optional<int64_t> downloadSpeed() const = 0;
};

/// Wraps a file layer to keep downloads to files from filling the disk, and measures the speed of all downloads.
class DownloadManager final : public IDownloadManager {
public:
    /// Without a routine starter, the manager looks at its downloads once a frame of the current frame loop.
    DownloadManager(std::shared_ptr<IDownloadableFilesFactory> factory, int64_t minimumSpaceToStart,
                    int64_t minimumSpaceToInterrupt, GetRemainingDiskSpaceDelegate getRemainingDiskSpace,
                    std::shared_ptr<IRoutineStarter> routineStarter = nullptr);

    std::optional<int64_t> downloadSpeed() const override { return _downloadSpeed; }

    Async::Task<FileCheckResult> Check(std::string url, Async::CancellationToken token) override {
        return _factory->Check(std::move(url), std::move(token));
    }
    Async::Task<DownloadToFileResult> DownloadToFile(std::string url, std::filesystem::path localPath,
                                                     ProgressPtr progress, Async::CancellationToken token,
                                                     bool overwrite) override;
    Async::Task<DownloadToStreamResult> DownloadToStream(std::string url, StreamPtr stream, ProgressPtr progress,
                                                         Async::CancellationToken token) override;

private:
    struct DownloadTask {
        float timeStarted;
        ProgressPtr progress;
        /// Only a download to a file has one; cancelling it interrupts the download.
        std::optional<Async::CancellationTokenSource> interruption;
    };

    /// Counts a download among the running ones until its task has ended.
    Async::Task<> Watch(Async::Task<> download, DownloadTask entry);
    /// One frame's look at the running downloads; false once none is left.
    bool Update();
    void EndUpdates();
    void MeasureAndInterrupt();
    int64_t RemainingDiskSpace() const;
    int64_t PredictDiskSpace() const;

    std::shared_ptr<IDownloadableFilesFactory> _factory;
    int64_t _minimumSpaceToStart;
    int64_t _minimumSpaceToInterrupt;
    GetRemainingDiskSpaceDelegate _getRemainingDiskSpace;
    std::shared_ptr<IRoutineStarter> _routineStarter;
    std::list<DownloadTask> _downloadTasks;
    std::optional<int64_t> _downloadSpeed;
    bool _isUpdating = false;
    Base::SerialDisposable _updating;
};

}  // namespace Qev::DownloadableFiles
