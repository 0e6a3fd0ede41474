#pragma once

#include <array>

#include "delivery/bundles/asset_manager.h"

namespace Qev::AssetManager {

/// All `Immediate` requests run at once and stop the others; otherwise the first `Normal` one is started or, failing
/// that, the first `Background` one.
enum class QueuePriority { Background, Normal, Immediate };
enum class QueuePosition { Head, Tail };

struct CollectionDownloadProgress {
    int64_t bytesDownloaded = 0;
    int64_t bytesToDownload = 0;

    bool operator==(const CollectionDownloadProgress&) const = default;
};

/// Sets and assets that were asked for together, with the bundles that they need.
struct AssetCollection {
    std::vector<std::string> sets;
    std::vector<std::string> assets;
    /// For a single asset, its own bundle comes first.
    std::vector<int> bundles;

    bool isOneAssetCollection() const { return sets.empty() && assets.size() == 1; }
};

/// Keeps the bundles of a collection from being unloaded until it is disposed.
class CollectionUnloadBlocker final : public virtual Base::IDisposable {
public:
    CollectionUnloadBlocker(AssetCollection collection, Base::Disposable block)
        : _collection(std::move(collection)), _internalUnloadBlocker(std::move(block)) {}

    const AssetCollection& collection() const { return _collection; }
    void Dispose() override { _internalUnloadBlocker.Dispose(); }

private:
    AssetCollection _collection;
    Base::Disposable _internalUnloadBlocker;
};

/// A collection that waits in the download queue, or is being downloaded.
class DownloadRequest {
public:
    DownloadRequest(AssetCollection collection, Async::CancellationToken token, bool loads)
        : _collection(std::move(collection)), _token(std::move(token)), _loads(loads) {}

    const AssetCollection& collection() const { return _collection; }
    Async::Task<> task() const { return _completion.task(); }
    /// The task ends as cancelled in the next frame.
    void Cancel() { _isCancelled = true; }

private:
    friend class AssetDownloader;

    bool isCancelled() const { return _isCancelled || _token.IsCancellationRequested(); }
    void Unblock(AssetManager& store);
    void Block();
    /// True when the request has come to its end.
    bool Update(AssetManager& store);
    bool UpdateDownloads(AssetManager& store);
    void Complete() const;

    AssetCollection _collection;
    Async::CancellationToken _token;
    bool _loads;
    bool _isCancelled = false;
    Async::CompletionSource<> _completion;
    std::exception_ptr _exception;
    /// Present while the request runs.
    std::optional<Async::CancellationTokenSource> _running;
    Base::Map<int, Async::Task<>> _downloadTasks;
    Base::Map<int, Async::Task<>> _loadTasks;
};

/// The front of a bundle store: it forms collections, downloads them through a queue, and loads their assets.
/// It lives, and works in every frame, until its store has shut down.
class AssetDownloader : public std::enable_shared_from_this<AssetDownloader> {
public:
    /// Where a request joins the queue, and what cancels it.
    struct Queueing {
        QueuePriority priority = QueuePriority::Normal;
        QueuePosition position = QueuePosition::Tail;
        Async::CancellationToken token;
    };

    static std::shared_ptr<AssetDownloader> Create(std::shared_ptr<AssetManager> manager);

    AssetManager& manager() const { return *_manager; }
    bool isShutdown() const { return _manager->isShutdown(); }
    /// By falling priority, then in queue order.
    std::vector<std::shared_ptr<DownloadRequest>> downloadQueue() const;

    AssetCollection GetCollection(std::vector<std::string> sets, std::vector<std::string> assets) const;
    AssetCollection GetCollection(const std::string& asset) const;
    bool IsCollectionDownloaded(const AssetCollection& collection) const;
    bool IsCollectionLoaded(const AssetCollection& collection) const;
    CollectionDownloadProgress GetCollectionDownloadProgress(const AssetCollection& collection) const;
    std::shared_ptr<CollectionUnloadBlocker> DoNotUnloadCollection(const AssetCollection& collection) const;

    Async::Task<> DownloadCollection(AssetCollection collection, Queueing queueing);
    /// Loads each bundle as soon as it has arrived.
    Async::Task<> DownloadAndLoadCollection(AssetCollection collection, Queueing queueing);
    /// The token goes to each bundle's load; see `AssetManager::LoadBundle`.
    Async::Task<> LoadCollection(const AssetCollection& collection, Async::CancellationToken token = {}) const;
    Async::Task<> LoadDownloadedBundlesInCollection(const AssetCollection& collection,
                                                    Async::CancellationToken token = {}) const;

