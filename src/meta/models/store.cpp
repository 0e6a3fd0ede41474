/*
 * Presents what the store sells and carries purchases through. Layout sections build their items
 * on demand from the reference records, while the offers live in a list that is replaced whole
 * when the rules report a change. Things priced in resources are bought through the context, which
 * gets a backend command together with the matching change to the rules. Real-money products only
 * start a platform purchase here; the reward comes later, when the delivery is passed to the
 * purchase model, which gives it and acknowledges it to the backend.
 */
#include "meta/models/store.h"

#include "base/recent_keys.h"
#include "content/records/records.h"
#include "engine/device/console.h"
#include "foundation/reactive/task_extensions.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

using LayoutPtr = std::shared_ptr<IStoreLayoutMetaModel>;
using Vyx::Portable::Datapackets::IapNotification;

/// Nothing unless the platform sells the product now.
std::optional<std::string> PriceTextOf(const ModelContext& context, const IapRef& iap) {
    // A missing price also means that the product cannot be bought: the CanBuy checks for
    // real-money items rest on this result.
    if (!context.purchases().isAvailable()) return std::nullopt;
    for (const IPurchaseService::Product& product : context.purchases().products()) {
        if (product.id == iap.productId) return product.priceText;
    }
    return std::nullopt;
}

// Only opens the purchase. Nothing is given here, and success or failure arrives through the
// streams of IapMetaModel.
void StartPurchase(const ModelContext& context, const IapRef& iap, AnalyticIAPType type) {
    context.analytics().LogIapPurchaseClicked(iap, type);
    context.purchases().Buy(iap.productId);
}

class OfferModel final : public FeatureModel, public IOfferModel {
public:
    // One id is looked up both as a pack and as a product, and whichever record is found decides
    // how the offer is paid for. Without a timer or without bounds the end is the largest date, so
    // the offer does not run out by itself.
    OfferModel(ContextPtr context, const OfferRef& offer, const OfferState& state)
        : FeatureModel(std::move(context)),
          _offer(offer),
          _pack(rules().reference().Find<OfferPackRef>(offer.storeItem)),
          _iap(rules().reference().Find<IapRef>(offer.storeItem)),
          _expiredTime(offer.showTimer && state.bounds ? state.bounds->endTime : Base::DateTime::MaxValue()) {}

    const OfferRef& offer() const override { return _offer; }
    Base::TimeSpan timeLeft() const override { return _expiredTime - rules().timeContext().utcTime(); }
    bool IsActive() const override { return timeLeft() > Base::TimeSpan::Zero(); }
    bool isIap() const override { return _iap != nullptr; }
    std::string GetIapPrice() const override { return _iap ? PriceTextOf(*_context, *_iap).value_or("") : ""; }
    ItemMap GetCustomPrice() const override { return _pack ? _pack->price : Amounts(); }
    ItemMap GetRewards() const override {
        // A product takes precedence over a pack, here as in CanBuy and Buy. With neither, the
        // rewards are empty.
        if (_iap) return _iap->reward;
        return _pack ? _pack->reward : Amounts();
    }

    bool CanBuy() const override {
        // A product needs a price from the platform, a pack needs enough resources, and an offer
        // with neither cannot be paid for.
        const bool canPay =
            _iap ? PriceTextOf(*_context, *_iap).has_value() : _pack && rules().inventory().CanTake(_pack->price);
        return canPay && !_context->isPurchasing() && rules().offers().CanBuy(_offer);
    }

    void Buy() override {
        // An offer that sells neither a pack nor a product is broken content: the rules say so.
        if (!_pack && !_iap) rules().offers().Buy(_offer);
        if (!CanBuy()) return;
        if (_iap)
            return StartPurchase(*_context, *_iap, _offer.showTimer ? AnalyticIAPType::LTO : AnalyticIAPType::OTO);
        // The lambda captures the offer's record and not this model, which a rebuild of the list
        // may replace before the change is applied.
        _context->Purchase(protocol().BuyOffer(_offer),
                           [&offer = _offer](IPlayRules& rules) { rules.offers().Buy(offer); });
    }

private:
    const OfferRef& _offer;
    const OfferPackRef* _pack;
    const IapRef* _iap;
    Base::DateTime _expiredTime;
};

