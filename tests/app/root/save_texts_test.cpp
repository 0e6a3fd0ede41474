#include "app/root/save_texts.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "backend/device/device_commands.h"
#include "base/errors.h"
#include "engine/assets/resources.h"
#include "foundation/localization/resources/resources_localization_source.h"

namespace Qev::Qaz {
namespace {

namespace Protocol = Jub::Meta::Protocol;
using namespace Vyx::Localization;

/// A table of shipped texts that keeps the id of each text asked of it.
class Asked final : public ILocalization {
public:
    explicit Asked(std::shared_ptr<Localization> texts) : _texts(std::move(texts)) {}

    const Locale& locale() const override { return _texts->locale(); }
    Base::Disposable OnStringsChanged(std::function<void()> callback) override {
        return _texts->OnStringsChanged(std::move(callback));
    }
    std::optional<std::string> TryGetString(const LocalizedStringId& id) const override {
        ids.insert(id.id());
        return _texts->TryGetString(id);
    }
    bool Contains(const LocalizedStringId& id) const override { return _texts->Contains(id); }
    std::string GetString(const LocalizedStringId& id) const override {
        ids.insert(id.id());
        return _texts->GetString(id);
    }

    mutable std::set<std::string> ids;

private:
    std::shared_ptr<Localization> _texts;
};

/// The ids of the texts that take arguments by number, of one shipped table.
std::set<std::string> FormattedIds(ILocalizationSource& source, const Locale& locale) {
    static const std::regex argument(R"(\{[0-9])");
    std::set<std::string> ids;
    for (const LocalizationEntry& entry : source.GetEntriesForLocale(locale)) {
        if (std::regex_search(entry.value, argument)) ids.insert(entry.id);
    }
    return ids;
}

/// Each formatted with what its code passes, in every language that the game ships: a text that names an argument
/// that the code does not pass fails the dialog that shows it, every time.
TEST(SaveTexts, EveryShippedTextFitsTheArgumentsThatItsCodePasses) {
    const auto source = std::make_shared<ResourcesLocalizationSource>("LocaleMap");
    const Base::DateTime at = Base::DateTime::FromUnixMilliseconds(1'780'000'000'000);
    std::vector<Protocol::SaveNotice> notices;
    for (int kind = 0; kind <= static_cast<int>(Protocol::SaveNotice::Kind::LeftBehind); ++kind) {
        notices.push_back({.kind = static_cast<Protocol::SaveNotice::Kind>(kind),
                           .playerId = "mine",
                           .at = at,
                           .wins = 8,
                           .otherId = "other",
                           .otherAt = at,
                           .otherWins = 9});
    }
    const Protocol::SaveNotice other{.kind = Protocol::SaveNotice::Kind::Other, .at = at, .otherAt = at};
    using Others = SaveTexts::Others;
    const std::vector<Others> others = {{},
                                        {.count = 2},
                                        {.count = 500},
                                        {.count = 3, .shown = &other, .number = 1, .playable = 3},
                                        {.count = 5, .shown = &other, .number = 2, .playable = 2},
                                        {.count = 1, .shown = &other, .number = 1, .playable = 1}};
    // Of every command that the device keeps, which names it in the text, and of none.
    std::vector<std::string_view> commands = {""};
    for (const Protocol::KeptCommand& command : Protocol::KeptCommands::All()) commands.push_back(command.name);
    std::vector<Protocol::DeviceNotice> deviceNotices;
    for (const auto kind : {Protocol::DeviceNotice::Kind::Waiting, Protocol::DeviceNotice::Kind::Dropped,
                            Protocol::DeviceNotice::Kind::Unreadable, Protocol::DeviceNotice::Kind::SteppedBack}) {
        for (const int count : {0, 1, 3}) {
            for (const std::string_view command : commands) {
                deviceNotices.push_back({.kind = kind,
                                         .command = std::string(command),
                                         .lidWhy = "LID_DEVICE_WHY_PRICE",
                                         .count = count,
                                         .file = "kept"});
            }
        }
    }

    std::set<std::string> languages;
    for (const LocaleFilePair& table : source->LocaleMapFactory()->localeMap()) {
        SCOPED_TRACE(table.file);
        if (!languages.insert(table.file).second) continue;
        Asked texts(std::make_shared<Localization>(table.locale, source));
        const auto fits = [&](const std::string& text) {
            EXPECT_EQ(text.find("{"), std::string::npos) << text;
            EXPECT_EQ(text.find("LID_"), std::string::npos) << text;
        };
        for (const Protocol::SaveNotice& notice : notices) {
            SCOPED_TRACE(static_cast<int>(notice.kind));
            fits(SaveTexts::BodyOf(texts, notice));
            fits(SaveTexts::LeftGoneBodyOf(texts, notice));
        }
        for (const Others& some : others) {
            fits(SaveTexts::BodyOf(texts, some));
            fits(SaveTexts::ListBodyOf(texts, some));
        }
        for (const auto kind : {Protocol::SwitchRefusal::Kind::Newer, Protocol::SwitchRefusal::Kind::Forbidden,
                                Protocol::SwitchRefusal::Kind::Unreadable, Protocol::SwitchRefusal::Kind::Calendar,
                                Protocol::SwitchRefusal::Kind::Gone}) {
            fits(SaveTexts::BodyOf(texts, Protocol::SwitchRefusal{.kind = kind, .why = "why"}));
        }
        for (const Protocol::DeviceNotice& notice : deviceNotices) fits(SaveTexts::BodyOf(texts, notice));
        // Those that the screens fill with one text: the cause of a fatal error, a quest's title, the time left.
        for (const char* id : {"LID_STORAGE_ERROR_BODY", "LID_FORBIDDEN_SAVE_BODY", "LID_DAILY_QUEST_RESET_BODY",
                               "LID_STARTER_PACK_TIME_LEFT"}) {
            fits(Base::Format(texts.GetString(LocalizedStringId(id)), std::string("text")));
        }

        for (const std::string& id : FormattedIds(*source, table.locale)) {
            EXPECT_TRUE(texts.ids.contains(id)) << id << " takes arguments, and no case here formats it";
        }
    }
    EXPECT_FALSE(languages.empty());
}

// Told with the count that they are part of, before the one offered and the one played: "them" names the saves counted.
TEST(SaveTexts, TheSavesThatCannotBeReadAreToldWithTheirCount) {
    const auto source = std::make_shared<ResourcesLocalizationSource>("LocaleMap");
    const Localization texts(source->LocaleMapFactory()->localeMap().front().locale, source);
    const Protocol::SaveNotice other{.kind = Protocol::SaveNotice::Kind::Other};
    const SaveTexts::Others others{.count = 3, .shown = &other, .number = 1, .playable = 2};
    const std::string unreadable =
        " " + Base::Format(texts.GetString(LocalizedStringId("LID_OTHER_SAVES_SOME_UNREADABLE")), 1);
    for (const std::string& body : {SaveTexts::BodyOf(texts, others), SaveTexts::ListBodyOf(texts, others)}) {
        EXPECT_EQ(body.find(unreadable), body.find('.') + 1) << body;
        EXPECT_NE(body.find("holds 3 other saved games"), std::string::npos) << body;
    }
    // Also where none of them can be played.
    EXPECT_NE(SaveTexts::ListBodyOf(texts, {.count = 2}).find("holds 2 besides yours"), std::string::npos);
}

// "None of the 1 things" reads wrong: one change is told of in the singular, and several with their count.
TEST(SaveTexts, TheChangesThatTheDeviceLostAreToldWithTheirCountOrAsOne) {
    const auto source = std::make_shared<ResourcesLocalizationSource>("LocaleMap");
    const Localization texts(source->LocaleMapFactory()->localeMap().front().locale, source);
    for (const auto kind : {Protocol::DeviceNotice::Kind::Dropped, Protocol::DeviceNotice::Kind::Unreadable,
                            Protocol::DeviceNotice::Kind::SteppedBack}) {
        const auto body = [&](int count) {
            return SaveTexts::BodyOf(
                texts, Protocol::DeviceNotice{
                           .kind = kind, .lidWhy = "LID_DEVICE_WHY_NEW_GAME", .count = count, .file = "kept"});
        };
        EXPECT_NE(body(2).find('2'), std::string::npos) << body(2);
        EXPECT_EQ(body(1).find_first_of("0123456789"), std::string::npos) << body(1);
    }
}

}  // namespace
}  // namespace Qev::Qaz
