/*
 * Keeps one list of bundle entries, which AddResourceMap extends and everything else addresses by
 * index, and two tables that lead from set and asset names to those indices. An entry holds no
 * state of its own: it is derived from its checked flag, local path, tasks and open bundle, so
 * changing one of these moves the bundle on or back. The usual path is a name lookup,
 * DownloadBundle, LoadBundle and then the asset loads. Counters in the entry tell when a shared
 * download may stop and when a bundle may be unloaded.
 */
#include "delivery/bundles/asset_manager.h"

#include "base/file.h"
#include "base/text.h"

namespace Qev::AssetManager {
namespace {

namespace fs = std::filesystem;

constexpr int ExtractionBufferSize = 2 * 1024 * 1024;
constexpr int ExtractionThreads = 4;

/// Names come from the server and are joined to the local folder, which they must not leave. Each part must also
/// leave room in a file name for the ending of a download, or the failure to write it would seem the device's.
void CheckFileName(const std::string& name) {
    // Many file systems allow 255 bytes for one name, so 200 leaves 55 for an ending.
    constexpr size_t MostPartBytes = 200;
    const fs::path path(name);
    // Whole segments are compared, so "a..b" passes, while "a/../b" is refused even though it
    // would stay inside the folder.
    const bool climbs = std::ranges::any_of(path, [](const fs::path& segment) { return segment == ".."; });
    const bool isTooLong =
        std::ranges::any_of(path, [](const fs::path& segment) { return segment.native().size() > MostPartBytes; });
    // A std::string can hold a zero character in its middle, where system calls would cut the name
    // short and so reach another file than the one checked.
    if (name.empty() || path.is_absolute() || climbs || isTooLong || name.find('\0') != std::string::npos) {
        // The length of 1 is needed, as a bare "\0" literal would be read as an empty string.
        throw Base::InvalidDataException("The bundle file name \"" + Base::Replace(name, {"\0", 1}, "\\0") +
                                         "\" is not allowed");
    }
}

/// Throws for a name or an index that would fail later, when part of the map had already been added.
void CheckMap(const ResourceMap& map) {
    for (const BundleData& bundle : map.bundles) CheckFileName(bundle.fileName);
    // The results of these calls are dropped; they are made for the exceptions they throw on a bad
    // index.
    for (int asset = 0; asset < Base::Count(map.assets); ++asset) map.BundlesOfAsset(asset);
    for (const SetData& set : map.sets) map.GetAllBundlesIndicesForRequest({}, set.assets);
}

// Takes the path by value, as the coroutine may outlive the caller's argument. The new exception
// adds the path to the message and carries the original one along.
Async::Task<std::shared_ptr<AssetBundle>> OpenBundle(fs::path file) {
    try {
        co_return co_await AssetBundle::LoadFromFileAsync(file);
    } catch (const Base::Exception& error) {
        throw Base::Exception("Failed to load asset bundle " + file.string() + ": " + error.message(),
                              std::current_exception());
    }
}

// Turns indices that count within one map into indices of the whole store. With an offset of 4,
// the map's bundles 0 and 2 become 4 and 6. The order is kept and duplicates are not removed.
template <class Indices>
void AppendShifted(std::vector<int>& target, const Indices& indices, int offset) {
    for (const int index : indices) target.push_back(index + offset);
}

}  // namespace

// The order of the tests matters, as each relies on the earlier ones having failed. The fallback
// entry counts as loaded from the start, and a bundle that was unloaded falls back to Downloaded
// because its path is still set.
BundleState BundleHandler::state() const {
    if (isFallback() || _bundle) return BundleState::Loaded;
    if (!_isChecked) return BundleState::Unknown;
    // A failed or cancelled download has a completed task but no path, so the bundle is Online
    // again and can be tried anew. A task that was never started must count as completed too.
    if (!_localPath) return _downloadTask.IsCompleted() ? BundleState::Online : BundleState::Downloading;
    return _loadTask.IsCompleted() ? BundleState::Downloaded : BundleState::Loading;
}

// Relies on the order of the BundleState values: Loading and Loaded must not come before
// Downloaded. A bundle that has not been checked yet counts as 0 bytes, even if its file is on the
// disk.
int64_t BundleHandler::bytesDownloaded() const {
    if (state() >= BundleState::Downloaded) return _data.downloadSize;
    return state() == BundleState::Downloading ? _downloadProgress->bytesDownloaded : 0;
}

// The fallback entry has to be added before any map, since Lookup refers to it as bundle 0. Its
// missing map bundle is what marks it as the fallback.
AssetManager::AssetManager(Settings settings) : _settings(std::move(settings)) {
    if (!_settings.fallbackAssetLoader) return;
    BundleData& data = _bundles.emplace_back()._data;
    data.name = data.fileName = _settings.fallbackAssetLoader->ToString();
}

Async::Task<> AssetManager::DecompressStreamingAssets(std::shared_ptr<ExtractionProgress> progress) {
    const std::string& folder = _settings.streamingAssetsDir;
    if (!folder.starts_with("jar:file:")) co_return;
    // What follows "!/" is the folder inside the archive: "jar:file:/x/base.apk!/assets" gives
    // "assets". Without the mark, names are taken from the archive's root.
    const size_t mark = folder.find("!/");
    const fs::path inner = mark == std::string::npos ? "" : folder.substr(mark + 2);
    std::vector<fs::path> sources, destinations;
    for (const std::string& name : _settings.filesInStreamingAssets) {
        if (Base::File::Exists(_settings.localDir / name)) continue;
        sources.push_back(inner / name);
        destinations.push_back(_settings.localDir / name);
    }
    if (sources.empty()) co_return;

    ApkReader reader(_settings.packageReader, ExtractionBufferSize, ExtractionThreads);
    co_await reader.Extract(sources, destinations, progress);
    // Changed only after the extraction has succeeded, so a failure leaves the old folder in
    // force. Bundles that were checked earlier keep the path they were given then.
    _settings.streamingAssetsDir = _settings.localDir;
}

Async::Task<> AssetManager::AddResourceMap(std::string resourceMapFileName, Async::CancellationToken token) {
    ThrowIfShutdown();
    if (_isLoadingMapBundle) throw Base::Exception("Only one resource map bundle can be loaded at a time");
    // Finds only maps that are fully added. One that is still being read is covered by the flag
    // tested above.
    if (std::ranges::any_of(_mapBundles, [&](const auto& added) { return added->filename == resourceMapFileName; })) {
        throw Base::Exception("Resource map bundle with name " + resourceMapFileName + " has already been loaded");
    }
    CheckFileName(resourceMapFileName);

    _isLoadingMapBundle = true;
    const auto reading = ReadMaps(resourceMapFileName, token);
    // Settled() waits without throwing, so the flag is also cleared after a failure, which
    // Result() then raises. There is no wait between clearing the flag and appending the maps, so
    // UnloadWhenIdle cannot run in between.
    co_await reading.Settled();
    _isLoadingMapBundle = false;
    for (ResourceMap& map : reading.Result()) AppendMap(resourceMapFileName, std::move(map));
}

Async::Task<std::vector<ResourceMap>> AssetManager::ReadMaps(std::string fileName, Async::CancellationToken token) {
    std::optional<fs::path> file = FindLocalCopy(fileName);
    // Outside the try block, since a fetch that fails has given no file to judge or discard.
    if (!file) file = co_await Fetch(fileName, nullptr, token);
    try {
        const std::shared_ptr<AssetBundle> bundle = co_await OpenBundle(*file);
        std::vector<ResourceMap> maps;
        for (const AssetPtr& container : bundle->LoadAllAssets(Base::TypeOf<ResourceMapContainer>())) {
            // Every map in the file is checked before the first one is appended, so a bad map
            // keeps out the good ones beside it.
            CheckMap(maps.emplace_back(static_cast<ResourceMapContainer&>(*container).map));
        }
        co_return maps;
    } catch (const Base::Exception&) {
        // Without this, the unusable file would be found locally at the next attempt and fail
        // again. Discard leaves shipped files alone.
        Discard(fileName);
        throw;
    }
}

void AssetManager::AppendMap(const std::string& fileName, ResourceMap map) {
    // Taken before the entries are added, so it is the index of the map's first bundle. With a
    // fallback entry and an earlier map of 3 bundles it is 4.
    const int start = Base::Count(_bundles);
    const auto added =
        std::make_shared<ResourceMapBundle>(ResourceMapBundle{onlineDir(), fileName, start, std::move(map)});
    for (const BundleData& data : added->map.bundles) {
        BundleHandler& handler = _bundles.emplace_back();
        handler._mapBundle = added;
        handler._data = data;
    }
    for (const SetData& set : added->map.sets) {
        // A set name that occurs in several maps gathers the bundles of all of them.
        AppendShifted(_setsToBundles[set.name], added->map.GetAllBundlesIndicesForRequest({}, set.assets), start);
    }
    for (int asset = 0; asset < Base::Count(added->map.assets); ++asset) {
        std::vector<int>& needed = _assetsToBundles.Add(Base::At(added->map.assets, asset).name, {});
        // The order must be kept, as callers take the first index for the asset's own bundle.
        AppendShifted(needed, added->map.BundlesOfAsset(asset), start);
    }
    _mapBundles.push_back(added);
}

Base::Set<int> AssetManager::GetBundlesForAssets(const std::vector<std::string>& sets,
                                                 const std::vector<std::string>& assets) const {
    ThrowIfShutdown();
    Base::Set<int> needed;
    for (const std::string& set : sets) needed.UnionWith(Lookup(_setsToBundles, "Set", set));
    for (const std::string& asset : assets) needed.UnionWith(GetBundlesForAsset(asset));
    return needed;
}

std::vector<int> AssetManager::GetBundlesForAsset(const std::string& asset) const {
    ThrowIfShutdown();
    return Lookup(_assetsToBundles, "Asset", asset);
}

// Maps take precedence over the fallback loader, which gets only the names that no map has.
std::vector<int> AssetManager::Lookup(const NameTable& table, const std::string& kind, const std::string& name) const {
    if (const std::vector<int>* found = table.Find(name)) return *found;
    if (_settings.fallbackAssetLoader) return {0};
    throw Base::Exception(kind + " " + name + " is not in any loaded resource map");
}

// The outcome is remembered, so a file that gets into the local folder by another way later on is
// not noticed.
void AssetManager::CheckBundle(int bundleIndex) {
    BundleHandler& handler = Handler(bundleIndex);
    if (handler.state() != BundleState::Unknown) return;
    handler._isChecked = true;
    handler._localPath = FindLocalCopy(handler._data.fileName);
}

void AssetManager::CheckAllBundles() {
    ThrowIfShutdown();
    for (int index = 0; index < Base::Count(_bundles); ++index) CheckBundle(index);
}

// Starts a download only when none is running, and otherwise joins the one under way. If two
// callers wait and one cancels, the counter goes from 2 to 1 and the download continues; when the
// second cancels too, it reaches 0 and the download is stopped.
Async::Task<> AssetManager::DownloadBundle(int bundleIndex, Async::CancellationToken token) {
    CheckBundle(bundleIndex);
    BundleHandler& handler = Handler(bundleIndex);
    if (handler.state() >= BundleState::Downloaded) co_return;
    if (handler.state() == BundleState::Online) handler._downloadTask = RunDownload(bundleIndex);

    ++handler._downloadCounter;
    // Task and token source are copied, because a newer download may replace them in the handler
    // during the wait. The source must be read after RunDownload has put in a fresh one.
    const Async::Task<> download = handler._downloadTask;
    const Async::CancellationTokenSource stop = handler._downloadCts;
    const Async::Task<> wait = Async::WithCancellation(download, token);
    co_await wait.Settled();
    if (--handler._downloadCounter == 0 && !download.IsCompleted()) stop.Cancel();
    // A caller that has cancelled gets the cancellation, even if the file arrived or the download
    // failed in the meantime.
    token.ThrowIfCancellationRequested();
    wait.Result();
}

Async::Task<> AssetManager::RunDownload(int bundleIndex) {
    BundleHandler& handler = Handler(bundleIndex);
    // A cancelled source stays cancelled, so each attempt needs a new one. The progress also
    // starts again from nothing.
    handler._downloadCts = {};
    handler._downloadProgress = std::make_shared<DownloadableFiles::DownloadProgress>();
    std::optional<fs::path> fetched =
        co_await Fetch(handler._data.fileName, handler._downloadProgress, handler._downloadCts.token());
    // Looked up again, so that a download which ends after Shutdown fails here and records no
    // path.
    Handler(bundleIndex)._localPath = std::move(fetched);
}

Async::Task<> AssetManager::LoadBundle(int bundleIndex, Async::CancellationToken) {
    CheckBundle(bundleIndex);
    BundleHandler& handler = Handler(bundleIndex);
    if (handler.state() < BundleState::Downloaded) throw BundleNotDownloadedException(handler.state());
    if (handler.state() == BundleState::Loaded) co_return;
    // In the Loading state the existing task is awaited, so the file is opened once for all
    // callers.
    if (handler.state() == BundleState::Downloaded) handler._loadTask = RunLoad(bundleIndex);
    co_await handler._loadTask;
}

Async::Task<> AssetManager::RunLoad(int bundleIndex) {
    ++Handler(bundleIndex)._loadCounter;
    const auto opening = OpenBundle(*Handler(bundleIndex)._localPath);
    co_await opening.Settled();
    BundleHandler& handler = Handler(bundleIndex);
    --handler._loadCounter;
    // Without its path the bundle is Online again, and with the file gone the next DownloadBundle
    // fetches a new one. A shipped file keeps its path, so the bundle stays Downloaded and can be
    // loaded again.
    if (opening.IsFaulted() && !IsShipped(handler._data.fileName)) {
        handler._localPath.reset();
        Discard(handler._data.fileName);
    }
    handler._bundle = opening.Result();
}

// Also true for a bundle that is not loaded; unloading it then changes nothing.
bool AssetManager::CanUnloadBundle(int bundleIndex) { return Handler(bundleIndex)._loadCounter == 0; }

void AssetManager::UnloadBundle(int bundleIndex) {
    BundleHandler& handler = Handler(bundleIndex);
    if (handler._loadCounter > 0) {
        throw BundleBusyException("Can't unload bundle " + handler._data.fileName +
                                  " while it is loading or something is being loaded from it.");
    }
    // The local path stays, so the bundle can be loaded again without a download.
    handler._bundle.reset();
}

AssetPtr AssetManager::LoadAsset(int bundleIndex, const std::string& asset, const Base::Type& type) {
    const BundleHandler& handler = LoadedHandler(bundleIndex);
    // The fallback entry passes as loaded but has no bundle object, so this test must come before
    // the bundle is used.
    if (handler.isFallback()) return _settings.fallbackAssetLoader->LoadAsset(asset, type);
    return handler._bundle->LoadAsset(asset, type);
}

std::vector<AssetPtr> AssetManager::LoadAssetWithSubAssets(int bundleIndex, const std::string& asset,
                                                           const Base::Type& type) {
    const BundleHandler& handler = LoadedHandler(bundleIndex);
    if (handler.isFallback()) return _settings.fallbackAssetLoader->LoadAssetWithSubAssets(asset, type);
    return handler._bundle->LoadAssetWithSubAssets(asset, type).value_or(std::vector<AssetPtr>());
}

Async::Task<AssetPtr> AssetManager::LoadAssetAsync(int bundleIndex, std::string asset, const Base::Type* type,
                                                   Async::CancellationToken) {
    const BundleHandler& handler = LoadedHandler(bundleIndex);
    if (handler.isFallback()) co_return co_await _settings.fallbackAssetLoader->LoadAssetAsync(asset, type);
    const AssetPtr loaded = handler._bundle->LoadAsset(asset, Base::Deref(type));
    // The asset is already loaded here. The wait delivers it a frame later, and a missing asset is
    // reported only then as well.
    co_await HoldForAFrame(bundleIndex);
    if (loaded) co_return loaded;
    throw Base::Exception("Can't load asset " + asset + " from bundle " + Handler(bundleIndex)._data.fileName);
}

Async::Task<std::vector<AssetPtr>> AssetManager::LoadAssetWithSubAssetsAsync(int bundleIndex, std::string asset,
                                                                             const Base::Type* type,
                                                                             Async::CancellationToken) {
    const BundleHandler& handler = LoadedHandler(bundleIndex);
    if (handler.isFallback()) {
        co_return co_await _settings.fallbackAssetLoader->LoadAssetWithSubAssetsAsync(asset, type);
    }
    const auto loaded = handler._bundle->LoadAssetWithSubAssets(asset, Base::Deref(type));
    co_await HoldForAFrame(bundleIndex);
    if (loaded) co_return *loaded;
    throw Base::Exception("Can't load asset " + asset + " with subassets from bundle " +
                          Handler(bundleIndex)._data.fileName);
}

Async::Task<> AssetManager::HoldForAFrame(int bundleIndex) {
    // A count and not a flag, as several loads from one bundle may overlap.
    ++Handler(bundleIndex)._loadCounter;
    co_await Async::NextFrame();
    --Handler(bundleIndex)._loadCounter;
}

Base::Disposable AssetManager::DoNotUnload(std::vector<int> bundleIndices) {
    ThrowIfShutdown();
    // Erasing from a list leaves the iterators to its other elements valid, so blocks can be
    // lifted in any order. A bundle named in two blocks stays shielded until both are gone.
    const auto block = _doNotUnloadBundles.insert(_doNotUnloadBundles.end(), std::move(bundleIndices));
    // The weak pointer lets a block outlive its store, in which case disposing it does nothing. It
    // needs the store to be owned by a shared pointer.
    return Base::Disposable::Create([store = weak_from_this(), block] {
        if (const auto alive = store.lock()) alive->_doNotUnloadBundles.erase(block);
    });
}

void AssetManager::UnloadAllExcept(const std::vector<int>& bundleIndices) {
    ThrowIfShutdown();
    Base::Set<int> keep(bundleIndices.begin(), bundleIndices.end());
    for (const std::vector<int>& block : _doNotUnloadBundles) keep.UnionWith(block);
    for (int index = 0; index < Base::Count(_bundles); ++index) {
        // Busy bundles are passed over, where UnloadBundle would throw and end the loop early.
        // They stay loaded until a later call.
        if (!keep.Contains(index) && CanUnloadBundle(index)) UnloadBundle(index);
    }
}

void AssetManager::CleanupLocalFiles(const std::vector<std::string>& bundleFileNamesToStay) {
    ThrowIfShutdown();
    Base::Set<std::string> keep(bundleFileNamesToStay.begin(), bundleFileNamesToStay.end());
    keep.UnionWith(_settings.filesInStreamingAssets);
    for (const auto& added : _mapBundles) {
        keep.Add(added->filename);
        // As the files of every added map are kept, no handler is left with a path to a file
        // deleted here.
        for (const BundleData& bundle : added->map.bundles) keep.Add(bundle.fileName);
    }
    const fs::path& root = _settings.localDir;
    if (!fs::is_directory(root)) return;

    // Names are collected first, because deleting entries during the walk could disturb the
    // iterator.
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path name = entry.path().lexically_relative(root);
        if (!entry.is_directory() && !keep.Contains(name)) stale.push_back(name);
    }
    for (const fs::path& name : stale) {
        Base::File::Delete(root / name);
        // Removes folders that have become empty, from the inside out. After "a/b/c" is deleted,
        // "a/b" and then "a" go if they are empty; the parent of "a" is the empty path, which ends
        // the loop before the root.
        for (fs::path folder = name.parent_path(); !folder.empty() && fs::is_empty(root / folder);
             folder = folder.parent_path()) {
            fs::remove(root / folder);
        }
    }
}

