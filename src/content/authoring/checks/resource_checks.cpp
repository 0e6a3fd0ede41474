// Checks that what the records name outside the content exists, found as the game finds it.

#include "base/file.h"
#include "base/text.h"
#include "content/authoring/checks/checker.h"
#include "content/records/behaviour_tree/nodes.h"
#include "content/records/meta/meta.h"
#include "content/records/shop_records.h"
#include "content/records/tutorials/mechanics.h"
#include "engine/assets/asset_folder.h"
#include "foundation/json/codec.h"

#include <algorithm>

namespace Content {
namespace {

namespace fs = std::filesystem;
using namespace Vyx::Portable::Reference;
using Base::Format;

/// How the game looks a name up: below which folder, and with which extensions.
struct Lookup {
    std::string_view what;
    std::string_view folder;
    std::vector<std::string> extensions;
    /// A name that stands for no file.
    std::string_view keyword = {};
};

const Lookup picture{"picture", "", {".png"}};
/// A speaker's portrait; "clear" hides the speaker.
const Lookup portrait{"picture", "", {".png"}, "clear"};
const Lookup template_{"template", "", {".yaml"}};
const Lookup scene{"scene", "scenes/", {".yaml"}};
const Lookup effectTemplate{"template", "VFX/", {".yaml"}};
/// The match's HUD puts its tutorial messages below this folder.
const Lookup matchMessage{"template", "Tutorials/", {".yaml"}};
const Lookup yamlData{"data file", "", {".yaml"}};
/// The extensions of a text asset.
const Lookup textData{"data file", "", {"", ".txt", ".json", ".xml", ".html", ".bytes"}};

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
};

constexpr Fields portraitFields[] = {{"DialogStepRef", "leftIcon rightIcon"}};

constexpr Fields soundFields[] = {
    {"CustomerRef", "acceptOrderSfx rejectOrderSfx"},
    {"CollectibleRef", "collectSfx"},
    {"SfxConfigRef", "merge mainTap tapPassive spawn custIn upgradeStore goldIn"},
};

constexpr Fields yamlDataFields[] = {
    {"GameplayConfigRef", "completionParams"},
    {"GameConfigRef", "metaPoolPresetPath"},
};

/// Besides these, every field whose name ends in "Prefab" names a template; those of the classes below name a message
/// of the match's HUD.
constexpr Fields templateFields[] = {
    {"UnitRef", "prefabPath"},
    {"CustomerRef", "animation"},
    {"MissionRegionRef", "backgroundViewPrefabPath backgroundContentPath"},
    {"GameplayConfigRef", "slotPrefabPath"},
    {"MoveCasterWareToTargetSlotEffectRef", "transitionTemplate"},
    {"ChestRef", "uiModel"},
};

constexpr std::string_view matchTutorials =
    "GameplayTutorialStepRef EffectMechanicsTutorialRef WareMechanicsTutorialRef GameplayConditionTutorialBaseRef "
    "MissionGoalTutorialRef";
constexpr Fields matchMessageFields[] = {{"TornadoTutorialRef", "howToFeedMessage"}};

/// A behaviour tree of the meta game shows a tutorial message by naming its template to this method.
constexpr std::string_view showMessageMethod = "MetaNavigator.ShowTutorialMessage";

constexpr Fields sceneFields[] = {{"MissionRef", "sceneName ldSceneName"}};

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
    {"MatchmakingTipsRef", "locName"},
    {"WareQualityRef", "lidCustomerServed"},
};

/// Where the sound manager finds the ids of its sounds, and the texts that the store shows whatever the content.
constexpr std::string_view soundConfiguration = "Conf/SoundManager/Config";
constexpr std::string_view chestBuyText = "SHOP_CHEST_OPEN_IMMEDIATLY";
constexpr std::string_view unavailableProductText = "LID_IAP_DISABLE_BUTTON";

/// The states of a chest model that have display settings of their own: closed and open.
constexpr std::string_view chestStates[] = {"", "_Open"};

using Names = Base::Set<std::string>;

/// The baked assets, with the texts and the sounds that they define.
class Assets {
public:
    explicit Assets(const fs::path& root) : _folder(root) {
        const fs::path texts = root / "locales" / "en";
        for (const std::string& file : Engine::ListFiles(texts, "", ".yaml")) {
            const Base::Yaml::Node table = Base::Yaml::ParseFile(texts / (file + ".yaml"));
            for (const Base::Yaml::Entry& entry : table.entries()) _englishTexts.Add(entry.key.text());
        }
        if (const Base::Yaml::Node* sounds = Document(soundConfiguration, yamlData)) {
            for (const Base::Yaml::Node& entry : sounds->At("Map").items()) _sounds.Add(entry.items().at(0).text());
        }
    }

