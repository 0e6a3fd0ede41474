#pragma once

#include <deque>
#include <list>

#include "delivery/bundles/resource_map.h"
#include "delivery/bundles/shipped_assets.h"
#include "delivery/files/downloadable_files.h"

namespace Qev::AssetManager {

/// What a store knows about one bundle.
class BundleHandler {
public:
    /// Null for the entry that stands for the fallback loader.
    const std::shared_ptr<const ResourceMapBundle>& mapBundle() const { return _mapBundle; }
    const BundleData& data() const { return _data; }
    BundleState state() const;
    int64_t bytesDownloaded() const;
    int64_t bytesToDownload() const { return _data.downloadSize; }

private:
    friend class AssetManager;

    bool isFallback() const { return !_mapBundle; }

    std::shared_ptr<const ResourceMapBundle> _mapBundle;
    BundleData _data;
    bool _isChecked = false;
    /// Set while there is a local copy.
    std::optional<std::filesystem::path> _localPath;
    std::shared_ptr<AssetBundle> _bundle;

    DownloadableFiles::ProgressPtr _downloadProgress;
    Async::CancellationTokenSource _downloadCts;
    Async::Task<> _downloadTask;
    Async::Task<> _loadTask;
    /// The callers that wait for the download, and the loads of or from the bundle that are under way.
    int _downloadCounter = 0;
    int _loadCounter = 0;
};

/// The store of the bundles that the added resource maps describe: it finds, downloads, loads and unloads them.
///
/// Bundles are addressed by their index in `bundles()`. A local file of the right name is trusted, so file names must
/// change with their content. Keep it in a shared pointer. After `Shutdown`, every operation fails.
class AssetManager : public std::enable_shared_from_this<AssetManager> {
public:
    struct Settings {
        std::string onlineDir;
        std::string streamingAssetsDir;
        std::filesystem::path localDir;
        std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> downloadableFilesFactory;
        std::vector<std::string> filesInStreamingAssets;
        /// If given, it becomes bundle 0 and serves every name that no map knows.
        std::shared_ptr<IFallbackAssetLoader> fallbackAssetLoader;
        IPackageReader::Factory packageReader;
    };

    explicit AssetManager(Settings settings);

    const std::string& onlineDir() const { return _settings.onlineDir; }
    const std::string& streamingAssetsDir() const { return _settings.streamingAssetsDir; }
    const std::vector<std::shared_ptr<const ResourceMapBundle>>& mapBundles() const { return _mapBundles; }
    const std::deque<BundleHandler>& bundles() const { return _bundles; }
    bool isShutdown() const { return _shutdownTask.has_value(); }

    /// Copies the shipped bundles into the local folder, if they lie compressed in an application package.
    Async::Task<> DecompressStreamingAssets(std::shared_ptr<ExtractionProgress> progress);
    /// Fetches a map bundle unless it is at hand, and appends its maps. A downloaded one that is unusable is deleted.
    Async::Task<> AddResourceMap(std::string resourceMapFileName, Async::CancellationToken token = {});

    /// The bundles that sets and assets need. An unknown name is an error, unless there is a fallback loader.
    Base::Set<int> GetBundlesForAssets(const std::vector<std::string>& sets,
                                       const std::vector<std::string>& assets) const;
    /// The asset's own bundle comes first.
    std::vector<int> GetBundlesForAsset(const std::string& asset) const;

    /// Looks for a local copy, once for each bundle.
    void CheckBundle(int bundleIndex);
    void CheckAllBundles();
    /// Callers share one download, which stops when the last of them gives up.
    Async::Task<> DownloadBundle(int bundleIndex, Async::CancellationToken token = {});
    /// Does not load its dependencies. A downloaded file that will not load is deleted. A load is shared by whoever
    /// asks for it meanwhile, so the token of one caller does not stop it; this holds for the asset loads as well.
    Async::Task<> LoadBundle(int bundleIndex, Async::CancellationToken token = {});
    bool CanUnloadBundle(int bundleIndex);
    void UnloadBundle(int bundleIndex);

    /// The bundle must be loaded. For a missing asset these two give nothing, and their asynchronous forms fail.
    AssetPtr LoadAsset(int bundleIndex, const std::string& asset, const Base::Type& type);
    std::vector<AssetPtr> LoadAssetWithSubAssets(int bundleIndex, const std::string& asset, const Base::Type& type);
    Async::Task<AssetPtr> LoadAssetAsync(int bundleIndex, std::string asset, const Base::Type* type,
                                         Async::CancellationToken token = {});
    Async::Task<std::vector<AssetPtr>> LoadAssetWithSubAssetsAsync(int bundleIndex, std::string asset,
                                                                   const Base::Type* type,
                                                                   Async::CancellationToken token = {});

    /// Shields bundles from `UnloadAllExcept` until the result is disposed.
    Base::Disposable DoNotUnload(std::vector<int> bundleIndices);
    void UnloadAllExcept(const std::vector<int>& bundleIndices);
    /// Deletes every file of the local folder that is not named here, by an added map or among the shipped files.
    void CleanupLocalFiles(const std::vector<std::string>& bundleFileNamesToStay = {});
    /// Waits for the loads that are under way, then unloads everything. Every call gives the same task.
    Async::Task<> Shutdown();

private:
    using NameTable = Base::Map<std::string, std::vector<int>>;

    void ThrowIfShutdown() const;
    BundleHandler& Handler(int bundleIndex);
    BundleHandler& LoadedHandler(int bundleIndex);
    std::vector<int> Lookup(const NameTable& table, const std::string& kind, const std::string& name) const;

    bool IsShipped(const std::string& fileName) const;
    std::optional<std::filesystem::path> FindLocalCopy(const std::string& fileName) const;
    Async::Task<std::filesystem::path> Fetch(std::string fileName, DownloadableFiles::ProgressPtr progress,
                                             Async::CancellationToken token);
    void Discard(const std::string& fileName) const;

    Async::Task<std::vector<ResourceMap>> ReadMaps(std::string fileName, Async::CancellationToken token);
    void AppendMap(const std::string& fileName, ResourceMap map);
    // By index, as a coroutine keeps no reference past a wait.
    Async::Task<> RunDownload(int bundleIndex);
    Async::Task<> RunLoad(int bundleIndex);
    Async::Task<> HoldForAFrame(int bundleIndex);
    Async::Task<> UnloadWhenIdle();

    Settings _settings;
    std::vector<std::shared_ptr<const ResourceMapBundle>> _mapBundles;
    bool _isLoadingMapBundle = false;
    NameTable _setsToBundles;
    NameTable _assetsToBundles;
    /// A deque, so that running tasks can refer to their handler while more are appended.
    std::deque<BundleHandler> _bundles;
    std::list<std::vector<int>> _doNotUnloadBundles;
    std::optional<Async::Task<>> _shutdownTask;
};

}  // namespace Qev::AssetManager
