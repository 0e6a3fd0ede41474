/*
 * Wraps the rules for decor and customer relationships in models that screens can query and
 * upgrade through. Levels, prices and permissions are read from the rules each time, so they need
 * no refreshing after an upgrade. An upgrade is applied to the local rules first and passed to the
 * protocol only if the context offers that call. The one piece of state kept here is the decor
 * model's flag about upgrades before a mission.
 */
#include "meta/models/upgrades.h"

#include "base/format.h"
#include "content/records/records.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

class DecorModel final : public FeatureModel, public IDecorModel {
public:
    explicit DecorModel(ContextPtr context) : FeatureModel(std::move(context)), _decor(rules().decor()) {}

    const std::vector<const DecorRef*>& GetListOfDecors() const override { return _decor.GetListOfDecors(); }
    std::vector<const DecorRef*> GetListOfItems(const MissionRegionRef* region) const override {
        return _decor.GetListOfDecorsForRegion(region);
    }
    // Stops at the first decor whose CanUpgrade gives None, so a region with no decors yields
    // false. The region is handed on unchanged, which lets a null one keep its meaning from
    // GetListOfItems.
    bool HasUpgradableDecor(const MissionRegionRef* region) const override {
        return std::ranges::any_of(GetListOfItems(region), [this](const DecorRef* decor) {
            return CanUpgrade(*decor) == UpgradeDecorErrorCode::None;
        });
    }

    bool IsUnlocked(const DecorRef& decor) const override { return _decor.IsUnlocked(decor); }
    ItemMap GetNextUpgradePrice(const DecorRef& decor) const override { return _decor.GetNextUpgradePrice(decor); }
    bool IsMaxLevelReached(const DecorRef& decor) const override { return _decor.IsMaxLevelReached(decor); }
    int GetCurrentLevel(const DecorRef& decor) const override { return _decor.GetLevel(decor); }
    int GetMaxLevel(const DecorRef& decor) const override { return _decor.GetMaxLevel(decor); }
    UpgradeDecorErrorCode CanUpgrade(const DecorRef& decor) const override { return _decor.CanUpgrade(decor); }
    const DecorUpgradeRef& GetCurrentUpgrade(const DecorRef& decor) const override {
        return GetUpgradeForLevel(decor, GetCurrentLevel(decor));
    }
    // Levels below 1 are raised to 1, so a decor at level 0 gets the entry of level 1, and level 3
    // gets entry 3. Only the lower end is clamped: the caller must pass a level that has an entry.
    // The decor must also have its info set.
    const DecorUpgradeRef& GetUpgradeForLevel(const DecorRef& decor, int level) const override {
        return Base::Deref(Base::Deref(decor.info).upgrades[std::max(level, 1)]);
    }

    // Does not ask CanUpgrade itself, so a caller that wants the reason for a refusal has to ask
    // beforehand.
    void Upgrade(const DecorRef& decor) override {
        _decor.Upgrade(decor);
        if (IsOffered("UpgradeDecor")) {
            // The failure text is a lambda, so the whole game state is encoded only when the text
            // is asked for. It holds this model and the decor by reference, and both must still
            // exist when it runs.
            _context->Watch(protocol().UpgradeDecor(decor), [this, &decor] {
                return Base::Format(
                    "Upgrade decor {0} failed\nClient game state before:\n\nClient game state after:\n{1}", decor.id,
                    _context->json().Encode(rules().gameState()));
            });
        }
        // The screens that the change event refreshes still see the decor as it was before this upgrade's match.
        _context->NotifyChanged();
        _wereUpgradesBeforeGameplay = true;
    }

    bool wereUpgradesBeforeGameplay() const override { return _wereUpgradesBeforeGameplay; }
    void SetWereUpgradesBeforeGameplay(bool value) override { _wereUpgradesBeforeGameplay = value; }

private:
    IDecorRules& _decor;
    // Upgrade sets it and nothing in this class clears it, so it stays true over any number of
    // upgrades until SetWereUpgradesBeforeGameplay(false) is called.
    bool _wereUpgradesBeforeGameplay = false;
};

class CustomersModel final : public FeatureModel, public ICustomersModel {
    using Customer = CustomerRef;

public:
    explicit CustomersModel(ContextPtr context) : FeatureModel(std::move(context)), _customers(rules().customers()) {}

    const std::vector<const Customer*>& GetListOfCustomers() const override { return _customers.GetListOfCustomers(); }
    bool IsUnlocked(const Customer& customer) const override { return _customers.IsUnlocked(customer); }
    bool IsMaxLevelReached(const Customer& customer) const override { return _customers.IsMaxLevelReached(customer); }
    int GetRelationshipLevel(const Customer& customer) const override {
        return _customers.GetRelationshipLevel(customer);
    }
    int GetRelationshipPoints(const Customer& customer) const override {
        return _customers.GetRelationshipPoints(customer);
    }
    int GetNextRelationshipPoints(const Customer& customer) const override {
        return _customers.GetNextRelationshipPoints(customer);
    }
    ItemMap GetNextRelationshipUpgradePrice(const Customer& customer) const override {
        return _customers.GetNextRelationshipUpgradePrice(customer);
    }
    UpgradeCustomerErrorCode CanUpgradeRelationshipLevel(const Customer& customer) const override {
        return _customers.CanUpgradeRelationshipLevel(customer);
    }

    // The rules change first and the protocol call is built only if CommitIfOffered runs the
    // lambda. As with decor, the matching CanUpgrade check is left to the caller.
    void UpgradeRelationshipLevel(const Customer& customer) override {
        _customers.UpgradeRelationshipLevel(customer);
        CommitIfOffered("UpgradeRelationshipLevel", [&] { return protocol().UpgradeRelationshipLevel(customer); });
    }

private:
    // Borrowed from the context's rules, so it must live at least as long as this model.
    ICustomerRules& _customers;
};

}  // namespace

std::unique_ptr<IDecorModel> MakeDecorModel(ContextPtr context) {
    return std::make_unique<DecorModel>(std::move(context));
}

std::unique_ptr<ICustomersModel> MakeCustomersModel(ContextPtr context) {
    return std::make_unique<CustomersModel>(std::move(context));
}

}  // namespace Qev::Jub::Meta::Model
