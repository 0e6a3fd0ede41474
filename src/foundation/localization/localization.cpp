/*
 * Loads the texts of the best fitting file into a table keyed by id and context, answers look-ups
 * from it and tells subscribers about each switch. SetSourceAndLocale fetches the entries, then
 * replaces the table, then notifies; the constructor takes the same path. The subscriber list
 * lives in a shared object of its own, which subscriptions and streams hold weakly, so they may
 * outlive the table. While that object is marked as notifying, a further switch is refused.
 */
#include "foundation/localization/localization.h"

#include "base/format.h"
#include "base/reflection/describe.h"
#include "base/rx/erased.h"
#include "base/rx/held_lifetimes.h"

namespace Vyx::Localization {

// The message is formatted from `wanted` before the move empties it, as a base class is
// initialized before the members.
FailedToFindFileForLocale::FailedToFindFileForLocale(Locale wanted, Location where)
    : Exception(Base::Format("Failed to find file in LocaleMap for locale :{0}", wanted), nullptr, where),
      locale(std::move(wanted)) {}

LocalizationEntryNotFoundException::LocalizationEntryNotFoundException(const std::string& id,
                                                                       const std::string& context, const Locale& locale,
                                                                       std::exception_ptr inner, Location where)
    : Exception(Base::Format("Entry with id :{0} and context: {1} cannot be found for locale {2}", id, context, locale),
                std::move(inner), where) {}

std::vector<LocalizationEntry> LocalizationSource::GetEntriesForLocale(const Locale& locale) {
    // Cleared first, so that a read that fails before a file is chosen does not leave the name of
    // the previous one.
    _localizationResourceName.reset();
    const auto map = LocaleMapFactory();
    if (!map) throw FailedToLoadLocaleMapException();

    std::vector<Locale> locales;
    // Keeps the order of the map, because the position found in this list is used below as an
    // index into the map.
    for (const LocaleFilePair& pair : map->localeMap()) locales.push_back(pair.locale);
    const int best = LocalizationHelper::FindBestMatchForLocaleInList(locale, locales);
    if (best < 0) throw FailedToFindFileForLocale(locale);
    // Set before the file is loaded, so after a failed load it still tells which file was chosen.
    _localizationResourceName = map->localeMap()[best].file;

    const auto container = GetLocalizationDataContainerByName(*_localizationResourceName);
    if (!container) throw FailedToLoadLocalizationContainerException();
    const LocalizationData* data = container->localizationData();
    if (!data) throw FailedToLoadLocalizationContainerException("Either localization data or entries in it were null");
    // The entries are copied out, since the local container may be the last owner of the data.
    return data->entries;
}

Rx::Observable<> ILocalization::stringsChanged() {
    // Captures a bare `this`, which is used on subscribing; the override in Localization holds its
    // list weakly instead.
    return Rx::Create<Rx::Unit>([this](Rx::Observer<Rx::Unit> observer) {
        return OnStringsChanged([observer] { observer.OnNext(Rx::Unit()); });
    });
}

std::string ILocalization::GetStringSafe(const LocalizedStringId& id) const {
    return GetStringSafe(id, id.id().empty() ? "Null Localize ID" : id.id());
}

std::string ILocalization::GetStringSafe(const LocalizedStringId& id, std::string defaultValue) const {
    // An empty id is never looked up, so a table entry with an empty id would not be found here.
    return id.id().empty() ? defaultValue : TryGetString(id).value_or(std::move(defaultValue));
}

struct Localization::Subscribers {
    struct Subscriber {
        // Function objects cannot be compared, so the address of this shared one identifies the
        // subscription, and the same function added twice stays two entries. Sharing also keeps a
        // callback alive in the copy that a notification walks after its entry is erased.
        std::shared_ptr<std::function<void()>> callback;
        /// That of an observer of the stream, whose end waits for the notification that is on its way.
        std::weak_ptr<Rx::Erased::Lifetime> lifetime;
    };

    // `self` must own this very object; the subscription keeps a weak pointer to it.
    Base::Disposable Add(const std::shared_ptr<Subscribers>& self, std::function<void()> callback,
                         std::weak_ptr<Rx::Erased::Lifetime> lifetime = {}) {
        const std::weak_ptr token =
            subscribers.emplace_back(std::make_shared<std::function<void()>>(std::move(callback)), std::move(lifetime))
                .callback;
        return Base::Disposable::CreateSubscription([list = std::weak_ptr(self), token] {
            const auto subscribers = list.lock();
            if (!subscribers) return;
            // If the callback is already gone the token locks to null, which equals no entry, so
            // nothing is erased.
            const auto found = std::ranges::find(subscribers->subscribers, token.lock(), &Subscriber::callback);
            if (found != subscribers->subscribers.end()) subscribers->subscribers.erase(found);
        });
    }

