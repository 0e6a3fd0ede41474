/*
 * Describes the bundle states and the fields of the catalogue types to the reflection layer, so
 * that they can be handled by name. `ToString(BundleState)` runs it before each conversion, so it
 * has to stay harmless when it is repeated.
 */
#include "delivery/bundles/registration.h"

#include "base/reflection/describe.h"
#include "delivery/bundles/resource_map.h"
#include "delivery/bundles/shipped_assets.h"

namespace Qev::AssetManager {

void RegisterBundleTypes() {
    constexpr auto ns = "Qev.AssetManager";
    DESCRIBE_ENUM(ns, BundleState).CONSTANTS(Unknown, Online, Downloading, Downloaded, Loading, Loaded);
    DESCRIBE_STRUCT(ns, SetData).FIELDS(name, assets);
    DESCRIBE_STRUCT(ns, AssetData).FIELDS(name, bundle);
    DESCRIBE_STRUCT(ns, BundleData).FIELDS(name, fileName, localSize, downloadSize, dependencies);
    DESCRIBE_STRUCT(ns, ResourceMap).FIELDS(hash, sets, assets, bundles);
    DESCRIBE_CLASS(ns, ResourceMapContainer).FIELDS(map);
    DESCRIBE_CLASS(ns, StreamingAssetsBundlesDescriptor).FIELDS(bundleNames);
}

}  // namespace Qev::AssetManager
