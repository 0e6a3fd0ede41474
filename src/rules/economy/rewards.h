#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/economy/inventory.h"

namespace Qev::Qaz::Portable {

struct PaymentData;

/// What doubling a match's rewards gave.
struct DoubleRewardCvaReport {
    int mmrDelta = 0;
    ItemMap rewards;
};

/// The chest that a video opened, and what it gave.
struct GiveFreeChestCvaReport {
    const StoreItemChestRef* chestRef = nullptr;
    InventoryGiveReport giveRewardsReport;
};

/// What watching a rewarded video earns, a limited number of times a day.
class ICvaRules {
public:
    virtual ~ICvaRules() = default;
    virtual bool CanGiveFreeChest() = 0;
    /// Opens the first of the chests configured for videos.
    virtual GiveFreeChestCvaReport GiveFreeChest() = 0;
    /// As `GiveFreeChest`, with what the chest holds in the millisecond of `rolledAt`: the instant that the command
    /// carries, so that the client and the backend give the same.
    virtual GiveFreeChestCvaReport GiveFreeChest(Base::DateTime rolledAt) = 0;
    virtual bool CanDoubleLastMatchRewards() = 0;
    virtual DoubleRewardCvaReport DoubleLastMatchRewards() = 0;
};

/// Rewards that accumulate while the player is away.
class IAfkRewardsRules {
public:
    virtual ~IAfkRewardsRules() = default;
    virtual const std::vector<const AfkRewardRef*>& afkRewardRefs() const = 0;
    virtual int64_t GetSecondsPassedSinceLastConsume() const = 0;
    /// The longest absence that still adds to the rewards: the configured longest, or less where every source has
    /// reached its limit sooner. 0 where nothing sets a bound.
    virtual int64_t GetLongestCountedSeconds() const = 0;
    /// What has piled up, for no longer an absence than the longest that counts.
    virtual ItemMap CalculateRewards() = 0;
    /// Pays them out, doubled after a video, and returns what was paid.
    virtual ItemMap Consume(bool cvaWatched) = 0;
};

/// Hears of delivered real-money products.
class IIAPEvents {
public:
    virtual ~IIAPEvents() = default;
    virtual void NotifyIapPurchase(const IapRef& iap) = 0;
};

/// Passes each delivery on to its handlers, in order of registration.
class IapEventsStorage final : public IIAPEvents {
public:
    void Register(IIAPEvents& handler) { _list.push_back(&handler); }
    void NotifyIapPurchase(const IapRef& iap) override;

private:
    std::vector<IIAPEvents*> _list;
};

/// Delivers real-money products.
class IIapRules {
public:
    virtual ~IIapRules() = default;
    /// Finds a product by the platform store's id for it.
    virtual const IapRef& GetIapRef(const std::string& iapId) const = 0;
    virtual void Give(const IapRef& iapRef) = 0;
    /// Records the store's transaction with the payment, so that a delivery of it again is known by it.
    virtual void Give(const IapRef& iapRef, const std::string& transactionId) = 0;
    /// Whether the state records the transaction as given. Never for an empty one.
    virtual bool IsGiven(const std::string& transactionId) const = 0;
    /// Records that the transaction was given on another copy of the state, which holds what it gave: it names the
    /// newest payment of that copy that names none.
    virtual void RememberGiven(const std::string& transactionId) = 0;
    /// As `RememberGiven`, for each of many, each recorded at its own date, in a time that grows with their count
    /// and the payments' only.
    virtual void RememberGiven(const std::vector<PaymentData>& given) = 0;
};

std::unique_ptr<ICvaRules> MakeCvaRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);
std::unique_ptr<IAfkRewardsRules> MakeAfkRewardRules(IPlayRules& playRules);
std::unique_ptr<IIapRules> MakeIapRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics, IIAPEvents& iapEvents);

}  // namespace Qev::Qaz::Portable
