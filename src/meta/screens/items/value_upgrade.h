#pragma once

#include "base/formula.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// The range of a stat now and after the next upgrade.
struct ValueUpgradeValues {
    float min = 0;
    float max = 0;
    float nextMin = 0;
    float nextMax = 0;
};

/// What the formulas of a stat see at the current level and at the next.
struct ValueUpgradeContext {
    Base::Formula::Parameters currentValueArgs;
    Base::Formula::Parameters nextValueArgs;
    bool maxLevelReached = false;

    ValueUpgradeValues ExtractValues(const Base::Formula& expressionMin, const Base::Formula& expressionMax) const;
};

/// Fills {min}, {max}, {nextMin}, {nextMax}, {deltaMin}, {deltaMax} and {measure} into a pattern. A number without a
/// format of its own shows at most one decimal.
class ValueUpgradeStringProcessor {
public:
    ValueUpgradeStringProcessor(const ValueUpgradeValues& values, std::string measure)
        : _values(values), _measure(std::move(measure)) {}

    std::string Process(std::string pattern) const;

private:
    ValueUpgradeValues _values;
    std::string _measure;
};

/// What one stat is now, and what the next upgrade makes of it.
class IValueUpgradeViewModel : public virtual Base::IDisposable {
public:
    virtual Rx::Observable<std::string> leftValue() const = 0;
    virtual Rx::Observable<std::string> rightValue() const = 0;
};

using ValueUpgradePtr = std::shared_ptr<IValueUpgradeViewModel>;

struct ValueUpgradeViewModelFactory
    : std::function<ValueUpgradePtr(const UpgradeParameterVisualRef& visualRef, const std::string& expressionMin,
                                    const std::string& expressionMax, Rx::Observable<ValueUpgradeContext> args)> {
    using function::function;
};

/// The texts of a stat, worked out from its two formulas for each context.
class ValueUpgradeViewModel final : public WithCompositeDisposable, public IValueUpgradeViewModel {
public:
    ValueUpgradeViewModel(const UpgradeParameterVisualRef& visualRef, const std::string& expressionMin,
                          const std::string& expressionMax, Rx::Observable<ValueUpgradeContext> context,
                          const std::shared_ptr<ILocalization>& localization);

    LocalizedStringId label() const;
    Rx::Observable<std::string> leftValue() const override;
    Rx::Observable<std::string> rightValue() const override;
    Rx::Observable<bool> isMaxLevel() const { return _context.Select(&ValueUpgradeContext::maxLevelReached); }

private:
    Rx::Observable<std::string> Texts(std::string pattern) const;

    const UpgradeParameterVisualRef& _visualRef;
    Base::Formula _expressionMin;
    Base::Formula _expressionMax;
    Rx::Observable<ValueUpgradeContext> _context;
    std::string _measure;
};

}  // namespace Qev::Qaz::UI::Meta
