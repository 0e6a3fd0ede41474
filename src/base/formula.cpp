/*
 * Compiles a formula once into a flat list of stack-machine steps and then evaluates that list as
 * often as needed. The parser has one method for each level of binding, from the conditional down
 * to the operand, and emits operands before their operator. `?:`, `||` and `&&` become jumps, so
 * the side that is not chosen is never evaluated and its unknown names do no harm. Parameters are
 * kept as indices into a list of names, whose values are looked up during evaluation. Problems in
 * the text or in a value throw `FormulaException`.
 */
#include "base/formula.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory_resource>

namespace Base {
namespace {

using Operation = double (*)(double, double);

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
// Bounds the parser's recursion, so that a long run of brackets or minus signs cannot exhaust the
// call stack.
constexpr int MaxNesting = 100;

/// By multiplication, because the maths library's `pow` is not the same on every platform.
double WholePower(double base, double exponent) {
    // Rejects fractional exponents, and large ones that could leave the range of the cast below.
    // Evaluation turns the result into an exception.
    if (exponent != std::floor(exponent) || std::abs(exponent) > 1e18) return NotANumber;
    double result = 1;
    // Squares the base for each binary digit of the exponent. For 3 to the 5th, the digits 101
    // multiply 3 by 81 and give 243.
    for (auto rest = static_cast<uint64_t>(std::abs(exponent)); rest != 0; rest /= 2, base *= base) {
        if (rest % 2 != 0) result *= base;
    }
    return exponent < 0 ? 1 / result : result;
}

struct Function {
    std::string_view name;
    int arity;
    Operation apply;
};

// Names are case-sensitive. `Round` follows the current rounding mode, by default ties to even, so
// 2.5 gives 2 and 3.5 gives 4.
constexpr Function Functions[] = {
    {"Min", 2, [](double a, double b) { return std::min(a, b); }},
    {"Max", 2, [](double a, double b) { return std::max(a, b); }},
    {"Pow", 2, WholePower},
    {"Abs", 1, [](double a, double) { return std::abs(a); }},
    {"Floor", 1, [](double a, double) { return std::floor(a); }},
    {"Ceiling", 1, [](double a, double) { return std::ceil(a); }},
    {"Round", 1, [](double a, double) { return std::nearbyint(a); }},
    {"Sqrt", 1, [](double a, double) { return std::sqrt(a); }},
};

struct Operator {
    std::string_view symbol;
    // A higher number binds tighter.
    int precedence;
    Operation apply;
};

// A symbol stands before those that are its prefix.
constexpr Operator Operators[] = {
    {"==", 0, [](double a, double b) -> double { return a == b; }},
    {"!=", 0, [](double a, double b) -> double { return a != b; }},
    {"<=", 1, [](double a, double b) -> double { return a <= b; }},
    {">=", 1, [](double a, double b) -> double { return a >= b; }},
    {"<", 1, [](double a, double b) -> double { return a < b; }},
    {">", 1, [](double a, double b) -> double { return a > b; }},
    {"+", 2, [](double a, double b) { return a + b; }},
    {"-", 2, [](double a, double b) { return a - b; }},
    {"*", 3, [](double a, double b) { return a * b; }},
    {"/", 3, [](double a, double b) { return a / b; }},
    {"%", 3, [](double a, double b) { return std::fmod(a, b); }},
};

// The unused second parameter lets unary and binary operations share one pointer type.
double Negate(double a, double) { return -a; }
double Not(double a, double) { return a == 0; }
double Truth(double a, double) { return a != 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsName(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// One step of a stack machine, so that a long formula is evaluated without recursion.
struct Step {
    enum class Kind { Constant, Parameter, Unary, Binary, Jump, JumpIfZero };

    Kind kind;
    // The place in the text that an error message names.
    size_t position = 0;
    double constant = 0;
    /// The parameter to read, or the step to jump to.
    size_t index = 0;
    Operation apply = nullptr;
};

}  // namespace

FormulaException::FormulaException(std::string_view problem, std::string_view formula, size_t position, Location where)
    : Exception(std::string(problem) + " at position " + std::to_string(position) + " of the formula \"" +
                    std::string(formula) + "\".",
                nullptr, where),
      _position(position) {}

struct Formula::Program {
    std::string text;
    // Holds each name once, in the order of first use; the `index` of a parameter step points
    // here.
    std::vector<std::string> names;
    std::vector<Step> steps;
};

class Formula::Parser {
public:
    // Keeps a view of `program.text`, which must therefore be set beforehand and stay unchanged
    // while parsing.
    explicit Parser(Program& program) : _program(program), _text(program.text) {}

    void Parse() {
        Conditional();
        if (SkipSpace() != _text.size()) Fail("Expected an operator");
    }

private:
    using enum Step::Kind;

    void Conditional() {
        Either();
        if (!Accept("?")) return;
        // Each side is a whole conditional again, so "a ? b : c ? d : e" groups to the right.
        Branch([&] { Nested(&Parser::Conditional), Expect(":"); }, [&] { Nested(&Parser::Conditional); });
    }

    void Either() {
        // "a || b" becomes: a, jump if zero to b, 1, jump to the end, b, truth. The result is thus
        // 1 or 0, and b runs only if a is zero.
        Both();
        while (Accept("||")) Branch([&] { EmitConstant(1); }, [&] { Both(), EmitUnary(Truth); });
    }

    void Both() {
        Operands(0);
        while (Accept("&&")) Branch([&] { Operands(0), EmitUnary(Truth); }, [&] { EmitConstant(0); });
    }

    void Operands(int minPrecedence) {
        Operand();
        while (const Operator* next = AcceptOperator(minPrecedence)) {
            const size_t position = _position - next->symbol.size();
            // Asking for a higher precedence on the right makes equal operators group to the left:
            // in "10 - 4 - 3" the inner call stops after 4, and the result is 3.
            Operands(next->precedence + 1);
            Emit({.kind = Binary, .position = position, .apply = next->apply});
        }
    }

    // The failed `Accept` calls have already skipped any space, so `Peek` sees the first character
    // of the value. A sign applies to one operand, so "-2 * 3" negates 2 before multiplying.
    void Operand() {
        if (Accept("-")) {
            Nested(&Parser::Operand);
            EmitUnary(Negate);
        } else if (Accept("!")) {
            Nested(&Parser::Operand);
            EmitUnary(Not);
        } else if (Accept("(")) {
            Nested(&Parser::Conditional);
            Expect(")");
        } else if (IsDigit(Peek()) || Peek() == '.') {
            Number();
        } else if (StartsName(Peek())) {
            Name();
        } else {
            Fail("Expected a value");
        }
    }

    void Number() {
        double value = 0;
        // `from_chars` ignores the locale, so the decimal separator is always a point.
        const auto [end, error] = std::from_chars(_text.data() + _position, _text.data() + _text.size(), value);
        if (error != std::errc{}) Fail("Malformed number");
        EmitConstant(value);
        _position = end - _text.data();
    }

    void Name() {
        const size_t start = _position;
        while (StartsName(Peek()) || IsDigit(Peek())) ++_position;
        const std::string name(_text.substr(start, _position - start));
        // An opening bracket makes the name a function; otherwise it is a parameter, and a
        // repeated name shares one index.
        if (Accept("(")) return Call(name, start);

        auto& names = _program.names;
        const size_t index = std::find(names.begin(), names.end(), name) - names.begin();
        if (index == names.size()) names.push_back(name);
        Emit({.kind = Parameter, .position = start, .index = index});
    }

    void Call(const std::string& name, size_t position) {
        const auto* function = std::ranges::find(Functions, name, &Function::name);
        if (function == std::end(Functions)) throw FormulaException("Unknown function " + name, _text, position);
        // The arity must match exactly: "Max(1)" fails for want of a comma and "Max(1, 2, 3)" for
        // want of a closing bracket.
        for (int argument = 0; argument < function->arity; ++argument) {
            if (argument > 0) Expect(",");
            Nested(&Parser::Conditional);
        }
        Expect(")");
        Emit({.kind = function->arity == 1 ? Unary : Binary, .position = position, .apply = function->apply});
    }

    /// Emits two alternatives, of which the value on the stack chooses one.
    void Branch(const std::function<void()>& whenTrue, const std::function<void()>& whenFalse) {
        // The targets are unknown until the alternatives are emitted, so both jumps are filled in
        // later. They are held as indices, because adding steps may move the vector. Each
        // alternative must leave exactly one value.
        const size_t test = Emit({.kind = JumpIfZero});
        whenTrue();
        const size_t skip = Emit({.kind = Jump});
        _program.steps[test].index = _program.steps.size();
        whenFalse();
        _program.steps[skip].index = _program.steps.size();
    }

    void Nested(void (Parser::*rule)()) {
        if (++_nesting > MaxNesting) Fail("Nested too deeply");
        (this->*rule)();
        --_nesting;
    }

    size_t Emit(const Step& step) {
        _program.steps.push_back(step);
        return _program.steps.size() - 1;
    }
    void EmitConstant(double value) { Emit({.kind = Constant, .constant = value}); }
    void EmitUnary(Operation apply) { Emit({.kind = Unary, .position = _position, .apply = apply}); }

    const Operator* AcceptOperator(int minPrecedence) {
        for (const Operator& candidate : Operators) {
            // An operator that binds too loosely is not consumed and remains for an outer
            // `Operands` call.
            if (candidate.precedence >= minPrecedence && Accept(candidate.symbol)) return &candidate;
        }
        return nullptr;
    }

    bool Accept(std::string_view symbol) {
        // Skips space even when the symbol does not match; otherwise the position stays put.
        if (!_text.substr(SkipSpace()).starts_with(symbol)) return false;
        _position += symbol.size();
        return true;
    }

    void Expect(std::string_view symbol) {
        if (!Accept(symbol)) Fail("Expected '" + std::string(symbol) + "'");
    }

    // At the end the search gives `npos`, which is capped to the length so that `substr` stays in
    // range.
    size_t SkipSpace() { return _position = std::min(_text.find_first_not_of(" \t\r\n", _position), _text.size()); }
    char Peek() const { return _position < _text.size() ? _text[_position] : '\0'; }
    [[noreturn]] void Fail(std::string_view problem) const { throw FormulaException(problem, _text, _position); }

    Program& _program;
    std::string_view _text;
    size_t _position = 0;
    int _nesting = 0;
};

Formula::Formula(std::string text) {
    auto program = std::make_shared<Program>();
    program->text = std::move(text);
    // A malformed text throws out of the constructor, so a constructed formula has a complete
    // program.
    Parser(*program).Parse();
    _program = std::move(program);
}

const std::string& Formula::text() const { return _program->text; }

const std::vector<std::string>& Formula::parameterNames() const { return _program->names; }

float Formula::Evaluate(const Parameters& parameters) const {
    return EvaluateWith([&](const std::string& name) {
        const double* value = parameters.Find(name);
        return value ? std::optional(*value) : std::nullopt;
    });
}

float Formula::EvaluateWith(const Lookup& lookup) const {
    // The names bind by order and must follow the members of `Program`.
    const auto& [text, names, steps] = *_program;
    // A match evaluates formulas in every step, so only an unusually deep one may allocate.
    std::array<double, 16> room;
    std::pmr::monotonic_buffer_resource memory(room.data(), sizeof room);
    std::pmr::vector<double> stack(&memory);
    // Takes the whole buffer at once, because a monotonic resource does not reuse what a growing
    // vector gives up. More than 16 values go to the default resource.
    stack.reserve(room.size());
    const auto pop = [&stack] {
        const double top = stack.back();
        stack.pop_back();
        return top;
    };

    for (size_t next = 0; next < steps.size();) {
        // Moves on before the step runs, so that a jump can overwrite `next`.
        const Step& step = steps[next++];
        switch (step.kind) {
            case Step::Kind::Constant: stack.push_back(step.constant); break;
            case Step::Kind::Parameter: {
                const std::optional<double> value = lookup(names[step.index]);
                if (!value) throw FormulaException("Unknown name " + names[step.index], text, step.position);
                stack.push_back(*value);
                break;
            }
            case Step::Kind::Unary: stack.back() = step.apply(stack.back(), 0); break;
            case Step::Kind::Binary: {
                // The right operand was pushed last and comes off first, which matters for "-",
                // "/" and "%".
                const double right = pop();
                stack.back() = step.apply(stack.back(), right);
                break;
            }
            case Step::Kind::Jump: next = step.index; continue;
            case Step::Kind::JumpIfZero:
                if (pop() == 0) next = step.index;
                // Must skip the check below, because the stack may be empty after the pop.
                continue;
        }
        // Checks each new value at once, because a later step could hide it: "1 / 0 > 5" would
        // otherwise give 1.
        if (!std::isfinite(stack.back())) throw FormulaException("No finite value", text, step.position);
    }
    // A finite double may still exceed the range of a float. No single step is to blame, so the
    // position is 0.
    if (std::abs(stack.back()) > std::numeric_limits<float>::max()) throw FormulaException("No finite value", text, 0);
    return static_cast<float>(stack.back());
}

}  // namespace Base