    /// The collection's first asset. For these two the collection must be loaded.
    template <class T>
    std::shared_ptr<T> LoadAsset(const AssetCollection& collection) const {
        Require(IsCollectionLoaded(collection), collection, "");
        return std::dynamic_pointer_cast<T>(
            _manager->LoadAsset(BundleOf(collection), AssetOf(collection), Base::TypeOf<T>()));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAssetWithSubAssets(const AssetCollection& collection) const {
        Require(IsCollectionLoaded(collection), collection, WithSubAssets);
        return AssetsAs<T>(
            _manager->LoadAssetWithSubAssets(BundleOf(collection), AssetOf(collection), Base::TypeOf<T>()));
    }

    /// For these two it need only be downloaded.
    template <class T>
    Async::Task<std::shared_ptr<T>> LoadAssetAsync(AssetCollection collection, Async::CancellationToken token = {}) {
        Require(IsCollectionDownloaded(collection), collection, "");
        if (!IsCollectionLoaded(collection)) co_await LoadCollection(collection, token);
        co_return std::dynamic_pointer_cast<T>(
            co_await _manager->LoadAssetAsync(BundleOf(collection), AssetOf(collection), &Base::TypeOf<T>(), token));
    }
    template <class T>
    Async::Task<std::vector<std::shared_ptr<T>>> LoadAssetWithSubAssetsAsync(AssetCollection collection,
                                                                             Async::CancellationToken token = {}) {
        Require(IsCollectionDownloaded(collection), collection, WithSubAssets);
        if (!IsCollectionLoaded(collection)) co_await LoadCollection(collection, token);
        co_return AssetsAs<T>(co_await _manager->LoadAssetWithSubAssetsAsync(BundleOf(collection), AssetOf(collection),
                                                                             &Base::TypeOf<T>(), token));
    }

    /// These four first fetch and load whatever is missing.
    template <class T>
    Async::Task<std::shared_ptr<T>> DownloadAndLoadAsset(AssetCollection collection, Queueing queueing) {
        co_await MakeReady(collection, queueing);
        co_return LoadAsset<T>(collection);
    }
    template <class T>
    Async::Task<std::shared_ptr<T>> DownloadAndLoadAssetAsync(AssetCollection collection, Queueing queueing) {
        co_await MakeReady(collection, queueing);
        co_return co_await LoadAssetAsync<T>(collection, queueing.token);
    }
    template <class T>
    Async::Task<std::vector<std::shared_ptr<T>>> DownloadAndLoadAssetWithSubAssets(AssetCollection collection,
                                                                                   Queueing queueing) {
        co_await MakeReady(collection, queueing);
        co_return LoadAssetWithSubAssets<T>(collection);
    }
    template <class T>
    Async::Task<std::vector<std::shared_ptr<T>>> DownloadAndLoadAssetWithSubAssetsAsync(AssetCollection collection,
                                                                                        Queueing queueing) {
        co_await MakeReady(collection, queueing);
        co_return co_await LoadAssetWithSubAssetsAsync<T>(collection, queueing.token);
    }

private:
    using Queue = std::vector<std::shared_ptr<DownloadRequest>>;
    static constexpr std::string_view WithSubAssets = " with subassets";

    explicit AssetDownloader(std::shared_ptr<AssetManager> manager) : _manager(std::move(manager)) {}

    static int BundleOf(const AssetCollection& collection) { return Base::At(collection.bundles, 0); }
    static const std::string& AssetOf(const AssetCollection& collection) { return Base::At(collection.assets, 0); }
    const BundleHandler& Checked(int bundleIndex) const;
    void Require(bool isReady, const AssetCollection& collection, std::string_view manner) const;
    Async::Task<> MakeReady(AssetCollection collection, Queueing queueing);

    Queue& QueueOf(QueuePriority priority) { return Base::At(_queues, static_cast<int>(priority)); }
    std::shared_ptr<DownloadRequest> Enqueue(AssetCollection collection, const Queueing& queueing, bool loads);
    void Step();
    void StartAndStopRequests();
    void FailAllRequests();

    std::shared_ptr<AssetManager> _manager;
    std::array<Queue, 3> _queues;
    Base::Disposable _routine;
};

}  // namespace Qev::AssetManager
