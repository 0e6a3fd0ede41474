/*
 * Keeps the player's resources that recover over time, lives, items with a daily allowance and
 * capped consumables. Recovery is worked out from the clock whenever a count is read, and is
 * written to the state only when something is taken or given. Lives and daily items build on that
 * count: lives add a span of immortality, daily items a tally of the day's use. Consumables have a
 * plain stock whose overflow is turned into a reward.
 */
#include "rules/economy/resources.h"

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {

std::string DailyItemInfo::ToString() const {
    return Base::Format("(DailyItemInfo count={0}; remainingLimit={1}; consumedCount={2})", count, remainingLimit,
                        consumedCount);
}

namespace {

class PersistentRules final : public IPersistentRules, RuleBase {
public:
    explicit PersistentRules(IPlayRules& playRules) : RuleBase(playRules) {}

    // The stored count plus what has recovered since the start, cut at the limit. With 2 stored, a
    // limit of 5, 1 per interval of 60 and 130 seconds passed, 2 steps are complete and the result
    // is 4. A stored count at or above the limit is returned as it is, so an excess is kept but
    // does not grow.
    int64_t GetCount(const PersistentRef& resource) override {
        const int64_t stored = GetState(resource).count;
        if (stored >= GetLimit(resource) || resource.interval < 1) return stored;
        const int64_t steps = GetTimePassed(resource) / resource.interval;
        const int64_t recovered = Base::CheckedMultiply(steps, resource.countPerInterval);
        return std::min(Base::CheckedAdd(stored, recovered), GetLimit(resource));
    }

    // A limit below 1 means no limit, expressed as the largest number so that callers can compare
    // without a special case.
    int64_t GetLimit(const PersistentRef& resource) override {
        return resource.limit >= 1 ? resource.limit : INT64_MAX;
    }

    int64_t GetTimeLeft(const PersistentRef& resource) override {
        if (resource.interval < 1 || GetStartTime(resource) == time().MinValue()) return 0;
        // With an interval of 60 and 130 seconds passed, 10 belong to the current step and 50 are
        // left. Exactly on a step the answer is the full interval, not 0.
        return resource.interval - GetTimePassed(resource) % resource.interval;
    }

    int64_t GetTimePassed(const PersistentRef& resource) override {
        if (resource.interval < 1) return 0;
        // The difference is negative when the start lies ahead, as before the tutorial is finished
        // or after the clock was set back; it then counts as no time passed.
        return std::max<int64_t>(time().SecondsDifference(Now(), GetStartTime(resource)), 0);
    }

    // A recorded start wins; the type of recovery matters only until one is stored. An unfinished
    // tutorial yields the latest possible time, which holds recovery at zero. `ClaimMaxFirstTime`
    // yields the earliest, so the time passed is enormous and the first count normally reaches the
    // limit.
    Base::DateTime GetStartTime(const PersistentRef& resource) override {
        const Base::DateTime never = time().MinValue();
        const Base::DateTime recorded = GetState(resource).startTime;
        if (recorded != never) return recorded;
        switch (resource.startRecoveryType) {
            case StartRecoveryType::OnCreation: return state().creationTime;
            case StartRecoveryType::OnTutorialFinished:
                return state().tutorial.finishTime != never ? state().tutorial.finishTime : time().MaxValue();
            case StartRecoveryType::ClaimMaxFirstTime: return never;
        }
        throw Base::Exception(Base::Format("Unhandled enum {0}", resource.startRecoveryType));
    }

    void ResetTime(const PersistentRef& resource) override { GetState(resource).startTime = Now(); }

    bool CanTake(const PersistentRef& resource, int64_t count) override { return GetCount(resource) >= count; }

    void FillDetailedTakeReport(const PersistentRef& resource, int64_t count,
                                IInventoryTakeReporter& reporter) override {
        // Reports the shortfall: 5 wanted with 3 available is 2 missing.
        if (!CanTake(resource, count)) reporter.NotEnough(resource, count - GetCount(resource));
    }

    void Take(const PersistentRef& resource, int64_t count) override {
        if (!CanTake(resource, count)) {
            throw Base::Exception(Base::Format("Can't take {0} in amount of {1}", resource.id, count));
        }
        // Recovery has to be stored first, since the subtraction below works on the saved count
        // and `CanTake` has just counted the recovered part as available.
        ConvertVirtualToRealCount(resource);
        PersistentState& saved = GetState(resource);
        // The time spent full does not count toward the next step.
        if (saved.count >= GetLimit(resource) && !WaitsForItsFirstStart(resource)) ResetTime(resource);
        saved.count = Base::CheckedSubtract(saved.count, count);
    }

    void Give(const PersistentRef& resource, int64_t count, IInventoryGiveReporter& reporter) override {
        // The clamp uses the recovered count: with 4 of 5 available, a grant of 3 becomes 1. It
        // runs before `WillGive`, so the report shows the reduced amount.
        if (!resource.canExceedLimit)
            count = InventoryUtils::ClampGiveAmount(GetCount(resource), count, GetLimit(resource));
        reporter.WillGive(resource, count);
        // Without this, recovery could be lost once the grant lifts the stored count to the limit.
        // With 2 stored, 2 recovered and a limit of 5, a grant of 4 that may exceed the limit must
        // store 8; adding to the stored 2 would leave 6, and `GetCount` would then ignore the
        // recovered part.
        ConvertVirtualToRealCount(resource);
        PersistentState& saved = GetState(resource);
        saved.count = Base::CheckedAdd(saved.count, count);
    }

private:
    // Creates the entry on first use, so even a read adds one, with a count of 0 and the earliest
    // time standing for no recorded start.
    PersistentState& GetState(const PersistentRef& resource) {
        state().persistent.TryAdd(resource.id, {0, time().MinValue()});
        return state().persistent.At(resource.id);
    }

    // True while nothing is recorded and the derived start is still ahead. Resetting the time then
    // would record the present as the start and let recovery begin before the tutorial is
    // finished.
    bool WaitsForItsFirstStart(const PersistentRef& resource) {
        return GetState(resource).startTime == time().MinValue() && GetStartTime(resource) > Now();
    }

    /// Stores what has recovered, and moves the start by the whole steps used, which keeps a partial step's progress.
    void ConvertVirtualToRealCount(const PersistentRef& resource) {
        // Also keeps the division below from meeting a zero `countPerInterval`.
        if (resource.interval < 1 || resource.countPerInterval < 1) return;
        PersistentState& saved = GetState(resource);
        const int64_t count = GetCount(resource);
        if (count > saved.count) {
            // With 2 stored, 1 per interval of 60 and 130 seconds passed, the count is 4, so 2
            // steps were used. The start moves by 120 seconds and the remaining 10 still count
            // toward the next step.
            const int64_t steps = (count - saved.count) / resource.countPerInterval;
            const auto seconds = static_cast<int32_t>(steps * resource.interval);
            saved.startTime = time().Add(GetStartTime(resource), time().CreateTimeSpan(0, 0, seconds));
        }
        saved.count = count;
    }
};

class LivesRules final : public ILivesRules, RuleBase {
public:
    // The lives record is looked up once, here, so the configuration must already hold it when the
    // rules are made.
    explicit LivesRules(IPlayRules& playRules) : RuleBase(playRules), _livesRef(Base::Deref(config().livesRef)) {}

    int64_t GetCount() override { return _playRules.persistent().GetCount(_livesRef); }
    bool AreInfinite() override { return GetTimeToImmortalityEnd() > 0; }
    bool CanTakeLife() override { return AreInfinite() || inventory().CanTake(MissionStartPrice()); }
    bool wasOverflowOnTake() const override { return _wasOverflowOnTake; }
    void SetWasOverflowOnTake(bool value) override { _wasOverflowOnTake = value; }

    // In milliseconds, and zero or negative once the immortality has run out.
    int64_t GetTimeToImmortalityEnd() override {
        return time().MillisecondsDifference(state().immortalityStamp, Now());
    }

    void RequireLife() override {
        if (!CanTakeLife()) throw Base::Exception("InvalidOperationException: no more lives left");
    }

    void TakeLifeOnMissionStart() override {
        if (AreInfinite()) return;
        RequireLife();
        // Must be read before the life is taken. With a limit of 5 and 7 lives, the mission leaves
        // 6, which is still not below the limit; only this flag lets
        // `RestoreAfterSuccessfulGameplay` give the life back. It is held in this object and not
        // in the state, so whoever needs it in a new object has to set it again.
        _wasOverflowOnTake = _livesRef.limit < GetCount();
        inventory().Take(MissionStartPrice());
    }

    void RestoreAfterSuccessfulGameplay() override {
        if (GetCount() < _livesRef.limit || _wasOverflowOnTake) inventory().Give(MissionStartPrice());
    }

    void PurchaseLives(int) override {
        inventory().Take(_livesRef.price);
        inventory().Give(_livesRef.id, 1);
    }

    bool CanTake(const ImmortalityRef&, int64_t) override { return false; }
    void Take(const ImmortalityRef&, int64_t) override { throw Base::Exception("NotSupportedException"); }

    void FillDetailedTakeReport(const ImmortalityRef&, int64_t, IInventoryTakeReporter&) override {
        throw Base::Exception("NotSupportedException");
    }

    void Give(const ImmortalityRef& immortality, int64_t, IInventoryGiveReporter&) override {
        // Running immortality is extended from its end: with 10 minutes left, 30 more make 40.
        // Once it has expired, the new span starts now.
        const Base::DateTime from = AreInfinite() ? state().immortalityStamp : Now();
        state().immortalityStamp = time().Add(from, immortality.duration);
    }

private:
    ItemMap MissionStartPrice() const { return {{_livesRef.id, MISSION_LIFE_PRICE}}; }

    const LivesRef& _livesRef;
    bool _wasOverflowOnTake = false;
};

class DailyItemsRules final : public IDailyItemsRules, RuleBase {
public:
    explicit DailyItemsRules(IPlayRules& playRules) : RuleBase(playRules) {}

    // `count` is what can be used right now: with 5 in stock, a daily limit of 3 and 1 used today,
    // 2 remain and `count` is 2. A daily limit below 1 leaves only the stock to bound it.
    DailyItemInfo GetItemInfo(const DailyItemRef& item) override {
        const int64_t available = _playRules.persistent().GetCount(item);
        const int64_t consumed = ConsumedToday(item);
        const int64_t remaining =
            item.dailyConsumeLimit < 1 ? INT64_MAX : std::max<int64_t>(item.dailyConsumeLimit - consumed, 0);
        return {.count = std::min(available, remaining), .remainingLimit = remaining, .consumedCount = consumed};
    }

    bool CanConsume(const DailyItemRef& item, int64_t count) override { return GetItemInfo(item).count >= count; }

    void Consume(const DailyItemRef& item, int64_t count) override {
        const DailyItemInfo info = GetItemInfo(item);
        if (info.count < count) {
            throw Base::Exception(Base::Format("Can't consume item={0}; count={1}; info={2}", item.id, count, info));
        }
        // `info.consumedCount` is already 0 when the last use was on an earlier day, so this write
        // also starts the new day's tally.
        GetOrCreateItemState(item) = {.lastConsumeTime = Now(), .consumedCount = info.consumedCount + count};
        _playRules.persistent().Take(item, count);
    }

private:
    DailyItemState& GetOrCreateItemState(const DailyItemRef& item) {
        state().dailyItems.TryAdd(item.id, {.lastConsumeTime = time().MinValue()});
        return state().dailyItems.At(item.id);
    }

    // A last use on a later day than today counts as the whole limit used, which leaves
    // `GetItemInfo` a remainder of 0 until the clock catches up.
    int64_t ConsumedToday(const DailyItemRef& item) {
        const DailyItemState& saved = GetOrCreateItemState(item);
        const Base::DateTime lastDay = time().StartOfDay(saved.lastConsumeTime);
        const Base::DateTime today = time().StartOfDay(Now());
        if (saved.lastConsumeTime == time().MinValue() || lastDay < today) return 0;
        // Setting the clock back must not renew the allowance.
        return lastDay > today ? item.dailyConsumeLimit : saved.consumedCount;
    }
};

class ConsumablesRules final : public IConsumablesRules, RuleBase {
public:
    explicit ConsumablesRules(IPlayRules& playRules) : RuleBase(playRules) {}

    int64_t GetConsumableCount(const ConsumableRef& consumable) const override {
        return state().consumables.GetValueOrDefault(consumable.id);
    }

    // Overwrites the amounts of the listed ids; consumables that are not in the map keep theirs.
    void UpdateBalance(const ItemMap& consumableBalance) override {
        // Every id is checked before anything is written, so that a refused balance leaves the stock as it was.
        for (const auto& [id, amount] : consumableBalance) reference().Get<ConsumableRef>(id);
        for (const auto& [id, amount] : consumableBalance) state().consumables.Set(id, amount);
    }

    bool CanTake(const ConsumableRef& consumable, int64_t count) override {
        return GetConsumableCount(consumable) >= count;
    }

    void FillDetailedTakeReport(const ConsumableRef& consumable, int64_t count,
                                IInventoryTakeReporter& reporter) override {
        if (!CanTake(consumable, count)) reporter.NotEnough(consumable, count - GetConsumableCount(consumable));
    }

    void Take(const ConsumableRef& consumable, int64_t count) override {
        if (!CanTake(consumable, count)) {
            throw Base::Exception(Base::Format("Can't take {1} of consumable {0}", consumable.id, count));
        }
        state().consumables.Set(consumable.id, Base::CheckedSubtract(GetConsumableCount(consumable), count));
    }

    void Give(const ConsumableRef& consumable, int64_t count, IInventoryGiveReporter& reporter) override {
        reporter.WillGive(consumable, count);
        const int64_t before = GetConsumableCount(consumable);
        const int64_t total = Base::CheckedAdd(before, count);
        // The cap never falls below the present stock, so a stock above `maxCount` is not cut.
        // With a maximum of 10, 8 held and 5 given, the total is 13, 10 are stored and the reward
        // is paid for 3.
        const int64_t cap = std::max<int64_t>(consumable.maxCount, before);
        state().consumables.Set(consumable.id, std::min(total, cap));
        // Paid after the stock is written, since this nested grant may change the state again. It
        // builds a report of its own, so the reward does not appear in the one being filled here.
        if (total > cap) inventory().Give(InventoryUtils::Multiply(consumable.exchangeReward, total - cap));
    }
};

}  // namespace

std::unique_ptr<IPersistentRules> MakePersistentRules(IPlayRules& playRules) {
    return std::make_unique<PersistentRules>(playRules);
}

std::unique_ptr<ILivesRules> MakeLivesRules(IPlayRules& playRules) { return std::make_unique<LivesRules>(playRules); }

std::unique_ptr<IDailyItemsRules> MakeDailyItemsRules(IPlayRules& playRules) {
    return std::make_unique<DailyItemsRules>(playRules);
}

std::unique_ptr<IConsumablesRules> MakeConsumablesRules(IPlayRules& playRules) {
    return std::make_unique<ConsumablesRules>(playRules);
}

}  // namespace Qev::Qaz::Portable
