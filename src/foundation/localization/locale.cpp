/*
 * Maps the engine's language names to locales and picks the entry of a list that fits a locale
 * best. The device's language is looked up in a table built from kLanguages, and the caller's
 * fallback stands in for a name that is not there. For the choice, Match adds up weighted scores
 * for language, script and region, and FindBestMatchForLocaleInList keeps the highest.
 */
#include "foundation/localization/locale.h"

#include "engine/device/device.h"

namespace Vyx::Localization {
namespace {

constexpr std::string_view kWildcard = "*";

// A part left out stays empty, which the matching treats as a value of its own and not as a
// wildcard.
struct Language {
    const char* name;
    const char* language;
    const char* script = "";
    const char* region = "";
};

// Rows must differ in name and also in locale: localesToLanguages turns the table round, and of
// two rows with one locale only one name could remain.
constexpr Language kLanguages[] = {{"English", "en"},
                                   {"French", "fr"},
                                   {"Spanish", "es"},
                                   {"Portuguese", "pt"},
                                   {"Italian", "it"},
                                   {"German", "de"},
                                   {"Chinese", "zh"},
                                   {"ChineseSimplified", "zh", "Hans"},
                                   {"ChineseTraditional", "zh", "Hant"},
                                   {"Chinese(HongKong)", "zh", "", "HK"},
                                   {"Dutch", "nl"},
                                   {"Japanese", "ja"},
                                   {"Korean", "ko"},
                                   {"Vietnamese", "vi"},
                                   {"Russian", "ru"},
                                   {"Swedish", "sv"},
                                   {"Danish", "da"},
                                   {"Finnish", "fi"},
                                   {"Norwegian", "nb"},
                                   {"Turkish", "tr"},
                                   {"Greek", "el"},
                                   {"Indonesian", "id"},
                                   {"Malay", "ms"},
                                   {"Thai", "th"},
                                   {"Hindi", "hi"},
                                   {"Polish", "pl"},
                                   {"Czech", "cs"},
                                   {"Slovak", "sk"},
                                   {"Ukrainian", "uk"},
                                   {"Croatian", "hr"},
                                   {"Catalan", "ca"},
                                   {"Romanian", "ro"},
                                   {"Hebrew", "he"},
                                   {"Arabic", "ar"}};

int Score(const std::string& a, const std::string& b, int forEqual) {
    // A wildcard on either side earns half, so an exact fit of the same part beats it: for a
    // region 5 against 10.
    if (a == kWildcard || b == kWildcard) return forEqual / 2;
    return a == b ? forEqual : 0;
}

}  // namespace

// Equal parts cancel out under XOR, so with script and region both empty only the hash of the
// language is left. That costs at most collisions, which the comparison settles.
size_t Locale::GetHashCode() const { return Base::Hash()(_language) ^ Base::Hash()(_script) ^ Base::Hash()(_region); }

std::string Locale::ToString() const {
    // Each separator comes only with its part: language "zh" with region "HK" and no script gives
    // "zh_HK".
    return _language + (_script.empty() ? "" : "-" + _script) + (_region.empty() ? "" : "_" + _region);
}

const Base::Map<std::string, Locale>& LanguageTables::languagesToLocales() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and other static objects may use it while they are initialized.
    static const auto table = [] {
        Base::Map<std::string, Locale> locales;
        for (const Language& row : kLanguages) locales.Add(row.name, Locale(row.language, row.script, row.region));
        return locales;
    }();
    return table;
}

const Base::Map<Locale, std::string>& LanguageTables::localesToLanguages() {
    static const auto table = [] {
        Base::Map<Locale, std::string> names;
        for (const auto& [name, locale] : languagesToLocales()) names.Set(locale, name);
        return names;
    }();
    return table;
}

int LocaleExtensions::Match(const Locale& l1, const Locale& l2) {
    const int language = Score(l1.language(), l2.language(), 1000);
    const int script = Score(l1.script(), l2.script(), 100);
    const int region = Score(l1.region(), l2.region(), 10);
    // One part that does not fit voids the whole score. For a wanted zh-Hans without region, an
    // entry "zh", "*", "*" gives 1000 + 50 + 5 = 1055, and the exact entry gives 1110.
    return language > 0 && script > 0 && region > 0 ? language + script + region : 0;
}

int LocalizationHelper::FindBestMatchForLocaleInList(const Locale& locale, const std::vector<Locale>& locales) {
    int best = -1;
    int bestScore = 0;
    for (int i = 0; i < Base::Count(locales); ++i) {
        // This also drops an entry with a definite language when the wanted language is "*", a
        // pair that Match alone would rate above 0.
        if (locales[i].language() != locale.language() && locales[i].language() != kWildcard) continue;
        const int score = LocaleExtensions::Match(locales[i], locale);
        // Since the best score starts at 0, an entry that does not fit is never taken, and a tie
        // leaves the earlier one in place.
        if (score <= bestScore) continue;
        best = i;
        bestScore = score;
    }
    return best;
}

Locale LocaleGetters::GetLocale(const Locale& fallbackLocale) {
    const Locale locale = GetLocaleFromEngine();
    return locale == Locale::Null ? fallbackLocale : locale;
}

Locale LocaleGetters::GetLocaleFromEngine() {
    // A missing name yields a default-made Locale, which equals `Locale::Null`; GetLocale tests
    // for just that.
    return LanguageTables::languagesToLocales().GetValueOrDefault(Engine::Device::systemLanguage());
}

}  // namespace Vyx::Localization
