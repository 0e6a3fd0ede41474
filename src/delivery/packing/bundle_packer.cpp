/*
 * Builds a content server's files in memory. PackBundles writes each plan as a bundle named after
 * its digest and records it in a ResourceMap, whose sets, assets and bundles refer to one another
 * by index. The map is itself packed last, as one more bundle, because it lists the others. The
 * ToYaml overloads turn the records into one-line YAML for PackAsset, and PlanLocalization makes
 * plans out of the localization resources.
 */
#include "delivery/packing/bundle_packer.h"

#include "base/encoding.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "delivery/content_bootstrap.h"
#include "foundation/localization/resources/resources_localization_source.h"

namespace Qev::AssetManager {
namespace {

using namespace Vyx::Localization;

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char byte : text) {
        // The cast matters where char is signed: bytes of 0x80 and above would be negative there
        // and count as control characters. With it, UTF-8 text passes unchanged, while a quote
        // becomes \x22.
        if (static_cast<uint8_t>(byte) < ' ' || byte == '"' || byte == '\\') {
            quoted += "\\x" + Base::ToHex(Base::AsBytes({&byte, 1}));
        } else {
            quoted += byte;
        }
    }
    return quoted + "\"";
}

std::string ToYaml(int number) { return std::to_string(number); }
// Declared ahead because the overloads for sets and bundles write lists of indices.
template <class Item>
std::string ToYaml(const std::vector<Item>& items);

std::string ToYaml(const SetData& set) { return "{name: " + Quote(set.name) + ", assets: " + ToYaml(set.assets) + "}"; }

std::string ToYaml(const AssetData& asset) {
    return "{name: " + Quote(asset.name) + ", bundle: " + ToYaml(asset.bundle) + "}";
}

std::string ToYaml(const BundleData& bundle) {
    return Base::Format("{{name: {0}, fileName: {1}, localSize: {2}, downloadSize: {3}, dependencies: {4}}}",
                        Quote(bundle.name), Quote(bundle.fileName), bundle.localSize, bundle.downloadSize,
                        ToYaml(bundle.dependencies));
}

std::string ToYaml(const LocaleFilePair& pair) {
    return Base::Format("{{locale: {{_language: {0}, _script: {1}, _region: {2}}}, file: {3}}}",
                        Quote(pair.locale.language()), Quote(pair.locale.script()), Quote(pair.locale.region()),
                        Quote(pair.file));
}

std::string ToYaml(const LocalizationEntry& entry) {
    return "{_id: " + Quote(entry.id) + ", _context: " + Quote(entry.context) + ", _value: " + Quote(entry.value) + "}";
}

// Defined after the overloads for its items, because lookup from here has to find them:
// argument-dependent lookup finds nothing for int, and searches Vyx::Localization for a
// LocaleFilePair.
template <class Item>
std::string ToYaml(const std::vector<Item>& items) {
    std::vector<std::string> texts;
    for (const Item& item : items) texts.push_back(ToYaml(item));
    return "[" + Base::Join(", ", texts) + "]";
}

std::string AddFile(PackedFiles& packed, const std::string& name, std::string bytes) {
    // The digest is taken before the bytes are moved away. Changed content thus always gets
    // another file name.
    const std::string fileName = name + "_" + Base::Md5Hex(bytes) + ".bundle";
    packed.files.Set(fileName, std::move(bytes));
    return fileName;
}

/// Everything that a bundle needs, directly or through others.
std::vector<int> AllDependencies(const std::vector<BundlePlan>& plans, int bundle) {
    // The list is both result and queue, starting with the bundle itself. If A needs B, and B
    // needs C and A, it grows from {0} to {0, 1} to {0, 1, 2}, and the answer is {1, 2}.
    std::vector<int> reached{bundle};
    // Goes by index because the loop appends to the vector that it walks.
    for (size_t next = 0; next < reached.size(); ++next) {
        for (const std::string& name : Base::At(plans, reached[next]).dependencies) {
            const int index = Base::FindIndex(plans, [&](const BundlePlan& plan) { return plan.name == name; });
            if (index < 0) throw Base::ArgumentException("No bundle is named " + name, "plans");
            // Skipping what was reached ends cycles and keeps each index single.
            if (!Base::Contains(reached, index)) reached.push_back(index);
        }
    }
    return {reached.begin() + 1, reached.end()};
}

}  // namespace

