#pragma once

#include "delivery/bundles/asset_downloader.h"
#include "delivery/refused_content.h"
#include "foundation/localization/localization.h"

// The step of the start-up that fetches the game's texts from the content server. See docs/delivery.md.
namespace Qev::Zov {

using AssetManager::CollectionDownloadProgress;
using ABTestingMap = Base::Map<std::string, std::string>;

/// Where the locale map lies inside the localization bundles.
inline constexpr auto DefaultLocaleMapPath = "Assets/Localization/Resources/LocaleMap.asset";

/// Tells a loading screen how far the downloads have come.
class IAssetDownloadProgressProvider {
public:
    virtual ~IAssetDownloadProgressProvider() = default;
    virtual CollectionDownloadProgress GetProgress() = 0;
};

/// Runs the step.
class IAssetDownloadProcessProvider : public IAssetDownloadProgressProvider {
public:
    virtual Async::Task<> Download(ABTestingMap abTesting) = 0;
};

/// Holds the bundle store of the current start-up; both parts are null before the first.
class IAssetDownloaderProvider : public virtual Base::IDisposable {
public:
    virtual std::shared_ptr<AssetManager::AssetDownloader> downloader() const = 0;
    virtual std::shared_ptr<AssetManager::AssetManager> assetManager() const = 0;
};

/// Makes a new store for each start-up.
class IAssetDownloaderFactory : public IAssetDownloaderProvider {
public:
    virtual Async::Task<> Initialize(std::string cdnBaseUrl) = 0;
};

/// Fetches and loads the localization bundles.
class ILocalizationContentChecker {
public:
    using Provider = std::shared_ptr<IAssetDownloaderProvider>;

    virtual ~ILocalizationContentChecker() = default;
    virtual Async::Task<std::shared_ptr<Vyx::Localization::ILocalizationSource>> Download(Provider assetProvider,
                                                                                          ABTestingMap abTesting) = 0;
    virtual CollectionDownloadProgress GetProgress(const IAssetDownloaderProvider& assetProvider) const = 0;
};

class AssetDownloaderFactory final : public IAssetDownloaderFactory,
                                     public std::enable_shared_from_this<AssetDownloaderFactory> {
public:
    /// The descriptor may be null. `platform` is the platform's folder on the server, which may be empty.
    AssetDownloaderFactory(std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> downloadableFilesFactory,
                           const std::shared_ptr<AssetManager::StreamingAssetsBundlesDescriptor>& bundlesDescriptor,
                           std::string platform, std::filesystem::path persistentDirectory,
                           const std::filesystem::path& streamingAssets);

    std::shared_ptr<AssetManager::AssetDownloader> downloader() const override { return _assetDownloader; }
    std::shared_ptr<AssetManager::AssetManager> assetManager() const override { return _assetManager; }
    Async::Task<> Initialize(std::string cdnBaseUrl) override;
    std::string GetBaseCDNPath(const std::string& cdnBaseUrl) const;
    void Dispose() override;

private:
    AssetManager::AssetManager::Settings _settings;
    std::string _platform;
    std::shared_ptr<AssetManager::AssetManager> _assetManager;
    std::shared_ptr<AssetManager::AssetDownloader> _assetDownloader;
};

class LocalizationContentChecker final : public ILocalizationContentChecker,
                                         public std::enable_shared_from_this<LocalizationContentChecker> {
public:
    /// The set of a resource map that holds the localization assets.
    static constexpr auto LocalizationTag = "LOCALIZATION";

    explicit LocalizationContentChecker(std::string platform, std::string localeMap = DefaultLocaleMapPath);

    Async::Task<std::shared_ptr<Vyx::Localization::ILocalizationSource>> Download(Provider assetProvider,
                                                                                  ABTestingMap abTesting) override;
    CollectionDownloadProgress GetProgress(const IAssetDownloaderProvider& assetProvider) const override;

private:
    std::string _platform;
    std::string _localeMap;
    AssetManager::AssetCollection _assetCollection;
    /// The indices of the collection mean something only to this one.
    std::weak_ptr<AssetManager::AssetDownloader> _formedBy;
};

/// Reads texts from localization bundles that are already loaded.
class DLCLocalizationSource final : public Vyx::Localization::LocalizationSource {
public:
    DLCLocalizationSource(const std::string& localeMapPath, std::shared_ptr<AssetManager::AssetDownloader> downloader);

protected:
    std::shared_ptr<Vyx::Localization::ILocaleMap> LocaleMapFactory() override;
    std::shared_ptr<Vyx::Localization::ILocalizationDataContainer> GetLocalizationDataContainerByName(
        const std::string& file) override;

private:
    std::string _localeMapPath;
    std::shared_ptr<AssetManager::AssetDownloader> _assetDownloader;
};

/// Points the store at the server, switches the texts over to its bundles, and deletes stale bundle files.
class AssetDownloadProvider final : public IAssetDownloadProcessProvider,
                                    public std::enable_shared_from_this<AssetDownloadProvider> {
public:
    AssetDownloadProvider(std::shared_ptr<IAssetDownloaderFactory> assetDownloaderFactory,
                          std::shared_ptr<ILocalizationContentChecker> localizationContentChecker,
                          std::shared_ptr<Vyx::Localization::ILocalization> localization,
                          std::shared_ptr<Vyx::Localization::IControllableLocalization> controllableLocalization,
                          std::shared_ptr<Delivery::RefusedContent> refusals = nullptr);

    /// The texts of before stay in use when the downloaded ones cannot be read, or do not come. Then it fails, unless
    /// they are noted among `refusals` with their cause; a server that cannot be reached or trusted fails it always.
    Async::Task<> Download(ABTestingMap abTesting) override;
    CollectionDownloadProgress GetProgress() override;

private:
    void SwitchTexts(const std::shared_ptr<Vyx::Localization::ILocalizationSource>& source);

    std::shared_ptr<IAssetDownloaderFactory> _assetDownloaderFactory;
    std::shared_ptr<ILocalizationContentChecker> _localizationContentChecker;
    std::shared_ptr<Vyx::Localization::ILocalization> _localization;
    std::shared_ptr<Vyx::Localization::IControllableLocalization> _controllableLocalization;
    std::shared_ptr<Delivery::RefusedContent> _refusals;
};

}  // namespace Qev::Zov
