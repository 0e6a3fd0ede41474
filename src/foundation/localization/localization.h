#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/disposable.h"
#include "base/errors.h"
#include "base/rx/observable.h"
#include "foundation/localization/locale.h"

namespace Vyx::Localization {

/// The key of a text: an id such as "LID_OK", and a context that tells equal ids apart. An empty id means no text.
class LocalizedStringId {
public:
    LocalizedStringId() = default;
    LocalizedStringId(std::string id, std::string context = {}) : _id(std::move(id)), _context(std::move(context)) {}
    LocalizedStringId(const char* id) : _id(id) {}

    const std::string& id() const { return _id; }
    const std::string& context() const { return _context; }

    bool operator==(const LocalizedStringId&) const = default;
    size_t GetHashCode() const { return Base::Hash()(_id) ^ Base::Hash()(_context); }
    std::string ToString() const { return _id; }

private:
    friend void RegisterLocalizationTypes();

    std::string _id;
    std::string _context;
};

/// One text of a localization file.
struct LocalizationEntry {
    std::string id;
    std::string context;
    std::string value;
};

/// The texts of one localization file, in file order.
struct LocalizationData {
    std::vector<LocalizationEntry> entries;
};

/// Names the file that serves a locale.
struct LocaleFilePair {
    Locale locale;
    std::string file;
};

/// A loaded localization file.
class ILocalizationDataContainer {
public:
    virtual ~ILocalizationDataContainer() = default;
    /// Null if the file holds no data.
    virtual const LocalizationData* localizationData() const = 0;
};

/// The list of localization files. Of equally good fits the earlier wins.
class ILocaleMap {
public:
    virtual ~ILocaleMap() = default;
    virtual const std::vector<LocaleFilePair>& localeMap() const = 0;
};

/// Where a string table gets its entries from.
class ILocalizationSource {
public:
    virtual ~ILocalizationSource() = default;
    /// The file chosen by the last `GetEntriesForLocale`, if it chose one.
    virtual const std::optional<std::string>& localizationResourceName() const = 0;
    virtual std::vector<LocalizationEntry> GetEntriesForLocale(const Locale& locale) = 0;
};

/// A source that reads the file which its locale map names for a locale.
class LocalizationSource : public ILocalizationSource {
public:
    const std::optional<std::string>& localizationResourceName() const override { return _localizationResourceName; }
    std::vector<LocalizationEntry> GetEntriesForLocale(const Locale& locale) override;

protected:
    /// Each may give null, which fails the read.
    virtual std::shared_ptr<ILocaleMap> LocaleMapFactory() = 0;
    virtual std::shared_ptr<ILocalizationDataContainer> GetLocalizationDataContainerByName(const std::string& file) = 0;

private:
    std::optional<std::string> _localizationResourceName;
};

/// Looks up the texts that the game shows.
class ILocalization {
public:
    virtual ~ILocalization() = default;

    /// The wanted locale, which need not be that of the file in use.
    virtual const Locale& locale() const = 0;
    /// Calls back after each switch of the table. A callback that is added or removed during a notification joins or
    /// leaves only after it, so a removed one may still be called once.
    virtual Base::Disposable OnStringsChanged(std::function<void()> callback) = 0;
    /// The same as a stream. Subscribe while this lives.
    virtual Rx::Observable<> stringsChanged();

    virtual std::optional<std::string> TryGetString(const LocalizedStringId& id) const = 0;
    virtual bool Contains(const LocalizedStringId& id) const = 0;
    /// Throws `LocalizationEntryNotFoundException` for a missing key.
    virtual std::string GetString(const LocalizedStringId& id) const = 0;

    /// A missing text gives its id, and an empty id "Null Localize ID".
    std::string GetStringSafe(const LocalizedStringId& id) const;
    /// A missing text and an empty id give the default.
    std::string GetStringSafe(const LocalizedStringId& id, std::string defaultValue) const;
};

/// A string table that can be switched to another source or locale.
class IControllableLocalization : public ILocalization {
public:
    virtual const std::shared_ptr<ILocalizationSource>& source() const = 0;
    /// Rereads the table and notifies. If reading fails the old table stays, under the new source and locale.
    virtual void SetSourceAndLocale(Locale locale, std::shared_ptr<ILocalizationSource> source) = 0;
};

/// The table of the one localization file that fits the wanted locale best.
class Localization final : public IControllableLocalization {
public:
    Localization(Locale locale, std::shared_ptr<ILocalizationSource> source);

    const Locale& locale() const override { return _locale; }
    const std::shared_ptr<ILocalizationSource>& source() const override { return _source; }
    void SetSourceAndLocale(Locale locale, std::shared_ptr<ILocalizationSource> source) override;
    Base::Disposable OnStringsChanged(std::function<void()> callback) override;
    /// An observer that leaves during a notification, as a callback would, still hears it.
    Rx::Observable<> stringsChanged() override;

    std::optional<std::string> TryGetString(const LocalizedStringId& id) const override;
    bool Contains(const LocalizedStringId& id) const override { return _localization.contains(id); }
    std::string GetString(const LocalizedStringId& id) const override;

private:
    struct Subscribers;

    void InvokeStringsChanged();

    std::unordered_map<LocalizedStringId, std::string, Base::Hash> _localization;
    std::shared_ptr<ILocalizationSource> _source;
    Locale _locale;
    std::shared_ptr<Subscribers> _subscribers;
};

BASE_DECLARE_EXCEPTION(SettingSourceAndLocaleException, Base::Exception,
                       "Can't change source and locale in stringChanged callback");
BASE_DECLARE_EXCEPTION(FailedToLoadLocaleMapException, Base::Exception, "");
BASE_DECLARE_EXCEPTION(FailedToLoadLocalizationContainerException, Base::Exception, "");

/// No file of a locale map fits the wanted locale.
class FailedToFindFileForLocale : public Base::Exception {
public:
    explicit FailedToFindFileForLocale(Locale wanted, Location where = Location::current());

    Locale locale;
};

/// The table has no text for a key.
class LocalizationEntryNotFoundException : public Base::Exception {
public:
    LocalizationEntryNotFoundException(const std::string& id, const std::string& context, const Locale& locale,
                                       std::exception_ptr inner = nullptr, Location where = Location::current());
};

/// Describes the keys, locales and entries. In authored data a key may be written as its bare id.
void RegisterLocalizationTypes();

}  // namespace Vyx::Localization
