/*
 * Queues requests for bundles by priority and advances them from a step in the frame loop. Enqueue
 * only stores a request; the next Step decides which requests run, starts or stops their downloads
 * through Unblock and Block, and polls them with Update. Finished requests leave the queues before
 * their tasks complete, and a caller that also wants the bundles loaded then waits for the load
 * tasks the request has gathered. Once the manager shuts down, Step fails what is queued and ends
 * its own subscription, and Enqueue refuses new requests.
 */
#include "delivery/bundles/asset_downloader.h"

#include <ranges>

namespace Qev::AssetManager {

void DownloadRequest::Unblock(AssetManager& store) {
    // StartAndStopRequests calls this again in later frames, so a running request must be left
    // alone. Each new run gets its own cancellation source, since Block uses up the old one.
    if (_running) return;
    const Async::CancellationToken token = _running.emplace().token();
    for (const int bundle : _collection.bundles) _downloadTasks.Set(bundle, store.DownloadBundle(bundle, token));
}

// Stops the downloads but keeps the load tasks, so that a request that resumes does not load the
// same bundle twice. The source is taken out of the field before it is cancelled, so code that
// runs during the cancellation already sees a blocked request.
void DownloadRequest::Block() {
    _downloadTasks.Clear();
    if (_running) std::exchange(_running, std::nullopt)->Cancel();
}

// Returns true once the request is finished, whether by success, failure or cancellation. A
// blocked request can finish too, if its bundles were downloaded on behalf of others and, where it
// loads, its loads have begun. A request without bundles finishes at once.
bool DownloadRequest::Update(AssetManager& store) {
    const auto isDownloaded = [&](int bundle) {
        // Relies on the order of the BundleState values: states after Downloaded count as
        // downloaded as well.
        return Base::At(store.bundles(), bundle).state() >= BundleState::Downloaded;
    };
    const auto hasBegunLoading = [&](int bundle) { return !_loads || _loadTasks.ContainsKey(bundle); };
    if (isCancelled()) return true;
    if (_running) return UpdateDownloads(store);
    return std::ranges::all_of(_collection.bundles, isDownloaded) &&
           std::ranges::all_of(_collection.bundles, hasBegunLoading);
}

bool DownloadRequest::UpdateDownloads(AssetManager& store) {
    bool isWaiting = false;
    std::vector<std::exception_ptr> errors;
    for (const auto& [bundle, download] : _downloadTasks) {
        if (!download.IsCompleted()) {
            isWaiting = true;
        } else if (!download.IsSucceeded()) {
            errors.push_back(download.error());
        } else if (_loads && !_loadTasks.ContainsKey(bundle)) {
            // A bundle starts loading as soon as its own download is in, without waiting for the
            // others. The load gets no token of the request, so Block does not stop it.
            _loadTasks.Add(bundle, store.LoadBundle(bundle));
        }
    }
    // A failure ends the request even while other downloads run. With one done, one failed and one
    // running, the result is true, and the Block in Step then cancels the third.
    if (errors.empty()) return !isWaiting;
    // A download that was cancelled under the request is a failure; only its own token cancels a request.
    const bool isPlain = errors.size() == 1 && !Base::ErrorAs<Base::OperationCanceledException>(errors.front());
    // Two failures arrive together as an AggregateException. A lone cancellation is wrapped as
    // well, or the waiting code could take it for a cancelled request.
    _exception = isPlain ? errors.front() : std::make_exception_ptr(Base::AggregateException(errors));
    return true;
}

void DownloadRequest::Complete() const {
    // Cancellation wins over a stored error.
    if (isCancelled()) {
        _completion.TrySetCanceled();
    } else if (_exception) {
        _completion.TrySetException(_exception);
    } else {
        _completion.TrySetResult();
    }
}

std::shared_ptr<AssetDownloader> AssetDownloader::Create(std::shared_ptr<AssetManager> manager) {
    if (!manager) throw Base::ArgumentNullException("manager");
    const std::shared_ptr<AssetDownloader> downloader(new AssetDownloader(std::move(manager)));
    // The subscription owns the downloader and keeps it alive until FailAllRequests disposes of
    // it. That happens inside Step, so the callback calls through a temporary copy of the pointer,
    // which lasts until Step returns even if the callback itself is destroyed.
    downloader->_routine = Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update,
                                                                [downloader] { std::shared_ptr(downloader)->Step(); });
    return downloader;
}

