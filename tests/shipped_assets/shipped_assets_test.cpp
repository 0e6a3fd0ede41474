#include <fstream>
#include <regex>

#include "engine/assets/resources.h"
#include "engine/ui/label.h"
#include "foundation/localization/localization.h"
#include "foundation/localization/resources/resources_localization_source.h"
#include "match/play/gameplay_registrator.h"
#include "shipped_assets/binding_audit.h"
#include "support/game/game_fixture.h"
#include "ui/mvvm/format_string.h"

namespace Testing {
namespace {

using Engine::SceneObject;
using testing::IsEmpty;
using Vyx::Localization::ILocalization;
using Vyx::Localization::LocalizedStringId;
namespace Resources = Engine::Resources;

/// The texts that a view model's property may name where a template binds the property as a format, by the property.
const std::map<std::string, std::vector<std::string>> PropertyTexts = {
    {"timerFormat", {"LID_LIVES_TIMER_COMMON", "LID_LIVES_TIMER_INFINITE"}},
    {"timePassedText", {"LID_AFK_FILLING", "LID_AFK_FILLING_AT_MOST", "LID_AFK_FULL"}},
    {"title", {"LID_MISSION_INFO_TITLE_FMT"}},
};

/// The texts that the code fills by name, without a template, with the names that it fills.
std::optional<std::vector<std::string>> CodeFormatNames(const std::string& id) {
    // A time's format may take any of the time's parts.
    if (id.starts_with("LID_TIME_FORMAT_") || id.starts_with("LID_TIME_WORDS_"))
        return std::vector<std::string>{"d", "dd", "h", "hh", "m", "mm", "s", "ss"};
    static const std::map<std::string, std::vector<std::string>> byCode = {
        {"LID_LICENCE_CONTENT_ANDROID", {"version", "engineVersion"}},
        {"LID_LICENCE_CONTENT_IOS", {"version", "engineVersion"}},
        {"LID_CUSTOMER_UNLOCK_DAY_FMT", {"day", "region"}},
        {"LID_CUSTOMER_UNLOCK_REGION_FMT", {"day", "region"}},
        {"LID_REGION_LOCKED_HINT", {"region"}},
    };
    const auto found = byCode.find(id);
    return found == byCode.end() ? std::nullopt : std::optional(found->second);
}

/// Everything under `assets`, against the types that the game itself registers.
class ShippedAssets : public GameTest {
protected:
    ShippedAssets() {
        Open();
        Vyx::DI::Container container;
        Qev::Qaz::Gameplay::GameplayRegistrator::RegisterGameplay(container.Scope("gameplayScope"));
        const auto source = std::make_shared<Vyx::Localization::ResourcesLocalizationSource>("LocaleMap");
        std::set<std::string> files;
        for (const Vyx::Localization::LocaleFilePair& table : source->LocaleMapFactory()->localeMap()) {
            if (files.insert(table.file).second) {
                languages.emplace_back(table.file,
                                       std::make_shared<Vyx::Localization::Localization>(table.locale, source));
            }
        }
    }

    static std::vector<SceneObject*> TemplatesIn(std::string_view folder) {
        std::vector<SceneObject*> templates;
        for (const std::string& path : Resources::List(folder, ".yaml")) {
            EXPECT_NO_THROW(templates.push_back(&Base::Deref(Resources::LoadTemplate(path))));
        }
        EXPECT_THAT(templates, testing::Not(IsEmpty())) << folder;
        return templates;
    }

    std::optional<std::string> English(const std::string& id, const std::string& context = {}) const {
        return Resolve<ILocalization>()->TryGetString(LocalizedStringId(id, context));
    }