void PackedFiles::WriteTo(const std::filesystem::path& folder) const {
    Base::File::CreateDirectory(folder);
    // The map bundle is among `files` too, but which of them it is stands only in mapFileName.
    for (const auto& [name, bytes] : files) Base::File::WriteAllText(folder / name, bytes);
}

PackedAsset PackAsset(const ResourceMap& map) {
    return {"ResourceMapContainer",
            Base::Format("map: {{hash: {0}, sets: {1}, assets: {2}, bundles: {3}}}", Quote(map.hash), ToYaml(map.sets),
                         ToYaml(map.assets), ToYaml(map.bundles))};
}

PackedAsset PackAsset(const std::vector<LocaleFilePair>& localeMap) {
    return {"LocaleMap", "localeMap: " + ToYaml(localeMap)};
}

PackedAsset PackAsset(const LocalizationData& texts) {
    return {"LocalizationDataContainer", "localizationData: {entries: " + ToYaml(texts.entries) + "}"};
}

PackedFiles PackBundles(const std::string& mapName, const std::vector<BundlePlan>& plans) {
    PackedFiles packed;
    ResourceMap map;
    Base::Map<std::string, std::vector<int>> sets;
    for (const BundlePlan& plan : plans) {
        // Taken before the push, so it is the index that this bundle gets. It equals the plan's
        // index, since each plan adds one bundle, and so the indices from AllDependencies hold for
        // map.bundles too.
        const int bundle = Base::Count(map.bundles);
        const std::string fileName = AddFile(packed, plan.name, WriteBundle(plan.entries));
        const int64_t size = std::ssize(packed.files.At(fileName));
        map.bundles.push_back({plan.name, fileName, size, size, AllDependencies(plans, bundle)});
        for (const BundleEntry& entry : plan.entries) {
            // The count before the push below is the asset's index: after a first plan of two
            // entries, the next asset is 2.
            for (const std::string& set : plan.sets) sets[set].push_back(Base::Count(map.assets));
            map.assets.push_back({entry.path, bundle});
        }
    }
    for (const auto& [name, assets] : sets) map.sets.push_back({name, assets});
    // The names hold digests, so a change in any bundle changes this hash. It is taken before the
    // map's own file is added, as that file contains it.
    map.hash = Base::Md5Hex(Base::Join("\n", packed.files.Keys()));
    packed.mapFileName =
        AddFile(packed, mapName, WriteBundle({{ResourceMapContainer::DEFAULT_ASSET_PATH, {PackAsset(map)}}}));
    return packed;
}

std::vector<BundlePlan> PlanLocalization(const std::string& localeMapResource) {
    ResourcesLocalizationSource source(localeMapResource);
    const std::vector<LocaleFilePair> pairs = source.LocaleMapFactory()->localeMap();
    const std::vector<std::string> sets{Zov::LocalizationContentChecker::LocalizationTag};
    const std::filesystem::path folder = std::filesystem::path(Zov::DefaultLocaleMapPath).parent_path();

    std::vector<BundlePlan> plans{{"locale_map", {{Zov::DefaultLocaleMapPath, {PackAsset(pairs)}}}, sets}};
    Base::Set<std::string> planned;
    for (const LocaleFilePair& pair : pairs) {
        // Several locales may share one file of texts, which is packed once.
        if (!planned.Add(pair.file)) continue;
        const auto container = source.GetLocalizationDataContainerByName(pair.file);
        const BundleEntry entry{folder / (pair.file + ".asset"),
                                {PackAsset(Base::Deref(container->localizationData()))}};
        // The name becomes part of a file name, where a slash would point into a folder that
        // WriteTo does not create: "texts/en" becomes "texts_en".
        plans.push_back({Base::Replace(pair.file, "/", "_"), {entry}, sets});
    }
    return plans;
}

}  // namespace Qev::AssetManager
