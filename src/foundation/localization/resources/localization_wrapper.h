#pragma once

#include "foundation/localization/localization.h"

namespace Qev::Qaz {

/// A developer's view of a string table: its locale can be overridden by name, and the "fake" locale masks every text
/// so that unlocalized ones stand out. The override is kept between runs.
class LocalizationWrapper final : public Vyx::Localization::ILocalization {
public:
    using Locale = Vyx::Localization::Locale;
    using LocalizedStringId = Vyx::Localization::LocalizedStringId;

    static inline const LocalizedStringId LID_EMPTY_STRING{"LID_EMPTY_STRING"};

    /// Needs the resource "Localization/LocaleMap".
    explicit LocalizationWrapper(std::shared_ptr<Vyx::Localization::IControllableLocalization> localization);

    /// An unknown name acts like "auto", which is the locale that the table had at first.
    void CheatSetLocale(const std::string& cheatLocaleName);
    /// "auto", "fake", then the names of the localization files.
    std::vector<std::string> GetSupportedLocales() const;

    const Locale& locale() const override { return _localization->locale(); }
    Base::Disposable OnStringsChanged(std::function<void()> callback) override {
        return _localization->OnStringsChanged(std::move(callback));
    }
    Rx::Observable<> stringsChanged() override { return _localization->stringsChanged(); }
    std::optional<std::string> TryGetString(const LocalizedStringId& id) const override;
    bool Contains(const LocalizedStringId& id) const override { return _localization->Contains(id); }
    std::string GetString(const LocalizedStringId& id) const override {
        return EscapeCharacters(_localization->GetString(id));
    }

    /// For a cheat panel to keep its choice in.
    std::string currentCheatLocale;

private:
    std::string EscapeCharacters(std::string text) const;

    std::shared_ptr<Vyx::Localization::IControllableLocalization> _localization;
    std::shared_ptr<Vyx::Localization::ILocalizationSource> _localizationSource;
    Base::Map<std::string, Locale> _locales;
    Locale _autoLocale;
    bool _isFake = false;
};

}  // namespace Qev::Qaz
