/*
 * Builds the texts that show a stat before and after an upgrade. For each context, two formulas
 * are evaluated against two sets of arguments, and the four results give two differences. Named
 * placeholders are then rewritten as numbered ones, because Base::Format takes its arguments by
 * position. The list of names in Process must therefore keep the order of the arguments passed at
 * its end.
 */
#include "meta/screens/items/value_upgrade.h"

#include "base/format.h"
#include "content/records/customers/customers.h"

namespace Qev::Qaz::UI::Meta {
namespace {

/// Turns each "{name" into "{index", with `bareFormat` added where the placeholder ends there.
void Number(std::string& pattern, std::string_view name, int index, std::string_view bareFormat) {
    // With the brace in the search text, "min" cannot match inside "{nextMin}". The end of the
    // name is not compared, so no name may be the beginning of another.
    const std::string opening = "{" + std::string(name);
    for (size_t at = pattern.find(opening); at != std::string::npos; at = pattern.find(opening, at)) {
        // With index 0 and ":0.#", "{min}" becomes "{0:0.#}", while "{min:0.00}" keeps its own
        // format and becomes "{0:0.00}".
        const bool isBare = pattern[at + opening.size()] == '}';
        pattern.replace(at + 1, name.size(), std::to_string(index).append(isBare ? bareFormat : ""));
    }
}

}  // namespace

ValueUpgradeValues ValueUpgradeContext::ExtractValues(const Base::Formula& expressionMin,
                                                      const Base::Formula& expressionMax) const {
    // Follows the field order of ValueUpgradeValues: both current bounds, then both next ones.
    return {expressionMin.Evaluate(currentValueArgs), expressionMax.Evaluate(currentValueArgs),
            expressionMin.Evaluate(nextValueArgs), expressionMax.Evaluate(nextValueArgs)};
}

std::string ValueUpgradeStringProcessor::Process(std::string pattern) const {
    int index = 0;
    for (const auto* name : {"min", "max", "nextMin", "nextMax", "deltaMin", "deltaMax"}) {
        Number(pattern, name, index++, ":0.#");
    }
    // The loop has used 0 to 5, so the measure is 6. It is text and gets no number format.
    Number(pattern, "measure", index, "");
    const auto [min, max, nextMin, nextMax] = _values;
    // With min 2 and nextMin 2.5, "{min} +{deltaMin}" has become "{0:0.#} +{4:0.#}" and gives "2
    // +0.5".
    return Base::Format(pattern, min, max, nextMin, nextMax, nextMin - min, nextMax - max, _measure);
}

// Keeps a reference to `visualRef`, which must outlive this object. The measure is looked up once,
// here, and reused for each context.
ValueUpgradeViewModel::ValueUpgradeViewModel(const UpgradeParameterVisualRef& visualRef,
                                             const std::string& expressionMin, const std::string& expressionMax,
                                             Rx::Observable<ValueUpgradeContext> context,
                                             const std::shared_ptr<ILocalization>& localization)
    : _visualRef(visualRef),
      _expressionMin(expressionMin),
      _expressionMax(expressionMax),
      _context(std::move(context)),
      _measure(localization->GetStringSafe(visualRef.measure)) {}

LocalizedStringId ValueUpgradeViewModel::label() const { return _visualRef.label; }
Rx::Observable<std::string> ValueUpgradeViewModel::leftValue() const { return Texts(_visualRef.patternLeft); }
Rx::Observable<std::string> ValueUpgradeViewModel::rightValue() const { return Texts(_visualRef.patternRight); }

Rx::Observable<std::string> ValueUpgradeViewModel::Texts(std::string pattern) const {
    // Captures copies and not `this`, so the stream does not depend on the lifetime of the view
    // model.
    return _context.Select([pattern = std::move(pattern), min = _expressionMin, max = _expressionMax,
                            measure = _measure](const ValueUpgradeContext& context) {
        return ValueUpgradeStringProcessor(context.ExtractValues(min, max), measure).Process(pattern);
    });
}

}  // namespace Qev::Qaz::UI::Meta
