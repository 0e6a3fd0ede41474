/*
 * Rolls chest contents, sells chests and currency packs, and runs timed offers. A drop depends
 * only on its configuration and a seed, which the store takes from the millisecond of the roll, so
 * the same instant gives the same contents. A store sale checks the price, takes it and then gives
 * the reward. Offers keep their counters in the saved state, and the period checker decides
 * whether their activity window is open. Counting a purchase only raises the counters; the next
 * check is what marks a sold-out offer as hidden and opens offers whose conditions have come to
 * hold.
 */
#include "rules/economy/store.h"

#include "core/mirto/runtime.h"
#include "match/simulation/math/random_helper.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {

// Matches entries by currency id. Where both sides hold a currency, the minimum and maximum are
// reduced separately, without a floor at zero, and the chance stays that of `lhs`.
ChestDropInfo ChestDropInfo::Subtract(const ChestDropInfo& lhs, const ChestDropInfo& rhs) {
    Base::Map<EntityRefId, Currency> byId;
    for (const Currency& entry : lhs.currency) byId.Add(Base::Deref(entry.currencyRef).id, entry);
    for (const Currency& entry : rhs.currency) {
        const EntityRefId& id = Base::Deref(entry.currencyRef).id;
        if (byId.TryAdd(id, entry)) continue;
        byId.At(id).minCount -= entry.minCount;
        byId.At(id).maxCount -= entry.maxCount;
    }
    return {byId.Values()};
}

// Null until the offer has opened for the first time; having an entry here is what the offer rules
// treat as having opened.
OfferState* OfferStateProvider::GetState() { return _playRules.gameState().offers.active.Find(_offer.id); }

OfferState& OfferStateProvider::CreateState() { return _playRules.gameState().offers.active.Add(_offer.id, {}); }

// Clears only the count of the current period, so lifetime counts survive. The offer must have a
// state already.
void OfferStateProvider::ResetState() { Base::Deref(GetState()).periodPurchases = 0; }

namespace {

class ChestDropRules final : public IChestDropRules {
public:
    // The same seed gives the same drop. Each currency slot gets its own seed derived from it, so
    // the two roll apart, and the fixed reward is added whatever the rolls say. Renumbering the
    // slots would change the contents for existing seeds.
    ItemMap GetDrop(const ChestDropRef& dropRef, int64_t seed, int) const override {
        ItemMap drop;
        FillCurrencyDrop(drop, FirstCurrency(dropRef), RandomHelper::CombineSeed(seed, int64_t{1}));
        FillCurrencyDrop(drop, SecondCurrency(dropRef), RandomHelper::CombineSeed(seed, int64_t{2}));
        InventoryUtils::Merge(drop, dropRef.fixedReward);
        return drop;
    }

    ChestDropInfo GetInfo(const ChestDropRef& dropRef, int) const override {
        ChestDropInfo info;
        if (dropRef.currency1) info.currency.push_back(FirstCurrency(dropRef));
        if (dropRef.currency2) info.currency.push_back(SecondCurrency(dropRef));
        return info;
    }

private:
    using Currency = ChestDropInfo::Currency;

    static Currency FirstCurrency(const ChestDropRef& drop) {
        return {drop.currency1, drop.currencyMin1, drop.currencyMax1, drop.currencyChance1};
    }

    static Currency SecondCurrency(const ChestDropRef& drop) {
        return {drop.currency2, drop.currencyMin2, drop.currencyMax2, drop.currencyChance2};
    }

    static void FillCurrencyDrop(ItemMap& drop, const Currency& currency, int64_t seed) {
        // An empty slot or a failed chance adds nothing. The chance and the amount are rolled from
        // one seed, and the amount is added to what is there, so two slots with the same currency
        // sum up.
        if (!currency.currencyRef || !HasProcced(currency.chance, seed)) return;
        drop[currency.currencyRef->id] += RandomHelper::Range(currency.minCount, currency.maxCount, seed);
    }

    static bool HasProcced(float chance, int64_t seed) {
        constexpr int32_t Resolution = 100'000'000;
        // The chance is a fraction: 0.25 succeeds for rolls below about 25,000,000 of 100,000,000.
        // The comparison is strict, so a chance of 0 does not succeed even on a roll of 0.
        return chance * static_cast<float>(Resolution) > static_cast<float>(RandomHelper::Range(0, Resolution, seed));
    }
};

class StoreRules final : public IStoreRules, RuleBase {
public:
    StoreRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics) {}

    InventoryGiveReport BuyChest(const StoreItemChestRef& storeItem) override { return BuyChest(storeItem, Now()); }

