#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/collections.h"

namespace Vyx::Localization {

/// A language with an optional script and region. In a locale map, "*" fits anything.
class Locale {
public:
    /// No locale: all three texts are empty.
    static const Locale Null;

    Locale() = default;
    Locale(std::string language, std::string script, std::string region)
        : _language(std::move(language)), _script(std::move(script)), _region(std::move(region)) {}

    const std::string& language() const { return _language; }
    const std::string& script() const { return _script; }
    const std::string& region() const { return _region; }

    bool operator==(const Locale&) const = default;
    size_t GetHashCode() const;
    /// Such as "en", "zh-Hans" or "en-Latn_US".
    std::string ToString() const;

private:
    friend void RegisterLocalizationTypes();

    std::string _language;
    std::string _script;
    std::string _region;
};

inline const Locale Locale::Null{};

/// The engine's language names and their locales.
struct LanguageTables {
    static const Base::Map<std::string, Locale>& languagesToLocales();
    static const Base::Map<Locale, std::string>& localesToLanguages();
};

/// Rates locales against each other.
struct LocaleExtensions {
    /// Higher for a closer fit, and 0 if they do not fit. An empty region fits only an empty one or "*".
    static int Match(const Locale& l1, const Locale& l2);
};

/// Chooses among locales.
struct LocalizationHelper {
    /// The position of the first best fit, or -1.
    static int FindBestMatchForLocaleInList(const Locale& locale, const std::vector<Locale>& locales);
};

/// Finds the device's locale.
struct LocaleGetters {
    /// The locale of the engine's language, else the fallback. A phone would first ask its own default locale, with
    /// script and region; a desktop has only the engine's language, which names no region, so that a locale map entry
    /// without a region fits it.
    static Locale GetLocale(const Locale& fallbackLocale);
    /// `Locale::Null` for a language that the table lacks.
    static Locale GetLocaleFromEngine();
};

}  // namespace Vyx::Localization
