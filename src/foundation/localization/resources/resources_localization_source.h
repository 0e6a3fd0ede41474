#pragma once

#include "engine/scene/asset.h"
#include "foundation/localization/localization.h"

namespace Vyx::Localization {

/// The asset that lists the localization files, under "localeMap".
class LocaleMap final : public Engine::Asset, public ILocaleMap {
public:
    const std::vector<LocaleFilePair>& localeMap() const override { return pairs; }

    std::vector<LocaleFilePair> pairs;
};

/// The asset of one localization file, with its entries under "localizationData".
class LocalizationDataContainer final : public Engine::Asset, public ILocalizationDataContainer {
public:
    const LocalizationData* localizationData() const override { return data ? &*data : nullptr; }

    std::optional<LocalizationData> data;
};

/// Reads the texts that come with the game. A file named by the map lies beside it, and is either one container asset
/// or a folder of flat "ID: text" maps, in which an id may occur only once.
class ResourcesLocalizationSource final : public LocalizationSource {
public:
    explicit ResourcesLocalizationSource(std::string localeMapPath);

    std::shared_ptr<ILocaleMap> LocaleMapFactory() override;
    std::shared_ptr<ILocalizationDataContainer> GetLocalizationDataContainerByName(const std::string& file) override;

private:
    std::string _localeMapPath;
};

void RegisterLocalizationResourcesTypes();

}  // namespace Vyx::Localization
