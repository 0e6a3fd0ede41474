/*
 * Pays out what the player earns besides ordinary play: chests and doubled match rewards for
 * videos, rewards piled up during an absence, and real-money products. The rules read
 * configuration and saved state, and pay through the inventory. Daily limits on videos are kept by
 * the daily item rules, and absence rewards are counted by the persistent rules, so the code here
 * only caps and collects them. A product delivery runs in a fixed order: payment record, reward,
 * analytics, then the registered handlers. The transaction ids kept with the payments are what
 * lets a repeated delivery be recognised.
 */
#include "rules/economy/rewards.h"

#include <unordered_set>

#include "core/mirto/runtime.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {

// Handlers are held as plain pointers, so each must outlive this storage. One that throws keeps
// the later ones from hearing of the purchase, and none may register another from inside its call,
// since that could reallocate the list being walked.
void IapEventsStorage::NotifyIapPurchase(const IapRef& iap) {
    for (IIAPEvents* handler : _list) handler->NotifyIapPurchase(iap);
}

namespace {

class CvaRules final : public ICvaRules, RuleBase {
public:
    CvaRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics) {}

    bool CanGiveFreeChest() override { return _playRules.dailyItems().CanConsume(freeChests(), 1); }

    GiveFreeChestCvaReport GiveFreeChest() override { return GiveFreeChest(Now()); }

    GiveFreeChestCvaReport GiveFreeChest(Base::DateTime rolledAt) override {
        if (!CanGiveFreeChest()) throw Base::Exception("Can't give free chest");
        const StoreItemChestRef& chest = Base::Deref(Base::At(cvaConfig().storeChests, 0));
        // Rolled before the daily use is consumed, so a failure while working out the reward
        // leaves today's allowance as it was.
        const ItemMap reward = _playRules.store().GetChestReward(chest, rolledAt);
        _playRules.dailyItems().Consume(freeChests(), 1);
        return {&chest, inventory().Give(reward)};
    }

    // Needs both a remaining daily use and saved rewards. A doubling clears the saved rewards, so
    // the same ones cannot be doubled twice even with uses left.
    bool CanDoubleLastMatchRewards() override {
        return state().matchRewards.lastReceivedRewards && _playRules.dailyItems().CanConsume(doublings(), 1);
    }

    DoubleRewardCvaReport DoubleLastMatchRewards() override {
        if (!CanDoubleLastMatchRewards()) throw Base::Exception("Can't double last match rewards");
        std::optional<ItemMap>& rewards = state().matchRewards.lastReceivedRewards;
        _playRules.dailyItems().Consume(doublings(), 1);
        const InventoryGiveReport report = inventory().Give(*rewards);
        _gameAnalytics.LogEcoSource("cva_double_game_reward", "game", *rewards);
        // Cleared last, because `rewards` refers to the state itself and both the payout and the
        // analytics read through it.
        rewards.reset();
        return {.rewards = report.AccumulateItems()};
    }

private:
    const CvaConfigRef& cvaConfig() const { return Base::Deref(config().cvaConfig); }
    const DailyItemRef& freeChests() const { return Base::Deref(cvaConfig().freeChestItemRef); }
    const DailyItemRef& doublings() const { return Base::Deref(cvaConfig().doubleLastMatchRewardsItemRef); }

    IGameAnalytics& _gameAnalytics;
};

class AfkRewardRules final : public IAfkRewardsRules, RuleBase {
public:
    explicit AfkRewardRules(IPlayRules& playRules) : RuleBase(playRules) {}

    const std::vector<const AfkRewardRef*>& afkRewardRefs() const override { return config().afkRewards; }

    int64_t GetSecondsPassedSinceLastConsume() const override {
        return time().SecondsDifference(Now(), state().lastAfkRewardsConsumeTime);
    }

