#pragma once

#include "match/simulation/contract/formula_engine.h"
#include "match/simulation/contract/simulation_parameters.h"
#include "match/simulation/state/effect_state.h"

namespace Qev::Qaz::Game::Simulation {

/// Evaluates content formulas for a player, who supplies "region" and the parameters of the player's decor.
class IExpressionEvaluator {
public:
    virtual ~IExpressionEvaluator() = default;

    virtual float Eval(int32_t playerIndex, const std::string& expression) = 0;
    /// Adds "level" and "grade".
    virtual float Eval(int32_t playerIndex, const std::string& expression, SpawnParameters spawnParameters) = 0;
    /// Adds further parameters, none of which the player may already have.
    virtual float Eval(int32_t playerIndex, const std::string& expression,
                       const Base::Formula::Parameters& parameters) = 0;
};

class ExpressionEvaluator final : public IExpressionEvaluator {
public:
    explicit ExpressionEvaluator(const SimulationParameters& parameters);

    float Eval(int32_t playerIndex, const std::string& expression) override;
    float Eval(int32_t playerIndex, const std::string& expression, SpawnParameters spawnParameters) override;
    float Eval(int32_t playerIndex, const std::string& expression,
               const Base::Formula::Parameters& parameters) override;

private:
    FormulaEngine _evaluator;
    std::vector<Base::Formula::Parameters> _playerToSharedParams;
    /// Refilled for each evaluation, so that none allocates.
    Base::Formula::Parameters _spawnParameters{{"grade", 0}, {"level", 0}};
};

/// The parameters of a formula that depends on the level of a spawner or a customer.
inline Base::Formula::Parameters CompileEvaluationParameters(int32_t level) { return {{"level", level}}; }

}  // namespace Qev::Qaz::Game::Simulation
