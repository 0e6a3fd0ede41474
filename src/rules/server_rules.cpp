/*
 * Builds one object that hands the backend its matchmaking, test, client event and operator calls.
 * The test and operator groups work on the game through the `IPlayRules` given to
 * `MakeServerRules`, while the event group keeps no state and copies single fields out of the
 * event passed in. The object owns its groups, so a reference taken from it lasts no longer than
 * the object does.
 */
#include "rules/server_rules.h"

#include "base/text.h"
#include "rules/client_events.h"
#include "rules/matchmaking/server_matchmaking.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace ClientEvents;

class TestingServerRules final : public ITestingServerRules, RuleBase {
public:
    explicit TestingServerRules(IPlayRules& playRules) : RuleBase(playRules) {}

    int64_t GetTotalMoneySpent() const override { return state().totalMoneySpent; }
    int GetCvaCount() const override { return state().cva.count; }
};

class ClientEventRules final : public IClientEventRules {
public:
    std::string GetRegion(const MatchEvent& event) const override { return event.region; }
    AbortReason GetAbortCode(const MatchAbortedEvent& event) const override { return event.code; }
    std::string GetAbortReason(const MatchAbortedEvent& event) const override { return event.reason; }
    std::string GetAbortGameplayAddress(const MatchAbortedEvent& event) const override { return event.gameplayAddress; }
};

class AdministrativeRules final : public IAdministrativeRules, RuleBase {
public:
    explicit AdministrativeRules(IPlayRules& playRules) : RuleBase(playRules) {}

    // Lists what the content defines, not what the player holds. Missions go out under the type
    // `Track`; no entry has the type `Card` or `Unknown`.
    std::vector<Dispensable> GetDispensables() const override {
        using enum Dispensable::DispensableType;
        std::vector<Dispensable> list;
        Append<ChestRef>(list, Chest);
        Append<CurrencyRef>(list, Currency);
        Append<PersistentRef>(list, Persistent);
        Append<MissionRef>(list, Track);
        return list;
    }

    // The id alone picks the item; the type plays no part. `CanApply` comes first, so a refused
    // change returns before the inventory is touched.
    bool Dispense(const Dispensable& dispensable, int64_t count) override {
        const ItemMap items{{EntityRefId(dispensable.id), count}};
        if (!inventory().CanApply(items)) return false;
        inventory().Apply(items);
        return true;
    }

private:
    template <class T>
    void Append(std::vector<Dispensable>& list, Dispensable::DispensableType type) const {
        // The id leaves as text, and `Dispense` builds an `EntityRefId` from that text, so the two
        // forms must keep matching.
        for (const T* record : reference().GetAll<T>()) list.push_back({type, record->id.ToString()});
    }
};

class ServerRules final : public IServerRules {
public:
    explicit ServerRules(IPlayRules& playRules)
        : _matchmaking(MakeMatchmakingServerRules(playRules)), _testing(playRules), _admin(playRules) {}

    IMatchmakingServerRules& Matchmaking() override { return *_matchmaking; }
    ITestingServerRules& Testing() override { return _testing; }
    IClientEventRules& ClientEvents() override { return _clientEvents; }
    IAdministrativeRules& Admin() override { return _admin; }
    // "Fox" and "FOX" both give "fox", and so count as one nickname.
    std::string ToUniqueNickname(const std::string& proposed) const override { return Base::ToLower(proposed); }

private:
    std::unique_ptr<IMatchmakingServerRules> _matchmaking;
    TestingServerRules _testing;
    ClientEventRules _clientEvents;
    AdministrativeRules _admin;
};

}  // namespace

std::unique_ptr<IServerRules> MakeServerRules(IPlayRules& playRules) {
    return std::make_unique<ServerRules>(playRules);
}

}  // namespace Qev::Qaz::Portable