class OffersModel final : public FeatureModel, public IOffersModel {
public:
    explicit OffersModel(ContextPtr context) : FeatureModel(std::move(context)) {
        UpdateList();
        // The timer ticks whether or not checking is on; Check decides what a tick does. The
        // context holds the subscription.
        Rx::Interval(std::chrono::seconds(1), Base::TimeBase::Real).Subscribe([this] { Check(); }).AddTo(*_context);
    }

    bool EnableBackgroundCheck() const override { return _isChecking; }
    void SetEnableBackgroundCheck(bool enable) override { _isChecking = enable; }
    std::shared_ptr<const OfferList> GetActive() const override { return _list; }

private:
    // Fills a fresh list and swaps it in only when it is complete and sorted, so a holder of the
    // earlier list keeps it intact. The change event comes last, so that listeners read the new
    // list.
    void UpdateList() {
        auto list = std::make_shared<OfferList>();
        for (const auto& [offer, state] : rules().offers().GetActive()) {
            list->push_back(std::make_shared<OfferModel>(_context, *offer, *state));
        }
        // The highest priority comes first, and equal ones keep the order the rules gave:
        // priorities 1, 5, 5 become 5, 5, 1 with the two fives in their original order.
        std::ranges::stable_sort(*list, std::greater(), [](const auto& model) { return model->offer().priority; });
        _list = std::move(list);
        _context->NotifyChanged();
    }

    void Check() {
        // With checking off, the rules are not even asked, so a change is found only by a tick
        // after it is turned on again.
        if (!_isChecking || !rules().offers().Check()) return;
        UpdateList();
        _context->Watch(protocol().CheckOneTimeOffer());
    }

    std::shared_ptr<const OfferList> _list;
    // Off at the start: until it is switched on, the list stays as the constructor built it.
    bool _isChecking = false;
};

// Holds a recipe for its items instead of the items, so each GetItems call runs the function again
// and may give a different result.
class StoreLayoutMetaModel final : public IStoreLayoutMetaModel {
public:
    StoreLayoutMetaModel(const StoreLayoutRef& layout, std::function<std::vector<StoreItemPtr>()> items)
        : _layoutRef(layout), _items(std::move(items)) {}

    std::vector<StoreItemPtr> GetItems() const override { return _items(); }
    const StoreLayoutRef& GetLayoutRef() const override { return _layoutRef; }

private:
    const StoreLayoutRef& _layoutRef;
    std::function<std::vector<StoreItemPtr>()> _items;
};

class StoreMetaModel final : public FeatureModel, public IStoreMetaModel {
public:
    StoreMetaModel(ContextPtr context, std::shared_ptr<IOffersModel> offers)
        : FeatureModel(std::move(context)), _offers(std::move(offers)) {}

    std::vector<LayoutPtr> GetActiveLayouts() const override {
        const StoreConfigRef& config = Base::Deref(rules().configRef().storeConfigRef);
        std::vector<LayoutPtr> sections;
        for (const StoreLayoutRef* layout : Base::Deref(config.storeRef).layouts) {
            // The pointer is checked once here, and the lines below rely on that. A layout with
            // two chests and one soft currency pack yields a chest section, an empty hard currency
            // section, which is dropped below, and a soft currency section.
            sections.push_back(SectionOf<StoreItemChestRef, StoreItemChestMetaModel>(Base::Deref(layout)));
            sections.push_back(SectionOf<StoreItemHardCurrencyRef, StoreItemHcMetaModel>(*layout));
            sections.push_back(SectionOf<StoreItemSoftCurrencyRef, StoreItemScMetaModel>(*layout));
            // Offers belong to the one configured layout, recognized by the address of its record,
            // and follow its other sections.
            if (layout == config.offersRef) sections.push_back(OffersSection(*layout));
        }
        // Testing for emptiness builds every section's items once and drops them; a later GetItems
        // makes new item objects.
        std::erase_if(sections, [](const LayoutPtr& section) { return section->GetItems().empty(); });
        return sections;
    }

private:
    template <class Record, class Item>
    LayoutPtr SectionOf(const StoreLayoutRef& layout) const {
        // Captures the context and not this model, so a section can outlive it. The layout is held
        // by reference, so its record must outlive the section.
        return std::make_shared<StoreLayoutMetaModel>(layout, [context = _context, &layout] {
            std::vector<StoreItemPtr> items;
            for (const EntityRefId& id : layout.packs) {
                // The ids of a layout mix several kinds of item. An id that is not of this kind
                // finds no record and is left to another section.
                const auto* record = context->rules().reference().Find<Record>(id);
                if (record) items.push_back(std::make_shared<Item>(context, *record));
            }
            return items;
        });
    }