    // Follows the source that grows longest, since an absence still counts while one of them is
    // growing: sources that fill in 3600 and 7200 seconds give 7200. A single source without a
    // bound makes the whole answer 0.
    int64_t GetLongestCountedSeconds() const override {
        if (afkRewardRefs().empty()) return std::max(config().maxAfkTimeSec, 0);
        int64_t longest = 0;
        for (const AfkRewardRef* reward : afkRewardRefs()) {
            const int64_t filled = SecondsToFill(Base::Deref(reward));
            if (filled == Unbounded) return config().maxAfkTimeSec > 0 ? config().maxAfkTimeSec : 0;
            longest = std::max(longest, filled);
        }
        return longest;
    }

    ItemMap CalculateRewards() override {
        ItemMap rewards;
        for (const AfkRewardRef* reward : afkRewardRefs()) {
            const EntityRefId& paidAs = Base::Deref(Base::Deref(reward).rewardRef).id;
            // The stored count may have grown past what the longest counted absence allows, so the
            // smaller of the two is paid.
            rewards.Add(paidAs, std::min(_playRules.persistent().GetCount(*reward), MostForAnAbsence(*reward)));
        }
        return rewards;
    }

    ItemMap Consume(bool cvaWatched) override {
        // Worked out before the loop below empties the sources. The doubling comes after the cap,
        // so a video can pay twice the capped amount.
        const ItemMap rewards = InventoryUtils::Multiply(CalculateRewards(), cvaWatched ? 2 : 1);
        IPersistentRules& persistent = _playRules.persistent();
        for (const AfkRewardRef* reward : afkRewardRefs()) {
            // Takes the full count and not the capped amount, so whatever lay above the cap is
            // dropped instead of waiting for the next collection.
            persistent.Take(*reward, persistent.GetCount(*reward));
            persistent.ResetTime(*reward);
        }
        inventory().Give(rewards);
        state().lastAfkRewardsConsumeTime = Now();
        return rewards;
    }

private:
    static constexpr int64_t Unbounded = INT64_MAX;

    /// How much the longest absence that counts brings in; a longer one counts as that long.
    int64_t MostForAnAbsence(const AfkRewardRef& reward) const {
        const int64_t longest = config().maxAfkTimeSec;
        // Without a configured longest absence or a usable interval there is no cap. Otherwise
        // only whole intervals count: 3600 seconds at an interval of 1000 and 5 per interval give
        // 3 * 5 = 15.
        if (longest <= 0 || reward.interval < 1) return Unbounded;
        return Base::CheckedMultiply(longest / reward.interval, int64_t(reward.countPerInterval));
    }

    /// How long a source takes to stop growing, at its limit or at the longest absence that counts.
    int64_t SecondsToFill(const AfkRewardRef& reward) const {
        const int64_t longest = config().maxAfkTimeSec > 0 ? config().maxAfkTimeSec : Unbounded;
        if (reward.limit < 1 || reward.interval < 1 || reward.countPerInterval < 1) return longest;
        // Rounded up, as a last partial step still takes a full interval: a limit of 10 at 3 per
        // step needs 4 steps, which at 60 seconds each is 240 seconds.
        const int64_t steps = (reward.limit + reward.countPerInterval - 1) / reward.countPerInterval;
        return std::min(longest, Base::CheckedMultiply(steps, int64_t(reward.interval)));
    }
};

