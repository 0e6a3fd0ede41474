/*
 * Builds four feature models over the shared context: currencies, items, lives and idle rewards.
 * Queries go straight to the rules and keep no copy, so an answer reflects the state at the moment
 * of the call; the one thing held here is the life that a running match has cost. Changes reach
 * both the local rules and the backend, either through a context purchase or by changing the rules
 * first and then sending a command the backend offers. Times are worked out from a record's
 * interval and the time the rules say has passed.
 */
#include "meta/models/resources.h"

#include "content/records/config/game_config.h"
#include "content/records/meta/resources.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

using Base::TimeSpan;
using std::chrono::seconds;

// The remainder of the passed time is how far the current step has run. With an interval of 300
// and 720 seconds passed, 720 % 300 = 120, so 180 are left. On an exact multiple, such as 600, the
// result is a whole interval, not zero. The guard also keeps the remainder from dividing by zero.
TimeSpan TimeToNextStep(IPlayRules& rules, const PersistentRef& resource) {
    if (resource.interval <= 0) return {};
    return seconds(resource.interval - rules.persistent().GetTimePassed(resource) % resource.interval);
}

class CurrencyMetaModel final : public FeatureModel, public ICurrencyMetaModel {
public:
    using FeatureModel::FeatureModel;

    int64_t GetQuantity(const CurrencyRef& currency) const override {
        return rules().currencyRules().GetQuantity(currency);
    }
    int64_t GetLimit(const CurrencyRef& currency) const override { return rules().currencyRules().GetLimit(currency); }

    TimeSpan GetTimeUntilNextRecover(const CurrencyRef& currency) const override {
        // A balance at or above the limit waits for nothing, so the time is zero.
        return GetQuantity(currency) < GetLimit(currency) ? TimeToNextStep(rules(), currency) : TimeSpan();
    }

    TimeSpan GetTimeUntilFullRecover(const CurrencyRef& currency) const override {
        if (currency.interval <= 0 || currency.limit < 1) return {};
        const int64_t missing = GetLimit(currency) - GetQuantity(currency);
        if (missing <= 0) return {};
        // The step under way is partly over, so only the others count in full. With an interval of
        // 300, a limit of 5, a balance of 2 and 180 seconds to the next step: 180 + 300 * 2 = 780.
        return TimeToNextStep(rules(), currency) + seconds(currency.interval * (missing - 1));
    }
};

class InventoryModel final : public FeatureModel, public IInventoryModel {
public:
    using FeatureModel::FeatureModel;

    bool CanTake(const ItemMap& items) const override { return rules().inventory().CanTake(items); }
    bool CanExchange(const ItemMap& items, bool checkPrice) const override {
        return rules().exchange().CanExchange(items, checkPrice);
    }
    ItemMap GetExchangePrice(const ItemMap& items) const override { return rules().exchange().GetExchangePrice(items); }

    void Exchange(const ItemMap& items) override {
        // The lambda holds its own copy of the items, so it does not depend on the caller's map
        // living on.
        _context->Purchase(protocol().Exchange(items),
                           [items](IPlayRules& rules) { rules.exchange().Exchange(items); });
    }
};

class LivesModel final : public FeatureModel, public ILivesModel {
public:
    using FeatureModel::FeatureModel;

    int count() const override { return static_cast<int>(rules().lives().GetCount()) + _holdCount; }
    // The held life counts here too: with a limit of 5, four stored lives and one held are already
    // the maximum.
    bool isMaxCountReached() const override { return count() >= livesRef().limit; }
    TimeSpan timeToRestore() const override { return TimeToNextStep(rules(), livesRef()); }
    bool areInfinite() const override { return rules().lives().AreInfinite(); }
    TimeSpan timeToImmortalityEnd() const override {
        return std::chrono::milliseconds(rules().lives().GetTimeToImmortalityEnd());
    }
    bool CanTakeLife() const override { return rules().lives().CanTakeLife(); }
    // Sets the number instead of adding to it, so repeated calls do not pile up.
    void HoldLives(bool hold) override { _holdCount = hold ? 1 : 0; }

    void PurchaseLives(int purchaseCount) override {
        rules().lives().PurchaseLives(purchaseCount);
        // The rules come first: if they throw, no command is sent. With a backend that does not
        // offer the command, the purchase stays local.
        if (IsOffered("PurchaseLives")) _context->Watch(protocol().PurchaseLives(purchaseCount));
    }

private:
    const LivesRef& livesRef() const { return Base::Deref(rules().configRef().livesRef); }

    int _holdCount = 0;
};

class AfkRewardsModel final : public FeatureModel, public IAfkRewardsModel {
public:
    using FeatureModel::FeatureModel;

    const std::vector<const AfkRewardRef*>& afkRewardRefs() const override {
        return rules().afkRewards().afkRewardRefs();
    }
    TimeSpan maxAfkTime() const override { return seconds(rules().configRef().maxAfkTimeSec); }
    TimeSpan timeToFill() const override { return seconds(rules().afkRewards().GetLongestCountedSeconds()); }
    TimeSpan clampedAfkTime() const override {
        // The type is spelled out because the two arguments differ in type, and std::min could not
        // deduce one.
        return std::min<TimeSpan>(seconds(rules().afkRewards().GetSecondsPassedSinceLastConsume()), maxAfkTime());
    }
    ItemMap CalculateRewards() const override { return rules().afkRewards().CalculateRewards(); }

    bool HasRewardsToConsume() const override {
        // A map with entries may still hold only zero amounts, so the amounts are checked, not
        // just whether it is empty.
        for (const auto& [id, amount] : CalculateRewards()) {
            if (amount > 0) return true;
        }
        return false;
    }

    bool canCollect() const override { return IsOffered("CollectAfkRewards"); }

    ItemMap Consume(bool cvaWatched) override {
        // The payment is taken from the rules before the commit and returned whether or not the
        // backend offers the command.
        ItemMap paid = rules().afkRewards().Consume(cvaWatched);
        CommitIfOffered("CollectAfkRewards", [&] { return protocol().CollectAfkRewards(cvaWatched); });
        return paid;
    }
};

}  // namespace

std::unique_ptr<ICurrencyMetaModel> MakeCurrencyMetaModel(ContextPtr context) {
    return std::make_unique<CurrencyMetaModel>(std::move(context));
}

std::unique_ptr<IInventoryModel> MakeInventoryModel(ContextPtr context) {
    return std::make_unique<InventoryModel>(std::move(context));
}

std::unique_ptr<ILivesModel> MakeLivesModel(ContextPtr context) {
    return std::make_unique<LivesModel>(std::move(context));
}

std::unique_ptr<IAfkRewardsModel> MakeAfkRewardsModel(ContextPtr context) {
    return std::make_unique<AfkRewardsModel>(std::move(context));
}

}  // namespace Qev::Jub::Meta::Model
