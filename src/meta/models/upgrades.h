/*
 * Declares what screens may ask and change about decor and customer relationships, without showing
 * them the rules objects behind it. The usual path is to list the records, query level, price and
 * the CanUpgrade check for one of them, and then call its upgrade method.
 */
#pragma once

#include "meta/models/models_fwd.h"
#include "rules/progress/upgrades.h"

namespace Qev::Jub::Meta::Model {

/// The decor of the shops and its levels.
class IDecorModel {
public:
    // The factories hand out owning pointers to the interface, so deleting through it needs a
    // virtual destructor.
    virtual ~IDecorModel() = default;

    virtual const std::vector<const DecorRef*>& GetListOfDecors() const = 0;
    /// Null stands for the first open region.
    virtual std::vector<const DecorRef*> GetListOfItems(const MissionRegionRef* region) const = 0;
    // True as soon as one decor of the region can be upgraded now; null is accepted as in
    // GetListOfItems.
    virtual bool HasUpgradableDecor(const MissionRegionRef* region) const = 0;

    virtual bool IsUnlocked(const DecorRef& decor) const = 0;
    virtual ItemMap GetNextUpgradePrice(const DecorRef& decor) const = 0;
    virtual bool IsMaxLevelReached(const DecorRef& decor) const = 0;
    virtual int GetCurrentLevel(const DecorRef& decor) const = 0;
    virtual int GetMaxLevel(const DecorRef& decor) const = 0;
    virtual const DecorUpgradeRef& GetCurrentUpgrade(const DecorRef& decor) const = 0;
    /// Level 0 looks like level 1.
    virtual const DecorUpgradeRef& GetUpgradeForLevel(const DecorRef& decor, int level) const = 0;
    // None means that the upgrade is possible; other values give the reason against it.
    virtual UpgradeDecorErrorCode CanUpgrade(const DecorRef& decor) const = 0;
    virtual void Upgrade(const DecorRef& decor) = 0;

    /// Whether anything was upgraded since the last mission started.
    virtual bool wereUpgradesBeforeGameplay() const = 0;
    // Upgrading only ever sets the flag, so whoever starts a mission has to pass false here for
    // the answer to cover one mission at a time.
    virtual void SetWereUpgradesBeforeGameplay(bool value) = 0;
};

/// The customers and the player's relationships with them.
class ICustomersModel {
public:
    virtual ~ICustomersModel() = default;

    virtual const std::vector<const CustomerRef*>& GetListOfCustomers() const = 0;
    virtual bool IsUnlocked(const CustomerRef& customer) const = 0;
    virtual int GetRelationshipPoints(const CustomerRef& customer) const = 0;
    virtual int GetNextRelationshipPoints(const CustomerRef& customer) const = 0;
    virtual ItemMap GetNextRelationshipUpgradePrice(const CustomerRef& customer) const = 0;
    virtual bool IsMaxLevelReached(const CustomerRef& customer) const = 0;
    virtual int GetRelationshipLevel(const CustomerRef& customer) const = 0;
    virtual UpgradeCustomerErrorCode CanUpgradeRelationshipLevel(const CustomerRef& customer) const = 0;
    virtual void UpgradeRelationshipLevel(const CustomerRef& customer) = 0;
};

std::unique_ptr<IDecorModel> MakeDecorModel(ContextPtr context);
std::unique_ptr<ICustomersModel> MakeCustomersModel(ContextPtr context);

}  // namespace Qev::Jub::Meta::Model
