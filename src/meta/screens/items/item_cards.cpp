/*
 * Builds the cards that show an item and its amount, and lists of such cards.
 * `ItemViewModelFactory` picks a maker by the record's runtime type. The base `ItemViewModel`
 * takes its counts from two places: defaults, which a subclass may supply, and explicit ones,
 * which win over them. `CurrencyItemViewModel` supplies live defaults from the model, while the
 * list functions make cards with the fixed amounts of a map.
 */
#include "meta/screens/items/item_cards.h"

#include "base/format.h"
#include "content/records/records.h"
#include "meta/screens/items/model_streams.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using CountStream = Rx::Observable<int64_t>;
using Entry = std::pair<EntityRefId, int64_t>;

// Follows the explicit stream if it is not null, else the default one. `Switch` leaves the old
// stream when the choice changes: a card whose default says 7 shows 3 once it is given an explicit
// 3, and a null explicit stream brings the default back. The property reads 0 until a stream has
// emitted.
Rx::ReadOnlyProperty<int64_t> FollowEither(const Rx::Observable<CountStream>& explicitCounts,
                                           const Rx::Observable<CountStream>& defaultCounts) {
    const auto choose = [](const CountStream& given, const CountStream& own) { return given.IsNull() ? own : given; };
    return explicitCounts.CombineLatest(defaultCounts, choose).Switch().ToProperty(0);
}

DisposableSelectionListPtr<ItemPtr> ToCards(const Rx::Observable<ItemMap>& amounts, ItemFactoryPtr factory,
                                            Vyx::RxMvvm::Predicate<Entry> accepts) {
    // The closure keeps the factory, as cards are made again when the amounts change.
    const auto create = [factory](const Entry& entry) { return factory->Create(entry.first, entry.second); };
    return Vyx::RxMvvm::ToDisposableSelectionCollection(amounts, create, std::move(accepts));
}

}  // namespace

ItemViewModel::ItemViewModel(const EntityRef& itemRef, std::shared_ptr<ILocalization> localization)
    : _itemRef(itemRef), _localization(std::move(localization)) {
    // The counts are set up in the base constructor, so a subclass can already call
    // `SetDefaultCounts` in its own.
    _count = FollowEither(_explicitCount, _defaultCount).AddTo(*this);
    _totalCount = FollowEither(_explicitTotalCount, _defaultTotalCount).AddTo(*this);
    _tap = Rx::Command<>(_tapEnabled).AddTo(*this);
    _redirect = Rx::Command<>(_redirectEnabled).AddTo(*this);
}

// Without a forced choice, the range shows only when the two numbers differ: 3 of 5 gives true, 5
// of 5 false. A forced value wins either way.
Rx::Observable<bool> ItemViewModel::displayCountRange() const {
    return _count.CombineLatest(
        _totalCount, _explicitDisplayCountRange,
        [](int64_t count, int64_t total, std::optional<bool> forced) { return forced.value_or(count != total); });
}

void ItemViewModel::SetDefaultCounts(CountStream count, CountStream totalCount) {
    _defaultCount.Set(std::move(count));
    _defaultTotalCount.Set(std::move(totalCount));
}

Rx::Observable<std::string> ItemViewModel::Shortened(const CountStream& counts) const {
    return ToShortNumericValue(counts, _localization);
}

CurrencyItemViewModel::CurrencyItemViewModel(const CurrencyRef& currency, MetaPtr meta,
                                             std::shared_ptr<ILocalization> localization)
    : ItemViewModel(currency, std::move(localization)), _currency(currency), _meta(std::move(meta)) {
    // Has to come before `SetDefaultCounts`, whose streams are derived from it, as are those of
    // the recovery timer.
    _tick = Rx::ReadOnlyProperty<Rx::Unit>::Following(Ticks(*_meta), std::nullopt, true).AddTo(*this);
    // The streams hold their own copy of the model pointer but only a reference to the currency,
    // so the record has to outlive them.
    SetDefaultCounts(
        _tick.Select([meta = _meta, &currency]() -> int64_t { return meta->currencies().GetQuantity(currency); }),
        _tick.Select([meta = _meta, &currency]() -> int64_t { return meta->currencies().GetLimit(currency); }));
}

std::string CurrencyItemViewModel::iconPath() const { return _currency.icon; }
LocalizedStringId CurrencyItemViewModel::lidName() const { return _currency.locName; }
LocalizedStringId CurrencyItemViewModel::description() const { return _currency.locDescription; }
std::string CurrencyItemViewModel::color() const { return _currency.color; }
// Both numbers have to be at least 1: an interval that brings nothing does not count as recovery.
bool CurrencyItemViewModel::canRecover() const { return _currency.interval >= 1 && _currency.countPerInterval >= 1; }

Rx::Observable<bool> CurrencyItemViewModel::showRecoverTimer() const {
    // A currency at its limit shows no timer: with a limit of 5, a quantity of 4 shows it and 5
    // hides it.
    return _tick.Select([meta = _meta, &currency = _currency, recovers = canRecover()] {
        return recovers && meta->currencies().GetQuantity(currency) < meta->currencies().GetLimit(currency);
    });
}

