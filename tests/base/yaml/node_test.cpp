/*
 * Checks how YAML text becomes a tree of nodes: which inputs the parser refuses and with what
 * message, how aliases share storage, and how merge keys combine. Helpers build large texts, which
 * go through Parse under a made-up file name that the errors must begin with. Limits are tried
 * just above and, for text length and nesting, exactly at the bound, so moving one of those means
 * changing both sides.
 */
#include "base/yaml/node.h"
#include "base/format.h"

#include <gmock/gmock.h>

namespace {

using namespace Base;
using testing::HasSubstr;
using testing::StartsWith;

// The separator goes between the copies only, so three copies of "x" give "x,x,x" and a count of
// zero gives an empty string.
std::string Repeated(std::string_view text, int count, std::string_view separator = ",") {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += (i ? std::string(separator) : "") + std::string(text);
    return repeated;
}

/// Each level holds `width` aliases of the one before, so the last stands for width^levels nodes.
std::string NestedAliases(int levels, int width, bool asMaps) {
    // With two levels of width 2 the lists read "l0: &l0 [x,x]" and "l1: &l1 [*l0, *l0]". Level 0
    // is a list even when maps are asked for.
    std::string text = Format("l0: &l0 [{0}]\n", Repeated("x", width));
    for (int level = 1; level < levels; ++level) {
        std::string items;
        for (int i = 0; i < width; ++i)
            items += Format(asMaps ? "{0}k{1}: *l{2}" : "{0}*l{2}", i ? ", " : "", i, level - 1);
        // The outer braces are joined on by hand, since Format would take them for placeholders.
        text += Format("l{0}: &l{0} ", level) + (asMaps ? "{" + items + "}\n" : "[" + items + "]\n");
    }
    return text;
}

// Keys count as nodes of their own, and a shared node is counted again at each place it appears.
size_t CountNodes(const Yaml::Node& node) {
    size_t count = 1;
    if (node.isList()) {
        for (const Yaml::Node& item : node.items()) count += CountNodes(item);
    } else if (node.isMap()) {
        for (const Yaml::Entry& entry : node.entries()) count += CountNodes(entry.key) + CountNodes(entry.value);
    }
    return count;
}

TEST(YamlNode, AliasesThatStandForFarMoreThanTheirTextAreRefusedByFile) {
    const std::string longText(6400, 'x');
    // The first two grow by node count, with a million leaves at the last level. The third has
    // only 2000 aliases, but they repeat a text of 6400 characters, 12.8 million in all.
    const std::string bombs[] = {
        NestedAliases(6, 10, false),
        NestedAliases(6, 10, true),
        "t: &t " + longText + "\nl: [" + Repeated("*t", 2000) + "]",
    };
    for (const std::string& bomb : bombs) {
        EXPECT_THAT([&] { Yaml::Parse(bomb, "bomb.yaml"); },
                    testing::ThrowsMessage<Yaml::Error>(
                        testing::AllOf(StartsWith("bomb.yaml:"), HasSubstr("the aliases stand for more than"))))
            << bomb.substr(0, 80);
    }
}

TEST(YamlNode, TextsThatHoldTooManyNodesOrBytesAreRefusedBeforeTheyFillMemory) {
    // The parser holds a whole flow collection before it hands over its first item, and nodes take far more memory
    // than their text, so the bounds are absolute and come before any alias.
    const std::pair<std::string, std::string> texts[] = {
        {"[" + Repeated("0", 300'000) + "]", "the text holds more than 250000 nodes"},
        {Repeated("- 0", 300'000, "\n"), "the text holds more than 250000 nodes"},
        {std::string(400'000, '#') + "\na: &a [" + Repeated("0", 1000) + "]\nb: [" + Repeated("*a", 300) + "]",
         "the aliases stand for more than 250000 nodes"},
        {std::string((7 << 18) + 1, '#'), "the text is 1835009 bytes long, more than the 1835008 a file may hold"},
        {std::string(500, '[') + std::string(500, ']'), "the collections nest more than 499 deep"},
        {Repeated("{a: ", 500, "") + "1" + std::string(500, '}'), "the collections nest more than 499 deep"},
    };
    for (const auto& [text, message] : texts) {
        EXPECT_THAT([&] { Yaml::Parse(text, "big.yaml"); },
                    testing::ThrowsMessage<Yaml::Error>(testing::AllOf(StartsWith("big.yaml:"), HasSubstr(message))))
            << text.substr(0, 40);
    }
    // Exactly at the limits both texts are accepted; one that holds nothing but a comment gives a
    // Null node.
    EXPECT_EQ(Yaml::Parse(std::string(7 << 18, '#'), "comment.yaml").kind(), Yaml::Node::Kind::Null);
    EXPECT_EQ(Yaml::Parse(std::string(499, '[') + std::string(499, ']'), "deep.yaml").kind(), Yaml::Node::Kind::List);
}

TEST(YamlNode, BytesThatAreNotUtf8AreRefusedWithTheirLine) {
    // Byte offsets count from zero and lines from one. In the first text five bytes precede the
    // second line, and the bad byte is its sixth, so byte 10. Comments are checked as well, as the
    // third text shows.
    const std::pair<std::string, std::string> texts[] = {
        {"a: 1\nb: \"x\xff\"\n", "bad.yaml:2: the text is not valid UTF-8 at byte 10"},
        {"\xc3\x28: 1\n", "bad.yaml:1: the text is not valid UTF-8 at byte 0"},
        // Half of a UTF-16 pair.
        {"a: 1\n\n# \xed\xa0\x80\n", "bad.yaml:3: the text is not valid UTF-8 at byte 8"},
    };
    for (const auto& [text, message] : texts) {
        EXPECT_THAT([&] { Yaml::Parse(text, "bad.yaml"); },
                    testing::ThrowsMessage<Yaml::Error>(testing::StrEq(message)))
            << message;
    }
    EXPECT_EQ(Yaml::Parse("a: \"caf\xc3\xa9 \xf0\x9f\x8d\xb0\"", "good.yaml").At("a").text(),
              "caf\xc3\xa9 \xf0\x9f\x8d\xb0");
}

TEST(YamlNode, AliasesWithinTheirBudgetAreWrittenOut) {
    const Yaml::Node lists = Yaml::Parse(NestedAliases(4, 10, false), "fine.yaml");
    // Each level is one list plus ten copies of the level before: 11, 111, 1111, then 11111.
    EXPECT_EQ(CountNodes(lists.At("l3")), 11111u);
    const Yaml::Node maps = Yaml::Parse(NestedAliases(3, 10, true), "fine.yaml");
    EXPECT_EQ(maps.At("l2").At("k9").At("k4").items().at(9).text(), "x");
}

TEST(YamlNode, AnAliasSharesWhatItsAnchorHoldsUntilOneOfThemChanges) {
    const Yaml::Node root = Yaml::Parse("a: &a [x, {y: 1}]\nb: *a", "shared.yaml");
    // Comparing addresses shows that both names use the same storage, not merely equal contents.
    EXPECT_EQ(&root.At("b").items(), &root.At("a").items());
    Yaml::Node copy = root.At("a");
    copy.Append(root.At("a").items().at(0));
    EXPECT_EQ(root.At("a").items().size(), 2u);
    EXPECT_EQ(copy.items().size(), 3u);
    // Append gave the copy an outer list of its own, but the inner map is still shared, so only
    // the changed level is duplicated.
    EXPECT_EQ(&copy.items().at(1).entries(), &root.At("a").items().at(1).entries());
}

TEST(YamlNode, LargeMapsFindEveryKeyAndKeepTheirOrder) {
    constexpr int keys = 5000;
    std::string text = "base: &base {";
    for (int key = 0; key < 40; ++key) text += Format("{0}m{1}: merged", key ? ", " : "", key);
    text += "}\nmap:\n  <<: *base\n  m7: written\n";
    for (int key = 0; key < keys; ++key) text += Format("  k{0}: {0}\n", key);
    text += "  <<: {m7: late, k3: late, extra: late}\n";

    const Yaml::Node map = Yaml::Parse(text, "large.yaml").At("map");
    // The 40 merged keys, the 5000 written ones and "extra" make 5041. "m7" is written over its
    // merged entry and adds none.
    ASSERT_EQ(map.entries().size(), keys + 41u);
    EXPECT_EQ(map.At("m7").text(), "written");
    EXPECT_EQ(map.At("m39").text(), "merged");
    EXPECT_EQ(map.At("extra").text(), "late");
    for (int key = 0; key < keys; ++key) {
        ASSERT_EQ(map.At(Format("k{0}", key)).text(), std::to_string(key));
        // The merged keys take the first 40 places, so the key k0 stands at index 40.
        ASSERT_EQ(map.entries()[40 + key].key.text(), Format("k{0}", key));
    }
    EXPECT_EQ(map.Find("k5000"), nullptr);
    EXPECT_EQ(map.Find("k"), nullptr);

    // Four lines come before k0 and one merge line follows the last key, which puts the repeated
    // key on line keys + 6.
    EXPECT_THAT([&] { Yaml::Parse(text + "  k4321: again\n", "large.yaml"); },
                testing::ThrowsMessage<Yaml::Error>(
                    testing::StrEq(Format("large.yaml:{0}: the key 'k4321' is repeated", keys + 6))));
    // The first "m3" may replace the merged value; only the second, written twice in the same map,
    // is an error.
    EXPECT_THAT([&] { Yaml::Parse(text + "  m3: again\n  m3: twice\n", "large.yaml"); },
                testing::ThrowsMessage<Yaml::Error>(HasSubstr("the key 'm3' is repeated")));
}

}  // namespace
