#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/reflection/value.h"
#include "engine/scene/asset.h"

namespace Vyx::SoundManager {

/// Loads the sound library's assets by their asset paths.
class IResourceLoader {
public:
    virtual ~IResourceLoader() = default;

    /// Null when there is no such asset.
    template <class T>
    std::shared_ptr<T> Load(const std::string& assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetPath, Base::TypeOf<T>()));
    }

protected:
    virtual std::shared_ptr<Engine::Asset> LoadAsset(const std::string& assetPath, const Base::Type& type) = 0;
};

/// Loads from the game's resources.
class ResourceLoader : public IResourceLoader {
public:
    /// What follows the folder "Resources", less the extension: "Assets/Resources/Sfx/hit.wav" gives "Sfx/hit".
    static std::optional<std::string> ToResourcePath(const std::string& assetPath);

protected:
    std::shared_ptr<Engine::Asset> LoadAsset(const std::string& assetPath, const Base::Type& type) override;
};

struct IDtoAssetPath {
    std::string ID;
    std::string AssetPath;
};

struct PoolSettings {
    std::string ID = "Default";
    int Size = 1;
};

struct GlobalDuckingSettings {
    bool enabled = false;
    /// The volume factor of ducked sounds.
    float volumeRatio = .5f;
    float fadeInTime = 0;
    float fadeOutTime = 0;
    float fadeOutDelay = 0;
};

/// The asset that lists every sound id, the shared pools and the ducking settings.
struct SoundManagerConfigurationData : Engine::Asset {
    std::vector<IDtoAssetPath> Map;
    /// For authoring tools; the game does not read it.
    std::string LastSoundEffectConfigurationCreatedInFolder = "Assets";
    std::vector<PoolSettings> SharedPoolSettings;
    GlobalDuckingSettings globalDuckingSettings;
};

/// Answers the manager's questions about its configuration asset. Of entries with one id, the first counts.
class SoundManagerConfiguration {
public:
    /// Throws when the asset does not load.
    SoundManagerConfiguration(const std::string& path, IResourceLoader& resourceLoader);

    bool Contains(const std::string& id) const { return GetConfigurationAssetPath(id).has_value(); }
    std::optional<std::string> GetConfigurationAssetPath(const std::string& id) const;
    /// "Default" alone when the asset lists none.
    std::vector<std::string> GetSharedPoolsList() const;
    int GetSharedPoolSize(const std::string& sharedPoolID) const;
    const GlobalDuckingSettings& GetGlobalDuckingSettings() const { return _data->globalDuckingSettings; }

private:
    std::shared_ptr<SoundManagerConfigurationData> _data;
};

}  // namespace Vyx::SoundManager
