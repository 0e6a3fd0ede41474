#pragma once

#include <cstdint>
#include <ranges>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/errors.h"
#include "engine/scene/asset.h"

namespace Qev::AssetManager {

/// The position of the first item that matches, or -1.
template <class Range, class Predicate>
int FirstIndexOfOrNegative(const Range& items, Predicate matches) {
    return Base::FindIndex(items, std::move(matches));
}

/// The position of the first item that matches; "Item not found" when none does.
template <class Range, class Predicate>
int FirstIndexOf(const Range& items, Predicate matches) {
    const int index = FirstIndexOfOrNegative(items, std::move(matches));
    if (index < 0) throw Base::KeyNotFoundException("Item not found");
    return index;
}

/// A named group of assets that are fetched together.
struct SetData {
    std::string name;
    std::vector<int> assets;
};

/// An asset's path inside its bundle, and that bundle.
struct AssetData {
    std::string name;
    int bundle = 0;
};

/// One bundle file. It has the same name on the server, among the shipped files and in the local folder.
struct BundleData {
    std::string name;
    std::string fileName;
    int64_t localSize = 0;
    int64_t downloadSize = 0;
    /// All that it needs, directly or not: dependencies are followed one level only.
    std::vector<int> dependencies;
};

/// The catalogue of a group of bundles. Every index refers to the map's own lists, and is checked when it is used.
struct ResourceMap {
    std::string hash;
    std::vector<SetData> sets;
    std::vector<AssetData> assets;
    std::vector<BundleData> bundles;

    /// Both are empty for an unknown set; the first set of that name counts.
    const std::vector<int>& GetAllAssetIndicesInSet(const std::string& set) const;
    std::vector<std::string> GetAllAssetsInSet(const std::string& set) const;
    /// These two read the set only when they are walked, so a bad index fails then.
    auto GetAllAssetIndicesInSet(int setIndex) const {
        return std::views::single(setIndex) | std::views::transform([this](int set) -> const std::vector<int>& {
                   return Base::At(sets, set).assets;
               }) |
               std::views::join;
    }
    auto GetAllAssetsInSet(int setIndex) const {
        return GetAllAssetIndicesInSet(setIndex) |
               std::views::transform([this](int asset) -> const std::string& { return Base::At(assets, asset).name; });
    }
    /// The asset's own bundle, then that bundle's dependencies.
    std::vector<int> BundlesOfAsset(int asset) const;
    /// The bundles that the sets and then the assets need, each once. An unknown asset name is an error.
    Base::Set<int> GetAllBundlesIndicesForRequest(const std::vector<int>& setIndices,
                                                  const std::vector<int>& assetIndices) const;
    Base::Set<int> GetAllBundlesIndicesForRequest(const std::vector<std::string>& setNames,
                                                  const std::vector<std::string>& assetNames) const;
};

/// The asset in which a map travels inside its map bundle.
class ResourceMapContainer final : public Engine::Asset {
public:
    static constexpr auto DEFAULT_ASSET_PATH = "Assets/ResourceMapContainer.asset";

    ResourceMap map;
};

/// A map that has been added to a store.
struct ResourceMapBundle {
    /// The store's online folder.
    std::string url;
    std::string filename;
    /// Where the map's bundles begin in the store's combined list.
    int startIndex = 0;
    ResourceMap map;
};

/// How far a bundle has come; later states compare greater. `Online` means that it must be downloaded.
enum class BundleState { Unknown, Online, Downloading, Downloaded, Loading, Loaded };

std::string ToString(BundleState state);

BASE_DECLARE_EXCEPTION(AssetManagerShutdownException, Base::Exception, "The asset manager has been shut down.");
/// A bundle is in use, so that it cannot be let go of now.
BASE_DECLARE_EXCEPTION(BundleBusyException, Base::Exception, "The bundle is in use.");

/// A bundle has not come far enough for what was asked of it.
class BundleStateException : public Base::Exception {
public:
    BundleStateException(BundleState actual, BundleState expected, Location where = Location::current());

    BundleState bundleState;
    BundleState expectedBundleState;
};

class BundleNotLoadedException : public BundleStateException {
public:
    explicit BundleNotLoadedException(BundleState actual, Location where = Location::current())
        : BundleStateException(actual, BundleState::Loaded, where) {}
};

class BundleNotDownloadedException : public BundleStateException {
public:
    explicit BundleNotDownloadedException(BundleState actual, Location where = Location::current())
        : BundleStateException(actual, BundleState::Downloaded, where) {}
};

}  // namespace Qev::AssetManager
