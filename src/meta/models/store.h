#pragma once

#include "meta/models/models_fwd.h"
#include "rules/protocol/packets.h"

namespace Qev::Jub::Meta::Model {

/// Something on sale. A purchase raises no change event.
class IStoreItemMetaModel {
public:
    virtual ~IStoreItemMetaModel() = default;

    virtual bool IsActive() const { return true; }
    virtual bool CanBuy() const = 0;
    /// Does nothing unless it can be bought.
    virtual void Buy() = 0;
};

using StoreItemPtr = std::shared_ptr<IStoreItemMetaModel>;

/// A chest, which is opened as it is bought.
class StoreItemChestMetaModel final : public IStoreItemMetaModel {
public:
    StoreItemChestMetaModel(ContextPtr context, const StoreItemChestRef& storeRef)
        : _context(std::move(context)), _storeRef(storeRef) {}

    const StoreItemChestRef& storeRef() const { return _storeRef; }
    const ItemMap& GetPrice() const;
    bool CanBuy() const override;
    void Buy() override;

private:
    ContextPtr _context;
    const StoreItemChestRef& _storeRef;
};

/// A pack that costs in-game resources.
class StoreItemScMetaModel final : public IStoreItemMetaModel {
public:
    StoreItemScMetaModel(ContextPtr context, const StoreItemSoftCurrencyRef& storePackRef)
        : _context(std::move(context)), _storePackRef(storePackRef) {}

    const StoreItemSoftCurrencyRef& storePackRef() const { return _storePackRef; }
    const ItemMap& GetPrice() const;
    bool CanBuy() const override;
    void Buy() override;

private:
    ContextPtr _context;
    const StoreItemSoftCurrencyRef& _storePackRef;
};

/// A pack that costs real money. The outcome of buying it comes through `IIapMetaModel`.
class StoreItemHcMetaModel final : public IStoreItemMetaModel {
public:
    StoreItemHcMetaModel(ContextPtr context, const StoreItemHardCurrencyRef& storePackRef)
        : _context(std::move(context)), _storePackRef(storePackRef) {}

    const StoreItemHardCurrencyRef& storePackRef() const { return _storePackRef; }
    /// As the platform writes it; empty when it does not sell the product.
    std::string GetPrice() const;
    bool CanBuy() const override;
    void Buy() override;

private:
    ContextPtr _context;
    const StoreItemHardCurrencyRef& _storePackRef;
};

/// A special offer, which is active until its time runs out.
class IOfferModel : public IStoreItemMetaModel {
public:
    virtual const OfferRef& offer() const = 0;
    virtual Base::TimeSpan timeLeft() const = 0;
    bool isExpired() const { return !IsActive(); }
    virtual ItemMap GetRewards() const = 0;
    /// A real-money offer has a price text, and any other a price in resources.
    virtual bool isIap() const = 0;
    virtual std::string GetIapPrice() const = 0;
    virtual ItemMap GetCustomPrice() const = 0;
};

/// The open offers, the most important first.
class IOffersModel {
public:
    virtual ~IOffersModel() = default;

    /// While this is on, the offers are checked every second. A check that finds a change makes new models.
    virtual bool EnableBackgroundCheck() const = 0;
    virtual void SetEnableBackgroundCheck(bool enable) = 0;
    using OfferList = std::vector<std::shared_ptr<IOfferModel>>;
    /// The same list until the next rebuild, which makes a new one: a list once handed out never changes.
    virtual std::shared_ptr<const OfferList> GetActive() const = 0;
};

/// One section of the store: the items of one kind in one layout.
class IStoreLayoutMetaModel {
public:
    virtual ~IStoreLayoutMetaModel() = default;

    virtual std::vector<StoreItemPtr> GetItems() const = 0;
    virtual const StoreLayoutRef& GetLayoutRef() const = 0;
};

/// The sections that the store shows now.
class IStoreMetaModel {
public:
    virtual ~IStoreMetaModel() = default;
    virtual std::vector<std::shared_ptr<IStoreLayoutMetaModel>> GetActiveLayouts() const = 0;
};

/// How real-money purchases end.
class IIapMetaModel {
public:
    using Notification = std::shared_ptr<Vyx::Portable::Datapackets::IapNotification>;
    struct FailedBuy {
        const IapRef* iapRef = nullptr;
        std::string error;
    };

    virtual ~IIapMetaModel() = default;

    virtual Rx::Observable<Notification> idIapNotifications() const = 0;
    virtual Rx::Observable<FailedBuy> failedBuys() const = 0;
    /// Gives the product's reward, and tells the backend so; a transaction given already is not given again.
    virtual void ConsumeIapIdNotification(const Notification& notification) = 0;
};

std::shared_ptr<IOffersModel> MakeOffersModel(ContextPtr context);
std::unique_ptr<IStoreMetaModel> MakeStoreMetaModel(ContextPtr context, std::shared_ptr<IOffersModel> offers);
std::unique_ptr<IIapMetaModel> MakeIapMetaModel(ContextPtr context);

}  // namespace Qev::Jub::Meta::Model
