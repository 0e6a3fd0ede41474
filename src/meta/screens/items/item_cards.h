#pragma once

#include <optional>

#include "meta/screens/items/names.h"
#include "rules/economy/inventory.h"

namespace Qev::Qaz::UI::Meta {

/// The card of one content record: an icon, a name and an amount. It changes nothing in the game.
class IItemViewModel : public virtual Base::IDisposable {
public:
    virtual const EntityRef& itemRef() const = 0;
    virtual Rx::ReadOnlyProperty<int64_t> count() const = 0;
    /// What the count is measured against: a limit or a required amount.
    virtual Rx::ReadOnlyProperty<int64_t> totalCount() const = 0;
    virtual Rx::Observable<int64_t> defaultCount() const = 0;
    virtual Rx::Observable<int64_t> defaultTotalCount() const = 0;
    virtual Rx::Command<> tap() const = 0;
    virtual Rx::Property<bool> tapEnabled() const = 0;
    virtual Rx::Command<> redirect() const = 0;
    virtual Rx::Property<bool> redirectEnabled() const = 0;
    /// The entry of a give report that the card shows, once its owner has set one.
    virtual const std::optional<Portable::InventoryGiveInfo>& giveInfo() const = 0;
    virtual void SetGiveInfo(std::optional<Portable::InventoryGiveInfo> giveInfo) = 0;
    virtual std::string iconPath() const = 0;

    /// A null stream goes back to the default one.
    virtual void SetCount(Rx::Observable<int64_t> count) = 0;
    virtual void SetTotalCount(Rx::Observable<int64_t> totalCount) = 0;
    /// Without a value, "count of total" shows whenever the two differ.
    virtual void SetDisplayCountRange(std::optional<bool> display) = 0;
};

using ItemPtr = std::shared_ptr<IItemViewModel>;

/// What all kinds of card share.
class ItemViewModel : public WithCompositeDisposable, public IItemViewModel {
public:
    const EntityRef& itemRef() const override { return _itemRef; }
    Rx::ReadOnlyProperty<int64_t> count() const override { return _count; }
    Rx::ReadOnlyProperty<int64_t> totalCount() const override { return _totalCount; }
    Rx::Observable<int64_t> defaultCount() const override { return _defaultCount.Switch(); }
    Rx::Observable<int64_t> defaultTotalCount() const override { return _defaultTotalCount.Switch(); }
    Rx::Command<> tap() const override { return _tap; }
    Rx::Property<bool> tapEnabled() const override { return _tapEnabled; }
    Rx::Command<> redirect() const override { return _redirect; }
    Rx::Property<bool> redirectEnabled() const override { return _redirectEnabled; }
    const std::optional<Portable::InventoryGiveInfo>& giveInfo() const override { return _giveInfo; }
    void SetGiveInfo(std::optional<Portable::InventoryGiveInfo> giveInfo) override { _giveInfo = std::move(giveInfo); }

    void SetCount(Rx::Observable<int64_t> count) override { _explicitCount.Set(std::move(count)); }
    void SetTotalCount(Rx::Observable<int64_t> totalCount) override { _explicitTotalCount.Set(std::move(totalCount)); }
    void SetDisplayCountRange(std::optional<bool> display) override { _explicitDisplayCountRange.Set(display); }

    virtual LocalizedStringId lidName() const = 0;
    /// The counts in their short rich-text form.
    Rx::Observable<std::string> countStr() const { return Shortened(_count); }
    Rx::Observable<std::string> totalCountStr() const { return Shortened(_totalCount); }
    Rx::Observable<std::string> defaultCountStr() const { return Shortened(defaultCount()); }
    Rx::Observable<std::string> defaultTotalCountStr() const { return Shortened(defaultTotalCount()); }
    Rx::Observable<bool> displayCountRange() const;
    /// The card itself, for a view that shows it in a sub-view.
    ItemPtr content() { return SharedFrom(this); }

protected:
    ItemViewModel(const EntityRef& itemRef, std::shared_ptr<ILocalization> localization);

    void SetDefaultCounts(Rx::Observable<int64_t> count, Rx::Observable<int64_t> totalCount);

private:
    using CountSource = Rx::Property<Rx::Observable<int64_t>>;

    Rx::Observable<std::string> Shortened(const Rx::Observable<int64_t>& counts) const;

    const EntityRef& _itemRef;
    std::shared_ptr<ILocalization> _localization;
    CountSource _defaultCount{Rx::Return<int64_t>(0)};
    CountSource _defaultTotalCount{Rx::Return<int64_t>(0)};
    CountSource _explicitCount;
    CountSource _explicitTotalCount;
    Rx::Property<std::optional<bool>> _explicitDisplayCountRange;
    Rx::ReadOnlyProperty<int64_t> _count;
    Rx::ReadOnlyProperty<int64_t> _totalCount;
    Rx::Property<bool> _tapEnabled{true};
    Rx::Property<bool> _redirectEnabled{true};
    Rx::Command<> _tap;
    Rx::Command<> _redirect;
    std::optional<Portable::InventoryGiveInfo> _giveInfo;
};

/// A currency. Unless it is given counts, it shows the player's balance and the currency's limit.
class CurrencyItemViewModel : public ItemViewModel {
public:
    CurrencyItemViewModel(const CurrencyRef& currency, MetaPtr meta, std::shared_ptr<ILocalization> localization);

