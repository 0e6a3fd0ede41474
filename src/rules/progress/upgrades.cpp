/*
 * Raises customers' relationships and decors level by level, keeping the progress in the player's
 * saved state. Both upgrades take one path: a check names the first refusal, the upgrade throws on
 * it before the level or the inventory changes, then the level is stored, the price is taken, and
 * the event receiver and analytics are told. A level is an index into the record's list of
 * upgrades, so the next price sits one entry further on. Customers also need points, which match
 * results change.
 */
#include "rules/progress/upgrades.h"

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

class CustomerRules final : public ICustomerRules, RuleBase {
public:
    // The base is built first, so reference() already works when the customers are filtered.
    CustomerRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules),
          _gameAnalytics(gameAnalytics),
          _customers(RecordsWhere<CustomerRef>(reference(), [](const CustomerRef& each) { return !each.isAGhost; })) {}

    const std::vector<const CustomerRef*>& GetListOfCustomers() const override { return _customers; }

    bool IsUnlocked(const CustomerRef& customer) const override {
        return _playRules.accesses().HasAccess(customer.requiredAccess);
    }

    int GetRelationshipPoints(const CustomerRef& customer) override { return StateOf(customer).relationshipPoints; }
    int GetRelationshipLevel(const CustomerRef& customer) override { return StateOf(customer).relationshipLevel; }

    // Levels count from 0: with 5 entries the top level is 4. An empty list gives -1, so level 0
    // already counts as the top and no entry is looked up.
    bool IsMaxLevelReached(const CustomerRef& customer) override {
        return GetRelationshipLevel(customer) >= customer.levels.count() - 1;
    }

    // Thresholds add up across levels while the saved points start over at each one, hence the
    // difference: thresholds of 10 and 25 make the step cost 15 points.
    int GetNextRelationshipPoints(const CustomerRef& customer) override {
        if (IsMaxLevelReached(customer)) return 0;
        const int level = GetRelationshipLevel(customer);
        return Level(customer, level + 1).threshold - Level(customer, level).threshold;
    }

    ItemMap GetNextRelationshipUpgradePrice(const CustomerRef& customer) override {
        if (IsMaxLevelReached(customer)) return {};
        return Level(customer, GetRelationshipLevel(customer) + 1).upgradePrice;
    }

    // A locked customer is refused before its state is read. The top level must be ruled out
    // before the points are compared, because there the needed points are 0 and the price is
    // empty.
    UpgradeCustomerErrorCode CanUpgradeRelationshipLevel(const CustomerRef& customer) override {
        using enum UpgradeCustomerErrorCode;
        if (!IsUnlocked(customer)) return NotUnlocked;
        if (IsMaxLevelReached(customer)) return AlreadyMaxLevel;
        if (GetRelationshipPoints(customer) < GetNextRelationshipPoints(customer)) return NotEnoughRelationshipPoints;
        if (!inventory().CanTake(GetNextRelationshipUpgradePrice(customer))) return CantPayPrice;
        return None;
    }

    void UpgradeRelationshipLevel(const CustomerRef& customer) override {
        if (const auto refusal = CanUpgradeRelationshipLevel(customer); refusal != UpgradeCustomerErrorCode::None) {
            throw Base::Exception(
                Base::Format("Failed to upgrade {0} relationship level with reason {1}", customer.id, refusal));
        }
        // Price and level are read before the state changes; read afterwards, the price would be
        // that of the level after.
        const ItemMap price = GetNextRelationshipUpgradePrice(customer);
        const int level = GetRelationshipLevel(customer) + 1;
        // Assigning a whole new state also drops the points, so the next level is earned from the
        // start.
        StateOf(customer) = {.relationshipLevel = level};
        inventory().Take(price);
        _playRules.eventReceiver().OnCustomerUpgrade(customer);
        _gameAnalytics.LodUpgradeRelationshipLevel(price, customer, level);
    }

    void ChangeRelationshipPoints(const CustomerRef& customer, int delta) override {
        // Widened to 64 bits so that a large delta can't overflow before the clamp. With 12
        // points, 15 needed and a delta of 5, 17 becomes 15; a delta of -20 ends at 0. At the top
        // level 0 is needed, so the points become 0.
        const int64_t points = int64_t{GetRelationshipPoints(customer)} + delta;
        const int needed = GetNextRelationshipPoints(customer);
        StateOf(customer).relationshipPoints = static_cast<int>(Base::Clamp(points, 0, needed));
    }

    // With 5 levels, 9 becomes 4 and -1 becomes 0. The points start over, as after an upgrade.
    void Cheat_SetRelationshipLevel(const CustomerRef& customer, int level) override {
        StateOf(customer) = {.relationshipLevel = Base::Clamp(level, 0, customer.levels.count() - 1)};
    }

    // Each change passes through the clamp, so a match can fill up the points but never raises the
    // level.
    void ApplyEndGameResults(const MatchContext&, const GameResultForPlayerPayload& results) override {
        for (const auto& [id, delta] : Base::Deref(results.stats).reputationChanges) {
            ChangeRelationshipPoints(reference().Get<CustomerRef>(id), delta);
        }
    }

