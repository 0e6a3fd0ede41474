/*
 * Gets content that is already on the device, in two separate ways. The package reader starts a
 * platform extraction, polls it until it ends and passes its error on as an exception. The
 * fallback loader reads assets from the game's resources, and its asynchronous forms rest on the
 * synchronous ones.
 */
#include "delivery/bundles/shipped_assets.h"

#include "base/file.h"
#include "engine/assets/resources.h"

namespace Qev::AssetManager {
namespace {

// Both pointers are taken by value, so the coroutine keeps the operation and the progress alive
// across its waits.
Async::Task<> Follow(std::shared_ptr<IPackageReader::IOperation> operation,
                     std::shared_ptr<ExtractionProgress> progress) {
    while (!operation->GetIsFinished()) {
        if (progress) progress->filesDecompressed = operation->GetExtractedFiles();
        co_await Async::NextFrame();
    }
    if (const std::string error = operation->GetError(); !error.empty()) throw Base::Exception(error);
}

}  // namespace

ApkReader::ApkReader(const IPackageReader::Factory& createReader, int bufferSize, int maxConcurrentOperations) {
    if (!createReader) throw Base::NotSupportedException("This platform cannot read an application package");
    _reader = createReader(bufferSize, maxConcurrentOperations);
}

Async::Task<> ApkReader::Extract(std::vector<std::filesystem::path> sources,
                                 std::vector<std::filesystem::path> destinations,
                                 std::shared_ptr<ExtractionProgress> progress) {
    // The target folders are made before the operation starts, so the platform's reader finds them
    // in place.
    for (const std::filesystem::path& destination : destinations)
        Base::File::CreateDirectory(destination.parent_path());
    if (progress) progress->filesToDecompress = Base::Count(sources);
    const std::shared_ptr operation = Base::Deref(_reader).Extract(sources, destinations);
    const Async::Task<> extraction = Follow(operation, progress);
    // Waiting for the task to settle does not throw, so the cancel below is reached after a
    // failure too. `Result` then raises the error that `Follow` met.
    co_await extraction.Settled();
    operation->Cancel();
    extraction.Result();
}

AssetPtr FallbackResourcesLoader::LoadAsset(const std::string& asset, const Base::Type& type) {
    return Engine::Resources::LoadAsset(asset, type);
}

std::vector<AssetPtr> FallbackResourcesLoader::LoadAssetWithSubAssets(const std::string& asset,
                                                                      const Base::Type& type) {
    std::vector<std::string> paths = Engine::Resources::List(asset, ".yaml");
    // The asset itself goes before the files listed under its path, so it comes first in the
    // result if it loads.
    paths.insert(paths.begin(), asset);
    std::vector<AssetPtr> found;
    for (const std::string& path : paths) {
        // A path that gives nothing of the wanted type is skipped, so the result may be shorter
        // than the list, or empty.
        if (AssetPtr loaded = LoadAsset(path, type)) found.push_back(std::move(loaded));
    }
    return found;
}

Async::Task<AssetPtr> FallbackResourcesLoader::LoadAssetAsync(std::string asset, const Base::Type* type) {
    // The load itself happens at once; only the answer, or the error for a missing asset, waits
    // for the next frame.
    const AssetPtr loaded = LoadAsset(asset, Base::Deref(type));
    co_await Async::NextFrame();
    if (!loaded) throw Base::Exception("Can't load asset " + asset + " from resources");
    co_return loaded;
}

Async::Task<std::vector<AssetPtr>> FallbackResourcesLoader::LoadAssetWithSubAssetsAsync(std::string asset,
                                                                                        const Base::Type* type) {
    return Async::FromResult(LoadAssetWithSubAssets(asset, Base::Deref(type)));
}

}  // namespace Qev::AssetManager