    /// A text that the template formats with arguments by name, as the binding passes them, in every language that the
    /// game ships: a placeholder that names no argument, or numbers one, would be shown blank. Where a property names
    /// the text, each text that the property may name is formatted.
    void ExpectTextFits(Engine::Component& bind) {
        const Base::Value arguments = FieldOf(bind, "argsPropertyNames");
        if (arguments.isNull() || arguments.As<std::vector<std::string>>().empty()) return;
        // A format of its own takes the place of the plain text.
        const auto field = [&](const char* format, const char* plain) {
            const std::string own = TextFieldOf(bind, format);
            return own.empty() ? TextFieldOf(bind, plain) : own;
        };
        const std::vector<std::string> names = arguments.As<std::vector<std::string>>();
        const std::string context = field("formatContext", "context");
        if (const std::string id = field("formatId", "id"); !id.empty()) return ExpectFits(id, context, names);
        const std::string property = field("formatPropertyName", "propertyName");
        const auto named = PropertyTexts.find(property);
        if (named == PropertyTexts.end()) {
            ADD_FAILURE() << property << " names the texts of a format, and no case here formats them";
            return;
        }
        for (const std::string& id : named->second) ExpectFits(id, context, names);
    }

    /// Formats the text with arguments of these names in every language that has it.
    void ExpectFits(const std::string& id, const std::string& context, const std::vector<std::string>& names) {
        formatted.insert(id);
        ASSERT_TRUE(English(id, context)) << id << " has no text";
        for (const auto& [file, texts] : languages) {
            const std::optional<std::string> text = texts->TryGetString(LocalizedStringId(id, context));
            if (!text) continue;
            const Vyx::RxMvvm::FormatString format(*text);
            std::vector<Base::Value> values;
            for (const std::string& name : format.propertyNames()) {
                EXPECT_THAT(names, testing::Contains(name)) << id << " in " << file;
                values.push_back(Base::Value::From(std::string("text")));
            }
            const std::string shown = format.Apply(values);
            EXPECT_EQ(shown.find_first_of("{}"), std::string::npos) << id << " in " << file << ": " << shown;
        }
    }

    /// Every table of texts that the game ships, by its file.
    std::vector<std::pair<std::string, std::shared_ptr<ILocalization>>> languages;
    /// The ids of the texts formatted so far.
    std::set<std::string> formatted;