    /// The file that the game would load for the name, or what is wrong with the name.
    std::variant<fs::path, std::string> Find(std::string_view name, const Lookup& lookup) {
        const std::string path = std::string(lookup.folder) + std::string(name);
        try {
            if (auto file = _folder.Locate(path, lookup.extensions)) return *file;
            return Format("there is no {0} '{1}'", lookup.what, path);
        } catch (const Base::Exception& error) {
            return Format("the {0} '{1}' cannot be loaded: {2}", lookup.what, path, error.what());
        }
    }

    /// The parsed YAML file, or null if there is none. `lookup.what` is not used.
    const Base::Yaml::Node* Document(std::string_view name, const Lookup& lookup) {
        const auto file = Find(name, lookup);
        if (!std::holds_alternative<fs::path>(file)) return nullptr;
        const std::string key = std::get<fs::path>(file).string();
        if (!_documents.contains(key)) _documents.emplace(key, Base::Yaml::ParseFile(std::get<fs::path>(file)));
        return &_documents.at(key);
    }

    const Names& englishTexts() const { return _englishTexts; }
    const Names& sounds() const { return _sounds; }

private:
    Engine::AssetFolder _folder;
    Names _englishTexts;
    Names _sounds;
    std::map<std::string, Base::Yaml::Node> _documents;
};

/// Reports each present value of the field that the game would not find.
void ExpectFound(Checker& checker, Assets& assets, const FieldOf& field, const Lookup& lookup) {
    for (const Base::Value& value : field.values()) {
        const std::string name = value.ToString();
        if (name.empty() || name == lookup.keyword) continue;
        if (const auto found = assets.Find(name, lookup); std::holds_alternative<std::string>(found))
            checker.Report(field, std::get<std::string>(found));
    }
}

void ExpectFound(Checker& checker, Assets& assets, std::span<const Fields> table, const Lookup& lookup) {
    for (const Fields& fields : table) {
        for (const FieldOf& field : checker.All(fields)) ExpectFound(checker, assets, field, lookup);
    }
}

void ExpectAmong(Checker& checker, std::span<const Fields> table, const Names& names, std::string_view what) {
    for (const Fields& fields : table) {
        for (const FieldOf& field : checker.All(fields)) {
            for (const Base::Value& value : field.values()) {
                const std::string name = value.ToString();
                if (!name.empty() && !names.contains(name))
                    checker.Report(field, Format("there is no {0} '{1}'", what, name));
            }
        }
    }
}

bool IsListed(std::span<const Fields> table, const EntityRef& record, const Base::Member& member) {
    return std::ranges::any_of(table, [&](const Fields& fields) {
        const std::vector<std::string> names = Base::Split(fields.names, " ");
        return std::ranges::find(names, member.name()) != names.end() && IsAnyOf(record, fields.recordClass);
    });
}

/// A text id in a text field that `textFields` does not list, as a new field is at first, is looked up too.
void ExpectUnlistedTextIds(Checker& checker, const Names& texts) {
    for (const EntityRef* record : checker.All<EntityRef>()) {
        for (const Base::Member* member : Base::RuntimeTypeOf(*record).Members()) {
            if (!member->isStored() || !member->type().Is<Text>()) continue;
            const std::string& id = *static_cast<const Text*>(member->Address(Base::Value::Borrow(*record)));
            if (id.starts_with("LID_") && !texts.contains(id) && !IsListed(textFields, *record, *member))
                checker.Report(*record, member->name(), Format("there is no English text '{0}'", id));
        }
    }
}

void CheckTemplates(Checker& checker, Assets& assets) {
    ExpectFound(checker, assets, templateFields, template_);
    ExpectFound(checker, assets, sceneFields, scene);
    for (const FieldOf& field : checker.All({"EffectRef", "vfxName"}))
        ExpectFound(checker, assets, field, effectTemplate);
    ExpectFound(checker, assets, matchMessageFields, matchMessage);
    for (const EntityRef* record : checker.All<EntityRef>()) {
        const Lookup& lookup = IsAnyOf(*record, matchTutorials) ? matchMessage : template_;
        for (const Base::Member* member : Base::RuntimeTypeOf(*record).Members()) {
            if (member->name().ends_with("Prefab")) ExpectFound(checker, assets, {*record, *member}, lookup);
        }
    }
    for (const FieldOf& field : checker.All({"BehaviourTreeMethodBindNodeRef", "invokeParameters"})) {
        if (static_cast<const BehaviourTreeMethodBindNodeRef&>(field.record).methodName == showMessageMethod)
            ExpectFound(checker, assets, field, template_);
    }
    for (const ChestRef* chest : checker.All<ChestRef>()) {
        if (chest->uiModel.empty()) continue;
        for (const std::string_view state : chestStates) {
            const std::string settings = Base::Replace(chest->uiModel, ".prefab", "") + std::string(state) + ".asset";
            if (const auto found = assets.Find(settings, yamlData); std::holds_alternative<std::string>(found))
                checker.Report(*chest, "uiModel", "its display settings: " + std::get<std::string>(found));
        }
    }
}

