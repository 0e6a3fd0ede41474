/*
 * Loads the sound configuration asset and answers lookups in it by id. The loader turns an asset
 * path into a resource path, the constructor loads the asset once, and the queries then search its
 * lists from the front. An id that is not listed yields an empty path or a pool size of 0, not an
 * error.
 */
#include "match/presentation/sound/configuration.h"

#include "base/errors.h"
#include "engine/assets/resources.h"

namespace Vyx::SoundManager {

std::optional<std::string> ResourceLoader::ToResourcePath(const std::string& assetPath) {
    constexpr std::string_view Folder = "/Resources/";
    // The added slash lets a path that begins with "Resources/" match, while "MyResources/" still
    // does not.
    const std::string rooted = "/" + assetPath;
    const size_t start = rooted.find(Folder);
    if (start == rooted.npos) return std::nullopt;
    // Only the last extension goes: "Resources/a.b.wav" gives "a.b".
    return std::filesystem::path(rooted.substr(start + Folder.size())).replace_extension().generic_string();
}

std::shared_ptr<Engine::Asset> ResourceLoader::LoadAsset(const std::string& assetPath, const Base::Type& type) {
    const std::optional<std::string> path = ToResourcePath(assetPath);
    return path ? Engine::Resources::LoadAsset(*path, type) : nullptr;
}

SoundManagerConfiguration::SoundManagerConfiguration(const std::string& path, IResourceLoader& resourceLoader)
    : _data(resourceLoader.Load<SoundManagerConfigurationData>(path)) {
    if (!_data) throw Base::FileNotFoundException("There is no sound configuration at '" + path + "'");
    // The added entry, "Default" with size 1, goes into the loaded asset object itself, so both
    // pool queries see it.
    if (_data->SharedPoolSettings.empty()) _data->SharedPoolSettings.emplace_back();
}

std::optional<std::string> SoundManagerConfiguration::GetConfigurationAssetPath(const std::string& id) const {
    const auto entry = std::ranges::find(_data->Map, id, &IDtoAssetPath::ID);
    return entry == _data->Map.end() ? std::nullopt : std::optional(entry->AssetPath);
}

std::vector<std::string> SoundManagerConfiguration::GetSharedPoolsList() const {
    std::vector<std::string> ids;
    for (const PoolSettings& pool : _data->SharedPoolSettings) ids.push_back(pool.ID);
    return ids;
}

int SoundManagerConfiguration::GetSharedPoolSize(const std::string& sharedPoolID) const {
    const auto pool = std::ranges::find(_data->SharedPoolSettings, sharedPoolID, &PoolSettings::ID);
    return pool == _data->SharedPoolSettings.end() ? 0 : pool->Size;
}

}  // namespace Vyx::SoundManager
