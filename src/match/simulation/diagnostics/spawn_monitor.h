#pragma once

#include "match/simulation/lockstep/world_state_holder.h"

namespace Qev::Qaz::Game::Simulation {

/// Counts what each spawner produces. When it is disposed it logs, at debug level, how that compares with the odds.
class UnitsSpawnsMonitorAndLogService final : public WithCompositeDisposable {
public:
    explicit UnitsSpawnsMonitorAndLogService(const WorldProperty& world);

    std::string BuildReport() const;

private:
    /// The odds are worked out from the spawner as the latest world has it, so that the report of a match shows the
    /// settings that the match ended with.
    struct SpawnerTally {
        int32_t playerIndex = 0;
        int32_t spawnerIndex = 0;
        /// By unit record; an attempt that made nothing counts under the empty id.
        Base::Map<EntityRefId, int64_t> counts;
    };

    void Observe(const IReadOnlyWorld& world);
    void Count(const IReadOnlyWorld& world, const SpawnerEvent& event);

    WorldProperty _world;
    Base::Map<const WareSpawnerRef*, SpawnerTally> _spawnsStatsMap;
    /// Held, so that no new event can take the address of one.
    std::vector<std::shared_ptr<const Event>> _alreadyLogged;
};

/// Makes the monitor of the current match.
struct UnitsSpawnsMonitorAndLogServiceFactory : std::function<std::shared_ptr<UnitsSpawnsMonitorAndLogService>()> {
    using function::function;
};

}  // namespace Qev::Qaz::Game::Simulation
