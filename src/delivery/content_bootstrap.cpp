/*
 * Brings the game's texts from the content server into use at start-up. A run makes a new bundle
 * store for the given base address, adds the localization map to it, downloads and loads the
 * localization set, and then points the running localization at a source that reads from those
 * bundles. The factory holds the current store, through which progress is also asked for. A
 * failure with the texts either ends the run or is noted as a refusal, after which the run still
 * completes.
 */
#include "delivery/content_bootstrap.h"

#include "base/format.h"
#include "base/text.h"
#include "engine/device/console.h"
#include "engine/net/url.h"
#include "foundation/localization/resources/resources_localization_source.h"

namespace Qev::Zov {
namespace {

using namespace Vyx::Localization;
using AssetManager::AssetDownloader;

// Turns a missing asset into an exception that names its kind and path, so the text source never
// hands a null on to the localization.
template <class Asset>
std::shared_ptr<Asset> RequireAsset(const AssetDownloader& downloader, const std::string& kind,
                                    const std::string& path) {
    if (auto asset = downloader.LoadAsset<Asset>(downloader.GetCollection(path))) return asset;
    throw FailedToLoadLocaleMapException("Failed to load " + kind + " from dlc, path: " + path);
}

}  // namespace

AssetDownloaderFactory::AssetDownloaderFactory(
    std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> downloadableFilesFactory,
    const std::shared_ptr<AssetManager::StreamingAssetsBundlesDescriptor>& bundlesDescriptor, std::string platform,
    std::filesystem::path persistentDirectory, const std::filesystem::path& streamingAssets)
    : _settings{.streamingAssetsDir = streamingAssets,
                .localDir = std::move(persistentDirectory),
                .downloadableFilesFactory = std::move(downloadableFilesFactory)},
      _platform(std::move(platform)) {
    // Without a descriptor the list of shipped files keeps its default value.
    if (bundlesDescriptor) _settings.filesInStreamingAssets = bundlesDescriptor->bundleNames;
}

Async::Task<> AssetDownloaderFactory::Initialize(std::string cdnBaseUrl) {
    // The old store is shut down completely before the new one is made, as both are given the same
    // local folder.
    if (_assetManager) co_await _assetManager->Shutdown();
    // Only the online folder changes from one run to the next; the other settings stay as the
    // constructor left them.
    _settings.onlineDir = GetBaseCDNPath(cdnBaseUrl);
    _assetManager = std::make_shared<AssetManager::AssetManager>(_settings);
    _assetDownloader = AssetDownloader::Create(_assetManager);
}

std::string AssetDownloaderFactory::GetBaseCDNPath(const std::string& cdnBaseUrl) const {
    // With the platform "android", both "cdn" and "cdn/" give "cdn/liveops/assetbundles/android/".
    return cdnBaseUrl + (cdnBaseUrl.ends_with('/') ? "" : "/") + "liveops/assetbundles/" + _platform + "/";
}

void AssetDownloaderFactory::Dispose() {
    _assetDownloader.reset();
    // The member is cleared before the shutdown starts, so a second call finds nothing to do. This
    // function cannot wait, so the shutdown is left to finish by itself.
    if (_assetManager) std::exchange(_assetManager, nullptr)->Shutdown().Forget();
}

LocalizationContentChecker::LocalizationContentChecker(std::string platform, std::string localeMap)
    : _platform(std::move(platform)), _localeMap(std::move(localeMap)) {
    RegisterLocalizationResourcesTypes();
}

Async::Task<std::shared_ptr<ILocalizationSource>> LocalizationContentChecker::Download(Provider assetProvider,
                                                                                       ABTestingMap abTesting) {
    // Until a new collection is formed, `GetProgress` reports an empty progress and not that of
    // the previous run.
    _formedBy.reset();
    // For the platform "android" the key is "localizationMap_android". Only the last part of the
    // address is kept, as the store has its own online folder.
    const std::string mapFile = Engine::Url::Parse(abTesting.At("localizationMap_" + _platform)).lastSegment();
    const std::shared_ptr<AssetDownloader> downloader = Base::Deref(assetProvider).downloader();
    // The map has to be in the store before the collection is formed, because the set is looked up
    // in the maps that were added.
    co_await Base::Deref(downloader).manager().AddResourceMap(mapFile);

    const AssetManager::AssetCollection collection = downloader->GetCollection({LocalizationTag}, {});
    _assetCollection = collection;
    // Set before the download starts, so that `GetProgress` can follow it while this coroutine
    // waits.
    _formedBy = downloader;
    if (!downloader->IsCollectionLoaded(collection)) {
        co_await downloader->DownloadCollection(
            collection, {AssetManager::QueuePriority::Immediate, AssetManager::QueuePosition::Head});
        // Loading comes before the source is made, since the source reads its assets synchronously
        // and needs loaded bundles.
        co_await downloader->LoadCollection(collection);
    }
    co_return std::make_shared<DLCLocalizationSource>(_localeMap, downloader);
}

CollectionDownloadProgress LocalizationContentChecker::GetProgress(
    const IAssetDownloaderProvider& assetProvider) const {
    const std::shared_ptr<AssetDownloader> downloader = assetProvider.downloader();
    // The null check comes first because an expired or unset `_formedBy` also locks to null, and
    // the two would compare equal. A downloader from a later run differs from the stored one, so
    // old indices are not used with it.
    if (!downloader || downloader != _formedBy.lock() || downloader->isShutdown()) return {};
    return downloader->GetCollectionDownloadProgress(_assetCollection);
}

DLCLocalizationSource::DLCLocalizationSource(const std::string& localeMapPath,
                                             std::shared_ptr<AssetDownloader> downloader)
    : _localeMapPath(Base::Replace(localeMapPath, "\\", "/")), _assetDownloader(std::move(downloader)) {}

std::shared_ptr<ILocaleMap> DLCLocalizationSource::LocaleMapFactory() {
    return RequireAsset<LocaleMap>(*_assetDownloader, "LocaleMap", _localeMapPath);
}

std::shared_ptr<ILocalizationDataContainer> DLCLocalizationSource::GetLocalizationDataContainerByName(
    const std::string& file) {
    // Data files lie beside the locale map. With the map at
    // "Assets/Localization/Resources/LocaleMap.asset", the file "en\menu" becomes
    // "Assets/Localization/Resources/en/menu.asset".
    const auto path = std::filesystem::path(_localeMapPath).parent_path() / (Base::Replace(file, "\\", "/") + ".asset");
    return RequireAsset<LocalizationDataContainer>(*_assetDownloader, "LocalizationDataContainer", path);
}

AssetDownloadProvider::AssetDownloadProvider(std::shared_ptr<IAssetDownloaderFactory> assetDownloaderFactory,
                                             std::shared_ptr<ILocalizationContentChecker> localizationContentChecker,
                                             std::shared_ptr<ILocalization> localization,
                                             std::shared_ptr<IControllableLocalization> controllableLocalization,
                                             std::shared_ptr<Delivery::RefusedContent> refusals)
    : _assetDownloaderFactory(std::move(assetDownloaderFactory)),
      _localizationContentChecker(std::move(localizationContentChecker)),
      _localization(std::move(localization)),
      _controllableLocalization(std::move(controllableLocalization)),
      _refusals(std::move(refusals)) {}

Async::Task<> AssetDownloadProvider::Download(ABTestingMap abTesting) {
    co_await _assetDownloaderFactory->Initialize(abTesting.At("bundlesBaseUrl"));
    // Kept in a local, so the cleanup at the end works on the store of this run even if the
    // factory has let go of it by then.
    const auto store = _assetDownloaderFactory->assetManager();
    const Async::Task<std::shared_ptr<ILocalizationSource>> texts =
        _localizationContentChecker->Download(_assetDownloaderFactory, abTesting);
    // Waits without throwing, so that a failed fetch and a failed switch end up in the same
    // variable and are judged together below.
    co_await texts.Settled();
    std::exception_ptr failure = texts.error();
    if (!failure) {
        try {
            SwitchTexts(texts.Result());
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    }
    const Delivery::ContentFailure cause = Delivery::ContentFailureOf(failure);
    // The failure goes to the caller when there is nowhere to note it, or when its cause is not
    // one of the content failures. Otherwise the run goes on with the earlier texts.
    if (failure && (!_refusals || cause == Delivery::ContentFailure::None)) std::rethrow_exception(failure);
    if (failure) {
        Engine::Console::LogWarning(
            Base::Format("The texts that the server serves {0}: {1}",
                         cause == Delivery::ContentFailure::Undelivered ? "did not come" : "cannot be used",
                         Base::MessageOf(failure)));
        _refusals->Refuse({Delivery::RefusedContent::Part::Texts, Delivery::RefusedContent::StandIn::Shipped, cause});
    }
    // Reached after a successful switch or a noted refusal. A failure that is thrown on skips it,
    // so the local files are then left as they are.
    store->CleanupLocalFiles();
}

void AssetDownloadProvider::SwitchTexts(const std::shared_ptr<ILocalizationSource>& source) {
    const std::shared_ptr<ILocalizationSource> previous = _controllableLocalization->source();
    // Read before the switch, so that the new source, and the old one if it has to be put back,
    // are both set with the locale that was in use.
    const Locale locale = _localization->locale();
    try {
        _controllableLocalization->SetSourceAndLocale(locale, source);
    } catch (const std::exception&) {
        // A failed switch keeps the texts but takes the new source, from which every later reread would fail too.
        const std::exception_ptr failure = std::current_exception();
        try {
            _controllableLocalization->SetSourceAndLocale(locale, previous);
        } catch (const std::exception&) {
            // The failure of the switch is the one to report.
        }
        std::rethrow_exception(failure);
    }
}

// May be asked at any time: before the first run there is no downloader, and the answer is an
// empty progress.
CollectionDownloadProgress AssetDownloadProvider::GetProgress() {
    return _localizationContentChecker->GetProgress(*_assetDownloaderFactory);
}

}  // namespace Qev::Zov
