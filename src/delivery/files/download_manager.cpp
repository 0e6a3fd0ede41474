/*
 * Guards downloads to files against a full disk and measures the speed of all downloads, while the
 * wrapped layer does the transfers. Both download methods hand their task to Watch, which lists it
 * until it ends and starts a single routine that calls Update. Update reads the shared progress
 * records, sums the rates and, when predicted space runs short, cancels the listed file downloads.
 * DownloadToFile then turns that cancellation into a NoFreeSpaceException.
 */
#include "delivery/files/download_manager.h"

#include "base/format.h"
#include "base/numeric.h"

namespace Qev::DownloadableFiles {
namespace {

// 2147483648 bytes, or 2 GiB, stand in when the delegate throws, so a failed query does not by
// itself stop downloads whose minimum lies below that.
constexpr int64_t AssumedDiskSpace = int64_t{1} << 31;

float Now() { return static_cast<float>(Base::FrameLoop::Current().realTimeSinceStartup()); }

}  // namespace

DownloadManager::DownloadManager(std::shared_ptr<IDownloadableFilesFactory> factory, int64_t minimumSpaceToStart,
                                 int64_t minimumSpaceToInterrupt, GetRemainingDiskSpaceDelegate getRemainingDiskSpace,
                                 std::shared_ptr<IRoutineStarter> routineStarter)
    : _factory(std::move(factory)),
      _minimumSpaceToStart(minimumSpaceToStart),
      _minimumSpaceToInterrupt(minimumSpaceToInterrupt),
      _getRemainingDiskSpace(std::move(getRemainingDiskSpace)),
      _routineStarter(routineStarter ? std::move(routineStarter) : std::make_shared<FrameRoutineStarter>()) {}

Async::Task<DownloadToFileResult> DownloadManager::DownloadToFile(std::string url, std::filesystem::path localPath,
                                                                  ProgressPtr progress, Async::CancellationToken token,
                                                                  bool overwrite) {
    const std::string what = "Download from " + url + " to " + localPath.string();
    // The prediction counts what running file downloads have announced: with 500 bytes free, 450
    // announced and a minimum of 100, the result is 50 and the new download is refused.
    if (PredictDiskSpace() < _minimumSpaceToStart) {
        throw NoFreeSpaceException(
            Base::Format("{0} failed to start.\n Disk space is less than {1}", what, _minimumSpaceToStart));
    }
    // MeasureAndInterrupt reads the record of every listed download without a null check, so one
    // must exist.
    if (!progress) progress = std::make_shared<DownloadProgress>();
    const Async::CancellationTokenSource interruption;
    // The download stops for the caller or for the manager; keeping the manager's source separate
    // lets the code below tell which of them asked.
    const auto either = Async::CancellationTokenSource::Linked({interruption.token(), token});
    const auto download = _factory->DownloadToFile(url, localPath, progress, either.token(), overwrite);
    co_await Watch(download, {Now(), progress, interruption});

    if (download.IsCanceled() && interruption.IsCancellationRequested()) {
        throw NoFreeSpaceException(what + " interrupted due to no disk space available");
    }
    // A write that fails on a full disk looks like any other fault, so the space is asked for
    // again. This is the measured value, not the prediction, and the original error goes along as
    // the cause.
    if (const int64_t space = RemainingDiskSpace(); download.IsFaulted() && space < _minimumSpaceToInterrupt) {
        throw NoFreeSpaceException(Base::Format("{0} excepted while there is {1} bytes left on disk", what, space),
                                   download.error());
    }
    co_return download.Result();
}

Async::Task<DownloadToStreamResult> DownloadManager::DownloadToStream(std::string url, StreamPtr stream,
                                                                      ProgressPtr progress,
                                                                      Async::CancellationToken token) {
    if (!progress) progress = std::make_shared<DownloadProgress>();
    const auto download = _factory->DownloadToStream(url, stream, progress, token);
    // Without an interruption source the entry counts towards the speed but not towards the
    // predicted space, and low space does not cancel it.
    co_await Watch(download, {Now(), progress, std::nullopt});
    co_return download.Result();
}

Async::Task<> DownloadManager::Watch(Async::Task<> download, DownloadTask entry) {
    // A list keeps this iterator valid while other downloads are added and removed during the
    // wait. The entry goes in before the routine starts, so the first Update finds it.
    const auto place = _downloadTasks.insert(_downloadTasks.end(), std::move(entry));
    if (!_isUpdating) {
        _isUpdating = true;
        _updating.Set(_routineStarter->StartRoutine([this] { return Update(); }));
    }
    co_await download.Settled();
    _downloadTasks.erase(place);
    // The routine ends at its next step; until then nothing is downloading, so there is no speed to tell.
    if (_downloadTasks.empty()) _downloadSpeed.reset();
}

bool DownloadManager::Update() {
    try {
        if (!_downloadTasks.empty()) {
            MeasureAndInterrupt();
            return true;
        }
    } catch (...) {
        // Without this reset the flag would stay set after an error, and Watch would not start a
        // routine again.
        EndUpdates();
        throw;
    }
    EndUpdates();
    return false;
}

void DownloadManager::EndUpdates() {
    _downloadSpeed.reset();
    _isUpdating = false;
}

void DownloadManager::MeasureAndInterrupt() {
    // Each download's rate is worked out in single precision and cut to whole bytes before the rates are added.
    int64_t speed = 0;
    for (const DownloadTask& task : _downloadTasks) {
        const float elapsed = Now() - task.timeStarted;
        // This is the average since the start, not the momentary rate: 3000 bytes in 2 seconds and
        // 1000 in 4 add up to 1500 + 250 = 1750. A download begun in the same frame has no elapsed
        // time and is left out, which avoids a division by zero.
        if (elapsed > 0) speed += Base::ToInt64(static_cast<float>(task.progress->bytesDownloaded) / elapsed);
    }
    _downloadSpeed = speed;
    if (PredictDiskSpace() >= _minimumSpaceToInterrupt) return;
    // A copy, because a cancelled download may leave the list at once.
    for (const DownloadTask& task : std::list(_downloadTasks)) {
        if (task.interruption) task.interruption->Cancel();
    }
}

int64_t DownloadManager::RemainingDiskSpace() const {
    try {
        return _getRemainingDiskSpace();
    } catch (const std::exception&) {
        return AssumedDiskSpace;
    }
}

int64_t DownloadManager::PredictDiskSpace() const {
    int64_t space = RemainingDiskSpace();
    for (const DownloadTask& task : _downloadTasks) {
        // An unannounced size counts as 0. Subtraction stops once the sum is negative, as 100 -
        // 150 = -50 already fails a minimum of zero or more, and further sizes cannot overflow it.
        if (task.interruption && space >= 0) space -= task.progress->bytesToDownload.value_or(0);
    }
    return space;
}

}  // namespace Qev::DownloadableFiles
