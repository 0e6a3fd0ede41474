#pragma once

namespace Qev::AssetManager {

/// Describes the resource map and the list of shipped bundles.
void RegisterBundleTypes();

}  // namespace Qev::AssetManager