    LayoutPtr OffersSection(const StoreLayoutRef& layout) const {
        return std::make_shared<StoreLayoutMetaModel>(layout, [offers = _offers] {
            // The list is asked for at each call, so a section made before a rebuild shows the new
            // offers. The local pointer keeps the list alive while it is copied.
            const auto active = offers->GetActive();
            return std::vector<StoreItemPtr>(active->begin(), active->end());
        });
    }

    std::shared_ptr<IOffersModel> _offers;
};

/// A product that the platform delivered itself, which names no transaction: each is one purchase.
struct PlatformDelivery final : IapNotification {};

// Joins deliveries from the backend and the platform into one stream, and turns each into a
// reward. Receiving a notification gives nothing by itself: the subscriber must pass it to
// ConsumeIapIdNotification.
class IapMetaModel final : public FeatureModel, public IIapMetaModel {
public:
    using FeatureModel::FeatureModel;

    Rx::Observable<Notification> idIapNotifications() const override {
        const auto asNotification = [](const std::string& productId) -> Notification {
            auto notification = std::make_shared<PlatformDelivery>();
            notification->productId = productId;
            return notification;
        };
        // Platform deliveries are wrapped in their own type, because that type is what later lets
        // them through without a transaction.
        const auto fromPlatform = _context->purchases().deliveredBuys().Select(asNotification);
        return protocol().ObserveServerNotification<IapNotification>().Merge(fromPlatform);
    }

    Rx::Observable<FailedBuy> failedBuys() const override {
        return _context->purchases().failedBuys().Select(
            [context = _context](const IPurchaseService::Failure& failure) {
                // The record is looked up when the failure arrives, and the result points to it
                // instead of copying it.
                return FailedBuy{&context->rules().iap().GetIapRef(failure.productId), failure.error};
            });
    }

    // The checks go in order: a delivery that cannot be told from a repeat is refused, a known
    // transaction is at most acknowledged again, and only then is the reward given. Giving must
    // come before acknowledging, or a failure between the two could leave the backend told of a
    // reward the player did not get.
    void ConsumeIapIdNotification(const Notification& notification) override {
        const IapNotification& delivery = Base::Deref(notification);
        // A backend may send one purchase again, as a new notification; its transaction is what tells a repeat, and
        // the state keeps what was given with the player's progress, across restarts.
        const std::string& transaction = delivery.transactionId;
        if (transaction.empty() && !dynamic_cast<const PlatformDelivery*>(&delivery)) {
            // Nothing could tell it from a repeat. Unacknowledged, the backend still holds it.
            Engine::Console::LogWarning(
                "A purchase was delivered without a transaction, which could not be told from a repeat, and is not "
                "given: " +
                delivery.productId);
            return;
        }
        if (rules().iap().IsGiven(transaction)) {
            // The backend gives a purchase on its own copy once, however often it is told, and it is told again if it
            // has not taken the word of it: else it would never give it there, and the purchase would be lost.
            if (_unacknowledged->Forget(transaction)) return Acknowledge(delivery);
            Engine::Console::LogWarning("A purchase that has been given was delivered again, and is not given twice");
            return;
        }
        const IapRef& product = rules().iap().GetIapRef(delivery.productId);
        try {
            rules().iap().Give(product, transaction);
        } catch (...) {
            // Part of it may have been given here, so a repeat is not given again; the backend, told of it then,
            // gives it whole on its own copy.
            if (!transaction.empty()) _unacknowledged->Admit(transaction);
            throw;
        }
        // Reached only when the whole reward was given: an exception leaves the method before the
        // change event and the acknowledgement.
        _context->NotifyChanged();
        Acknowledge(delivery);
    }

private:
    // One task serves two purposes: its outcome decides whether the transaction is remembered for
    // another try, and the context watches it. Without a transaction there is no key to remember,
    // so only the watching remains.
    void Acknowledge(const IapNotification& delivery) {
        const Async::Task<> told = protocol().ConsumeInAppNotification(delivery);
        if (!delivery.transactionId.empty())
            Threading::Await(KeepIfUntold(told, _unacknowledged, delivery.transactionId));
        _context->Watch(told);
    }

