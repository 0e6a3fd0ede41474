/*
 * Turns condition text into tests that are evaluated against numbers, and checks a controller's
 * transitions once it has loaded. Parse cuts the text into alternatives and those into tests, each
 * holding an interned parameter name, so that ids compare as pointers. OnLoaded refuses a
 * transition to a state that its own layer lacks, and gathers the listed and tested parameters
 * into the list that HasParameter searches.
 */
#include "engine/animation/animator_controller.h"

#include <set>

#include "base/errors.h"
#include "base/numeric.h"
#include "base/text.h"

namespace Engine {
namespace {

using Relation = Condition::Relation;

std::optional<Relation> RelationNamed(std::string_view word) {
    static constexpr std::pair<std::string_view, Relation> Relations[] = {
        {"==", Relation::Equal},       {"!=", Relation::NotEqual}, {"<", Relation::Less},
        {"<=", Relation::LessOrEqual}, {">", Relation::Greater},   {">=", Relation::GreaterOrEqual}};
    for (const auto& [name, relation] : Relations) {
        if (name == word) return relation;
    }
    return std::nullopt;
}

// One word tests for a value other than 0, so "open" passes at 1 and "not open" at 0; three words
// compare with a number. Empty words are dropped first, so extra spaces change nothing, while a
// blank text throws.
Condition::Test ParseTest(const std::string& text) {
    std::vector<std::string> words = Base::Split(text, " ");
    std::erase(words, "");
    const bool isNegated = !words.empty() && words.front() == "not";
    if (isNegated) words.erase(words.begin());
    if (words.size() == 1) return {words[0], Relation::NotEqual, 0, isNegated};
    if (words.size() == 3) {
        const std::optional<Relation> relation = RelationNamed(words[1]);
        const std::optional<double> operand = Base::TryParse<double>(words[2]);
        if (relation && operand) return {words[0], *relation, *operand, isNegated};
    }
    throw Base::FormatException("'" + text + "' is not a condition such as 'open', 'not open' or 'phase >= 2'");
}

}  // namespace

// Names are never removed, and a set leaves its elements in place as it grows, so the pointer
// stays valid and one name has one address.
ParameterId::ParameterId(std::string_view name) {
    static std::set<std::string, std::less<>> names;
    const auto known = names.find(name);
    _name = &*(known != names.end() ? known : names.emplace(name).first);
}

bool Condition::Test::Passes(double value) const {
    // A float parameter must equal the number that was written for it, and a large integer must keep its digits.
    const bool isEqual = value == operand || value == static_cast<float>(operand);
    switch (relation) {
        case Relation::Equal: return isEqual != isNegated;
        case Relation::NotEqual: return isEqual == isNegated;
        case Relation::Less: return (!isEqual && value < operand) != isNegated;
        case Relation::LessOrEqual: return (isEqual || value < operand) != isNegated;
        // Equality is ruled out first: 0.1 set as a float widens to 0.10000000149, which lies
        // above an operand of 0.1 yet counts as equal to it.
        case Relation::Greater: return (!isEqual && value > operand) != isNegated;
        case Relation::GreaterOrEqual: return (isEqual || value > operand) != isNegated;
    }
    return false;
}

ParameterId Condition::Done() {
    static const ParameterId done("done");
    return done;
}

Condition Condition::Parse(std::string_view text) {
    Condition condition;
    // Splitting at "or" first makes "and" bind tighter: "phase == 2 and done or skip" gives one
    // alternative of two tests and one of a single test.
    for (const std::string& alternative : Base::Split(text, " or ")) {
        std::vector<Test>& tests = condition.alternatives.emplace_back();
        for (const std::string& test : Base::Split(alternative, " and ")) tests.push_back(ParseTest(test));
    }
    return condition;
}

int AnimatorLayer::IndexOf(std::string_view name) const {
    const auto found = std::ranges::find(states, name, &AnimatorState::name);
    return found == states.end() ? -1 : static_cast<int>(found - states.begin());
}

bool AnimatorController::HasParameter(ParameterId id) const { return std::ranges::find(_known, id) != _known.end(); }

// Looks at complete layers, so a state may lead to one written after it. A name may enter the list
// repeatedly, which does not matter to a search for its presence.
void AnimatorController::OnLoaded() {
    for (const auto& [name, value] : parameters) _known.emplace_back(name);
    for (const AnimatorLayer& layer : layers) {
        if (layer.states.empty()) throw Base::InvalidDataException("a layer needs a state");
        for (const AnimatorState& state : layer.states) {
            const auto require = [&](const std::string& target) {
                if (layer.IndexOf(target) >= 0) return;
                throw Base::InvalidDataException("the state '" + state.name + "' leads to the unknown '" + target +
                                                 "'");
            };
            Learn(state.when);
            if (!state.next.empty()) require(state.next);
            for (const auto& [target, condition] : state.to) {
                require(target);
                Learn(condition);
            }
        }
    }
}

void AnimatorController::Learn(const Condition& condition) {
    for (const std::vector<Condition::Test>& tests : condition.alternatives) {
        for (const Condition::Test& test : tests) _known.push_back(test.parameter);
    }
}

}  // namespace Engine
