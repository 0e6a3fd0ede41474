/*
 * Puts a locale override, chosen by file name and stored in the engine's preferences, on top of a
 * string table. The constructor gathers the names from the locale map and replays a stored choice
 * through CheatSetLocale, which switches the wrapped table under its first source.
 */
#include "foundation/localization/resources/localization_wrapper.h"

#include "base/text.h"
#include "base/utf16.h"
#include "engine/device/preferences.h"
#include "foundation/localization/resources/resources_localization_source.h"

namespace Qev::Qaz {
namespace {

constexpr const char* kStoredOverride = "cheatedLocale";
constexpr const char* kAuto = "auto";
constexpr const char* kFake = "fake";

}  // namespace

LocalizationWrapper::LocalizationWrapper(std::shared_ptr<Vyx::Localization::IControllableLocalization> localization)
    : _localization(std::move(localization)),
      _localizationSource(Base::Deref(_localization).source()),
      _autoLocale(_localization->locale()) {
    const auto map = Vyx::Localization::ResourcesLocalizationSource("Localization/LocaleMap").LocaleMapFactory();
    // Where several locales share a file, the first one stands for its name.
    for (const auto& [locale, file] : map->localeMap()) _locales.TryAdd(file, locale);
    // Has to come last, as it needs the names above and the automatic locale taken before any
    // override.
    if (Engine::Preferences::HasKey(kStoredOverride)) CheatSetLocale(Engine::Preferences::GetString(kStoredOverride));
}

void LocalizationWrapper::CheatSetLocale(const std::string& cheatLocaleName) {
    // Set before the switch below, whose notification makes listeners read texts again. "fake"
    // itself normally names no file and so gets the automatic locale.
    _isFake = cheatLocaleName == kFake;
    const Locale locale =
        cheatLocaleName == kAuto ? _autoLocale : _locales.GetValueOrDefault(cheatLocaleName, _autoLocale);
    Engine::Preferences::SetString(kStoredOverride, cheatLocaleName);
    _localization->SetSourceAndLocale(locale, _localizationSource);
}

std::vector<std::string> LocalizationWrapper::GetSupportedLocales() const {
    std::vector<std::string> names = _locales.Keys();
    names.insert(names.begin(), {kAuto, kFake});
    return names;
}

std::optional<std::string> LocalizationWrapper::TryGetString(const LocalizedStringId& id) const {
    const auto text = _localization->TryGetString(id);
    return text ? std::optional(EscapeCharacters(*text)) : std::nullopt;
}

std::string LocalizationWrapper::EscapeCharacters(std::string text) const {
    if (!_isFake) return text;
    std::u16string units = Base::ToUtf16(text);
    // Digits survive: "Level 12" becomes "******12". Working on UTF-16 units gives an accented
    // letter in one unit a single star, not one per UTF-8 byte.
    std::ranges::replace_if(units, std::not_fn(Base::IsDigit), u'*');
    return Base::FromUtf16(units);
}

}  // namespace Qev::Qaz