    static void ExpectSoundsExist(Engine::Component& component) {
        for (const Base::Member* field : Base::Value::From(&component).type().Members()) {
            const std::string& name = field->name();
            if (!name.ends_with("SoundId") && name != "soundId" && name != "musicId") continue;
            const std::string id = TextFieldOf(component, name);
            EXPECT_TRUE(id.empty() || Resources::Locate(id, {".wav"})) << "there is no sound " << id;
        }
    }
};

/// The whole ids among the quoted "LID_..." texts of a source file.
void CollectTextIds(const std::filesystem::path& file, std::set<std::string>& ids) {
    std::ifstream source(file);
    for (std::string line; std::getline(source, line);) {
        for (size_t quote = line.find("\"LID_"); quote != std::string::npos; quote = line.find("\"LID_", quote + 1)) {
            const std::string id = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
            if (!id.ends_with('_') && id.find('{') == std::string::npos) ids.insert(id);
        }
    }
}

TEST_F(ShippedAssets, EveryTemplateLoadsAndNamesOnlyTextsAndSoundsThatExist) {
    for (SceneObject* root : TemplatesIn("templates")) {
        SCOPED_TRACE(root->name());
        for (Engine::Component* component : root->GetComponentsInChildren<Engine::Component>(true)) {
            ExpectTextFits(*component);
            ExpectSoundsExist(*component);
        }
    }
}

// Each text that takes arguments by name is formatted with those that it is given, by a template or by the code, in
// every language; one that no case formats here is a text that no check reads. Those that take them by number are
// formatted with what their code passes in the tests of the texts of saves.
TEST_F(ShippedAssets, EveryTextThatTakesArgumentsByNameIsFormattedWithThem) {
    for (SceneObject* root : TemplatesIn("templates")) {
        for (Engine::Component* component : root->GetComponentsInChildren<Engine::Component>(true)) {
            ExpectTextFits(*component);
        }
    }
    ASSERT_THAT(formatted, testing::IsSupersetOf({"LID_LIVES_TIMER_INFINITE", "LID_AFK_FULL", "LID_QUEST_NEXT_IN"}));
    const auto source = std::make_shared<Vyx::Localization::ResourcesLocalizationSource>("LocaleMap");
    const auto& english = source->LocaleMapFactory()->localeMap().front().locale;
    for (const Vyx::Localization::LocalizationEntry& entry : source->GetEntriesForLocale(english)) {
        const Vyx::RxMvvm::FormatString format(entry.value);
        const bool isByName = std::ranges::any_of(format.propertyNames(), [](const std::string& name) {
            return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
        });
        if (!isByName || formatted.contains(entry.id)) continue;
        const std::optional<std::vector<std::string>> names = CodeFormatNames(entry.id);
        if (!names) {
            ADD_FAILURE() << entry.id << " takes arguments by name, and no case here formats it";
            continue;
        }
        ExpectFits(entry.id, "", *names);
    }
}

TEST_F(ShippedAssets, EveryViewFitsItsViewModel) {
    BindingAudit audit;
    for (const Base::Type* type : Base::Type::All()) {
        if (type->name().find("ViewModel") == std::string::npos) continue;
        if (SceneObject* root = BindingAudit::TemplateOf(*type)) audit.Check(*root, *type);
    }
    for (const auto& [folder, viewModel] : {std::pair("templates/meta/tutorials", "MetaTutorialMessageViewModel"),
                                            std::pair("templates/Tutorials", "TutorialMessageViewModel")}) {
        for (SceneObject* message : TemplatesIn(folder))
            audit.Check(*message, Base::Deref(Base::Type::Find(viewModel)));
    }
    for (const std::string& mistake : audit.mistakes()) ADD_FAILURE() << mistake;
}

TEST_F(ShippedAssets, TheAuditNoticesAMisspeltMemberInANestedView) {
    const auto faulty = Engine::ParseTemplate(R"(
ReflectiveView: {}
SubviewBind: {propertyName: livesBar, inPlaceSubview: Lives}
/Lives: {ReflectiveView: {}, Label: {}, TextBind: cuont})");
    BindingAudit audit;
    audit.Check(*faulty, Base::Deref(Base::Type::Find("TopPanelViewModel")));
    EXPECT_THAT(audit.mistakes(), testing::ElementsAre(testing::HasSubstr("cuont")));
}

/// The ids that a file of the shipped content gives to one field, such as "gameplayMessage".
std::set<std::string> ContentTextIds(const std::string& file, const std::string& field) {
    std::set<std::string> ids;
    std::ifstream content(std::string(TILLHOUSE_SOURCES "/assets/content/") + file);
    const std::regex entry("\\b" + field + R"(: (LID_\w+))");
    for (std::string line; std::getline(content, line);) {
        if (std::smatch match; std::regex_search(line, match, entry)) ids.insert(match.str(1));
    }
    return ids;
}

TEST_F(ShippedAssets, EveryGoalNameFitsOneLineOfItsRowAtFullSize) {
    // The goals column of the day's dialog: the dialog's 920 units less its padding and the column's.
    SceneObject& rows = app->Build("{Canvas: {}, /Rows: {rect: 732 400, Column: {}}}");
    app->Instantiate("MissionConditionItem", &app->Find("Rows").transform());
    auto& message = app->Find<Engine::Label>("Message");
    const float authored = message.fontSize();

    const std::set<std::string> ids = ContentTextIds("missions/patterns.yaml", "gameplayMessage");
    ASSERT_THAT(ids, testing::Contains("LID_GOAL_LIKES"));
    for (const std::string& id : ids) {
        const std::optional<std::string> text = English(id);
        ASSERT_TRUE(text) << id;
        message.SetText(*text);
        app->Frames();
        EXPECT_EQ(message.textLayout().fontSize, authored) << *text << " is shrunk to fit";
        EXPECT_EQ(message.textLayout().lines.size(), 1u) << *text;
    }
    Engine::DestroyImmediate(&rows);
}

TEST_F(ShippedAssets, EveryTextThatTheCodeNamesExists) {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TILLHOUSE_SOURCES "/src")) {
        if (entry.is_regular_file()) CollectTextIds(entry.path(), ids);
    }
    ASSERT_THAT(ids, testing::Contains("LID_CONFIRM_QUIT_BODY"));
    for (const std::string& id : ids) EXPECT_TRUE(English(id)) << id;
}

}  // namespace
}  // namespace Testing