    std::string iconPath() const override;
    LocalizedStringId lidName() const override;
    LocalizedStringId description() const;
    std::string color() const;

    bool canRecover() const;
    Rx::Observable<bool> showRecoverTimer() const;
    Rx::Observable<Base::TimeSpan> timeUntilNextRecover() const;
    /// Minutes and seconds only.
    Rx::Observable<std::string> timeUntilNextRecoverMMSS() const;
    Rx::Observable<bool> playSfxWhenChanged() const;
    Rx::Observable<bool> playVfxWhenGained() const;

private:
    const CurrencyRef& _currency;
    MetaPtr _meta;
    Rx::ReadOnlyProperty<Rx::Unit> _tick;
};

/// A chest, in the colour of its rarity.
class ChestItemViewModel final : public ItemViewModel {
public:
    ChestItemViewModel(const ChestRef& chest, std::shared_ptr<ILocalization> localization);

    std::string iconPath() const override;
    LocalizedStringId lidName() const override;
    std::string color() const;

private:
    const ChestRef& _chest;
};

/// A ware, whose id is also the key of its name.
class WareItemViewModel final : public ItemViewModel {
public:
    WareItemViewModel(const WareRef& ware, std::shared_ptr<ILocalization> localization);

    std::string iconPath() const override;
    LocalizedStringId lidName() const override { return itemRef().id.ToString(); }

private:
    const WareRef& _ware;
};

/// The card of a customer on the customers page.
class ICustomerViewModel : public virtual Base::IDisposable {
public:
    virtual std::string icon() const = 0;
    virtual LocalizedStringId name() const = 0;
    virtual const CustomerRef& customerRef() const = 0;
    virtual Rx::Observable<bool> isUnlocked() const = 0;
};

struct CustomerViewModelFactory
    : std::function<std::shared_ptr<ICustomerViewModel>(const CustomerRef&, Rx::Observable<bool> isPageEnabled)> {
    using function::function;
};

/// A customer, shown through a customer card of its own.
class CustomerItemViewModel final : public ItemViewModel {
public:
    CustomerItemViewModel(const CustomerRef& customer, std::shared_ptr<ILocalization> localization,
                          const CustomerViewModelFactory& customerFactory);

    std::string iconPath() const override { return _customer->icon(); }
    LocalizedStringId lidName() const override { return _customer->name(); }
    std::shared_ptr<ICustomerViewModel> customer() const { return _customer; }

private:
    std::shared_ptr<ICustomerViewModel> _customer;
};

/// Makes the right kind of card for a record. The caller owns the card.
class IItemViewModelFactory {
public:
    virtual ~IItemViewModelFactory() = default;

    /// Whether lists of rewards leave the record out.
    virtual bool ShouldSkip(const EntityRefId& id) const = 0;
    virtual bool CanHandle(const EntityRefId& id) const = 0;
    /// A card that shows its kind's own counts.
    virtual ItemPtr Create(const EntityRefId& id) const = 0;

    /// Cards with fixed counts.
    ItemPtr Create(const EntityRefId& id, int64_t count, int64_t totalCount) const;
    ItemPtr Create(const EntityRefId& id, int64_t count) const { return Create(id, count, count); }
};

using ItemFactoryPtr = std::shared_ptr<IItemViewModelFactory>;

/// A card for each entry of the latest price. An entry that stays the same keeps its card.
DisposableSelectionListPtr<ItemPtr> ToPriceCards(const Rx::Observable<ItemMap>& prices, ItemFactoryPtr factory);
/// The same for rewards, without the entries that the factory skips.
DisposableSelectionListPtr<ItemPtr> ToSelectionCollection(const Rx::Observable<ItemMap>& rewards,
                                                          ItemFactoryPtr factory);

/// Finds a card's maker by the exact class of its record.
class ItemViewModelFactory final : public IItemViewModelFactory {
public:
    using Factory = std::function<ItemPtr(const EntityRef&)>;

    explicit ItemViewModelFactory(std::shared_ptr<const IReference> reference) : _reference(std::move(reference)) {}

    template <class T>
    void Register(std::function<ItemPtr(const T&)> make) {
        _factoryMap.Add(&Base::TypeOf<T>(),
                        [make](const EntityRef& record) { return make(static_cast<const T&>(record)); });
    }
    /// Makes lists skip the records of this class and of its subclasses.
    template <class T>
    void RegisterSystemType() {
        _systemTypes.push_back(&EntityRef::Is<T>);
    }

    bool ShouldSkip(const EntityRefId& id) const override;
    bool CanHandle(const EntityRefId& id) const override;
    ItemPtr Create(const EntityRefId& id) const override;
    using IItemViewModelFactory::Create;

private:
    std::shared_ptr<const IReference> _reference;
    Base::Map<const Base::Type*, Factory> _factoryMap;
    std::vector<bool (EntityRef::*)() const> _systemTypes;
};

}  // namespace Qev::Qaz::UI::Meta
