#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/async/task.h"
#include "base/collections.h"
#include "base/reflection/value.h"
#include "engine/scene/asset.h"

namespace Qev::AssetManager {

using AssetPtr = std::shared_ptr<Engine::Asset>;

/// An asset as a bundle stores it: the name of its described type, and its fields as YAML.
struct PackedAsset {
    std::string type;
    std::string payload;
};

/// What lies at one path of a bundle: an asset, then its sub-assets.
struct BundleEntry {
    std::string path;
    std::vector<PackedAsset> assets;
};

/// The bytes of a bundle file; docs/delivery.md has the layout.
std::string WriteBundle(const std::vector<BundleEntry>& entries);
/// Nothing for bytes that are cut, foreign or of another version.
std::optional<std::vector<BundleEntry>> ReadBundle(std::string_view bytes);

/// The assets of one bundle file. All are decoded as it opens, so a bundle that opens has no surprises left.
/// Dropping it unloads them, except for those that somebody still holds.
class AssetBundle {
public:
    /// Throws an error that says why for anything but a whole bundle of known asset types.
    static std::shared_ptr<AssetBundle> Read(std::string_view bytes);
    /// Null where `Read` throws.
    static std::shared_ptr<AssetBundle> FromBytes(std::string_view bytes);
    /// Ends in a later frame; throws `IOException` for a file that cannot be read, and where `Read` throws.
    static Async::Task<std::shared_ptr<AssetBundle>> LoadFromFileAsync(std::filesystem::path file);

    /// The first asset of that type at the path, or null.
    AssetPtr LoadAsset(const std::string& path, const Base::Type& type) const;
    /// The assets of that type at the path; nothing when the bundle has no such path.
    std::optional<std::vector<AssetPtr>> LoadAssetWithSubAssets(const std::string& path, const Base::Type& type) const;
    /// In the order of the file.
    std::vector<AssetPtr> LoadAllAssets(const Base::Type& type) const;

private:
    Base::Map<std::string, std::vector<AssetPtr>> _assets;
};

template <class T>
std::vector<std::shared_ptr<T>> AssetsAs(const std::vector<AssetPtr>& assets) {
    std::vector<std::shared_ptr<T>> typed;
    for (const AssetPtr& asset : assets) typed.push_back(std::dynamic_pointer_cast<T>(asset));
    return typed;
}

}  // namespace Qev::AssetManager
