#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/collections.h"
#include "base/errors.h"

namespace Base {

/// A formula cannot be read or has no finite value.
class FormulaException : public Exception {
public:
    FormulaException(std::string_view problem, std::string_view formula, size_t position,
                     Location where = Location::current());

    /// The offset in the formula's text at which the problem lies.
    size_t position() const { return _position; }

private:
    size_t _position;
};

/// An arithmetic formula over named parameters, parsed once and evaluated any number of times.
///
/// It knows `+ - * / %`, unary minus, parentheses, comparisons, `&& || !`, `?:` and the functions Min, Max, Abs, Floor,
/// Ceiling, Round (ties to even), Sqrt and Pow (whole exponents). Names are case-sensitive. All values are doubles;
/// a condition is 1 or 0.
class Formula {
public:
    using Parameters = Map<std::string, double>;
    /// Gives a parameter's value, or nothing when the name is unknown.
    using Lookup = std::function<std::optional<double>(const std::string& name)>;

    /// Throws `FormulaException` for an empty or malformed text.
    explicit Formula(std::string text);

    const std::string& text() const;
    /// The names that the formula reads, in order of first use.
    const std::vector<std::string>& parameterNames() const;

    /// The value, to the nearest float. Throws `FormulaException` for an unknown name or a result that is not finite.
    float Evaluate(const Parameters& parameters = {}) const;
    float EvaluateWith(const Lookup& lookup) const;

private:
    struct Program;
    class Parser;

    std::shared_ptr<const Program> _program;
};

}  // namespace Base
