/*
 * Checks a parser and evaluator for float formulas: results, reuse with new parameters, error
 * positions and very long input. The Evaluate helper parses and computes in one go, so errors from
 * both stages surface in the same way.
 */
#include "base/formula.h"

#include <gtest/gtest.h>

namespace Base {
namespace {

float Evaluate(const std::string& text) { return Formula(text).Evaluate({{"level", 3}, {"zero", 0}}); }

TEST(Formula, Evaluates) {
    // Among the rules shown: "%" keeps the sign of its left side (-3.5 % 2 is -1.5), Round takes
    // halves to the even number (2.5 becomes 2), and "?:" and "||" skip the side they don't need,
    // so neither 1 / zero nor the unknown name does harm.
    const std::pair<const char*, float> cases[] = {
        {"1/2", 0.5f},
        {" 2 + level * 4 ", 14},
        {"10 - 4 - 3", 3},
        {"-(level + .5) % 2", -1.5f},
        {"1e2 / 10 / 5", 2},
        {"1 + 1 <= level == 1", 1},
        {"!zero && level", 1},
        {"zero && 1 || level != 3", 0},
        {"level > 3 ? 1 : level > 2 ? 2 : 3", 2},
        {"zero ? 1 / zero : 7", 7},
        {"level || missing", 1},
        {"Min(level, 2) + Max(Abs(-5), Sqrt(16))", 7},
        {"Floor(-1.5) * Ceiling(1.2) + Round(2.5)", -2},
        {"Pow(2, level) + Pow(2, -1)", 8.5f},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Evaluate(text), expected) << text;
}

TEST(Formula, IsEvaluatedAgainWithOtherValues) {
    const Formula formula("a * b + a");
    // A name used twice is listed once.
    EXPECT_EQ(formula.parameterNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(formula.Evaluate({{"a", 2}, {"b", 3}}), 8);
    EXPECT_EQ(formula.Evaluate({{"a", 1}, {"b", 0}}), 1);
}

TEST(Formula, SaysWhereItIsWrong) {
    // Positions count from zero. Input that breaks off is reported at its end ("1 +" at 3), a
    // failing operator at its sign and a failing function at its name. Names are case-sensitive,
    // and 1e39 is too large for a float.
    const std::pair<const char*, size_t> cases[] = {
        {"", 0},          {"1 +", 3},         {"(1", 2},       {"1 2", 2},   {"1,5", 1},
        {"2 * Level", 4}, {"min(1, 2)", 0},   {"Max(1)", 5},   {"1 ? 2", 5}, {"1e999", 0},
        {"1 / zero", 2},  {"Pow(2, 0.5)", 0}, {"Sqrt(-1)", 0}, {"1e39", 0},
    };
    for (const auto& [text, position] : cases) {
        try {
            // A throw from Evaluate comes before the failure is recorded, so the expected
            // exception leads straight to the catch.
            ADD_FAILURE() << text << " gave " << Evaluate(text);
        } catch (const FormulaException& error) {
            EXPECT_EQ(error.position(), position) << error.what();
        }
    }
}

TEST(Formula, HugeInputDoesNotOverflowTheStack) {
    for (const char nesting : {'(', '-', '!'}) {
        // With "-" and "!" the text is well formed, so it is the depth itself that must be
        // refused.
        EXPECT_THROW(Formula(std::string(100'000, nesting) + "1"), FormulaException);
    }
    // A long flat sum is no nesting and has to work.
    std::string sum = "0";
    for (int i = 0; i < 100'000; ++i) sum += "+1";
    EXPECT_EQ(Evaluate(sum), 100'000);
}

}  // namespace
}  // namespace Base
