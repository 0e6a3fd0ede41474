/*
 * Checks how YAML texts turn into records, from parsing up to the objects that are looked up by
 * id. Author stops after building the authored content, so a mistake found there is thrown before
 * anything is compiled. LoadContent goes on to loaded content, whose records can be followed by
 * pointer. Tests through Author compare compiled bytes or whole messages, while those through
 * LoadContent read fields or look for part of a message. The last test also creates a scoped
 * object that relaxes the checks for the load after it.
 */
#include "content/authoring/authored_content.h"

#include <gmock/gmock.h>

#include "content/records/records.h"
#include "support/content/content.h"

namespace {

using namespace Vyx::Portable::Reference;
using testing::ElementsAre;
using Testing::LoadContent;

// The text is parsed under the name "shop.yaml", which is why the expected messages below start
// with that name and a line counted from 1.
Content::AuthoredContent Author(std::string_view yaml) {
    return Content::AuthoredContent({Base::Yaml::Parse(yaml, "shop.yaml")});
}

// loaf inherits from bun and bun from _bread, so a field that loaf leaves out comes from the
// nearest of them. The fields loaf states, such as the empty recipe list, replace the inherited
// ones.
TEST(AuthoredContent, InlineRecordsAndPatternsExpandToOrdinaryRecords) {
    const auto content = LoadContent(R"(
        _bread: !WareRef
          category: bread
          sellingPrice: Max(grade, 1) * 5
          mergeEffectRef: !AddCoinsEffectRef {amount: 2, flags: [ReplaceSame, IgnoresDispel]}
        bun:
          like: _bread
          tier: 1
          suitableRecipes: [{ingredient1: bun, ingredient2: bun, result: loaf}]
          maxQuality: {id: fine, order: 2}
        loaf: {like: bun, tier: 2, suitableRecipes: [], maxQuality: fine}
        bread: !WareCategoryRef {wares: [loaf, bun]}
        key: !AccessRef)");

    const auto& bun = content->Get<WareRef>("bun");
    const auto& loaf = content->Get<WareRef>("loaf");
    EXPECT_EQ(loaf.tier, 2);
    EXPECT_EQ(loaf.sellingPrice, "Max(grade, 1) * 5");
    // The category lists loaf before bun, and the pointers keep that order although bun is defined
    // first.
    EXPECT_THAT(loaf.category->wares, ElementsAre(&loaf, &bun));
    // bun defines the quality inline with the id "fine" and loaf names that id, so both must point
    // at one object.
    EXPECT_EQ(loaf.maxQuality, bun.maxQuality);
    // An inline record without an id of its own is named after its owner, the field and its
    // position in the list.
    EXPECT_EQ(bun.suitableRecipes[0]->id, "bun.suitableRecipes.0");
    EXPECT_EQ(bun.suitableRecipes[0]->result, &loaf);
    // The effect is written once, in the pattern, yet loaf has its own copy under its own id.
    EXPECT_EQ(loaf.mergeEffectRef, &content->Get<AddCoinsEffectRef>("loaf.mergeEffectRef"));
    // The two flag names in the list combine into the single value 20.
    EXPECT_EQ(loaf.mergeEffectRef->flags, EffectFlags(20));
    EXPECT_NE(content->Find<AccessRef>("key"), nullptr);
    // The pattern only lends its fields to others and is not a record of the content itself.
    EXPECT_EQ(content->Find("_bread"), nullptr);
}

TEST(AuthoredContent, RecordsThatInheritOneListOfInlineRecordsEachGetTheirOwn) {
    const auto content = LoadContent(R"(
        _baked: !WareRef {suitableRecipes: [{ingredient1: bun, ingredient2: bun, result: roll}]}
        bun: {like: _baked, tier: 1}
        roll: {like: _baked, tier: 2})");
    for (const char* id : {"bun", "roll"}) {
        const auto& recipe = Base::Deref(content->Get<WareRef>(id).suitableRecipes.at(0));
        // The id is built from the heir and not from _baked, otherwise both recipes would claim
        // the same id.
        EXPECT_EQ(recipe.id, std::string(id) + ".suitableRecipes.0");
        // Only the recipe is copied for each heir. The id "roll" inside it still leads both copies
        // to the same ware.
        EXPECT_EQ(recipe.result, &content->Get<WareRef>("roll"));
    }
}

TEST(AuthoredContent, AnOmittedCollectionIsEmptyExceptWhereNullMeansAll) {
    const auto content = LoadContent(R"(
        ware: !WareRef {tags: null, iconPath: ""}
        every: !SpawnerTickedTriggerRef
        none: !SpawnerTickedTriggerRef {relevantSpawnerIndices: []}
        produce: !ProduceWareFromSpawnerEffectRef
        forever: !ImmortalityRef {duration: 1.02:00:00})");
    const auto& ware = content->Get<WareRef>("ware");
    // A null that is written out stays null, while the omitted recipe list below becomes an empty
    // one.
    EXPECT_TRUE(ware.tags.isNull());
    EXPECT_FALSE(ware.suitableRecipes.isNull());
    // Texts differ from collections here: an empty text stays an empty text, and an omitted one is
    // null.
    EXPECT_FALSE(ware.iconPath.isNull());
    EXPECT_TRUE(ware.prefabPath.isNull());
    // For this field an omitted list has to stay null, since null and an empty list mean different
    // things.
    EXPECT_TRUE(content->Get<SpawnerTickedTriggerRef>("every").relevantSpawnerIndices.isNull());
    EXPECT_FALSE(content->Get<SpawnerTickedTriggerRef>("none").relevantSpawnerIndices.isNull());
    // The text reads as days.hours:minutes:seconds, so 1 day and 2 hours make 26 hours.
    EXPECT_EQ(content->Get<ImmortalityRef>("forever").duration.totalHours(), 26);
}

TEST(AuthoredContent, TheBytesDoNotDependOnTheOrderOfRecordsButKeepTheOrderOfKeys) {
    const std::string mission = "day: !MissionRef {rewards: {gem: 5000000000, coin: 1}}\n";
    const std::string key = "key: !AccessRef\n";
    EXPECT_EQ(Author(mission + key).Compile(), Author(key + mission).Compile());
    // The amount is larger than 32 bits can hold. gem must stay before coin as written, and both
    // are found although a second text defines them.
    EXPECT_THAT(LoadContent({mission, "gem: !CurrencyRef\ncoin: !CurrencyRef"})->Get<MissionRef>("day").rewards,
                ElementsAre(testing::Pair("gem", 5'000'000'000), testing::Pair("coin", 1)));
}

// The whole message is compared, so a change of wording or line number fails here. Building the
// content is enough to throw, for Compile is not called. 70000 is refused because 16 bits end at
// 65535, and 3000000000 because Int32 ends at 2147483647.
TEST(AuthoredContent, MistakesNameFileLineRecordAndField) {
    const std::pair<const char*, const char*> cases[] = {
        {"bun: !WareRef\n  source: crumb", "shop.yaml:2: bun.source: there is no record 'crumb'"},
        {"bun: !WareRef {category: bun}", "shop.yaml:1: bun.category: 'bun' is a WareRef, not a WareCategoryRef"},
        {"bun: !WareRef {price: 1}", "shop.yaml:1: bun: WareRef has no field 'price'"},
        {"bun: !WareRef {tier: 3000000000}", "shop.yaml:1: bun.tier: 3000000000 is out of the range of Int32."},
        {"fx: !EffectRef {flags: 70000}", "shop.yaml:1: fx.flags: 70000 does not fit in 16 bits"},
        {"bun: !BunRef", "shop.yaml:1: bun: there is no record class BunRef"},
        {"quest: !DailyQuestRef", "shop.yaml:1: quest: the class DailyQuestRef is abstract"},
        {"bun: {tier: 1}", "shop.yaml:1: bun: the record needs a class, as in '!WareRef'"},
        {"bun: !WareRef\n  source: {id: bun}", "shop.yaml:2: the id 'bun' is already used at shop.yaml:1"},
        {"day: !MissionRef {rewards: {coin: 1, coin: 2}}", "shop.yaml:1: the key 'coin' is repeated"},
        {"a: {like: b}\nb: {like: a}", "shop.yaml:2: 'like' leads back to this record"},
        {"a: !WareRef {source: {like: a}}", "shop.yaml:1: inline records nest without end"},
    };
    for (const auto& mistake : cases)
        EXPECT_THAT([&] { Author(mistake.first); },
                    testing::ThrowsMessage<Base::Yaml::Error>(testing::StrEq(mistake.second)));
}

// A test's own records meet the compiler's checks of fields, which name the text, line, record and field; a required
// field that the test does not read may be left out.
TEST(AuthoredContent, ATestsRecordsAreCheckedFieldByField) {
    // The first text given to LoadContent is called "text1" in messages. Only part of each message
    // is compared.
    const std::pair<const char*, const char*> cases[] = {
        {"bun: !WareRef {sellingPrice: 5 *}",
         "text1:1: bun.sellingPrice: Expected a value at position 3 of the formula \"5 *\""},
        {"bun: !WareRef {sellingPrice: 5 * tier}", "text1:1: bun.sellingPrice: the formula is not given 'tier'"},
        {"bun: !WareRef\n  category: bread", "text1:2: bun.category: there is no record 'bread'"},
        {"day: !MissionRef {rewards: {coin: 1}}", "text1:1: day.rewards: there is no record 'coin'"},
        {"bun: !WareRef {sellingPrice: 5}\nany: !MissionConditionRef", "text1:2: any: must be of a subclass of"},
    };
    for (const auto& [yaml, message] : cases) {
        EXPECT_THAT([&] { LoadContent(yaml); }, testing::ThrowsMessage<Base::Exception>(testing::HasSubstr(message)))
            << yaml;
    }
    EXPECT_NO_THROW(LoadContent("bun: !WareRef {tier: 3}"));
    // While this object is in scope, the record that the last case above refuses is accepted. It
    // must therefore come after the loads that are expected to throw.
    const Testing::UncheckedContent unchecked;
    EXPECT_NO_THROW(LoadContent("any: !MissionConditionRef"));
}

}  // namespace
