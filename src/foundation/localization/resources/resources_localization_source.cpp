/*
 * Serves localization data from the engine's resources: a locale map at a fixed path, and data
 * containers looked up by name in the folder that holds the map. A container is first sought as a
 * single asset and, failing that, assembled from the YAML files listed under the same path. The
 * constructor registers the asset types before either lookup can run, and a lookup that finds
 * nothing throws instead of returning null.
 */
#include "foundation/localization/resources/resources_localization_source.h"

#include "base/reflection/describe.h"
#include "base/yaml/node.h"
#include "engine/assets/resources.h"

namespace Vyx::Localization {
namespace {

namespace Resources = Engine::Resources;

/// Null if the folder has no texts.
std::shared_ptr<LocalizationDataContainer> LoadFolder(const std::string& folder) {
    const std::vector<std::string> paths = Resources::List(folder, ".yaml");
    if (paths.empty()) return nullptr;

    auto container = std::make_shared<LocalizationDataContainer>();
    std::vector<LocalizationEntry>& entries = container->data.emplace().entries;
    // Keeps where each id was first defined across the whole folder, so a repeat in another file
    // is caught too and the message can name the earlier place.
    Base::Map<std::string, std::string> places;
    for (const std::string& path : paths) {
        const Base::Yaml::Node root = Base::Yaml::ParseFile(Base::Deref(Resources::Locate(path, {".yaml"})).file);
        for (const auto& [id, text] : root.entries()) {
            if (!places.TryAdd(id.text(), id.location()))
                id.Fail(id.text() + " is already defined at " + places.At(id.text()) + ".");
            entries.push_back({id.text(), "", text.text()});
        }
    }
    return container;
}

}  // namespace

ResourcesLocalizationSource::ResourcesLocalizationSource(std::string localeMapPath)
    : _localeMapPath(std::move(localeMapPath)) {
    RegisterLocalizationResourcesTypes();
}

std::shared_ptr<ILocaleMap> ResourcesLocalizationSource::LocaleMapFactory() {
    if (auto map = Resources::Load<LocaleMap>(_localeMapPath)) return map;
    throw FailedToLoadLocaleMapException("Failed to load LocaleMap from resources, path: " + _localeMapPath);
}

std::shared_ptr<ILocalizationDataContainer> ResourcesLocalizationSource::GetLocalizationDataContainerByName(
    const std::string& file) {
    // With a map at "Texts/map" and the file "en" this gives "Texts/en". An absolute `file` would
    // replace the folder altogether.
    const std::string path = std::filesystem::path(_localeMapPath).parent_path() / file;
    if (auto container = Resources::Load<LocalizationDataContainer>(path)) return container;
    if (auto container = LoadFolder(path)) return container;
    throw FailedToLoadLocaleMapException("Failed to load LocalizationDataContainer from resources, path: " + path);
}

void RegisterLocalizationResourcesTypes() {
    constexpr auto ns = "Vyx.Localization";
    RegisterLocalizationTypes();
    DESCRIBE_CLASS(ns, LocaleMap).Field("localeMap", &Self::pairs);
    DESCRIBE_CLASS(ns, LocalizationDataContainer).Field("localizationData", &Self::data);
}

}  // namespace Vyx::Localization
