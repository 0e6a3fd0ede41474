/*
 * Tests the edit search between two lists, with strings as lists of letters. `Diff` runs the
 * search, `Describe` turns the result into text for exact comparison, and `Apply` carries the
 * edits out to show that they lead to the destination.
 */
#include "ui/collections/list_diff.h"

#include "base/errors.h"

#include <gtest/gtest.h>

#include <random>

namespace Vyx::RxMvvm {
namespace {

EditSequence Diff(const std::string& source, const std::string& dest, int limit) {
    const WagnerFischer<char> diff(std::equal_to<>{});
    return diff.FindEditSequence({source.begin(), source.end()}, {dest.begin(), dest.end()}, limit);
}

// Keeps two cases apart: equal lists give an empty text, a search that gave up gives "no result".
std::string Describe(const EditSequence& edits) {
    if (!edits) return "no result";
    std::string text;
    for (const EditOperation& edit : *edits) text += (text.empty() ? "" : ", ") + edit.ToString();
    return text;
}

// Each index refers to the list as the earlier edits have left it, so the order matters: "ab" is
// emptied by two removes at 0. A replace is an erase and an insert at the same place.
std::string Apply(std::string working, const std::string& dest, const std::vector<EditOperation>& edits) {
    for (const EditOperation& edit : edits) {
        if (edit.Type != OperationType::Insert) working.erase(edit.SourceIndex, 1);
        if (edit.Type != OperationType::Remove) working.insert(edit.SourceIndex, 1, dest.at(edit.DestIndex));
    }
    return working;
}

// The limit is no exact bound on the number of edits: "accb" to "cdbd" gives three at a limit of
// 2. A negative limit gives no result even for equal lists.
TEST(ListDiff, FindsTheExpectedEditsWithItsTieBreaks) {
    const struct {
        const char* source;
        const char* dest;
        int limit;
        const char* edits;
    } cases[] = {
        {"", "", 0, ""},
        {"abc", "abc", -1, "no result"},
        {"", "ab", 2, "Insert 0 0, Insert 1 1"},
        {"ab", "", 2, "Remove 0 -1, Remove 0 -1"},
        {"", "abc", 2, "no result"},
        {"abc", "abx", 0, "no result"},
        {"abc", "xbc", 1, "Replace 0 0"},
        {"abc", "bcd", 2, "Remove 0 -1, Insert 2 2"},
        {"aa", "a", 1, "Remove 1 0"},
        {"a", "aa", 1, "Insert 1 1"},
        {"accb", "cdbd", 2, "Remove 0 -1, Replace 1 1, Insert 3 3"},
        {"abcd", "wxyz", 2, "no result"},
        {"ab", "b", std::numeric_limits<int>::max(), "Remove 0 -1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(Diff(c.source, c.dest, c.limit)), c.edits) << c.source << " -> " << c.dest;
    }
}

TEST(ListDiff, EveryResultTurnsTheSourceIntoTheDestination) {
    // The fixed seed gives the same words on each run. They have up to 11 letters out of three, so
    // repeated letters and ties are common.
    std::mt19937 random(7);
    const auto word = [&] {
        std::string text(random() % 12, ' ');
        for (char& letter : text) letter = static_cast<char>('a' + random() % 3);
        return text;
    };
    int found = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string source = word();
        const std::string dest = word();
        const EditSequence edits = Diff(source, dest, static_cast<int>(random() % 8));
        if (!edits) continue;
        ++found;
        ASSERT_EQ(Apply(source, dest, *edits), dest) << source;
    }
    // Rounds without a result are skipped, so this makes sure that enough of them were really
    // checked.
    EXPECT_GT(found, 300);
}

TEST(ListDiff, AcceptsTheLongestListAndRefusesALongerOne) {
    const std::string longest(32767, 'a');
    // Both lists have 32767 letters and differ in the last one only, hence a single replace at
    // 32766.
    EXPECT_EQ(Describe(Diff(longest, longest.substr(1) + "b", 10)), "Replace 32766 32766");
    EXPECT_THROW(Diff(longest + "a", longest, 10), Base::ArgumentOutOfRangeException);
    // The same oversized source gives no result here instead of an exception: emptying it would
    // take 32768 removes, far over the limit of 10.
    EXPECT_FALSE(Diff(longest + "a", "", 10));
}

}  // namespace
}  // namespace Vyx::RxMvvm