Rx::Observable<Base::TimeSpan> CurrencyItemViewModel::timeUntilNextRecover() const {
    return _tick.Select(
        [meta = _meta, &currency = _currency] { return meta->currencies().GetTimeUntilNextRecover(currency); });
}

Rx::Observable<std::string> CurrencyItemViewModel::timeUntilNextRecoverMMSS() const {
    return timeUntilNextRecover().Select([](Base::TimeSpan left) { return left.ToString("mm\\:ss"); });
}

Rx::Observable<bool> CurrencyItemViewModel::playSfxWhenChanged() const {
    if (!_currency.shouldPlaySfxWhenChanged) return Rx::Return(false);
    // Emits true for each change and never false in between, so a listener has to react to every
    // emission, not just to a different value.
    return count().Changes().Select([] { return true; });
}

// `Pairwise` needs two counts before it emits, so `StartWith` supplies a first false. Going from 5
// to 8 gives true, and from 8 to 6 false.
Rx::Observable<bool> CurrencyItemViewModel::playVfxWhenGained() const {
    const auto rose = [](const Rx::Pair<int64_t>& counts) { return counts.current > counts.previous; };
    return count().Pairwise().Select(rose).StartWith(false);
}

ChestItemViewModel::ChestItemViewModel(const ChestRef& chest, std::shared_ptr<ILocalization> localization)
    : ItemViewModel(chest, std::move(localization)), _chest(chest) {}

std::string ChestItemViewModel::iconPath() const { return _chest.iconPath; }
LocalizedStringId ChestItemViewModel::lidName() const { return _chest.lidName; }
std::string ChestItemViewModel::color() const { return Base::Deref(_chest.rarityRef).color; }

WareItemViewModel::WareItemViewModel(const WareRef& ware, std::shared_ptr<ILocalization> localization)
    : ItemViewModel(ware, std::move(localization)), _ware(ware) {}

std::string WareItemViewModel::iconPath() const { return _ware.gameplayIcon; }

CustomerItemViewModel::CustomerItemViewModel(const CustomerRef& customer, std::shared_ptr<ILocalization> localization,
                                             const CustomerViewModelFactory& customerFactory)
    : ItemViewModel(customer, std::move(localization)), _customer(Add(customerFactory(customer, Rx::Return(true)))) {}

// Both counts are given as single values that do not change. A currency card made this way shows
// the amount passed in, not the player's balance.
ItemPtr IItemViewModelFactory::Create(const EntityRefId& id, int64_t count, int64_t totalCount) const {
    const ItemPtr card = Create(id);
    card->SetCount(Rx::Return(count));
    card->SetTotalCount(Rx::Return(totalCount));
    return card;
}

// Hands on no filter, so an item without a registered maker reaches `Create` and throws there.
DisposableSelectionListPtr<ItemPtr> ToPriceCards(const Rx::Observable<ItemMap>& prices, ItemFactoryPtr factory) {
    return ToCards(prices, std::move(factory), nullptr);
}

// Leaves out system types before a card is made, since `Create` throws for those without a maker.
// The factory is copied and not moved, as the filter needs it too.
DisposableSelectionListPtr<ItemPtr> ToSelectionCollection(const Rx::Observable<ItemMap>& rewards,
                                                          ItemFactoryPtr factory) {
    return ToCards(rewards, factory, [factory](const Entry& entry) { return !factory->ShouldSkip(entry.first); });
}

bool ItemViewModelFactory::ShouldSkip(const EntityRefId& id) const {
    const EntityRef& record = _reference->Get(id);
    // `_systemTypes` holds pointers to member functions of the record; one that returns true is
    // enough.
    return std::ranges::any_of(_systemTypes, [&](auto isOfType) { return (record.*isOfType)(); });
}

bool ItemViewModelFactory::CanHandle(const EntityRefId& id) const {
    // The lookup goes by the exact runtime type, so a class derived from a registered one is not
    // found through its base.
    return _factoryMap.ContainsKey(&Base::RuntimeTypeOf(_reference->Get(id)));
}

// The maker is looked up first, so a system type that has one still gets its card. `ShouldSkip`
// only chooses which error to throw when there is none. No counts are set here, which leaves the
// card with its defaults.
ItemPtr ItemViewModelFactory::Create(const EntityRefId& id) const {
    const EntityRef& record = _reference->Get(id);
    if (const Factory* make = _factoryMap.Find(&Base::RuntimeTypeOf(record))) return (*make)(record);
    if (ShouldSkip(id))
        throw Base::ArgumentException(Base::Format("{0} '{1}' must be skipped", record.className(), id));
    throw Base::ArgumentException(Base::Format("Item factory is not registered for type: '{0}'", record.className()));
}

}  // namespace Qev::Qaz::UI::Meta
