#pragma once

#include <memory>
#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

enum class UpgradeCustomerErrorCode { None, NotUnlocked, NotEnoughRelationshipPoints, AlreadyMaxLevel, CantPayPrice };

/// Relationships: matches earn points, and enough points let the player buy the next level.
///
/// Reading a customer's points or level adds the customer to the saved state.
class ICustomerRules {
public:
    virtual ~ICustomerRules() = default;

    /// Everyone but ghosts.
    virtual const std::vector<const CustomerRef*>& GetListOfCustomers() const = 0;
    virtual bool IsUnlocked(const CustomerRef& customerRef) const = 0;
    virtual int GetRelationshipPoints(const CustomerRef& customerRef) = 0;
    /// The points that the next level needs; 0 at the top.
    virtual int GetNextRelationshipPoints(const CustomerRef& customerRef) = 0;
    virtual ItemMap GetNextRelationshipUpgradePrice(const CustomerRef& customerRef) = 0;
    virtual int GetRelationshipLevel(const CustomerRef& customerRef) = 0;
    virtual bool IsMaxLevelReached(const CustomerRef& customerRef) = 0;
    virtual UpgradeCustomerErrorCode CanUpgradeRelationshipLevel(const CustomerRef& customerRef) = 0;
    virtual void UpgradeRelationshipLevel(const CustomerRef& customerRef) = 0;
    /// Points stay between 0 and what the next level needs.
    virtual void ChangeRelationshipPoints(const CustomerRef& customerRef, int delta) = 0;
    virtual void Cheat_SetRelationshipLevel(const CustomerRef& customerRef, int level) = 0;
    virtual void ApplyEndGameResults(const MatchContext& matchContext, const GameResultForPlayerPayload& results) = 0;
};

enum class UpgradeDecorErrorCode { None, NotUnlocked, AlreadyMaxLevel, CantPayPrice };

/// The shop's furnishing, bought level by level.
class IDecorRules {
public:
    virtual ~IDecorRules() = default;

    virtual const std::vector<const DecorRef*>& GetListOfDecors() const = 0;
    /// Null stands for the first region that needs no access.
    virtual std::vector<const DecorRef*> GetListOfDecorsForRegion(const MissionRegionRef* region) const = 0;
    virtual bool IsUnlocked(const DecorRef& decorRef) const = 0;
    /// Empty at the top level.
    virtual ItemMap GetNextUpgradePrice(const DecorRef& decorRef) const = 0;
    virtual int GetLevel(const DecorRef& decorRef) const = 0;
    virtual bool IsMaxLevelReached(const DecorRef& decorRef) const = 0;
    virtual UpgradeDecorErrorCode CanUpgrade(const DecorRef& decorRef) const = 0;
    virtual void Upgrade(const DecorRef& decorRef) = 0;
    virtual void Cheat_SetLevel(const DecorRef& decorRef, int value) = 0;
    virtual int GetMaxLevel(const DecorRef& decorRef) const = 0;
};

std::unique_ptr<ICustomerRules> MakeCustomerRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);
std::unique_ptr<IDecorRules> MakeDecorRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);

}  // namespace Qev::Qaz::Portable
