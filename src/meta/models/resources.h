#pragma once

#include "meta/models/models_fwd.h"

namespace Qev::Jub::Meta::Model {

/// Balances, limits and refill times. The times assume one unit for each step, and are zero when nothing refills.
class ICurrencyMetaModel {
public:
    virtual ~ICurrencyMetaModel() = default;

    virtual int64_t GetQuantity(const CurrencyRef& currency) const = 0;
    virtual int64_t GetLimit(const CurrencyRef& currency) const = 0;
    virtual Base::TimeSpan GetTimeUntilNextRecover(const CurrencyRef& currency) const = 0;
    virtual Base::TimeSpan GetTimeUntilFullRecover(const CurrencyRef& currency) const = 0;
};

/// Whether a price can be paid, and the exchange of what is missing.
class IInventoryModel {
public:
    virtual ~IInventoryModel() = default;

    virtual bool CanTake(const ItemMap& items) const = 0;
    virtual bool CanExchange(const ItemMap& items, bool checkPrice) const = 0;
    virtual ItemMap GetExchangePrice(const ItemMap& items) const = 0;
    /// Raises no change event.
    virtual void Exchange(const ItemMap& items) = 0;
};

/// The lives that starting a mission costs.
class ILivesModel {
public:
    virtual ~ILivesModel() = default;

    /// With the held life.
    virtual int count() const = 0;
    virtual bool isMaxCountReached() const = 0;
    virtual Base::TimeSpan timeToRestore() const = 0;
    virtual bool areInfinite() const = 0;
    virtual Base::TimeSpan timeToImmortalityEnd() const = 0;
    /// Raises no change event.
    virtual void PurchaseLives(int purchaseCount) = 0;
    virtual bool CanTakeLife() const = 0;
    /// While a match runs, the life that it cost still counts.
    virtual void HoldLives(bool hold) = 0;
};

/// What piles up while the player is away.
class IAfkRewardsModel {
public:
    virtual ~IAfkRewardsModel() = default;

    virtual const std::vector<const AfkRewardRef*>& afkRewardRefs() const = 0;
    /// The time since the last collection, at most `maxAfkTime`.
    virtual Base::TimeSpan clampedAfkTime() const = 0;
    /// The longest absence that adds to the rewards: the configured `maxAfkTimeSec`.
    virtual Base::TimeSpan maxAfkTime() const = 0;
    /// How long the sources take to stop growing, at their limits or at `maxAfkTime`, whichever comes first.
    virtual Base::TimeSpan timeToFill() const = 0;
    virtual bool HasRewardsToConsume() const = 0;
    /// Whether the backend takes a collection. One that does not knows nothing of idle rewards.
    virtual bool canCollect() const = 0;
    virtual ItemMap CalculateRewards() const = 0;
    /// Returns what was paid, which a watched video doubles.
    virtual ItemMap Consume(bool cvaWatched) = 0;
};

std::unique_ptr<ICurrencyMetaModel> MakeCurrencyMetaModel(ContextPtr context);
std::unique_ptr<IInventoryModel> MakeInventoryModel(ContextPtr context);
std::unique_ptr<ILivesModel> MakeLivesModel(ContextPtr context);
std::unique_ptr<IAfkRewardsModel> MakeAfkRewardsModel(ContextPtr context);

}  // namespace Qev::Jub::Meta::Model
