#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

namespace ClientEvents {
enum class AbortReason;
struct MatchAbortedEvent;
struct MatchEvent;
}  // namespace ClientEvents

class IMatchmakingServerRules;

/// Figures that the backend's own tests ask for.
class ITestingServerRules {
public:
    virtual ~ITestingServerRules() = default;
    virtual int64_t GetTotalMoneySpent() const = 0;
    virtual int GetCvaCount() const = 0;
};

/// Reads client events for a host that does not know their layout.
class IClientEventRules {
public:
    virtual ~IClientEventRules() = default;
    virtual std::string GetRegion(const ClientEvents::MatchEvent& event) const = 0;
    virtual ClientEvents::AbortReason GetAbortCode(const ClientEvents::MatchAbortedEvent& event) const = 0;
    virtual std::string GetAbortReason(const ClientEvents::MatchAbortedEvent& event) const = 0;
    virtual std::string GetAbortGameplayAddress(const ClientEvents::MatchAbortedEvent& event) const = 0;
};

/// An item that an operator may hand out.
struct Dispensable {
    enum class DispensableType { Unknown, Chest, Currency, Card, Persistent, Track };

    DispensableType type = DispensableType::Unknown;
    std::string id;

    DispensableType GetDispensableType() const { return type; }
    const std::string& GetId() const { return id; }
};

/// Lets an operator give and take items.
class IAdministrativeRules {
public:
    virtual ~IAdministrativeRules() = default;
    virtual std::vector<Dispensable> GetDispensables() const = 0;
    /// A negative count takes; false if the player holds too little.
    virtual bool Dispense(const Dispensable& dispensable, int64_t count) = 0;
};

/// The rules that only the backend calls.
class IServerRules {
public:
    virtual ~IServerRules() = default;
    virtual IMatchmakingServerRules& Matchmaking() = 0;
    virtual ITestingServerRules& Testing() = 0;
    virtual IClientEventRules& ClientEvents() = 0;
    virtual IAdministrativeRules& Admin() = 0;
    /// The form in which nicknames are compared for uniqueness.
    virtual std::string ToUniqueNickname(const std::string& proposedNickname) const = 0;
};

std::unique_ptr<IServerRules> MakeServerRules(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