private:
    static const CustomerUpgradeRef& Level(const CustomerRef& customer, int level) {
        return Base::Deref(customer.levels[level]);
    }

    CustomerState& StateOf(const CustomerRef& customer) { return state().customers.items[customer.id]; }

    IGameAnalytics& _gameAnalytics;
    std::vector<const CustomerRef*> _customers;
};

class DecorRules final : public IDecorRules, RuleBase {
public:
    DecorRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics) {}

    const std::vector<const DecorRef*>& GetListOfDecors() const override { return reference().GetAll<DecorRef>(); }

    std::vector<const DecorRef*> GetListOfDecorsForRegion(const MissionRegionRef* region) const override {
        // Both arms name an existing record, not a copy, so the reference stays valid while the
        // filter runs.
        const EntityRefId& regionId = (region ? *region : FirstOpenRegion()).id;
        return RecordsWhere<DecorRef>(
            reference(), [&](const DecorRef& decor) { return Base::Deref(decor.regionRef).id == regionId; });
    }

    bool IsUnlocked(const DecorRef&) const override { return true; }
    int GetLevel(const DecorRef& decor) const override { return state().decors.GetValueOrDefault(decor.id); }
    int GetMaxLevel(const DecorRef& decor) const override { return Base::Deref(decor.info).upgrades.count() - 1; }
    bool IsMaxLevelReached(const DecorRef& decor) const override { return GetLevel(decor) >= GetMaxLevel(decor); }
    void Cheat_SetLevel(const DecorRef& decor, int value) override { state().decors.Set(decor.id, value); }

    // Entry 0 is the starting level, so at level 0 the price is that of entry 1.
    ItemMap GetNextUpgradePrice(const DecorRef& decor) const override {
        if (IsMaxLevelReached(decor)) return {};
        return Base::Deref(decor.info->upgrades[GetLevel(decor) + 1]).price;
    }

    UpgradeDecorErrorCode CanUpgrade(const DecorRef& decor) const override {
        using enum UpgradeDecorErrorCode;
        if (IsMaxLevelReached(decor)) return AlreadyMaxLevel;
        return inventory().CanTake(GetNextUpgradePrice(decor)) ? None : CantPayPrice;
    }

    void Upgrade(const DecorRef& decor) override {
        if (const auto refusal = CanUpgrade(decor); refusal != UpgradeDecorErrorCode::None) {
            throw Base::Exception(Base::Format("Failed to upgrade decor {0} with reason {1}", decor.id, refusal));
        }
        // Read before the new level is stored, since the lookup starts from the current level.
        const ItemMap price = GetNextUpgradePrice(decor);
        const int level = GetLevel(decor) + 1;
        state().decors.Set(decor.id, level);
        inventory().Take(price);
        _playRules.eventReceiver().OnDecorUpgrade(decor);
        _gameAnalytics.LogDecorUpgrade(price, decor.regionRef, decor, level);
    }

private:
    const MissionRegionRef& FirstOpenRegion() const {
        for (const MissionRegionRef* region : reference().GetAll<MissionRegionRef>()) {
            if (!region->requiredAccess) return *region;
        }
        throw Base::InvalidOperationException("Every region requires an access");
    }

    IGameAnalytics& _gameAnalytics;
};

}  // namespace

// The rules keep references to both arguments, which must outlive the returned object.
std::unique_ptr<ICustomerRules> MakeCustomerRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<CustomerRules>(playRules, gameAnalytics);
}

std::unique_ptr<IDecorRules> MakeDecorRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<DecorRules>(playRules, gameAnalytics);
}

}  // namespace Qev::Qaz::Portable
