#pragma once

#include <memory>
#include <string>

#include "rules/economy/inventory.h"

namespace Qev::Qaz::Portable {

/// Resources that refill over time. There is no timer: what has recovered is worked out at each reading.
class IPersistentRules : public IInventoryStorage<PersistentRef> {
public:
    virtual int64_t GetCount(const PersistentRef& resource) = 0;
    /// The largest 64-bit value for a resource without a limit.
    virtual int64_t GetLimit(const PersistentRef& resource) = 0;
    /// Seconds to the next step of recovery; 0 when its clock does not run.
    virtual int64_t GetTimeLeft(const PersistentRef& resource) = 0;
    /// Seconds since `GetStartTime`.
    virtual int64_t GetTimePassed(const PersistentRef& resource) = 0;
    virtual Base::DateTime GetStartTime(const PersistentRef& resource) = 0;
    virtual void ResetTime(const PersistentRef& resource) = 0;
};

/// A mission costs a life and a win returns it, unless the player is immortal for a while.
class ILivesRules : public IInventoryStorage<ImmortalityRef> {
public:
    static constexpr int MISSION_LIFE_PRICE = 1;

    virtual int64_t GetCount() = 0;
    virtual void RestoreAfterSuccessfulGameplay() = 0;
    virtual void TakeLifeOnMissionStart() = 0;
    virtual bool CanTakeLife() = 0;
    /// Throws what `TakeLifeOnMissionStart` would, and takes nothing.
    virtual void RequireLife() = 0;
    virtual bool AreInfinite() = 0;
    /// In milliseconds; negative once it has passed.
    virtual int64_t GetTimeToImmortalityEnd() = 0;
    /// Buys one life, whatever `count` says.
    virtual void PurchaseLives(int count) = 0;

    /// Whether the last life was taken from above the limit, so that a win returns it even at the limit. It is not
    /// saved: whoever rebuilds the rules during a match carries it over.
    virtual bool wasOverflowOnTake() const = 0;
    virtual void SetWasOverflowOnTake(bool value) = 0;
};

/// How much of a daily item is left today.
struct DailyItemInfo {
    /// What can be consumed now.
    int64_t count = 0;
    int64_t remainingLimit = 0;
    int64_t consumedCount = 0;

    std::string ToString() const;
};

/// Resources with a cap on their use per UTC day.
class IDailyItemsRules {
public:
    virtual ~IDailyItemsRules() = default;
    virtual DailyItemInfo GetItemInfo(const DailyItemRef& item) = 0;
    virtual bool CanConsume(const DailyItemRef& item, int64_t count) = 0;
    virtual void Consume(const DailyItemRef& item, int64_t count) = 0;
};

/// The stock of in-match boosters. What exceeds a booster's cap is paid out as its exchange reward.
class IConsumablesRules : public IInventoryStorage<ConsumableRef> {
public:
    virtual int64_t GetConsumableCount(const ConsumableRef& consumable) const = 0;
    /// Stores the stocks that a match reports, uncapped.
    virtual void UpdateBalance(const ItemMap& consumableBalance) = 0;
};

std::unique_ptr<IPersistentRules> MakePersistentRules(IPlayRules& playRules);
std::unique_ptr<ILivesRules> MakeLivesRules(IPlayRules& playRules);
std::unique_ptr<IDailyItemsRules> MakeDailyItemsRules(IPlayRules& playRules);
std::unique_ptr<IConsumablesRules> MakeConsumablesRules(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
