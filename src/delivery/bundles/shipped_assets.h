#pragma once

#include <functional>

#include "delivery/bundles/asset_bundle.h"

// Content that needs no server: bundles that come with the game, and the game's own resources.
namespace Qev::AssetManager {

/// Lists the bundle files that come with the game.
class StreamingAssetsBundlesDescriptor final : public Engine::Asset {
public:
    static constexpr auto DEFAULT_RESOURCE_NAME = "StreamingAssetsBundlesDescriptor";

    std::vector<std::string> bundleNames;
};

struct ExtractionProgress {
    int filesToDecompress = 0;
    int filesDecompressed = 0;
};

/// The platform's reader of an application package whose files are compressed. A desktop has none.
class IPackageReader {
public:
    /// An extraction that runs in the background.
    class IOperation {
    public:
        virtual ~IOperation() = default;
        virtual bool GetIsFinished() = 0;
        /// Empty after a success.
        virtual std::string GetError() = 0;
        virtual int GetExtractedFiles() = 0;
        virtual void Cancel() = 0;
    };

    using Factory = std::function<std::unique_ptr<IPackageReader>(int bufferSize, int maxConcurrentOperations)>;

    virtual ~IPackageReader() = default;
    virtual std::unique_ptr<IOperation> Extract(const std::vector<std::filesystem::path>& sources,
                                                const std::vector<std::filesystem::path>& destinations) = 0;
};

/// Copies files out of the application package, asking the platform once a frame how far it has come.
class ApkReader {
public:
    /// Throws `NotSupportedException` without a factory.
    ApkReader(const IPackageReader::Factory& createReader, int bufferSize, int maxConcurrentOperations);

    /// The progress may be null. The reader must outlive the task.
    Async::Task<> Extract(std::vector<std::filesystem::path> sources, std::vector<std::filesystem::path> destinations,
                          std::shared_ptr<ExtractionProgress> progress);

private:
    std::unique_ptr<IPackageReader> _reader;
};

/// Serves the assets that no resource map knows. The synchronous loads give nothing for a missing asset; the
/// asynchronous single load fails.
class IFallbackAssetLoader : public Base::Object {
public:
    virtual AssetPtr LoadAsset(const std::string& asset, const Base::Type& type) = 0;
    virtual std::vector<AssetPtr> LoadAssetWithSubAssets(const std::string& asset, const Base::Type& type) = 0;
    // A type lives as long as the program; the asynchronous forms take it by pointer, as they keep it past a wait.
    virtual Async::Task<AssetPtr> LoadAssetAsync(std::string asset, const Base::Type* type) = 0;
    virtual Async::Task<std::vector<AssetPtr>> LoadAssetWithSubAssetsAsync(std::string asset,
                                                                           const Base::Type* type) = 0;
};

/// Serves them from the game's resources, where the sub-assets of a path are the data files in the folder of that name.
class FallbackResourcesLoader final : public IFallbackAssetLoader {
public:
    AssetPtr LoadAsset(const std::string& asset, const Base::Type& type) override;
    std::vector<AssetPtr> LoadAssetWithSubAssets(const std::string& asset, const Base::Type& type) override;
    /// Gives the asset in the next frame, as a bundle does.
    Async::Task<AssetPtr> LoadAssetAsync(std::string asset, const Base::Type* type) override;
    /// Already complete.
    Async::Task<std::vector<AssetPtr>> LoadAssetWithSubAssetsAsync(std::string asset, const Base::Type* type) override;
};

}  // namespace Qev::AssetManager