std::vector<std::shared_ptr<DownloadRequest>> AssetDownloader::downloadQueue() const {
    Queue all;
    // Each queue goes in front of the earlier ones, so the last has the highest priority: queues
    // of {a} and {b, c} give b, c, a. The result is a copy, which lets Step erase from the real
    // queues during its walk.
    for (const Queue& queue : _queues) all.insert(all.begin(), queue.begin(), queue.end());
    return all;
}

AssetCollection AssetDownloader::GetCollection(std::vector<std::string> sets, std::vector<std::string> assets) const {
    std::vector<int> bundles = _manager->GetBundlesForAssets(sets, assets).ToList();
    return {std::move(sets), std::move(assets), std::move(bundles)};
}

AssetCollection AssetDownloader::GetCollection(const std::string& asset) const { return GetCollection({}, {asset}); }

bool AssetDownloader::IsCollectionDownloaded(const AssetCollection& collection) const {
    // Checked settles an Unknown state first, as that would otherwise count as not downloaded. An
    // empty collection is downloaded.
    return std::ranges::all_of(collection.bundles,
                               [this](int bundle) { return Checked(bundle).state() >= BundleState::Downloaded; });
}

bool AssetDownloader::IsCollectionLoaded(const AssetCollection& collection) const {
    return std::ranges::all_of(collection.bundles, [this](int bundle) {
        return Base::At(_manager->bundles(), bundle).state() == BundleState::Loaded;
    });
}

CollectionDownloadProgress AssetDownloader::GetCollectionDownloadProgress(const AssetCollection& collection) const {
    CollectionDownloadProgress progress;
    for (const int bundle : collection.bundles) {
        progress.bytesDownloaded += Checked(bundle).bytesDownloaded();
        progress.bytesToDownload += Checked(bundle).bytesToDownload();
    }
    return progress;
}

std::shared_ptr<CollectionUnloadBlocker> AssetDownloader::DoNotUnloadCollection(
    const AssetCollection& collection) const {
    return std::make_shared<CollectionUnloadBlocker>(collection, _manager->DoNotUnload(collection.bundles));
}

Async::Task<> AssetDownloader::DownloadCollection(AssetCollection collection, Queueing queueing) {
    return Enqueue(std::move(collection), queueing, false)->task();
}

Async::Task<> AssetDownloader::DownloadAndLoadCollection(AssetCollection collection, Queueing queueing) {
    // The coroutine holds the request because its load tasks are needed after Step has removed it
    // from the queue. When its task succeeds, a load has begun for each of its bundles, so the
    // wait below covers them all.
    const std::shared_ptr<DownloadRequest> request = Enqueue(std::move(collection), queueing, true);
    co_await request->task();
    queueing.token.ThrowIfCancellationRequested();
    co_await Async::WhenAll(request->_loadTasks.Values());
}

Async::Task<> AssetDownloader::LoadCollection(const AssetCollection& collection, Async::CancellationToken token) const {
    std::vector<Async::Task<>> loads;
    // These loads bypass the queue and start at once, whatever the priorities of the waiting
    // requests.
    for (const int bundle : collection.bundles) loads.push_back(_manager->LoadBundle(bundle, token));
    return Async::WhenAll(std::move(loads));
}