    std::vector<Subscriber> subscribers;
    bool isNotifying = false;
};

Localization::Localization(Locale locale, std::shared_ptr<ILocalizationSource> source)
    : _subscribers(std::make_shared<Subscribers>()) {
    // Nobody can have subscribed yet, so this notification reaches no one. A failed read makes the
    // constructor throw.
    SetSourceAndLocale(std::move(locale), std::move(source));
}

void Localization::SetSourceAndLocale(Locale locale, std::shared_ptr<ILocalizationSource> source) {
    // Otherwise a callback could swap the table while later subscribers are still to hear of the
    // previous switch. The test precedes every assignment, so a refused call changes nothing.
    if (_subscribers->isNotifying) throw SettingSourceAndLocaleException();
    _source = std::move(source);
    _locale = std::move(locale);

    // Reading must finish before the clear below; that order is what saves the old texts when the
    // source throws.
    std::vector<LocalizationEntry> entries = Base::Deref(_source).GetEntriesForLocale(_locale);
    _localization.clear();
    _localization.reserve(entries.size());
    // The strings are moved out of the local list. Of entries with equal id and context the last
    // wins: "Yes" and then "OK" for one key leaves "OK".
    for (auto& [id, context, value] : entries) _localization[{std::move(id), std::move(context)}] = std::move(value);
    InvokeStringsChanged();
}

Base::Disposable Localization::OnStringsChanged(std::function<void()> callback) {
    return _subscribers->Add(_subscribers, std::move(callback));
}

Rx::Observable<> Localization::stringsChanged() {
    return Rx::Observable<>(Rx::Erased::Create([list = std::weak_ptr(_subscribers)](const Rx::Erased::SinkPtr& sink) {
        const auto subscribers = list.lock();
        // Subscribing after the table is gone gives a stream that stays silent.
        if (!subscribers) return Base::Disposable();
        return subscribers->Add(
            subscribers,
            [sink] {
                const Rx::Unit unit;
                sink->Next(&unit);
            },
            sink->lifetime());
    }));
}

void Localization::InvokeStringsChanged() {
    // A callback may destroy this Localization. The local pointer then keeps the list and its flag
    // alive, and nothing below touches a member, nor does SetSourceAndLocale after this call.
    const auto subscribers = _subscribers;
    // Walking a copy is what defers the additions and removals that the callbacks make; the streams' observers are
    // held to the end of the notification for the same reason.
    const std::vector notified = subscribers->subscribers;
    std::vector<std::shared_ptr<Rx::Erased::Lifetime>> held;
    for (const auto& subscriber : notified) {
        // Plain callbacks were added with an empty lifetime, which does not lock, so only
        // observers of the stream are held.
        if (auto lifetime = subscriber.lifetime.lock()) Rx::Erased::Hold(held.emplace_back(std::move(lifetime)));
    }
    const auto end = [&] {
        // The flag falls before the observers are released, so that code run by a release may
        // already switch the table.
        subscribers->isNotifying = false;
        for (const auto& lifetime : held) Rx::Erased::Release(lifetime);
    };
    subscribers->isNotifying = true;
    try {
        for (const auto& subscriber : notified) (*subscriber.callback)();
    } catch (...) {
        // A throwing callback keeps the remaining ones from being called. Without this clean-up
        // the flag would stay set and every later switch would be refused.
        end();
        throw;
    }
    end();
}

std::optional<std::string> Localization::TryGetString(const LocalizedStringId& id) const {
    const auto found = _localization.find(id);
    // Gives a copy, which stays valid when the table is switched.
    return found == _localization.end() ? std::nullopt : std::optional(found->second);
}

std::string Localization::GetString(const LocalizedStringId& id) const {
    if (auto text = TryGetString(id)) return *std::move(text);
    throw LocalizationEntryNotFoundException(id.id(), id.context(), _locale,
                                             std::make_exception_ptr(Base::KeyNotFoundException()));
}

void RegisterLocalizationTypes() {
    constexpr auto ns = "Vyx.Localization";
    DESCRIBE_STRUCT(ns, Locale).FIELDS(_language, _script, _region);
    DESCRIBE_STRUCT(ns, LocalizedStringId).FIELDS(_id, _context).Parser([](std::string_view id) {
        return LocalizedStringId(std::string(id));
    });
    // The fields are named one by one because their described names carry an underscore that the
    // members lack.
    DESCRIBE_STRUCT(ns, LocalizationEntry)
        .Field("_id", &Self::id)
        .Field("_context", &Self::context)
        .Field("_value", &Self::value);
    DESCRIBE_STRUCT(ns, LocalizationData).FIELDS(entries);
    DESCRIBE_STRUCT(ns, LocaleFilePair).FIELDS(locale, file);
}

}  // namespace Vyx::Localization