/// The names of the objects of a template, its included ones too, that have the component. A key that starts with
/// "/" makes a child, one with "~" changes a descendant that an include brought in; both may be paths.
void CollectObjectsWith(Assets& assets, const Base::Yaml::Node& object, std::string name, std::string_view component,
                        Names& names, int depth = 0) {
    if (!object.isMap() || depth > 32) return;
    if (const Base::Yaml::Node* rename = object.Find("name"); rename && rename->isScalar()) name = rename->text();
    if (object.Find(component)) names.Add(name);
    if (const Base::Yaml::Node* include = object.Find("include"); include && include->isScalar()) {
        if (const Base::Yaml::Node* included = assets.Document(include->text(), template_))
            CollectObjectsWith(assets, *included, name, component, names, depth + 1);
    }
    for (const Base::Yaml::Entry& entry : object.entries()) {
        const std::string& key = entry.key.text();
        if (key.starts_with("/") || key.starts_with("~"))
            CollectObjectsWith(assets, entry.value, key.substr(key.find_last_of("/~") + 1), component, names,
                               depth + 1);
    }
}

/// Null if the template is missing, which is reported elsewhere.
std::optional<Names> ObjectsWith(Assets& assets, const std::string& templatePath, std::string_view component) {
    const Base::Yaml::Node* root = templatePath.empty() ? nullptr : assets.Document(templatePath, template_);
    if (!root) return std::nullopt;
    Names names;
    CollectObjectsWith(assets, *root, "", component, names);
    names.Remove("");
    return names;
}

/// A shop shows each decor of its region on the slot marker, on its page and in its background, that is named after
/// the decor's slot tag. The background has no marker that is not a decor's.
void CheckDecorSlots(Checker& checker, Assets& assets) {
    for (const MissionRegionRef* region : checker.All<MissionRegionRef>()) {
        std::vector<const DecorRef*> decors;
        for (const DecorRef* decor : checker.All<DecorRef>()) {
            if (decor->regionRef == region) decors.push_back(decor);
        }
        for (const auto& [path, markersOf] :
             {std::pair(&region->decorsPagePrefab, "page"), std::pair(&region->backgroundContentPath, "background")}) {
            const std::optional<Names> markers = ObjectsWith(assets, *path, "DecorSlotMarker");
            if (!markers) continue;
            for (const DecorRef* decor : decors) {
                if (!markers->contains(decor->slotTag))
                    checker.Report(*decor, "slotTag",
                                   Format("the {0} '{1}' has no slot marker '{2}'", markersOf, *path, decor->slotTag));
            }
            if (path != &region->backgroundContentPath) continue;
            for (const std::string& marker : *markers) {
                if (std::ranges::none_of(decors, [&](const DecorRef* decor) { return decor->slotTag == marker; }))
                    checker.Report(*region, "backgroundContentPath",
                                   Format("no decor of the region has the slot tag '{0}' of its marker", marker));
            }
        }
    }
}

/// The board slots of a level: their ids, and the place of each on its side of the board.
struct LevelSlots {
    Base::Set<int64_t> ids;
    /// Slot indexes by team index.
    Base::Map<int64_t, Base::Set<int64_t>> indexesByTeam;
};

/// A whole number of a slot point, 0 when the point leaves it out (as the game reads it).
int64_t NumberOf(const Base::Value& point, const char* name) {
    const Base::Value* number = point.Get<Qev::JSON::UntypedMap>().Find(Base::Value::From(std::string(name)));
    return number ? number->ToInt64() : 0;
}