class IapRules final : public IIapRules, RuleBase {
public:
    IapRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics, IIAPEvents& iapEvents)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics), _iapEvents(iapEvents) {}

    const IapRef& GetIapRef(const std::string& iapId) const override {
        for (const IapRef* product : reference().GetAll<IapRef>()) {
            if (product->productId == iapId) return *product;
        }
        throw Vyx::Mirto::Core::Exceptions::RuntimeException(Base::Format("missing IapRef for iap id {0}", iapId));
    }

    void Give(const IapRef& iapRef) override { Give(iapRef, ""); }

    // Does not look for an earlier delivery itself: a caller that may see the same transaction
    // twice has to ask `IsGiven` first.
    void Give(const IapRef& iapRef, const std::string& transactionId) override {
        // Truncated in single precision, so 4.99 is 498 cents: saved payments and segment thresholds agree on that.
        // Recorded first, so that a reward given only in part is not given again.
        RecordPayment(Base::ToInt64(iapRef.defaultPrice * 100.f), transactionId);
        const InventoryGiveReport report = inventory().Give(iapRef.reward);
        _gameAnalytics.LogEcoSource("iap_purchase", iapRef.id.ToString(), report.AccumulateItems());
        _iapEvents.NotifyIapPurchase(iapRef);
    }

    bool IsGiven(const std::string& transactionId) const override {
        // Payments made without a transaction store an empty id, so an empty argument would
        // otherwise match one of them.
        if (transactionId.empty() || !state().payments) return false;
        return std::ranges::any_of(*state().payments,
                                   [&](const PaymentData& payment) { return payment.transactionId == transactionId; });
    }

    void RememberGiven(const std::string& transactionId) override {
        if (transactionId.empty() || IsGiven(transactionId)) return;
        // The other copy recorded its payment without the transaction: named here, it stays the one payment of the
        // purchase, so that the count and the average of the payments stay that copy's.
        if (state().payments) {
            // Payments are appended, so walking backwards meets the newest unnamed one first.
            for (auto payment = state().payments->rbegin(); payment != state().payments->rend(); ++payment) {
                if (payment->transactionId.empty()) {
                    payment->transactionId = transactionId;
                    return;
                }
            }
        }
        // Zero cents leave the total spent unchanged while the transaction still becomes known to
        // `IsGiven`.
        RecordPayment(0, transactionId);
    }

private:
    void RememberGiven(const std::vector<PaymentData>& given) override {
        if (given.empty()) return;
        if (!state().payments) state().payments.emplace();
        std::vector<PaymentData>& payments = *state().payments;
        std::unordered_set<std::string> named;
        for (const PaymentData& payment : payments) named.insert(payment.transactionId);
        // The payments that the other copy recorded without their transactions, newest first.
        size_t unnamed = payments.size();
        // Each id is handled once, whether it is already in the state or repeated in the list.
        // With payments "", "a", "" and given b, a, c, d: b names the last payment, a is skipped,
        // c names the first, and d is appended.
        for (const PaymentData& payment : given) {
            if (payment.transactionId.empty() || !named.insert(payment.transactionId).second) continue;
            while (unnamed > 0 && !payments[unnamed - 1].transactionId.empty()) --unnamed;
            // `unnamed` only moves down, so all the searches together pass over the payments once.
            // Being an index, it also survives a reallocation by the append below, and appended
            // entries are named already, so it need not return to them.
            if (unnamed > 0) {
                payments[--unnamed].transactionId = payment.transactionId;
            } else {
                payments.push_back({payment.paymentDate, 0, payment.transactionId});
            }
        }
    }

    // Keeps the total and the list in step, and creates the list on the first payment. Appending
    // matters: the searches for the newest unnamed payment rely on that order.
    void RecordPayment(int64_t cents, const std::string& transactionId) {
        state().totalMoneySpent += cents;
        if (!state().payments) state().payments.emplace();
        state().payments->push_back({Now(), cents, transactionId});
    }

    IGameAnalytics& _gameAnalytics;
    IIAPEvents& _iapEvents;
};

}  // namespace

std::unique_ptr<ICvaRules> MakeCvaRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<CvaRules>(playRules, gameAnalytics);
}

std::unique_ptr<IAfkRewardsRules> MakeAfkRewardRules(IPlayRules& playRules) {
    return std::make_unique<AfkRewardRules>(playRules);
}

// The result keeps references to the analytics and the event receiver, so both must outlive it.
std::unique_ptr<IIapRules> MakeIapRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics, IIAPEvents& iapEvents) {
    return std::make_unique<IapRules>(playRules, gameAnalytics, iapEvents);
}

}  // namespace Qev::Qaz::Portable
