/*
 * Tests text lookup by id and context in YAML tables, and the wrapper that overrides or masks the
 * chosen locale. The fixture writes a locale map with its text files and opens an English table
 * over them. The map turns a locale into a resource name, which stands for a single file or for a
 * folder of files. Some tests set LC_ALL to play a device and unset it at the end, because the
 * environment is shared by the whole process.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/localization/resources/localization_wrapper.h"
#include "foundation/localization/resources/resources_localization_source.h"
#include "support/stage/stage_fixture.h"

namespace Vyx::Localization {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

const Locale kEnglish("en", "", "US");
const Locale kGerman("de", "", "");

class Texts : public Testing::StageTest {
protected:
    void SetUp() override {
        // The first en entry has no script or region and so does not fit en-US, while the second
        // fits through its wildcards. The entry for fr names a file that is never written, which
        // the failed switch below needs.
        assets.Write("Localization/LocaleMap.yaml", R"(
localeMap:
  - {locale: {_language: en}, file: plain}
  - {locale: {_language: en, _script: "*", _region: "*"}, file: en}
  - {locale: {_language: de}, file: de}
  - {locale: {_language: nl}, file: de}
  - {locale: {_language: fr}, file: lost})");
        // The name en stands for a folder here, so this file and the next form one table.
        assets.Write("Localization/en/shop.yaml", "SELL: Sell 12 buns!");
        assets.Write("Localization/en/menu.yaml", "OK: Fine");
        // OK stands twice without a context; the lookups below expect the later one, Gut.
        assets.Write("Localization/de.yaml", R"(
localizationData:
  entries: [{_id: OK, _value: Alt}, {_id: OK, _value: Gut}, {_id: OK, _context: menu, _value: Weiter}])");
        table = std::make_shared<Localization>(kEnglish, source);
    }

    // Made before SetUp writes the map, so the map can be read only later, when the source is
    // used.
    const std::shared_ptr<ILocalizationSource> source =
        std::make_shared<ResourcesLocalizationSource>("Localization/LocaleMap");
    std::shared_ptr<Localization> table;
};

TEST_F(Texts, EveryDeviceFindsTheGamesOwnTable) {
    for (const char* device : {"en_US.UTF-8", "xx_YY", "C"}) {
        setenv("LC_ALL", device, 1);
        // This path lacks the Localization folder, so it is not the map that SetUp writes.
        const Localization shipped(LocaleGetters::GetLocale({"en", "", ""}),
                                   std::make_shared<ResourcesLocalizationSource>("LocaleMap"));
        EXPECT_TRUE(shipped.Contains("LID_EMPTY_STRING"));
        EXPECT_EQ(shipped.locale().ToString(), "en") << device;
    }
    unsetenv("LC_ALL");
}

// The desktop has no default locale of its own to ask: the engine's language gives the locale, without a region.
TEST_F(Texts, TheDeviceLocaleIsThatOfTheEnginesLanguage) {
    const Locale fallback("fr", "", "");
    // For zh_TW the script Hant takes the place of the region. An unknown language such as xx, or
    // the bare C locale, gives the fallback.
    for (const auto& [device, expected] :
         {std::pair("pt_BR.UTF-8", "pt"), {"zh_TW", "zh-Hant"}, {"de_AT.UTF-8", "de"}, {"xx_YY", "fr"}, {"C", "fr"}}) {
        setenv("LC_ALL", device, 1);
        EXPECT_EQ(LocaleGetters::GetLocale(fallback).ToString(), expected) << device;
    }
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    EXPECT_EQ(Localization(LocaleGetters::GetLocale(fallback), source).GetString("OK"), "Gut");
    unsetenv("LC_ALL");
}

TEST_F(Texts, AreFoundByIdAndContextInTheBestFittingFile) {
    EXPECT_EQ(source->localizationResourceName(), "en");
    EXPECT_EQ(table->GetString("OK"), "Fine");
    table->SetSourceAndLocale(kGerman, source);
    EXPECT_EQ(table->GetString("OK"), "Gut");
    EXPECT_EQ(table->GetString({"OK", "menu"}), "Weiter");
    // The safe form returns the id itself when the table has no entry, and a fixed text when the
    // id is empty.
    EXPECT_EQ(table->GetStringSafe("SELL"), "SELL");
    EXPECT_EQ(table->GetStringSafe({"", "menu"}), "Null Localize ID");
    EXPECT_THAT(
        [&] {
            table->GetString({"SELL", "menu"});
        },
        ThrowsMessage<LocalizationEntryNotFoundException>(
            StrEq("Entry with id :SELL and context: menu cannot be found for locale de")));
}

TEST_F(Texts, AFailedSwitchKeepsTheOldTable) {
    EXPECT_THAT(
        [&] {
            // No map entry fits zh-Hans, so this fails before a text file is looked for.
            table->SetSourceAndLocale({"zh", "Hans", ""}, source);
        },
        ThrowsMessage<FailedToFindFileForLocale>(StrEq("Failed to find file in LocaleMap for locale :zh-Hans")));
    EXPECT_THAT(
        [&] {
            // Here an entry does fit, but its file is missing, so the failure comes one step
            // later, at loading.
            table->SetSourceAndLocale({"fr", "", ""}, source);
        },
        ThrowsMessage<FailedToLoadLocaleMapException>(
            HasSubstr("LocalizationDataContainer from resources, path: Localization/lost")));
    // The locale has moved to fr although the load failed. Only the strings are still those of the
    // old table.
    EXPECT_EQ(table->locale().language(), "fr");
    assets.Write("Localization/en/twice.yaml", "OK: Again");
    // twice.yaml repeats the OK of menu.yaml in the same folder. Between files a repeated id is an
    // error, while inside de.yaml the last one wins.
    EXPECT_THAT([&] { table->SetSourceAndLocale(kEnglish, source); },
                ThrowsMessage<Base::InvalidDataException>(HasSubstr("twice.yaml:1: OK is already defined")));
    EXPECT_EQ(table->GetString("OK"), "Fine");
}

TEST_F(Texts, SubscribersJoinAndLeaveOnlyAfterANotification) {
    std::string calls;
    Base::CompositeDisposable leaving;
    table
        ->OnStringsChanged([&] {
            calls += 'a';
            leaving.Dispose();
            table->OnStringsChanged([&] { calls += 'n'; });
            // A callback must not switch the table itself, since a switch during a notification is
            // refused.
            EXPECT_THROW(table->SetSourceAndLocale(kEnglish, source), SettingSourceAndLocaleException);
        })
        .AddTo(leaving);
    table->OnStringsChanged([&] { calls += 'b'; }).AddTo(leaving);
    table->stringsChanged().Subscribe([&] { calls += 's'; }).AddTo(leaving);
    table->SetSourceAndLocale(kGerman, source);

    const auto failing = table->OnStringsChanged([] { throw Base::IOException(); });
    // The subscriber's exception reaches the caller, yet the next switch works, so the mark of a
    // running notification has to be cleared on a throw as well.
    EXPECT_THROW(table->SetSourceAndLocale(kGerman, source), Base::IOException);
    failing.Dispose();
    table->SetSourceAndLocale(kEnglish, source);
    // The first switch gives a, b and s: b and s still hear it though a has disposed of them, and
    // the new n does not. The failing switch adds one n, because that subscriber joined before the
    // one that throws, and the last switch adds the other.
    EXPECT_EQ(calls, "absnn");
}

// Whichever form subscribes and whichever removes, a subscriber removed during a notification hears that notification
// and no later one, and one added hears only the next.
TEST_F(Texts, StreamObserversLeaveAndJoinAfterANotificationAsCallbacksDo) {
    std::string calls;
    Base::CompositeDisposable leaving;
    // A serial disposable exists before the subscription put in it, so a callback can refer to its
    // own subscription and dispose of it.
    Base::SerialDisposable first;
    Base::SerialDisposable second;
    Base::SerialDisposable third;
    first.Set(table->stringsChanged().Subscribe([&] {
        calls += '1';
        second.Dispose();
        first.Dispose();
        table->stringsChanged().Subscribe([&] { calls += 'n'; }).AddTo(leaving);
    }));
    second.Set(table->stringsChanged().Subscribe([&] { calls += '2'; }));
    third.Set(table->OnStringsChanged([&] {
        calls += '3';
        third.Dispose();
    }));
    table->SetSourceAndLocale(kGerman, source);
    // The first callback has disposed of second, which still adds its 2 in this round.
    EXPECT_EQ(calls, "123");
    table->SetSourceAndLocale(kEnglish, source);
    EXPECT_EQ(calls, "123n");
}

TEST_F(Texts, TheWrapperMasksOrOverridesAndRemembersItsChoice) {
    const Engine::TemporaryFolders folders;
    Qev::Qaz::LocalizationWrapper wrapper(table);
    // The two special choices come first, then the file names in map order. The name de appears
    // once, although de and nl share it.
    EXPECT_THAT(wrapper.GetSupportedLocales(), ElementsAre("auto", "fake", "plain", "en", "de", "lost"));
    wrapper.CheatSetLocale("fake");
    // Digits survive the mask: "Sell " gives five stars, 12 stays, and " buns!" gives six more.
    EXPECT_EQ(wrapper.GetString("SELL"), "*****12******");
    wrapper.CheatSetLocale("de");
    // A new wrapper over a fresh English table takes up de, so the choice outlives the wrapper
    // that made it.
    EXPECT_EQ(Qev::Qaz::LocalizationWrapper(std::make_shared<Localization>(kEnglish, source)).TryGetString("OK"),
              "Gut");
}

TEST_F(Texts, TheWrapperFallsBackToItsFirstLocaleAndSource) {
    const Engine::TemporaryFolders folders;
    assets.Write("Elsewhere/LocaleMap.yaml", "localeMap: [{locale: {_language: de}, file: other}]");
    assets.Write("Elsewhere/other/menu.yaml", "OK: Anders");
    const auto downloaded = std::make_shared<ResourcesLocalizationSource>("Elsewhere/LocaleMap");

    Qev::Qaz::LocalizationWrapper wrapper(table);
    wrapper.CheatSetLocale("de");
    EXPECT_EQ(wrapper.locale(), kGerman);
    wrapper.CheatSetLocale("fake");
    // Choosing fake drops the de override and returns to the locale the table had when the wrapper
    // was made.
    EXPECT_EQ(wrapper.locale(), kEnglish);
    EXPECT_EQ(wrapper.GetString("OK"), "****");

    table->SetSourceAndLocale(kGerman, downloaded);
    // The mask applies to whatever the table now holds, so the six letters of Anders give six
    // stars.
    EXPECT_EQ(wrapper.GetString("OK"), "******");
    wrapper.CheatSetLocale("tlh");
    // The map has no entry for tlh, so the wrapper goes back to both its first source and its
    // first locale. The preference still keeps tlh, the choice as it was made.
    EXPECT_EQ(table->source(), source);
    EXPECT_EQ(wrapper.locale(), kEnglish);
    EXPECT_EQ(wrapper.TryGetString("OK"), "Fine");
    EXPECT_EQ(Engine::Preferences::GetString("cheatedLocale"), "tlh");
}

TEST(LocaleMatching, PrefersTheClosestAndThenTheFirst) {
    const Locale any("*", "*", "*"), english("en", "*", "*");
    EXPECT_EQ(LocaleExtensions::Match(english, kEnglish), 1055);
    // The entry at 0 fits through wildcards alone, so english at 1 is closer; its equal at 2 does
    // not displace it.
    EXPECT_EQ(LocalizationHelper::FindBestMatchForLocaleInList(kEnglish, {any, english, english}), 1);
    // An empty region is no wildcard, so en without a region does not fit en-US, and -1 means that
    // nothing fits.
    EXPECT_EQ(LocalizationHelper::FindBestMatchForLocaleInList(kEnglish, {{"en", "", ""}, kGerman}), -1);
}

}  // namespace
}  // namespace Vyx::Localization
