/*
 * Tallies what spawners produce from the world's events and sets the counts beside the odds that
 * follow from the spawners' weights. Observe runs on the worlds it is sent: it forgets events that
 * are gone and hands unseen spawner events to Count, which files them under the spawner's record.
 * BuildReport reads those tallies together with the spawners of the latest world. It passes one
 * table builder through all its tables, so a table has to become text before the next is started.
 */
#include "match/simulation/diagnostics/spawn_monitor.h"

#include <numeric>

#include "content/records/shop_records.h"
#include "foundation/logging/logger.h"
#include "match/simulation/diagnostics/table_string_builder.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Counts = Base::Map<EntityRefId, int64_t>;
using Odds = Base::Map<EntityRefId, double>;

struct Logger : Diagnostics::StaticLogger<Logger> {
    [[maybe_unused]] static constexpr Diagnostics::LoggerNameAttribute loggerName{"UnitsSpawnsMonitorAndLogService"};
};

constexpr int TableIndent = 6;

std::string GetUnitRefIdString(const EntityRefId& unitRefId) {
    return unitRefId.IsNull() ? "_NONE_" : unitRefId.ToString();
}

std::string Percent(double share) { return Base::FormatDouble(share * 100, "0.0"); }

template <class TWeight>
double ShareOf(TWeight weight, const std::vector<TWeight>& weights) {
    // The 0.0 start value makes the sum a double, so integer weights are not added up as integers.
    // Weight 3 among {3, 1} gives 0.75; a total of zero gives 0 and not a division by zero.
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    return total != 0 ? static_cast<double>(weight) / total : 0;
}

std::string CountTable(UI::TableStringBuilder& table, const Counts& counts) {
    const std::vector<int64_t> values = counts.Values();
    table.Clear().AddLine({"Unit id", "Spawns", "%"});
    for (const auto& [id, count] : counts) {
        table.AddLine({GetUnitRefIdString(id), Base::ToText(count), Percent(ShareOf(count, values))});
    }
    table.AddLine({"TOTAL", Base::ToText(std::accumulate(values.begin(), values.end(), int64_t{0})), ""});
    return "\n" + table.BuildString(TableIndent);
}

// A ware's chance is the product of three shares: that of common wares, that of its category and
// that of its tier. With a share of 0.8, category weights {3, 1} and tier weights {1, 1}, a ware
// of the first category gets 0.8 * 0.75 * 0.5 = 0.3, printed as 30.0.
void AddCommonOdds(const WareSpawnerState& spawner, double share, Odds& odds) {
    const auto& categoryWeights = spawner.wareCategoriesWeightsToSpawn;
    for (size_t i = 0; i < categoryWeights.size(); ++i) {
        if (categoryWeights[i] <= 0) continue;
        for (const WareRef* ware : spawner.wareCategoriesToSpawn[i]->wares) {
            const int32_t tier = Base::IndexOf(spawner.tiersToSpawn, ware->tier);
            // A ware whose tier the spawner does not list, or lists without weight, gets no row at
            // all instead of a row with zero.
            if (tier < 0 || spawner.tierWeights[tier] <= 0) continue;
            odds.Set(ware->id, share * ShareOf(categoryWeights[i], categoryWeights) *
                                   ShareOf(spawner.tierWeights[tier], spawner.tierWeights));
        }
    }
}

void AddHarmfulOdds(const WareSpawnerState& spawner, double share, Odds& odds) {
    for (size_t i = 0; i < spawner.harmfulItemOption.size(); ++i) {
        const auto* option = spawner.harmfulItemOption[i]->As<WareHarmfullCommonRef>();
        // Other kinds of option add no rows, but their weight still counts in the sum below, so
        // the printed odds can add up to less than 100.
        if (!option) continue;
        const double optionShare = share * ShareOf(spawner.harmfulItemWeights[i], spawner.harmfulItemWeights);
        for (const auto& [ware, weight] : option->items) {
            odds.Set(ware->id, optionShare * ShareOf(weight, option->items.Values()));
        }
    }
}

