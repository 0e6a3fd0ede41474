/*
 * Exercises the layers that download files: two over HTTP, one that reads a folder, and a manager
 * that wraps another layer and watches disk space. The tests reach most of them through the
 * fixture's `files` pointer, which they replace to change the layer under test. A loopback server
 * plays the faults and a virtual clock moves time, so a test first waits until a request or some
 * bytes have arrived and then jumps. Lock files on disk link one start to the next: opening the
 * database again clears the partial files they name.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "base/file.h"
#include "delivery/files/download_manager.h"
#include "delivery/files/etagged_files.h"
#include "engine/device/folders.h"
#include "engine/net/network.h"
#include "engine/net/web_request.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::DownloadableFiles {
namespace {

namespace File = Base::File;
using namespace std::chrono_literals;
using Testing::Fault;
using testing::HasSubstr;

template <class Task>
Task Finish(Task task) {
    // A pump that gives up is recorded as a failure, but the task is returned all the same.
    // Callers choose what to read from it: the result, the error or the cancellation.
    EXPECT_TRUE(Testing::PumpUntil([&] { return task.IsCompleted(); }));
    return task;
}

class Downloads : public Testing::LoopTest {
protected:
    // Called again within a test, this stands for the next start of the program, and the returned
    // database can be dropped at once.
    std::shared_ptr<DownloadableFilesDB> StartUp() const {
        return std::make_shared<DownloadableFilesDB>(folders.root());
    }
    // Asks about the content and not the folder, which stays when the last lock is gone.
    // `is_empty` throws if the folder does not exist, so a database must have been opened first.
    bool HasLocks() const { return !std::filesystem::is_empty(folders.root() / "DownloadableFilesDB"); }
    Async::Task<DownloadToFileResult> Download(bool overwrite = false, Async::CancellationToken token = {}) {
        return files->DownloadToFile(url, target, progress, token, overwrite);
    }
    // Reads the shared `progress`, so a count left from an earlier download would satisfy it at
    // once. Tests that download in a loop set the count back to 0 for that kind of reason.
    [[nodiscard]] bool SomeHasArrived() const {
        return Testing::PumpUntil([this] { return progress->bytesDownloaded > 0; });
    }

    Engine::TemporaryFolders folders;
    Testing::LoopbackServer server;
    const std::string url = server.url("/wares.bin");
    const std::filesystem::path target = folders.root() / "cache" / "wares.bin";
    const ProgressPtr progress = std::make_shared<DownloadProgress>();
    // Stays last: its initialiser calls `StartUp`, which needs `folders` to be built already.
    std::shared_ptr<IDownloadableFilesFactory> files =
        std::make_shared<EngineWebRequestDownloadableFilesFactory>(StartUp());
};

/// What both file layers over HTTP must do.
class EitherLayer : public Downloads, public testing::WithParamInterface<bool> {
protected:
    EitherLayer() { TakeAtMost(DefaultMaxFileBytes); }

    // With fragments of 3 bytes a body such as "a loaf of bread", 15 bytes long, comes in several
    // pieces and not in one.
    void TakeAtMost(int64_t maxFileBytes) { Make(maxFileBytes, 3); }
    /// Downloads hand each byte on as it comes, so that a drip shows in the progress.
    void KeepTo(MinimumRate minimumRate) { Make(DefaultMaxFileBytes, 1, minimumRate); }

    void Make(int64_t maxFileBytes, int fragmentSize, std::optional<MinimumRate> minimumRate = DefaultMinimumRate) {
        // True picks the layer built on callbacks and false the one built on the engine's web
        // request. `fragmentSize` reaches the first alone. In both branches the new database opens
        // before the old factory is released, because the right side is evaluated first.
        if (GetParam()) {
            files = std::make_shared<CallbackHttpDownloadableFilesFactory>(StartUp(), 5s, 15s, fragmentSize,
                                                                           maxFileBytes, 15s, minimumRate);
        } else {
            files =
                std::make_shared<EngineWebRequestDownloadableFilesFactory>(StartUp(), 15s, maxFileBytes, minimumRate);
        }
    }
};

// Yields false and true, so each `TEST_P` below runs once for either layer.
INSTANTIATE_TEST_SUITE_P(Downloads, EitherLayer, testing::Bool());

TEST_P(EitherLayer, ChecksTellAvailableMissingAndSilentApart) {
    // The script is used up one answer per request, in this order. The header is in lower case
    // here and "ETag" elsewhere, so its name has to be matched without regard to case.
    server.Script("/wares.bin", {{200, "four", {{"etag", "v1"}}}, {404}, {.fault = Fault::Stall}});
    const FileCheckResult found = Finish(files->Check(url, {})).Result();
    EXPECT_EQ(found.onlineStatus, FileStatus::Available);
    EXPECT_EQ(found.size, 4);
    EXPECT_EQ(found.eTag, "v1");
    EXPECT_EQ(Finish(files->Check(url, {})).Result().onlineStatus, FileStatus::NotAvailable);

    const auto silent = files->Check(url, {});
    server.WaitForRequests(3);
    // Just past the 15 s that `Make` hands to both layers. Silence comes back as a status and not
    // as an exception, so `Result()` does not throw.
    loop.Advance(15100ms);
    EXPECT_EQ(silent.Result().onlineStatus, FileStatus::NoConnection);
}

TEST_P(EitherLayer, DownloadsWholeFilesAndReplacesThemOnlyWhenAsked) {
    server.Script("/wares.bin", {{200, "a loaf of bread"}, {404, "gone"}, {200, "a bun"}});
    EXPECT_EQ(Finish(Download()).Result().size, 15);
    EXPECT_EQ(progress->bytesDownloaded, 15);
    EXPECT_EQ(progress->bytesToDownload, 15);
    EXPECT_FALSE(HasLocks());
    // Refused without pumping and without a request: the 404, next in the script, is still there
    // for the following download.
    EXPECT_THAT(Base::MessageOf(Download().error()), HasSubstr("already exists"));

    EXPECT_EQ(Base::MessageOf(Finish(Download(true)).error()), "Status Code was 404");
    // A failed overwrite must leave the old file whole, so the target cannot be emptied before the
    // new content has come.
    EXPECT_EQ(File::ReadAllText(target), "a loaf of bread");
    Finish(Download(true)).Result();
    EXPECT_EQ(File::ReadAllText(target), "a bun");
}

TEST_P(EitherLayer, ACutOrCancelledDownloadLeavesNothingAfterTheNextStart) {
    server.Script("/wares.bin",
                  {{200, "a loaf of bread", {}, Fault::StallHalfway}, {200, "a loaf", {}, Fault::CutHalfway}});
    const Async::CancellationTokenSource stop;
    // The first answer stalls halfway, which keeps the download running until the token stops it.
    // The second breaks off by itself, so both ways of ending early leave a part behind to be
    // cleared.
    const auto cancelled = Download(false, stop.token());
    ASSERT_TRUE(SomeHasArrived());
    stop.Cancel();
    EXPECT_TRUE(Finish(cancelled).IsCanceled());
    const std::exception_ptr cut = Finish(Download()).error();
    EXPECT_THAT(Base::MessageOf(cut), HasSubstr("Download from Url: " + url));
    // By a server that answered, and not one that cannot be reached.
    EXPECT_TRUE(Base::ErrorAs<FileCutShortException>(Base::Deref(Base::ErrorAs(cut)).inner()));
    EXPECT_FALSE(File::Exists(target));

    // Up to here a partial file or its lock may remain, as long as the target does not exist. The
    // next start has to remove both and leave the folder standing.
    StartUp();
    EXPECT_TRUE(std::filesystem::is_empty(target.parent_path()));
    EXPECT_FALSE(HasLocks());
}

TEST_P(EitherLayer, AFileLongerThanAllowedIsRefusedAndNothingOfItStays) {
    TakeAtMost(1 << 20);
    // An endless body, an endless chunked one, whose length cannot be known beforehand, and a body
    // of 1048577 bytes, one more than allowed.
    const Testing::LoopbackReply replies[] = {
        {.fault = Fault::Endless},
        {.headers = {{"Transfer-Encoding", "chunked"}}, .fault = Fault::Endless},
        {.body = std::string((1 << 20) + 1, 'x')},
    };
    for (const Testing::LoopbackReply& reply : replies) {
        server.Reply("/wares.bin", reply);
        const std::exception_ptr error = Finish(Download(true)).error();
        const std::exception_ptr cause = Base::Deref(Base::ErrorAs(error)).inner();
        EXPECT_TRUE(Base::ErrorAs<Engine::ReplyTooLargeException>(cause));
        // The layers word the refusal differently, so either phrase will do.
        EXPECT_THAT(Base::MessageOf(cause), testing::ContainsRegex("bytes allowed|more than the 1048576"));
        EXPECT_LE(progress->bytesDownloaded, 1 << 20);
        // Stricter than after a cancelled download: the part and its lock must be gone at once,
        // with no new start in between.
        EXPECT_TRUE(std::filesystem::is_empty(target.parent_path()));
        EXPECT_FALSE(HasLocks());
        // The count is shared between rounds, and the next round must be measured by its own
        // bytes.
        progress->bytesDownloaded = 0;
    }
    // Exactly 1048576 bytes still pass, so the limit is inclusive.
    server.Reply("/wares.bin", {.body = std::string(1 << 20, 'x')});
    EXPECT_EQ(Finish(Download(true)).Result().size, 1 << 20);

    // A check fetches no body to count, so the announced length alone has to be refused, and as an
    // error instead of a status.
    server.Reply("/wares.bin", {.headers = {{"Content-Length", "1000000000000"}}, .fault = Fault::Endless});
    EXPECT_THAT(Base::MessageOf(Finish(files->Check(url, {})).error()),
                HasSubstr("The Content-Length \"1000000000000\" of " + url));
}

TEST_P(EitherLayer, AStreamThatCannotBeWrittenFailsTheDownload) {
    server.Reply("/wares.bin", {200, "a loaf of bread"});
    // Opened for reading, the stream turns writes away by setting its error state and throws
    // nothing by default. The layer has to look at that state, or the bytes would be lost while
    // the download seemed to succeed.
    const auto readOnly = std::make_shared<std::stringstream>(std::ios::in);
    const std::exception_ptr error = Finish(files->DownloadToStream(url, readOnly, nullptr, {})).error();
    EXPECT_THAT(Base::MessageOf(error), HasSubstr("failed in download"));
    EXPECT_TRUE(Base::ErrorAs<Base::IOException>(Base::Deref(Base::ErrorAs(error)).inner()));
}

TEST_P(EitherLayer, OnlySilenceTimesOut) {
    KeepTo(DefaultMinimumRate);
    server.Reply("/wares.bin", {200, "a loaf of bread", {}, Fault::StallHalfway});
    const auto download = Download();
    server.WaitForRequests(1);
    loop.Jump(10s);
    ASSERT_TRUE(SomeHasArrived());
    loop.Jump(0s);
    // Bytes have come, and 4 s of silence are too few to end the download. With the 11 s below the
    // silence lasts 15 s, the limit set in `Make`, though the download is 25 s old by then.
    loop.Jump(4s);
    EXPECT_FALSE(download.IsCompleted());
    loop.Jump(11s);
    EXPECT_EQ(Base::MessageOf(download.error()), "Timed out HTTP request to Url: " + url + "\n");
}

TEST_P(EitherLayer, ADripIsGivenUpAtTheFirstWindowThatBringsTooLittleOrWhenItTakesTooLong) {
    const struct {
        Base::TimeSpan pace;
        Base::TimeSpan longest;
        std::string failure;
        // One byte comes per step, the first at 0 s. At a pace of 2 s the 15th arrives after 14 *
        // 2 = 28 s. At 5 s the first window of 10 s holds the bytes of 0 s and 5 s, 2 where 3 are
        // needed. With a longest time of 20 s, the bytes of 0 s to 18 s make 10 before the end.
        Base::TimeSpan taken;
    } drips[] = {{2s, 5min, "", 28s},
                 {5s, 5min, "Too slow HTTP request to Url: " + url + "\n2 bytes in 10 seconds", 10s},
                 {2s, 20s, "Too long HTTP request to Url: " + url + "\n10 bytes in 20 seconds", 20s}};
    for (const auto& [pace, longest, failure, taken] : drips) {
        KeepTo(MinimumRate{3, 10s, longest});
        server.Reply("/wares.bin", {200, "a loaf of bread", {}, Fault::Drip});
        // The server's list of requests grows over the rounds, so the wait below is for one more
        // than there were.
        const size_t requests = server.requests().size();
        // `arrived` starts at 0, so a count left from the last round would pass for a new byte.
        progress->bytesDownloaded = 0;
        const Base::TimeSpan start = loop.virtualClock().Elapsed();
        const auto download = Download(true);
        server.WaitForRequests(requests + 1);
        for (int64_t arrived = 0; !download.IsCompleted(); arrived = progress->bytesDownloaded) {
            server.Resume();
            ASSERT_TRUE(
                Testing::PumpUntil([&] { return progress->bytesDownloaded > arrived || download.IsCompleted(); }));
            // The clock moves only after the released byte has been counted, and not after the
            // end. This is what lets the time taken be compared exactly.
            if (!download.IsCompleted()) loop.Jump(pace);
        }
        EXPECT_THAT(download.IsFaulted() ? Base::MessageOf(download.error()) : "", testing::StartsWith(failure));
        EXPECT_EQ(loop.virtualClock().Elapsed() - start, taken);
    }
    // Written by the first drip. The two that were given up were overwrites and must not have
    // harmed it.
    EXPECT_EQ(File::ReadAllText(target), "a loaf of bread");
}

TEST_F(Downloads, APathWithALineBreakCannotPlantAFileInALock) {
    const std::filesystem::path save = folders.root() / "save";
    File::WriteAllText(save, "precious");
    // A lock file holds one path per line. Written as it stands, this target would add `save` as a
    // line of its own, and the next start would take it for a partial file to delete.
    const auto download = files->DownloadToFile(url, target.string() + "\n" + save.string() + "\n", nullptr, {}, true);
    EXPECT_THROW(download.Result(), Base::ArgumentException);
    StartUp();
    EXPECT_TRUE(File::Exists(save));
}

TEST_F(Downloads, ALockRemovesNothingOutsideTheDownloadFolders) {
    namespace fs = std::filesystem;
    // The database below is opened for `cache` and `bundles`. `data` is merely the parent of
    // `bundles`, so `save` lies outside both.
    const fs::path cache = folders.root() / "cache", data = folders.root() / "data", bundles = data / "bundles";
    const fs::path save = data / "offlineGameState_v9_1";
    File::CreateDirectory(bundles);
    File::CreateDirectory(cache);
    File::WriteAllText(save, "precious");
    fs::create_directory_symlink(data, cache / "elsewhere");
    fs::create_symlink(save, cache / "wares.bin");
    File::WriteAllText(cache / "bread.bin.download", "half");
    File::WriteAllText(bundles / "texts.bundle.download", "half");
    // Ways to name something that must stay: directly, through "..", relative to the working
    // folder, through a linked folder, as a link, and the cache folder itself. The second and
    // fourth begin with the path of `cache`, so comparing the beginnings of paths would not be
    // enough.
    const std::string hostile[] = {
        save.string(),
        (cache / ".." / "data" / save.filename()).string(),
        fs::relative(save, fs::current_path()).string(),
        (cache / "elsewhere" / save.filename()).string(),
        (cache / "wares.bin").string(),
        cache.string(),
    };
    const auto locks = folders.root() / "cache" / "DownloadableFilesDB";
    File::CreateDirectory(locks);
    for (int index = 0; const std::string& path : hostile) File::WriteAllText(locks / std::to_string(index++), path);
    // Lines are judged one by one: the partial file in the first goes, while `save` in the second
    // stays, although both stand in the same lock.
    File::WriteAllText(locks / "own", (cache / "bread.bin.download").string() + "\n" + save.string());
    File::WriteAllText(locks / "bundle", (bundles / "texts.bundle.download").string());

    // Opening the database is what clears the folders; it closes again at once, and what it left is read.
    { const DownloadableFilesDB opened(cache, {bundles}); }
    EXPECT_EQ(File::ReadAllText(save), "precious");
    EXPECT_TRUE(fs::is_symlink(cache / "wares.bin"));
    EXPECT_FALSE(File::Exists(cache / "bread.bin.download"));
    EXPECT_FALSE(File::Exists(bundles / "texts.bundle.download"));
    // Locks that named a forbidden path are used up like the others, so they do not come back at
    // each start.
    EXPECT_TRUE(fs::is_empty(locks));
}

TEST_F(Downloads, WhateverStandsInPlaceOfTheLockFolderIsSetAside) {
    const auto cache = folders.root() / "cache";
    File::CreateDirectory(cache);
    File::WriteAllText(cache / "DownloadableFilesDB", "not a folder");
    // The database is rooted in `cache` this time, so its lock folder would have the very name
    // that the plain file has taken.
    files = std::make_shared<EngineWebRequestDownloadableFilesFactory>(std::make_shared<DownloadableFilesDB>(cache));
    EXPECT_EQ(File::ReadAllText(cache / "DownloadableFilesDB.aside"), "not a folder");

    server.Reply("/wares.bin", {200, "a bun"});
    Finish(Download()).Result();
    EXPECT_EQ(File::ReadAllText(target), "a bun");
    EXPECT_TRUE(std::filesystem::is_directory(cache / "DownloadableFilesDB"));
}

TEST_F(Downloads, ACachedFileIsFetchedAgainOnlyWhenItsETagChanges) {
    const struct {
        Testing::LoopbackReply served;
        const char* cached;
    } starts[] = {
        {{200, "first", {{"ETag", "\"1\""}}}, "first"},   {{200, "unseen", {{"ETag", "\"1\""}}}, "first"},
        {{200, "second", {{"ETag", "\"2\""}}}, "second"}, {{200, "untagged"}, "untagged"},
        {{200, "untagged again"}, "untagged again"},
    };
    for (const auto& start : starts) {
        server.Reply("/wares.bin", start.served);
        Finish(CheckAndDownloadETagged(files, url, target)).Result();
        EXPECT_EQ(File::ReadAllText(target), start.cached);
    }
    server.Reply("/wares.bin", {503});
    // A cached copy is there, yet an unavailable server is still reported to the caller.
    EXPECT_THROW(Finish(CheckAndDownloadETagged(files, url, target)).Result(), FileNotAvailableException);
}

TEST_F(Downloads, TheManagerRefusesAndInterruptsOnLowSpace) {
    int64_t space = 99;
    const auto manager = std::make_shared<DownloadManager>(files, 100, 50, [&space] { return space; });
    // The manager has already been given the plain layer, so from here `Download` goes through the
    // manager and on to that layer.
    files = manager;
    server.Reply("/wares.bin", {200, std::string(40, 'x'), {}, Fault::StallHalfway});
    EXPECT_THAT(Base::MessageOf(Download().error()), HasSubstr("failed to start.\n Disk space is less than 100"));

    // A start needs at least 100, so 99 was refused and 100 is enough.
    space = 100;
    const auto download = Download();
    ASSERT_TRUE(SomeHasArrived());
    loop.Jump(2s);
    // Half of the 40 bytes in 2 s: 20 / 2 = 10.
    EXPECT_EQ(manager->downloadSpeed(), 10);

    // The file's whole 40 bytes are set aside, which leaves 89 - 40 = 49, one below the 50 that a
    // running download needs.
    space = 89;
    EXPECT_THAT(Base::MessageOf(Finish(download).error()), HasSubstr("interrupted due to no disk space available"));
    EXPECT_EQ(manager->downloadSpeed(), std::nullopt);

    // Space is still 89, too little to start a file, but a stream takes none of the disk and is
    // let through.
    server.Reply("/wares.bin", {200, "small"});
    EXPECT_TRUE(
        Finish(manager->DownloadToStream(url, std::make_shared<std::stringstream>(), nullptr, {})).IsSucceeded());
}

TEST_F(Downloads, TheManagerCountsEveryRunningFileAgainstTheDiskButNeverAStream) {
    int64_t space = 1000;
    const auto manager = std::make_shared<DownloadManager>(files, 100, 50, [&space] { return space; });
    const std::string other = server.url("/other.bin");
    for (const char* path : {"/wares.bin", "/other.bin"}) {
        server.Reply(path, {200, std::string(40, 'x'), {}, Fault::StallHalfway});
    }
    const Async::CancellationTokenSource stop;
    const auto first = manager->DownloadToFile(url, target, progress, stop.token(), false);
    const auto secondProgress = std::make_shared<DownloadProgress>();
    const auto second = manager->DownloadToFile(other, folders.root() / "other.bin", secondProgress, {}, false);
    // A size can be set aside only once the server has announced it, so both must be known before
    // the space drops.
    ASSERT_TRUE(Testing::PumpUntil([&] { return progress->bytesToDownload && secondProgress->bytesToDownload; }));

    // Both whole sizes are set aside, however much of them has arrived.
    space = 179;
    // 179 - 2 * 40 = 99, one short of what a start needs. The two running files need just 50 and
    // go on.
    const auto refused = manager->DownloadToFile(url, folders.root() / "third.bin", nullptr, {}, false);
    EXPECT_THAT(Base::MessageOf(refused.error()), HasSubstr("Disk space is less than 100"));

    server.Reply("/stream.bin", {200, std::string(40, 'y'), {}, Fault::StallHalfway});
    const auto streamProgress = std::make_shared<DownloadProgress>();
    const auto stream =
        manager->DownloadToStream(server.url("/stream.bin"), std::make_shared<std::stringstream>(), streamProgress, {});
    ASSERT_TRUE(Testing::PumpUntil([&] { return streamProgress->bytesDownloaded > 0; }));
    // Three halves of 40 bytes in 3 s: each rate is cut to 6 bytes a second before they are added.
    loop.Jump(3s);
    // Each rate is 20 / 3, cut to 6. Adding the bytes first would have given 60 / 3 = 20. The
    // stream counts towards the speed, though not against the disk.
    EXPECT_EQ(manager->downloadSpeed(), 18);
    stop.Cancel();
    EXPECT_TRUE(Finish(first).IsCanceled());

    // The cancelled file no longer counts, but the second still holds its 40 bytes: 60 - 40 = 20
    // is below 50.
    space = 60;
    EXPECT_THAT(Base::MessageOf(Finish(second).error()), HasSubstr("interrupted due to no disk space available"));
    loop.Jump(1s);
    EXPECT_FALSE(stream.IsCompleted());
    // The stream outlives the shortage, and while it runs there is a speed to report.
    EXPECT_TRUE(manager->downloadSpeed().has_value());
}

/// Keeps the routine it is given, to be stepped by the test.
class SteppedRoutines final : public IRoutineStarter {
public:
    // The returned handle is empty, so disposing of it stops nothing; a routine ends by returning
    // false. One entry is added per call, which makes the size of `routines` the number of starts.
    Base::Disposable StartRoutine(Routine routine) override {
        routines.push_back(std::move(routine));
        return {};
    }
    std::vector<Routine> routines;
};

TEST_F(Downloads, TheManagerIsDrivenByTheRoutineStarterItIsGivenAndStartsItOncePerBusySpell) {
    const auto steps = std::make_shared<SteppedRoutines>();
    const auto manager = std::make_shared<DownloadManager>(
        files, 100, 50, [] { return 1000; }, steps);
    server.Reply("/wares.bin", {200, std::string(40, 'x'), {}, Fault::StallHalfway});
    const Async::CancellationTokenSource stop;
    const auto download = manager->DownloadToFile(url, target, progress, stop.token(), false);
    ASSERT_TRUE(SomeHasArrived());
    loop.Jump(2s);
    ASSERT_EQ(steps->routines.size(), 1u);
    EXPECT_EQ(manager->downloadSpeed(), std::nullopt) << "nothing has stepped the routine yet";
    // True asks to be stepped again. This first step is also what works out the speed, 20 bytes in
    // 2 s.
    EXPECT_TRUE(steps->routines[0]());
    EXPECT_EQ(manager->downloadSpeed(), 10);

    stop.Cancel();
    EXPECT_TRUE(Finish(download).IsCanceled()) << "a cancellation by the caller is no lack of space";
    EXPECT_FALSE(steps->routines[0]()) << "the routine ends once no download is left";
    server.Reply("/wares.bin", {200, "small"});
    EXPECT_TRUE(Finish(manager->DownloadToFile(url, target, nullptr, {}, true)).IsSucceeded());
    // The manager had gone idle, so the new download starts a second routine. It finished although
    // nobody stepped that routine: only the watching depends on it, not the transfer.
    EXPECT_EQ(steps->routines.size(), 2u);
}

TEST_F(Downloads, ACarefulAbortLeavesAnEndedRequestAsItIsAndTheAsyncOneWaitsAFrame) {
    server.Reply("/wares.bin", {200, "four"});
    server.Reply("/other.bin", {.fault = Fault::Stall});
    const auto ended = Engine::WebRequest::Send({.url = url});
    // The request has to be over before the abort, since the point is that its state stays
    // `Finished`.
    ASSERT_TRUE(Testing::PumpUntil([&] { return ended->isDone(); }));
    CallbackHttpRequestExtension::AbortCarefully(ended);
    EXPECT_EQ(ended->state(), Engine::WebRequestState::Finished);

    const auto running = Engine::WebRequest::Send({.url = server.url("/other.bin")});
    // Two, because the server has counted the finished request as well.
    server.WaitForRequests(2);
    CallbackHttpRequestExtension::AbortCarefullyAsync(running);
    EXPECT_EQ(running->state(), Engine::WebRequestState::Running);
    // The abort is put off to the next frame, so the caller still sees a running request right
    // after the call.
    loop.Frames(1);
    EXPECT_EQ(running->state(), Engine::WebRequestState::Aborted);
}

TEST_F(Downloads, TheOfflineLayerServesAFolderAfterASecond) {
    File::WriteAllText(folders.root() / "wares.bin", "local");
    // The file is found in the folder by the last part of the address, with no server involved.
    files = std::make_shared<OfflineDownloadableFilesFactory>(folders.root());
    const auto download = Download();
    const auto missing = files->Check(server.url("/other.bin"), {});
    // 990 ms and 20 ms make 1010 ms, which encloses the delay of one second from both sides.
    loop.Advance(990ms);
    EXPECT_FALSE(download.IsCompleted());
    loop.Advance(20ms);
    EXPECT_EQ(File::ReadAllText(download.Result().filePath), "local");
    // A file that is not in the folder makes the check throw, where the HTTP layers return a
    // status for a 404.
    EXPECT_THROW(missing.Result(), Base::FileNotFoundException);
}

}  // namespace
}  // namespace Qev::DownloadableFiles