/// The board slots of each level that the level data file names.
std::optional<Base::Map<std::string, LevelSlots>> ReadLevels(Checker& checker, Assets& assets,
                                                             const GameplayConfigRef& config) {
    const auto file = assets.Find(config.levelDataFilePath, textData);
    if (std::holds_alternative<std::string>(file)) {
        checker.Report(config, "levelDataFilePath", std::get<std::string>(file));
        return std::nullopt;
    }
    try {
        const Base::Value data = Qev::JSON::JSONCodec().Decode(Base::File::ReadAllText(std::get<fs::path>(file)));
        Base::Map<std::string, LevelSlots> levels;
        for (const auto& [name, level] : data.Get<Qev::JSON::UntypedMap>()) {
            LevelSlots& slots = levels[name.ToString()];
            const Base::Value& points =
                level.Get<Qev::JSON::UntypedMap>().At(Base::Value::From(std::string("buildingPoints")));
            for (const Base::Value& point : points.Get<Qev::JSON::UntypedList>()) {
                slots.ids.Add(point.Get<Qev::JSON::UntypedMap>().At(Base::Value::From(std::string("id"))).ToInt64());
                slots.indexesByTeam[NumberOf(point, "teamIndex")].Add(NumberOf(point, "slotIndex"));
            }
        }
        return levels;
    } catch (const Base::Exception& error) {
        checker.Report(config, "levelDataFilePath", Format("is not a map of levels with slots: {0}", error.what()));
        return std::nullopt;
    }
}

/// The shuffler's lesson drags it onto one slot of the holder's side, by its index, in whatever level is played.
void CheckShufflerTarget(Checker& checker, const Base::Map<std::string, LevelSlots>& levels,
                         const Base::Set<std::string>& played) {
    for (const ShufflerUseTutorialRef* tutorial : checker.All<ShufflerUseTutorialRef>()) {
        for (const std::string& name : played) {
            for (const auto& [team, indexes] : levels.At(name).indexesByTeam) {
                if (!indexes.contains(tutorial->toSlotIndex))
                    checker.Report(
                        *tutorial, "toSlotIndex",
                        Format("the level '{0}' has no slot {1} on side {2}", name, tutorial->toSlotIndex, team));
            }
        }
    }
}

/// A match starts from the level that its mission names, and puts the mission's first wares into its slots.
void CheckLevels(Checker& checker, Assets& assets) {
    for (const GameplayConfigRef* config : checker.All<GameplayConfigRef>()) {
        if (config->levelDataFilePath.empty()) continue;
        const auto levels = ReadLevels(checker, assets, *config);
        if (!levels) continue;
        Base::Set<std::string> played;
        for (const MissionRef* mission : checker.All<MissionRef>()) {
            const LevelSlots* slots = levels->Find(mission->ldSceneName);
            if (!slots) {
                checker.Report(
                    *mission, "ldSceneName",
                    Format("the level data '{0}' has no level '{1}'", config->levelDataFilePath, mission->ldSceneName));
                continue;
            }
            played.Add(mission->ldSceneName);
            for (const int32_t slot : mission->concreteWareSlotIds) {
                if (!slots->ids.contains(slot))
                    checker.Report(*mission, "concreteWareSlotIds",
                                   Format("the level '{0}' has no slot {1}", mission->ldSceneName, slot));
            }
        }
        CheckShufflerTarget(checker, *levels, played);
    }
}

/// The store shows two texts of its own: under chests, and in place of the price of a product it cannot sell.
template <class Item>
void ExpectStoreText(Checker& checker, const Names& texts, std::string_view text) {
    const auto& items = checker.All<Item>();
    if (!items.empty() && !texts.contains(std::string(text)))
        checker.Report(*items.front(), "",
                       Format("the store shows the English text '{0}' with it, which is missing", text));
}

}  // namespace

MissingResources CheckResources(const AuthoredContent& content, const fs::path& assetRoot) {
    Assets assets(assetRoot);
    Checker found(content);
    ExpectFound(found, assets, pictureFields, picture);
    ExpectFound(found, assets, portraitFields, portrait);
    ExpectFound(found, assets, yamlDataFields, yamlData);
    ExpectAmong(found, soundFields, assets.sounds(), "sound");
    ExpectAmong(found, textFields, assets.englishTexts(), "English text");
    ExpectUnlistedTextIds(found, assets.englishTexts());
    ExpectStoreText<StoreItemChestRef>(found, assets.englishTexts(), chestBuyText);
    ExpectStoreText<StoreItemHardCurrencyRef>(found, assets.englishTexts(), unavailableProductText);
    CheckLevels(found, assets);
    // A ware's card is named by the ware's id.
    for (const WareRef* ware : found.All<WareRef>())
        found.Expect(assets.englishTexts().contains(ware->id.ToString()), *ware, "id",
                     "there is no English text for the name");

    Checker templates(content);
    CheckTemplates(templates, assets);
    CheckDecorSlots(templates, assets);
    return {found.TakeProblems(), templates.TakeProblems()};
}

}  // namespace Content