std::string OddsTable(UI::TableStringBuilder& table, const WareSpawnerState& spawner) {
    // The clamp keeps both shares between 0 and 1: a chance of 25 gives 0.25 to harmful wares and
    // leaves 0.75 to common ones.
    const double harmfulShare = std::clamp(spawner.harmfulItemChance.ToInt32() / 100.0, 0.0, 1.0);
    Odds odds;
    AddCommonOdds(spawner, 1 - harmfulShare, odds);
    AddHarmfulOdds(spawner, harmfulShare, odds);

    table.Clear().AddLine({"Unit id", "%"});
    for (const auto& [id, share] : odds) table.AddLine({GetUnitRefIdString(id), Percent(share)});
    return "\n" + table.BuildString(TableIndent);
}

}  // namespace

UnitsSpawnsMonitorAndLogService::UnitsSpawnsMonitorAndLogService(const WorldProperty& world) : _world(world) {
    _world.Subscribe([this](const std::shared_ptr<IReadOnlyWorld>& current) { Observe(*current); }).AddTo(*this);
    OnDispose([this] { LOG_DEBUG(Logger, BuildReport()); });
}

void UnitsSpawnsMonitorAndLogService::Observe(const IReadOnlyWorld& world) {
    const auto& events = world.state().events;
    // An event is forgotten once the world no longer has this same object under its id, which
    // keeps the list from growing throughout the match.
    std::erase_if(_alreadyLogged, [&](const auto& event) { return events.GetValueOrDefault(event->id) != event; });
    for (const auto& [id, event] : events) {
        const auto* attempt = dynamic_cast<const SpawnerEvent*>(event.get());
        if (!attempt || !attempt->spawnerRef || Base::Contains(_alreadyLogged, event)) continue;
        // An event can stay in the world over several updates, so it is noted before it is
        // counted, even if Count then drops it.
        _alreadyLogged.push_back(event);
        Count(world, *attempt);
    }
}

void UnitsSpawnsMonitorAndLogService::Count(const IReadOnlyWorld& world, const SpawnerEvent& event) {
    EntityRefId made = EntityRefId::Null;
    if (const auto* created = dynamic_cast<const SpawnerCreatedWareEvent*>(&event)) {
        // When several steps were caught up at once, the ware may have come and gone.
        const UnitState* unit = world.TryGetUnit(created->resultUnitId);
        if (!unit) return;
        made = unit->unitRef->id;
    }
    // The tally is keyed by record, so its two indexes are those of the first event counted for
    // that record.
    _spawnsStatsMap.TryAdd(event.spawnerRef, {.playerIndex = event.playerIndex, .spawnerIndex = event.spawnerIndex});
    ++_spawnsStatsMap.At(event.spawnerRef).counts[made];
}

std::string UnitsSpawnsMonitorAndLogService::BuildReport() const {
    Counts totals;
    std::string bySpawner;
    UI::TableStringBuilder table;
    for (const auto& [record, tally] : _spawnsStatsMap) {
        for (const auto& [id, count] : tally.counts) totals[id] += count;
        const auto& player = Base::At(_world.value()->players(), tally.playerIndex);
        // Named locals fix the order of the two calls; as arguments of one call they could run in
        // either order on the shared builder.
        const std::string odds = OddsTable(table, Base::At(player.spawners, tally.spawnerIndex));
        const std::string spawns = CountTable(table, tally.counts);
        bySpawner += Base::Format("\n\n  \"{0}\" STATS\n    PROBABILITIES FROM CONFIG{1}\n    SPAWN STATS{2}",
                                  record->id, odds, spawns);
    }
    const std::string body = totals.empty() ? "\n  EMPTY" : "\n  TOTAL STATS" + CountTable(table, totals) + bySpawner;
    return "<color=#0F0>[!]</color> UnitsSpawnsMonitorAndLogService BEGIN" + body + "\nEND";
}

}  // namespace Qev::Qaz::Game::Simulation
