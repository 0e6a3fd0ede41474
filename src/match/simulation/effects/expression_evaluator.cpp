/*
 * Evaluates content formulas against two layers of parameters: a shared set for each player, built
 * once in the constructor, and the extra ones passed with a call. The spawn parameter overload
 * fills a reused member and goes through the general overload, which does the lookup in both
 * layers.
 */
#include "match/simulation/effects/expression_evaluator.h"

#include "content/database/required.h"
#include "content/records/records.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Parameters = Base::Formula::Parameters;

/// A name that several decor items declare takes the highest of their levels.
Parameters SharedParametersOf(const SimulationPlayerParameters& player, const MissionRef& mission) {
    Parameters shared;
    for (const auto& [decor, level] : player.decorLevels) {
        for (const std::string& name : Base::Deref(Base::Deref(decor).info).evaluatorParams) {
            // The level is its own default, so the first decor item sets it and later ones can
            // only raise it: levels 2 and 5 give 5.
            shared.Set(name, std::max<double>(level, shared.GetValueOrDefault(name, level)));
        }
    }
    shared.Add("region", Required(mission, &MissionRef::regionRef).order);
    return shared;
}

}  // namespace

ExpressionEvaluator::ExpressionEvaluator(const SimulationParameters& parameters) {
    for (const auto& player : parameters.players) {
        // The order of the players here is what gives `playerIndex` its meaning.
        _playerToSharedParams.push_back(SharedParametersOf(player, Base::Deref(parameters.missionRef)));
    }
}

float ExpressionEvaluator::Eval(int32_t playerIndex, const std::string& expression) {
    return _evaluator.Eval(expression, Base::At(_playerToSharedParams, playerIndex));
}

float ExpressionEvaluator::Eval(int32_t playerIndex, const std::string& expression, SpawnParameters spawnParameters) {
    _spawnParameters.At("grade") = spawnParameters.tier;
    _spawnParameters.At("level") = spawnParameters.level;
    return Eval(playerIndex, expression, _spawnParameters);
}

float ExpressionEvaluator::Eval(int32_t playerIndex, const std::string& expression, const Parameters& parameters) {
    const Parameters& shared = Base::At(_playerToSharedParams, playerIndex);
    // A clash throws instead of letting one layer hide the other, so a decor parameter named
    // "level" or "grade" makes the spawn parameter overload fail.
    for (const auto& [name, value] : parameters) {
        if (shared.ContainsKey(name)) {
            throw Base::ArgumentException(Base::Format("The player already has a parameter named '{0}'", name));
        }
    }
    return _evaluator.Parsed(expression).EvaluateWith([&shared, &parameters](const std::string& name) {
        // Both sets are searched in place, without merging them into a new one. A name in neither
        // yields no value.
        const double* value = parameters.Find(name);
        if (!value) value = shared.Find(name);
        return value ? std::optional(*value) : std::nullopt;
    });
}

}  // namespace Qev::Qaz::Game::Simulation