    InventoryGiveReport BuyChest(const StoreItemChestRef& storeItem, Base::DateTime rolledAt) override {
        RequirePrice(storeItem, storeItem.price);
        // The contents are rolled while the arguments are prepared, before `Sell` takes anything,
        // so a failed roll costs the player nothing.
        return Sell("hc_chest_reward", storeItem, storeItem.price, GetChestReward(storeItem, rolledAt));
    }

    InventoryGiveReport BuyScPack(const StoreItemSoftCurrencyRef& storeItem) override {
        RequirePrice(storeItem, storeItem.price);
        return Sell("sc_pack_purchase", storeItem, storeItem.price, storeItem.reward);
    }

    ItemMap GetChestReward(const StoreItemChestRef& storeItem) override { return GetChestReward(storeItem, Now()); }

    // Only works out the contents and changes no state, which lets free chests use it too. Two
    // calls for one chest within the same millisecond return the same contents.
    ItemMap GetChestReward(const StoreItemChestRef& storeItem, Base::DateTime rolledAt) override {
        const ChestDropRef& drop = Base::Deref(Base::Deref(storeItem.reward).dropRef);
        return _playRules.chestDrop().GetDrop(drop, time().MillisecondsOfUnixEpoch(rolledAt), 0);
    }

private:
    void RequirePrice(const EntityRef& storeItem, const ItemMap& price) const {
        if (!inventory().CanTake(price)) {
            throw Vyx::Mirto::Core::Exceptions::RuntimeException(
                Base::Format("Can't pay price for product:{0}", storeItem.id));
        }
    }

    // Does not test the price, so callers go through `RequirePrice` first. Analytics is told only
    // after both inventory steps have succeeded, and gets the configured reward, while the caller
    // gets the inventory's report.
    InventoryGiveReport Sell(const char* category, const EntityRef& storeItem, const ItemMap& price,
                             const ItemMap& reward) {
        inventory().Take(price);
        InventoryGiveReport report = inventory().Give(reward);
        _gameAnalytics.LogEcoSink(category, storeItem.id.ToString(), price);
        _gameAnalytics.LogEcoSource(category, storeItem.id.ToString(), reward);
        return report;
    }

    IGameAnalytics& _gameAnalytics;
};

class OffersRules final : public IOffersRules, RuleBase {
public:
    explicit OffersRules(IPlayRules& playRules) : RuleBase(playRules) {}

    // Goes by the saved limit mark, so an offer that has just sold out stays in the result until
    // `Check` runs. The values point into the saved state and do not outlive their entries there.
    Base::Map<const OfferRef*, const OfferState*> GetActive() override {
        Base::Map<const OfferRef*, const OfferState*> shown;
        for (const auto& [id, saved] : state().offers.active) {
            const OfferRef& offer = reference().Get<OfferRef>(id);
            if (!saved.purchaseLimitReached && !InCooldown(offer)) shown.Add(&offer, &saved);
        }
        return shown;
    }

    bool Check() override {
        // Both results are stored before they are combined, so a change in the first check does
        // not skip the second.
        const bool closedAny = CheckLimitReached();
        const bool openedAny = CheckNewOffers();
        return closedAny || openedAny;
    }

    /// The limit mark only hides an offer: it does not refuse its sale.
    bool CanBuy(const OfferRef& offer) override { return HasOpened(offer) && !InCooldown(offer); }

    void Buy(const OfferRef& offer) override {
        // Refreshes the windows first, so an offer whose conditions have just come to hold can
        // open and be bought in this same call.
        Check();
        const std::string id = offer.id.ToString();
        if (!HasOpened(offer)) throw Base::ArgumentException("Unknown offer id:" + id);
        if (InCooldown(offer)) throw Base::Exception("Offer in cooldown:" + id);
        // A product offer is sold through the purchase service and counted on delivery, never here.
        const OfferPackRef* pack = reference().Find<OfferPackRef>(offer.storeItem);
        if (!pack || !inventory().CanTake(pack->price)) throw Base::Exception("Unhandled offerRef: " + id);

        inventory().Take(pack->price);
        // Counted before the reward is given, so a failure in giving it still leaves the purchase
        // on the counters.
        CountPurchase(GetState(offer));
        inventory().Give(pack->reward);
    }

    // Counts the product for the first shown offer that sells it, and stops there. Hidden offers
    // and those outside their window are passed over, and a product that belongs to no shown offer
    // changes nothing.
    void NotifyIapPurchase(const IapRef& iap) override {
        for (const OfferRef* offer : GetActive().Keys()) {
            if (offer->storeItem == iap.id) return CountPurchase(GetState(*offer));
        }
    }

