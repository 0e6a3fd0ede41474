// Checks that what the records name outside the content exists.

#include "base/text.h"
#include "content/authoring/checks/checker.h"

#include <algorithm>

namespace Content {
namespace {

namespace fs = std::filesystem;

constexpr Fields pictureFields[] = {
    {"UnitRef", "iconPath"},
    {"WareRef", "gameplayIcon"},
    {"CustomerRef", "portrait"},
    {"CustomerRarityRef", "frame headerFrame"},
    {"MissionRegionRef", "regionHeaderImage"},
    {"MissionConditionRef", "icon"},
    {"GameplayConfigRef", "ratingIcon"},
    {"CurrencyRef", "icon iconMany"},
    {"LivesRef", "icon"},
    {"DecorUpgradeRef", "portraitIcon interiorIcon interiorOutline"},
    {"ChestRarityRef", "icon"},
    {"ChestRef", "iconPath"},
    {"OfferRef", "iconPath titleBgPath priceBgPath iconsToReplace"},
    {"StoreLayoutRef", "titleBgPath"},
    {"StoreItemChestRef", "iconPath"},
    {"StoreItemHardCurrencyRef", "iconPath"},
    {"StoreItemSoftCurrencyRef", "iconPath"},
    {"DailyQuestRef", "iconPath tipsIcons"},
    {"DialogStepRef", "leftIcon rightIcon"},
};

constexpr Fields soundFields[] = {
    {"CustomerRef", "acceptOrderSfx rejectOrderSfx"},
    {"CollectibleRef", "collectSfx"},
    {"SfxConfigRef", "merge mainTap tapPassive spawn custIn upgradeStore goldIn"},
};

constexpr Fields dataFields[] = {
    {"GameplayConfigRef", "levelDataFilePath completionParams"},
    {"GameConfigRef", "metaPoolPresetPath"},
};

/// Besides these, every field of a tutorial whose name ends in "Prefab" names a message template.
constexpr Fields templateFields[] = {
    {"UnitRef", "prefabPath"},
    {"CustomerRef", "animation"},
    {"MissionRef", "sceneName ldSceneName"},
    {"MissionRegionRef", "backgroundViewPrefabPath backgroundContentPath"},
    {"GameplayConfigRef", "slotPrefabPath"},
    {"MoveCasterWareToTargetSlotEffectRef", "transitionTemplate"},
    {"ChestRef", "uiModel"},
    {"TornadoTutorialRef", "howToFeedMessage"},
};

constexpr Fields textFields[] = {
    {"CustomerRef", "name profession perksLid"},
    {"DecorInfoRef", "title description"},
    {"UpgradeParameterVisualRef", "label measure"},
    {"CustomerConfigRef", "notEnoughRepHintText"},
    {"ConsumableRef", "tooltip"},
    {"MissionRef", "missionDescription"},
    {"MissionRegionRef", "lidRegionName"},
    {"MissionConditionRef", "message messageFailed gameplayMessage"},
    {"GameConfigRef", "lidPlayerIdCopied"},
    {"GameplayConfigRef", "lidCantPayPriceForRestart lidCantRestartMission lidCantLeaveMission"},
    {"FundsConfigRef", "cantPayEnergyMessage cantPaySoftCurrencyMessage"},
    {"NotificationConfigRef", "reminderMessage restoringCurrencyMessage newDailyQuestsMessage"},
    {"BottomBarTabRef", "lidHintText"},
    {"CurrencyRef", "locName locDescription"},
    {"ChestRef", "lidName lidTooltipHint"},
    {"OfferRef", "lidName"},
    {"StoreLayoutRef", "locName"},
    {"StoreItemHardCurrencyRef", "locName"},
    {"StoreItemSoftCurrencyRef", "locName"},
    {"DailyQuestRef", "lidName lidDescription"},
    {"DialogStepRef", "title description"},
};

/// The portrait name that hides a speaker.
constexpr std::string_view noPortrait = "clear";

using Names = Base::Set<std::string>;

std::vector<fs::path> FilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder));
    }
    return files;
}

/// Views put folders of their own before many names, so a file answers to every tail of its path.
Names ResourceNames(const fs::path& root, std::initializer_list<std::string_view> extensions) {
    Names names;
    for (const fs::path& file : FilesBelow(root)) {
        if (!Base::Contains(extensions, file.extension().string())) continue;
        for (const std::string& path : {"/" + file.string(), "/" + fs::path(file).replace_extension().string()}) {
            for (size_t slash = 0; slash != std::string::npos; slash = path.find('/', slash + 1))
                names.Add(path.substr(slash + 1));
        }
    }
    return names;
}

Names EnglishTextIds(const fs::path& root) {
    const fs::path folder = root / "locales" / "en";
    Names ids;
    for (const fs::path& file : FilesBelow(folder)) {
        const Base::Yaml::Node table = Base::Yaml::ParseFile(folder / file);
        for (const Base::Yaml::Entry& entry : table.entries()) ids.Add(entry.key.text());
    }
    return ids;
}

void ExpectAmong(Checker& checker, const FieldOf& field, const Names& names, std::string_view what,
                 std::string_view folder = {}) {
    for (const Base::Value& value : field.values()) {
        const std::string name = std::string(folder) + value.ToString();
        if (name != folder && !names.contains(name))
            checker.Report(field, Base::Format("there is no {0} '{1}'", what, name));
    }
}

void ExpectAmong(Checker& checker, std::span<const Fields> table, const Names& names, std::string_view what) {
    for (const Fields& fields : table) {
        for (const FieldOf& field : checker.All(fields)) ExpectAmong(checker, field, names, what);
    }
}

void CheckTemplates(Checker& checker, const Names& templates) {
    ExpectAmong(checker, templateFields, templates, "template or scene");
    for (const FieldOf& field : checker.All({"EffectRef", "vfxName"}))
        ExpectAmong(checker, field, templates, "template", "VFX/");
    for (const EntityRef* record : checker.All<EntityRef>()) {
        for (const Base::Member* member : Base::RuntimeTypeOf(*record).Members()) {
            if (member->name().ends_with("Prefab")) ExpectAmong(checker, {*record, *member}, templates, "template");
        }
    }
}

}  // namespace

MissingResources CheckResources(const AuthoredContent& content, const fs::path& assetRoot) {
    Names pictures = ResourceNames(assetRoot, {".png"});
    pictures.Add(std::string(noPortrait));

    Checker assets(content);
    ExpectAmong(assets, pictureFields, pictures, "picture");
    ExpectAmong(assets, soundFields, ResourceNames(assetRoot, {".wav"}), "sound");
    ExpectAmong(assets, dataFields, ResourceNames(assetRoot, {".json", ".txt", ".yaml"}), "data file");
    ExpectAmong(assets, textFields, EnglishTextIds(assetRoot), "English text");

    Checker templates(content);
    CheckTemplates(templates, ResourceNames(assetRoot, {".yaml"}));
    return {assets.TakeProblems(), templates.TakeProblems()};
}

}  // namespace Content