Async::Task<> AssetDownloader::LoadDownloadedBundlesInCollection(const AssetCollection& collection,
                                                                 Async::CancellationToken token) const {
    AssetCollection atHand = collection;
    // Drops bundles still to be downloaded as well as those already past that state.
    // LoadCollection reads the list before it returns, so the local copy need not outlive this
    // call.
    std::erase_if(atHand.bundles, [this](int bundle) { return Checked(bundle).state() != BundleState::Downloaded; });
    return LoadCollection(atHand, std::move(token));
}

const BundleHandler& AssetDownloader::Checked(int bundleIndex) const {
    const BundleHandler& handler = Base::At(_manager->bundles(), bundleIndex);
    if (handler.state() == BundleState::Unknown) _manager->CheckBundle(bundleIndex);
    return handler;
}

void AssetDownloader::Require(bool isReady, const AssetCollection& collection, std::string_view manner) const {
    if (isReady) return;
    const BundleHandler& bundle = Base::At(_manager->bundles(), BundleOf(collection));
    // The manner follows the asset's name directly, so it must be empty or bring its own leading
    // space.
    throw Base::Exception(Base::Format("Failed to load {0}{1} from {2}. Bundle is in {3} state", AssetOf(collection),
                                       manner, bundle.data().fileName, ToString(bundle.state())));
}

Async::Task<> AssetDownloader::MakeReady(AssetCollection collection, Queueing queueing) {
    if (!IsCollectionDownloaded(collection)) co_await DownloadAndLoadCollection(collection, queueing);
    // The state is read again after the wait above. This step also serves collections that were
    // downloaded already and so skipped the queue.
    if (!IsCollectionLoaded(collection)) co_await LoadCollection(collection, queueing.token);
}

std::shared_ptr<DownloadRequest> AssetDownloader::Enqueue(AssetCollection collection, const Queueing& queueing,
                                                          bool loads) {
    if (isShutdown()) throw AssetManagerShutdownException();
    // A bad index must fail its caller now, and not the queue in every frame.
    for (const int bundle : collection.bundles) Base::At(_manager->bundles(), bundle);
    auto request = std::make_shared<DownloadRequest>(std::move(collection), queueing.token, loads);
    Queue& queue = QueueOf(queueing.priority);
    // Head goes before the waiting requests of the same priority only, and a later Head request
    // goes before an earlier one.
    queue.insert(queueing.position == QueuePosition::Head ? queue.begin() : queue.end(), request);
    return request;
}

void AssetDownloader::Step() {
    if (isShutdown()) return FailAllRequests();
    StartAndStopRequests();
    Queue finished;
    for (const auto& request : downloadQueue()) {
        if (!request->Update(*_manager)) continue;
        // Cancels downloads that still run after a failure or cancellation, and does so before the
        // waiting code hears of the end.
        request->Block();
        finished.push_back(request);
        for (Queue& queue : _queues) std::erase(queue, request);
    }
    // Last of all, because whoever waits may queue more.
    for (const auto& request : finished) request->Complete();
}

// Immediate requests all run together and the others are blocked: with 2 of them among 5 requests,
// the first 2 run and the last 3 stop. This relies on downloadQueue putting the Immediate queue
// first. Without any, the front request is started and nothing is stopped.
void AssetDownloader::StartAndStopRequests() {
    const Queue immediate = QueueOf(QueuePriority::Immediate);
    for (const auto& request : immediate) request->Unblock(*_manager);
    const Queue all = downloadQueue();
    if (immediate.empty() && !all.empty()) return all.front()->Unblock(*_manager);
    for (const auto& request : all | std::views::drop(immediate.size())) request->Block();
}

void AssetDownloader::FailAllRequests() {
    // Ending the subscription first means that no later Step can reach these requests, even if
    // failing one of them runs other code.
    std::exchange(_routine, {}).Dispose();
    for (const auto& request : downloadQueue()) {
        request->Block();
        request->_completion.TrySetException(AssetManagerShutdownException());
    }
}

}  // namespace Qev::AssetManager