Async::Task<> AssetManager::Shutdown() {
    // Once this is set, isShutdown() is true and new operations are refused, even while the
    // unloading still waits.
    if (!_shutdownTask) _shutdownTask = UnloadWhenIdle();
    return *_shutdownTask;
}

Async::Task<> AssetManager::UnloadWhenIdle() {
    while (_isLoadingMapBundle) co_await Async::NextFrame();
    // The list cannot grow during these waits, which would invalidate the loop's iterators: the
    // last map has been appended, and AddResourceMap now throws.
    for (BundleHandler& handler : _bundles) {
        while (handler._loadCounter > 0) co_await Async::NextFrame();
        handler._bundle.reset();
    }
}

void AssetManager::ThrowIfShutdown() const {
    if (isShutdown()) throw AssetManagerShutdownException();
}

BundleHandler& AssetManager::Handler(int bundleIndex) {
    ThrowIfShutdown();
    return Base::At(_bundles, bundleIndex);
}

BundleHandler& AssetManager::LoadedHandler(int bundleIndex) {
    BundleHandler& handler = Handler(bundleIndex);
    if (handler.state() != BundleState::Loaded) throw BundleNotLoadedException(handler.state());
    return handler;
}

bool AssetManager::IsShipped(const std::string& fileName) const {
    return Base::Contains(_settings.filesInStreamingAssets, fileName);
}

std::optional<fs::path> AssetManager::FindLocalCopy(const std::string& fileName) const {
    // A shipped file is not looked for on the disk, since its folder may lie inside a package. A
    // missing one shows only when it is opened.
    if (IsShipped(fileName)) return fs::path(_settings.streamingAssetsDir) / fileName;
    const fs::path downloaded = _settings.localDir / fileName;
    return Base::File::Exists(downloaded) ? std::optional(downloaded) : std::nullopt;
}

Async::Task<fs::path> AssetManager::Fetch(std::string fileName, DownloadableFiles::ProgressPtr progress,
                                          Async::CancellationToken token) {
    // Trimming gives exactly one slash between the parts: both "files" and "files/" lead to
    // "files/a.bundle".
    const std::string url = Base::TrimEnd(onlineDir(), "/") + "/" + fileName;
    const fs::path target = _settings.localDir / fileName;
    co_await Base::Deref(_settings.downloadableFilesFactory).DownloadToFile(url, target, progress, token, false);
    co_return target;
}

void AssetManager::Discard(const std::string& fileName) const {
    if (!IsShipped(fileName)) Base::File::Delete(_settings.localDir / fileName);
}

}  // namespace Qev::AssetManager
