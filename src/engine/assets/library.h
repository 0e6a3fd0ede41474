/*
 * Holds the roots to search, the ways to make assets, and the caches that loading fills. `Mount`
 * and `AddProvider` return handles that undo them, while `UnloadAll` empties the caches and keeps
 * the roots, loaders and providers. The pointers from `LoadTemplate` and `palette` lead into these
 * caches and must not be used after an unload.
 */
#pragma once

// Private to the assets library; `Resources` is its public face.

#include <list>
#include <map>
#include <set>

#include "engine/assets/asset_folder.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_builder.h"

namespace Engine {

/// The mounted roots, the loaders, and everything that has been loaded.
class Library {
public:
    static Library& Instance();

    Base::Disposable Mount(std::filesystem::path folder);
    void AddLoader(const Base::Type& type, std::vector<std::string> extensions, AssetLoader loader);
    Base::Disposable AddProvider(const Base::Type& type, Resources::AssetProvider provider);
    void UnloadAll();
    int UnloadUnusedAssets();

    std::optional<ResourceFile> Locate(std::string_view path, const std::vector<std::string>& extensions);
    std::vector<std::string> List(std::string_view folder, std::string_view extension) const;
    std::shared_ptr<Asset> LoadAsset(const std::string& path, const Base::Type& type);
    const Template* LoadTemplate(const std::string& path);
    /// The named colours of "palette.yaml", if there is one.
    const Base::Yaml::Node* palette();

private:
    using AssetKey = std::pair<std::string, std::string>;

    struct Loader {
        const Base::Type* type;
        std::vector<std::string> extensions;
        AssetLoader load;
    };
    struct Provider {
        const Base::Type* type;
        Resources::AssetProvider provide;
    };

    Library();

    std::shared_ptr<Asset> ReadAsset(const std::string& path, const Base::Type& type);
    std::shared_ptr<Asset> ReadYamlAsset(const std::string& path, const Base::Type& type);
    const Base::Yaml::Node* LoadDocument(const std::string& path);
    void UnloadWithStage();

    // A list, because each handle from `Mount` keeps an iterator that must survive other changes.
    std::list<AssetFolder> _roots;
    std::vector<Loader> _loaders;
    std::list<Provider> _providers;

    // Keyed by path and full type name, so one path can be loaded as several types.
    std::map<AssetKey, std::shared_ptr<Asset>> _assets;
    std::set<AssetKey> _assetsBeingRead;
    std::map<std::string, std::optional<Base::Yaml::Node>> _documents;
    std::map<std::filesystem::path, Template> _templates;
    // Spares the file search for paths seen before; the templates belong to `_templates`.
    std::map<std::string, const Template*> _templatesByPath;
    bool _unloadsWithStage = false;
};

}  // namespace Engine
