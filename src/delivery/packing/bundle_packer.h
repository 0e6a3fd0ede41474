#pragma once

#include "delivery/bundles/asset_bundle.h"
#include "delivery/bundles/resource_map.h"
#include "foundation/localization/localization.h"

// Makes the files that a content server holds.
namespace Qev::AssetManager {

/// One bundle to write.
struct BundlePlan {
    std::string name;
    std::vector<BundleEntry> entries;
    /// The sets that its assets belong to.
    std::vector<std::string> sets;
    /// The names of the bundles that it needs directly.
    std::vector<std::string> dependencies;
};

/// Files by name. Each name holds a digest of its content, because a client trusts any file of the right name.
struct PackedFiles {
    std::string mapFileName;
    Base::Map<std::string, std::string> files;

    void WriteTo(const std::filesystem::path& folder) const;
};

PackedAsset PackAsset(const ResourceMap& map);
PackedAsset PackAsset(const std::vector<Vyx::Localization::LocaleFilePair>& localeMap);
PackedAsset PackAsset(const Vyx::Localization::LocalizationData& texts);

/// The bundles, and the map bundle that describes them.
PackedFiles PackBundles(const std::string& mapName, const std::vector<BundlePlan>& plans);
/// A bundle for the locale map at that resource path, and one for each file of texts that it names.
std::vector<BundlePlan> PlanLocalization(const std::string& localeMapResource);

}  // namespace Qev::AssetManager