    // Static, with its parameters taken by value: the coroutine keeps the task, the key store and
    // the text itself, and needs neither the model nor the notification to stay alive.
    static Async::Task<> KeepIfUntold(Async::Task<> told, std::shared_ptr<Base::RecentKeys> untold,
                                      std::string transaction) {
        // Waits for the end, whatever it is, instead of for the result, so that the check below is
        // reached after a failure too.
        co_await told.Settled();
        if (!told.IsSucceeded()) untold->Admit(transaction);
    }

    /// Those of the transactions given whose acknowledgement the backend did not take.
    std::shared_ptr<Base::RecentKeys> _unacknowledged = std::make_shared<Base::RecentKeys>(4096);
};

}  // namespace

const ItemMap& StoreItemChestMetaModel::GetPrice() const { return _storeRef.price; }
bool StoreItemChestMetaModel::CanBuy() const {
    return !_context->isPurchasing() && _context->rules().inventory().CanTake(GetPrice());
}

void StoreItemChestMetaModel::Buy() {
    if (!CanBuy()) return;
    // Its command carries this instant, by which the backend rolls the chest, or the device where it keeps it: the
    // player is shown that roll, however late the answer comes.
    const Base::DateTime rolledAt = _context->rules().timeContext().utcTime();
    // The moment is captured as a value, so the local roll uses it even if the change is applied
    // later. The record is captured by reference, so that the lambda does not need this item.
    _context->Purchase(_context->protocol().BuyChest(_storeRef),
                       [&chest = _storeRef, rolledAt](IPlayRules& rules) { rules.store().BuyChest(chest, rolledAt); });
}

const ItemMap& StoreItemScMetaModel::GetPrice() const { return _storePackRef.price; }
bool StoreItemScMetaModel::CanBuy() const {
    // A purchase under way blocks the next one, even when the resources would cover both.
    return !_context->isPurchasing() && _context->rules().inventory().CanTake(GetPrice());
}

void StoreItemScMetaModel::Buy() {
    if (!CanBuy()) return;
    _context->Purchase(_context->protocol().BuyScPack(_storePackRef),
                       [&pack = _storePackRef](IPlayRules& rules) { rules.store().BuyScPack(pack); });
}

std::string StoreItemHcMetaModel::GetPrice() const {
    return PriceTextOf(*_context, Base::Deref(_storePackRef.price)).value_or("");
}

bool StoreItemHcMetaModel::CanBuy() const {
    // Rests on the platform alone: the player's resources play no part.
    return PriceTextOf(*_context, Base::Deref(_storePackRef.price)).has_value();
}

void StoreItemHcMetaModel::Buy() {
    // CanBuy has already dereferenced the price record with a check, so the plain dereference
    // relies on being evaluated after it.
    if (CanBuy()) StartPurchase(*_context, *_storePackRef.price, AnalyticIAPType::Pack);
}

std::shared_ptr<IOffersModel> MakeOffersModel(ContextPtr context) {
    // Shared, because the store model holds the same offers model to fill its offers section.
    return std::make_shared<OffersModel>(std::move(context));
}

std::unique_ptr<IStoreMetaModel> MakeStoreMetaModel(ContextPtr context, std::shared_ptr<IOffersModel> offers) {
    return std::make_unique<StoreMetaModel>(std::move(context), std::move(offers));
}

std::unique_ptr<IIapMetaModel> MakeIapMetaModel(ContextPtr context) {
    return std::make_unique<IapMetaModel>(std::move(context));
}

}  // namespace Qev::Jub::Meta::Model
