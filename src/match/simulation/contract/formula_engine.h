/*
 * Turns formula text into numbers through a cache keyed by the text as written, so two spellings
 * of one formula are parsed and kept separately. Nothing here removes an entry, so the cache grows
 * with each new text.
 */
#pragma once

#include <string>

#include "base/collections.h"
#include "base/formula.h"

namespace Qev::Qaz::Game::Simulation {

/// Evaluates the formulas of the content, parsing each distinct text once.
class FormulaEngine {
public:
    float Eval(const std::string& expression, const Base::Formula::Parameters& parameters = {}) {
        return Parsed(expression).Evaluate(parameters);
    }

    const Base::Formula& Parsed(const std::string& expression) {
        const Base::Formula* cached = _cachedExpressions.Find(expression);
        return cached ? *cached : _cachedExpressions.Add(expression, Base::Formula(expression));
    }

private:
    Base::Map<std::string, Base::Formula> _cachedExpressions;
};

}  // namespace Qev::Qaz::Game::Simulation