    OfferState& GetState(const OfferRef& offer) override {
        if (OfferState* saved = state().offers.active.Find(offer.id)) return *saved;
        throw Base::ArgumentException("No such offer state for id:" + offer.id.ToString());
    }

private:
    /// Goes by the counters, since the mark follows a purchase only at the next check.
    static bool IsSoldOut(const OfferRef& offer, const OfferState& saved) {
        const bool forGood = offer.purchaseLimit > 0 && saved.purchased >= offer.purchaseLimit;
        return offer.hideAfterPurchase && (forGood || saved.periodPurchases >= offer.periodPurchaseLimit);
    }

    static void CountPurchase(OfferState& saved) {
        ++saved.purchased;
        ++saved.totalPurchases;
        ++saved.periodPurchases;
    }

    static void ResetState(const OfferRef& offer, OfferState& saved) {
        saved.periodPurchases = 0;
        // Lifts the mark for a new period unless the lifetime limit is used up. With a lifetime
        // limit of 3 and a period limit of 1, the first two purchases hide the offer for their
        // period, and the third keeps it hidden. A lifetime limit below 1 means none.
        if (offer.purchaseLimit < 1 || saved.totalPurchases < offer.purchaseLimit) saved.purchaseLimitReached = false;
    }

    bool HasOpened(const OfferRef& offer) const { return state().offers.active.ContainsKey(offer.id); }

    /// Only for an offer that has opened before.
    bool InCooldown(const OfferRef& offer) { return !CheckWindow(offer, false).active; }

    /// Only the search for new offers may open one; any other check is of an offer that has opened already.
    IPeriodSolver::Result CheckWindow(const OfferRef& offer, bool mayOpen = true) {
        // The callbacks below capture this local provider by reference, so they may be used only
        // during the call to `Check`. Asking about a window is not a pure read: an activation
        // resets the period's counters.
        OfferStateProvider provider(offer, _playRules);
        return _playRules.periodChecker().Check(
            Base::Deref(offer.activityPeriod),
            {
                .getState = [&] { return provider.GetState(); },
                .createState = [&]() -> IPeriodState& {
                    // Callers walk the map of active offers while checking windows, so adding an
                    // entry here would disturb their loops.
                    if (!mayOpen) throw Base::Exception("cant create state for offer with state");
                    return provider.CreateState();
                },
                .onActivate = [&](IPeriodState&) { ResetState(offer, GetState(offer)); },
            });
    }

    bool CheckLimitReached() {
        bool changed = false;
        for (auto& [id, saved] : state().offers.active) {
            const OfferRef& offer = reference().Get<OfferRef>(id);
            // The exchange sets the mark and returns its old value, so only the first marking
            // counts as a change. It comes before the window check, whose activation may clear the
            // mark again.
            if (IsSoldOut(offer, saved) && !std::exchange(saved.purchaseLimitReached, true)) changed = true;
            if (saved.active && CheckWindow(offer, false).changed) changed = true;
        }
        return changed;
    }

    bool CheckNewOffers() {
        bool changed = false;
        for (const OfferRef* offer : reference().GetAll<OfferRef>()) {
            // The window is not looked at until the conditions hold, so no state is created for an
            // offer that has not earned one. Offers already opened pass through here as well.
            if (CheckOfferConditions(*offer) && CheckWindow(*offer).changed) changed = true;
        }
        return changed;
    }

    /// Once an offer's conditions have held, they hold for good.
    bool CheckOfferConditions(const OfferRef& offer) {
        // An offer's id is stored once, the first time all its conditions hold, and from then on
        // they are not asked again. An offer without conditions passes at its first check.
        std::vector<EntityRefId>& passed = state().offers.passedByConditions;
        if (Base::Contains(passed, offer.id)) return true;
        bool allHold = true;
        for (const EntityRefId& condition : offer.conditions) {
            if (!_playRules.conditionChecker().CheckConditionByRef(condition)) allHold = false;
        }
        if (allHold) passed.push_back(offer.id);
        return allHold;
    }
};

}  // namespace

std::unique_ptr<IChestDropRules> MakeChestDropRules() { return std::make_unique<ChestDropRules>(); }

std::unique_ptr<IStoreRules> MakeStoreRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<StoreRules>(playRules, gameAnalytics);
}

std::unique_ptr<IOffersRules> MakeOffersRules(IPlayRules& playRules) {
    return std::make_unique<OffersRules>(playRules);
}

}  // namespace Qev::Qaz::Portable
