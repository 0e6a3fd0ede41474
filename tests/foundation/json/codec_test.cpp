/*
 * Fixes what a JSON codec writes, what it accepts and which error it gives for the rest. Most
 * tests encode sample records or decode literal texts and compare exact strings or messages; round
 * trips encode the decoded value again, so that any lost field shows up as a text difference.
 * Separate groups cover options, custom converters, number parsing and the escaping of texts. The
 * escaping tests also pass the output through nlohmann::json, an independent reader, to show that
 * it is standard JSON and not merely readable by the codec itself.
 */
#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/text.h"
#include "foundation/json/extensions.h"
#include "foundation/json/lexer.h"
#include "sample_types.h"

namespace Qev::JSON {
namespace {

using namespace Samples;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

// Expected byte for byte from the Shop built below, and cut at each length by the truncation test.
// The integer keys of slots stand without quotes. The owner is the quoted word "null" while debts
// is a real null, so the two must stay distinct.
constexpr std::string_view kShopText =
    R"({"name":"\"Té\\","floors":2,"mood":"Cross","owner":"null","debts":null,"tips":[],"slots":{7:true,-1:false},)"
    R"("opened":1500,"rate":1.5,"wares":[{"price":1},null,{"@type":"Loaf","filling":null,"price":3}],)"
    R"("till":{"drawer":1,"cash":2},"extra":{"@type":"Star"},"street":"High"})";

auto Corrupted() { return ThrowsMessage<JSONException>(StrEq("JSON string is corrupted")); }

std::string Repeated(std::string_view piece, int count) {
    std::string text;
    while (count-- > 0) text += piece;
    return text;
}

class Json : public testing::Test {
protected:
    JSONCodec json{Options()};
};

TEST_F(Json, ARecordEncodesToTheExactTextAndReadsBack) {
    Shop shop;
    shop.SetName("\"Té\\");
    shop.street = "High";
    shop.floors = 2;
    shop.mood = Mood::Cross;
    shop.owner = "null";
    // Makes tips an empty list, written as [], in contrast to debts, which is left unset and
    // written as null.
    shop.tips.emplace();
    shop.slots = {{7, true}, {-1, false}};
    // One second plus 5,000,999 ticks of 100 ns is 1500.0999 ms; the text holds 1500, so the part
    // below a millisecond is lost.
    shop.opened = Base::DateTime(1970, 1, 1, 0, 0, 1, Base::DateTimeKind::Local).AddTicks(5'000'999);
    shop.rate = Base::FixedPoint(1.5);
    // The list is declared over the base type: the plain Ware goes without a tag, the Loaf needs
    // "@type" to be rebuilt, and the null entry keeps its place.
    shop.wares = {std::make_shared<Ware>(), nullptr, std::make_shared<Loaf>()};
    shop.wares[0]->price = 1;
    shop.wares[2]->price = 3;
    shop.extra = std::make_shared<Star>();
    EXPECT_EQ(json.Encode(shop), kShopText);
    EXPECT_EQ(json.Encode(json.Decode<Shop>(kShopText)), kShopText);
}

TEST_F(Json, EveryTruncationIsRefused) {
    // A cut through the middle of "é" leaves a byte that is not a character.
    const auto refused = ThrowsMessage<JSONException>(
        testing::AnyOf(StrEq("JSON string is corrupted"), testing::StartsWith("JSON string is not valid UTF-8")));
    // Starts at 1 and stops one short of the full text, so that each proper, non-empty prefix is
    // tried.
    for (size_t length = 1; length < kShopText.size(); ++length) {
        EXPECT_THAT([&] { json.Decode<Shop>(kShopText.substr(0, length)); }, refused) << length;
    }
    // Blank text has no token at all and gets a message of its own.
    EXPECT_THAT([&] { json.Decode(" "); },
                ThrowsMessage<JSONException>(StrEq("Attempting to read Token out of range")));
}

TEST_F(Json, MalformedAndBottomlessTextsAreRefused) {
    const std::string texts[] = {"[1]]",
                                 "[1}",
                                 "1,2",
                                 R"({"a""b"})",
                                 "{:1}",
                                 R"({"@type":1})",
                                 Repeated("[", 257) + Repeated("]", 257),
                                 "[" + Repeated("[],", 9) + "{\"@type\"}]"};
    for (const std::string& text : texts) EXPECT_THAT([&] { json.Decode(text); }, Corrupted()) << text;
    // The depth limit lies exactly here: 256 nested lists pass, and the 257 in the table above are
    // refused.
    EXPECT_NO_THROW(json.Decode(Repeated("[", 256) + "1" + Repeated("]", 256)));
    EXPECT_THAT([&] { json.Decode("[" + Repeated("[,1],", 50'000) + "1]"); }, Corrupted());
}

TEST_F(Json, ATextOfMoreValuesThanAnyOfOursIsRefusedBeforeItTakesTheirMemory) {
    constexpr int most = static_cast<int>(Lexer::MaxValues);
    // The list around them is a value too.
    EXPECT_EQ(json.Decode<std::vector<Base::Value>>("[" + Repeated("{},", most - 2) + "{}]").size(), most - 1);
    // The first text is one value over the limit, with most objects and their list; the second
    // goes far beyond it with plain numbers.
    for (const std::string& text : {"[" + Repeated("{},", most - 1) + "{}]", "[" + Repeated("1,", 2 * most) + "1]"}) {
        EXPECT_THAT([&] { json.Decode(text); },
                    ThrowsMessage<JSONException>(StrEq("The JSON text holds more than the 262144 values that it may")));
    }
}

TEST_F(Json, BytesThatAreNotUtf8AreRefusedWhereverTheyStand) {
    // The number is the byte offset where the broken sequence starts, counted over the whole text.
    // In the first entry the bracket, the quote and three letters fill bytes 0 to 4, so the lone
    // lead byte is at 5. The table mixes stray and cut sequences with overlong forms (C0 AF),
    // surrogate halves (ED A0 80) and values above U+10FFFF (F4 90 80 80), inside strings and
    // outside them.
    const std::pair<std::string, int> texts[] = {
        {"[\"caf\xC3\"]", 5},
        {"[\"\x80\"]", 2},
        {"[\"\xC0\xAF\"]", 2},
        {"[\"\xF4\x90\x80\x80\"]", 2},
        {"[\"\xE2\x82\"]", 2},
        {"[1\xFF]", 2},
        {"[\"\xED\xA0\"]", 2},
        {"[\"\xED\xA0\x80\"]", 2},
        {"{\"name\":\"B\xED\xBF\xBF\"}", 10},
        {"{\"floors\":\xB9}", 10},
        {"[\"tail\xF0\x9F\x8D\"]", 6},
        {"\xFF[1]", 0},
        {"\xB9", 0},
        {"\xC3", 0},
        {"1\xFF", 1},
        {"\xEF\xBF", 0},
        {"\xEF\xBF\xBD\xFF", 3},
    };
    for (const auto& [text, position] : texts) {
        EXPECT_THAT(
            [&] { json.Decode(text); },
            ThrowsMessage<JSONException>(StrEq(Base::Format("JSON string is not valid UTF-8 at byte {0}", position))))
            << text;
    }
    // U+FFFD is itself a valid character, so it must pass when it is properly encoded.
    EXPECT_EQ(json.Decode<std::vector<std::string>>("[\"\xEF\xBF\xBD\xF0\x9F\x8D\x9E\"]").front(), "\uFFFD🍞");
}

TEST_F(Json, ATagNamesOnlyFittingTypesThatAreMeantForJson) {
    using Wares = std::vector<std::unique_ptr<Ware>>;
    EXPECT_THROW(json.Decode<Wares>(R"([{"@type":"Star"}])"), Base::InvalidCastException);
    // A Ware held by value has no room for a derived Loaf. The last check of this test succeeds
    // with the same text, because it returns a Base::Value that can hold either type.
    EXPECT_THROW(json.Decode<Ware>(R"({"@type":"Loaf"})"), Base::InvalidCastException);
    EXPECT_THAT([&] { json.Decode<Wares>(R"([{"@type":"Secret"}])"); },
                ThrowsMessage<JSONException>(StrEq("Cannot find type Secret in loaded assemblies")));
    // Short and qualified names both work, and an object without a tag becomes the declared type.
    EXPECT_EQ(json.Decode<Wares>(R"([{"@type":"Loaf"},{"@type":"Samples.Ware"},{}])").size(), 3u);
    EXPECT_TRUE(json.Decode(Base::TypeOf<Ware>(), R"({"@type":"Loaf"})").Is<Loaf>());
}

TEST_F(Json, OnlyABaseTypeTagsTheOutermostValue) {
    const std::shared_ptr<Marker> star = std::make_shared<Star>();
    EXPECT_EQ(json.Encode(star), R"({"@type":"Star"})");
    // Passing null for the declared type leaves nothing to differ from, so the tag is omitted.
    EXPECT_EQ(json.Encode(star, nullptr), "{}");
    EXPECT_THAT([&] { json.Encode(std::shared_ptr<Marker>()); },
                ThrowsMessage<Base::ArgumentException>(StrEq("Object instance must not be null")));
    // Its base is described but the type itself is not. The object's actual type decides, so
    // encoding fails instead of writing it as a plain Ware.
    struct Undescribed : Ware {};
    EXPECT_THROW(json.Encode(std::shared_ptr<Ware>(new Undescribed)), JSONException);
}

TEST_F(Json, AnAbsentTextIsRefusedApartFromAnEmptyOne) {
    const auto absent = ThrowsMessage<Base::ArgumentException>(StrEq("JSON string must not be null"));
    Shop shop;
    // A default string_view has a null data pointer and counts as absent, whereas the empty
    // std::string at the end points at real storage and fails as bad JSON.
    EXPECT_THAT([&] { json.Decode<int>(std::string_view()); }, absent);
    EXPECT_THAT([&] { json.Decode(std::string_view(), shop); }, absent);
    EXPECT_THAT([&] { json.Decode(Base::TypeOf<Shop>(), std::string_view()); }, absent);
    EXPECT_THROW(json.Decode<int>(std::string()), JSONException);
}

TEST_F(Json, FillsAnInstanceAndKeepsWhatTheTextDoesNotName) {
    Shop shop;
    shop.floors = 4;
    shop.mood = Mood::Cross;
    shop.owner = "Ann";
    shop.tips = {1, 2};
    // The quoted "44" is accepted for a number, the object given for the text field owner empties
    // it, and the word after the closing brace is ignored in this call.
    json.Decode(R"({"till":{"drawer":"44"},"owner":{"a":[1,{"street":2}]},"mood":"null","tips":[9]} trailing)", shop);
    EXPECT_EQ(shop.till.drawer, 44);
    EXPECT_EQ(shop.till.balance, 2);
    EXPECT_EQ(shop.floors, 4);
    // The quoted word "null" resets the mood to Calm and does not keep the earlier Cross.
    EXPECT_EQ(shop.mood, Mood::Calm);
    EXPECT_EQ(shop.owner, std::nullopt);
    // The list read replaces the old elements 1 and 2 and is not appended to them.
    EXPECT_THAT(*shop.tips, ElementsAre(9));
}

TEST_F(Json, TextsThatDoNotFitTheTypeSayWhy) {
    EXPECT_THAT([&] { json.Decode<Shop>(R"({"floors":1,"street":"High","floors":2})"); },
                ThrowsMessage<JSONException>(StrEq("The key floors is repeated in an object of type Samples.Shop")));
    EXPECT_THAT([&] { json.Decode<Shop>(R"({"cache":1})"); },
                ThrowsMessage<JSONException>(
                    StrEq("Can't find field/property for serialized key cache for type Samples.Shop")));
    // The lexer lets 1-2 through as one token, so it is the conversion to int that refuses it, and
    // the message quotes the token.
    EXPECT_THAT([&] { json.Decode<Shop>(R"({"floors":1-2})"); },
                ThrowsMessage<Base::FormatException>(StrEq("Invalid int number format: 1-2")));
    EXPECT_THROW(json.Decode<Shop>(R"({"floors":[]})"), Base::FormatException);
    // Keys of a map are checked for repeats as well, but with another exception type than repeated
    // members of an object.
    EXPECT_THROW(json.Decode<Shop>(R"({"slots":{1:true,1:false}})"), Base::ArgumentException);
    EXPECT_THROW(json.Decode<Shop>(R"({"opened":999999999999999999})"), Base::ArgumentOutOfRangeException);
    EXPECT_THAT([&] { json.Decode<Shop>(R"({"till":{"drawer":"300"}})"); },
                ThrowsMessage<Base::FormatException>(StrEq("Invalid sbyte number format: 300")));
    // Whatever reads an enum switches on its constants, so a number that names none is refused.
    for (const char* mood : {"2", "-1", "2147483647", "\"Glum\"", "\"Calm, 7\""}) {
        EXPECT_THAT([&] { json.Decode<Shop>(std::string(R"({"mood":)") + mood + "}"); },
                    ThrowsMessage<Base::FormatException>(testing::HasSubstr("names no Mood")))
            << mood;
    }
    EXPECT_EQ(json.Decode<Shop>(R"({"mood":1})").mood, Mood::Cross);
    // The rule for unnamed enum numbers also holds where the enum is the key of a pair.
    EXPECT_THROW((json.Decode<std::pair<Mood, double>>(R"({"7":2})")), Base::FormatException);
}

TEST_F(Json, ANumberBeyondItsIntegerFieldIsReadAsTheNearestItHoldsOnlyWhereThatIsAsked) {
    struct Case {
        const char* number;
        int floors;
    };
    // Whole numbers out of range go to the nearer limit, and fractions are cut towards zero: 1.5
    // gives 1 and -7.9 gives -7. The last entry, 2e3, fits easily, yet its exponent form is
    // refused without NumberFit::Nearest.
    const Case cases[] = {{"2147483648", 2147483647},
                          {"18446744073709551615", 2147483647},
                          {"-2147483649", -2147483648},
                          {"-99999999999999999999", -2147483648},
                          {"1.5", 1},
                          {"-7.9", -7},
                          {"1e300", 2147483647},
                          {"2e3", 2000}};
    for (const Case& read : cases) {
        // Doubled braces stand for single ones in the format, so the number 1.5 gives
        // {"floors":1.5}.
        const std::string text = Base::Format(R"({{"floors":{0}}})", read.number);
        EXPECT_THROW(json.Decode<Shop>(text), Base::FormatException) << read.number;
        EXPECT_EQ(json.Decode<Shop>(text, NumberFit::Nearest).floors, read.floors) << read.number;
    }
    // The limit is that of the field's own type, here a signed byte, so 300 becomes 127.
    EXPECT_EQ(json.Decode<Shop>(R"({"till":{"drawer":300}})", NumberFit::Nearest).till.drawer, 127);
    // Only a number is one: a text or a word in its place still fails.
    for (const char* other : {R"("2147483648")", "1-2", "true", "[]", "nan", "inf"}) {
        EXPECT_THROW(json.Decode<Shop>(Base::Format(R"({{"floors":{0}}})", other), NumberFit::Nearest),
                     Base::FormatException)
            << other;
    }
}

/// Two members that travel under one name.
struct Twins {
    int32_t first = 0;
    int32_t second = 0;
};

TEST_F(Json, TwoMembersUnderOneNameAreBothWrittenAndTheLaterTakesTheValuesRead) {
    // The attribute renames the second member to "first", which gives both the same key.
    DESCRIBE_STRUCT("Samples", Twins).FIELDS(first, second).With(JSONPropertyAttribute{"first"});
    const std::string text = json.Encode(Twins{1, 2});
    EXPECT_EQ(text, R"({"first":1,"first":2})");
    const Twins read = json.Decode<Twins>(text);
    // Both values go to the later member, 1 and then 2, so the earlier one keeps its default of 0.
    // As many repeats as there are members are allowed; a third is an error.
    EXPECT_EQ(std::pair(read.first, read.second), std::pair(0, 2));
    EXPECT_THAT([&] { json.Decode<Twins>(R"({"first":1,"first":2,"first":3})"); },
                ThrowsMessage<JSONException>(StrEq("The key first is repeated in an object of type Samples.Twins")));
}

TEST_F(Json, AnUntypedReadGivesATree) {
    // A no-break space stands before -1.50 and has to be skipped like ordinary white space. The
    // integer key 2 carries no quotes here and gets none when written back.
    const auto tree = json.Decode("{\"a\":[5,\u00A0-1.50,true,null,\"null\"],2:\"x\\ny\"}");
    const auto& list = tree.Get<UntypedMap>().At("a").Get<UntypedList>();
    EXPECT_EQ(list[0].As<int64_t>(), 5);
    EXPECT_EQ(list[1].Get<Decimal>().ToDouble(), -1.5);
    // The decimal keeps its trailing zero. Without character escaping, the \n in the input stays a
    // backslash and a letter, which is why the backslash comes out doubled.
    EXPECT_EQ(json.Encode(tree), R"({"a":[5,-1.50,true,null,"null"],2:"x\\ny"})");
    // An untyped read refuses exponent form, although typed reads of a double accept it.
    EXPECT_THROW(json.Decode("1e5"), Base::FormatException);
}

TEST_F(Json, PairsAndValueMapsBecomeObjects) {
    using Entry = std::pair<Mood, double>;
    EXPECT_EQ(json.Encode(Entry{Mood::Cross, 0.00001}), R"({"Cross":1E-05})");
    EXPECT_EQ(json.Decode<Entry>(R"({"Cross":2})"), Entry(Mood::Cross, 2));
    EXPECT_EQ(DictionaryExtensions::ToObject<Building>({{"floors", 3}}).floors, 3);
    // Keys that match no member are refused here just as in JSON text.
    EXPECT_THROW(DictionaryExtensions::ToObject<Building>({{"roof", 3}}), JSONException);
}

TEST(JsonOptions, ChangeLayoutEscapingAndMembers) {
    Describe();
    JSONCodec json({.beautify = true,
                    .charactersEscaping = true,
                    .serializableAttributes = Base::Serialized,
                    .ignoreUnknownIVars = true,
                    .useShortTypeNames = false,
                    .polymorphicTypeKey = "$",
                    .typeMembersComparer = [](const auto& a, const auto& b) { return a.name() < b.name(); }});
    // The comparer sorts members by name, so cash precedes drawer, the reverse of the order in
    // kShopText. The element is held as a Base::Value, so it is tagged, here under the key "$" and
    // with the qualified name.
    EXPECT_EQ(json.Encode(std::vector{Base::Value::From(Till())}),
              "[\n\t{\n\t\t\"$\" : \"Samples.Till\",\n\t\t\"cash\" : 2,\n\t\t\"drawer\" : 1\n\t}\n]");
    // The bread emoji lies above U+FFFF and therefore needs two escapes, a surrogate pair.
    const std::string escaped = R"("\u00E9\/\n\uD83C\uDF5E")";
    EXPECT_EQ(json.Encode(std::string("é/\n🍞")), escaped);
    EXPECT_EQ(json.Decode<std::string>(escaped), "é/\n🍞");
    EXPECT_THROW(json.Decode(R"("\u12")"), Base::FormatException);
    // The value of an unknown key is skipped without being converted: it contains 1e5, which an
    // untyped read would refuse.
    EXPECT_EQ(json.Decode<Shop>(R"({"new":{"a":[1e5,{}]},"_seed":8})")._seed, 8);
    EXPECT_EQ(json.Encode(json.Decode<Base::DateTime>(R"("2024-02-29T12:00")")), R"("2024-02-29T12:00:00.0000000Z")");
}

/// A field whose default holds something.
struct Oven {
    std::optional<int32_t> heat = 180;
    std::vector<int32_t> trays = {1};
    std::shared_ptr<Ware> loaf;
};

TEST(JsonOptions, LeaveOutTheFieldsThatHoldNothingWhereTheirDefaultHoldsNothingSoThatTheyReadBackAsTheyWere) {
    CodecOptions options = Options();
    options.leavesOutEmptyFields = true;
    JSONCodec json(std::move(options));
    DESCRIBE_STRUCT("Samples", Oven).FIELDS(heat, trays, loaf);
    // The untouched date is year 1, which is written as -62135596800000 ms counted from 1970.
    Shop shop;
    shop.tips.emplace();
    // A list with one null entry is not empty, so the field must stay in the text.
    shop.wares = {nullptr};
    Oven cold;
    cold.heat.reset();
    cold.trays.clear();
    cold.loaf = std::make_shared<Loaf>();
    // The property, the number and the optional that holds an empty list stay; so do the oven's emptied fields,
    // whose missing keys would read as their defaults.
    const std::vector<std::pair<Base::Value, std::string>> cases = {
        {Base::Value::From(shop),
         R"({"name":"","floors":0,"mood":"Calm","tips":[],"opened":-62135596800000,"rate":0,"wares":[null],)"
         R"("till":{"drawer":1,"cash":2}})"},
        {Base::Value::From(cold), R"({"heat":null,"trays":[],"loaf":{"@type":"Loaf","price":0}})"},
        {Base::Value::From(Oven()), R"({"heat":180,"trays":[1]})"},
    };
    // Each value is encoded, decoded and encoded again. The second text can only match if the
    // omitted fields read back as empty and the emptied ones that were written did not fall back
    // to their defaults.
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(json.EncodeAt(value.type(), value.data(), nullptr), text);
        const Base::Value read = json.Decode(value.type(), text);
        EXPECT_EQ(json.EncodeAt(read.type(), read.data(), nullptr), text);
    }
    const Shop read = json.Decode<Shop>(std::get<1>(cases[0]));
    EXPECT_TRUE(!read.owner && !read.debts && read.tips && read.tips->empty() && read.street.empty());
    const Oven readCold = json.Decode<Oven>(std::get<1>(cases[1]));
    EXPECT_TRUE(!readCold.heat && readCold.trays.empty() && readCold.loaf);
}

namespace Glazing {
// Shares its unqualified name with the interface in Pastry but is unrelated to it in C++. The
// converter test depends on exactly this pair.
struct IGlazed {
    virtual ~IGlazed() = default;
};
}  // namespace Glazing
namespace Pastry {
struct IGlazed {
    virtual ~IGlazed() = default;
};
struct Bun : IGlazed {};
/// Plainly named, so only what derives from it counts.
struct Glazed {
    virtual ~Glazed() = default;
};
struct Twist : Glazed {};
}  // namespace Pastry
namespace Bakery {
// The counterpart without the interface prefix: the same name as Pastry::Glazed, and likewise no
// relation.
struct Glazed {
    virtual ~Glazed() = default;
};
}  // namespace Bakery

/// Writes every value it takes as one word.
struct WordConverter : Converter {
    WordConverter(const Base::Type& type, std::string word)
        : Converter(type, TypeMatching::SameOrDerived), word(std::move(word)) {}
    // The tests only encode with this converter, so a read is an error.
    Base::Value Read(Translator&, const Base::Type&) const override { throw JSONException("write only"); }
    void Write(Writer& writer, const Base::Value&, const Base::Type*) const override { writer.WriteString(word); }
    std::string word;
};

TEST(JsonConverters, AnInterfaceOfTheSameNameStandsForTheBase) {
    Describe();
    using Pastry::Bun, Pastry::Twist;
    DESCRIBE_CLASS("Pastry", Bun).Json();
    DESCRIBE_CLASS("Pastry", Twist).Json();
    // None of these converters names a type from Pastry. Bun matches the first because its own
    // interface is also called IGlazed, and Star matches the third as a type derived from Marker.
    JSONCodec json({.converters = {std::make_shared<WordConverter>(Base::TypeOf<Glazing::IGlazed>(), "glazed"),
                                   std::make_shared<WordConverter>(Base::TypeOf<Bakery::Glazed>(), "baked"),
                                   std::make_shared<WordConverter>(Base::TypeOf<Marker>(), "marked")}});
    EXPECT_EQ(json.Encode(Pastry::Bun()), R"("glazed")");
    EXPECT_EQ(json.Encode(Star()), R"("marked")");
    // Twist derives from a class called Glazed, but a plain class has to be the very same type, so
    // the converter for Bakery::Glazed is passed over and an empty object is written.
    EXPECT_EQ(json.Encode(Pastry::Twist()), "{}");
}

TEST(JsonNumbers, AreReadByTheDialectsOwnRules) {
    // An empty expectation means that parsing must fail. The dialect is uneven: -.5 is accepted
    // but .5 is not, 9.9e308 is capped at DBL_MAX while 1.5e400 is refused, and 1.14 comes out as
    // the next double above the literal.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.5E+3", 1500},   {"-.5", -0.5},        {"5.", 5},
        {"5E-06", 5 / 1e6}, {"9.9e308", DBL_MAX}, {"1.14", std::nextafter(1.14, 2)},
        {".5", {}},         {"1.5e400", {}},      {"NaN", {}},
        {"1x", {}},         {"1e99999999999", {}}};
    for (const auto& [text, expected] : cases) {
        // Starts at 7 to show that a failed parse overwrites the value with 0 instead of leaving
        // it alone.
        double value = 7;
        EXPECT_EQ(JSONExtensions::TryParseAs(text, value), expected.has_value()) << text;
        EXPECT_EQ(value, expected.value_or(0)) << text;
    }
    double wide = 0;
    // Plain digits that overflow are capped, unlike an oversized exponent such as 1.5e400 above.
    EXPECT_TRUE(JSONExtensions::TryParseAs("1" + std::string(400, '0'), wide));
    EXPECT_EQ(wide, DBL_MAX);
    // Thirty-nine nines with e38 come to about 1e77, far above FLT_MAX, so the result is capped;
    // the sign is removed before comparing.
    for (const std::string& text :
         {"1" + std::string(400, '0'), "9" + std::string(38, '9') + "e38", "-9" + std::string(38, '9') + "e38"}) {
        float narrow = 0;
        EXPECT_TRUE(JSONExtensions::TryParseAs(text, narrow)) << text;
        EXPECT_EQ(std::abs(narrow), FLT_MAX) << text;
    }
    double longFraction = 0;
    ASSERT_TRUE(JSONExtensions::TryParseAs("0.987654321098765432109876543210", longFraction));
    // The text has more digits than a double can hold, so only closeness is asked for.
    EXPECT_NEAR(longFraction, 0.9876543210987654, 1e-14);
}

TEST(JsonNumbers, AreWrittenRoundedToTheirTypesDigitsInThePlainOrTheExponentForm) {
    JSONCodec json;
    // The plain form ends between 0.0001 and 0.00001 for small numbers, and 1e15 is already
    // written with an exponent. Values that are not finite appear as bare words without quotes.
    const std::pair<double, const char*> doubles[] = {
        {1e15, "1E+15"}, {0.00001, "1E-05"},     {0.0001, "0.0001"},      {123.0, "123"},
        {0.1, "0.1"},    {1e20, "1E+20"},        {1.5e-5, "1.5E-05"},     {-2.5, "-2.5"},
        {NAN, "NaN"},    {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}};
    for (const auto& [value, text] : doubles) EXPECT_EQ(json.Encode(value), text) << text;
    // Floats carry seven digits, as 0.3333333 shows, and 1e7f with its eight digits already takes
    // the exponent form.
    const std::pair<float, const char*> floats[] = {
        {1e7f, "1E+07"}, {1e6f, "1000000"}, {1.f / 3, "0.3333333"}, {0.1f, "0.1"}};
    for (const auto& [value, text] : floats) EXPECT_EQ(json.Encode(value), text) << text;
    EXPECT_EQ(json.Encode(int64_t{5}), "5");
    EXPECT_EQ(json.Encode(true), "true");
}

TEST(JsonTexts, EscapeOnlyQuotesBackslashesAndControlsUnlessAskedForAscii) {
    JSONCodec plain;
    JSONCodec ascii({.charactersEscaping = true});
    EXPECT_EQ(plain.Encode(std::string("\u00e9/x\"\\\n")), "\"\u00e9/x\\\"\\\\\\u000A\"");
    // Only the escaping codec touches the slash and the accented letter, and it prefers short
    // forms such as \t where they exist.
    EXPECT_EQ(ascii.Encode(std::string("\u00e9/x\t\x01")), "\"\\u00E9\\/x\\t\\u0001\"");
}

// A text from a server or another device may hold any of them, and what is written must stay JSON.
TEST(JsonTexts, EveryControlCharacterIsWrittenSoThatAnyReaderTakesItAndReadsBackAsItWas) {
    JSONCodec plain;
    JSONCodec ascii({.charactersEscaping = true});
    std::string all;
    for (int unit = 0; unit < 32; ++unit) {
        // A letter on each side shows that the control character neither swallows nor merges with
        // its neighbours.
        const std::string text = "a" + std::string(1, static_cast<char>(unit)) + "b";
        all += text;
        for (JSONCodec* json : {&plain, &ascii}) {
            const std::string written = json->Encode(text);
            // Three separate demands: no raw control character in the output, a correct round trip
            // through the codec, and the same text from a standard parser.
            EXPECT_TRUE(std::ranges::none_of(written, JSONExtensions::IsControl)) << unit;
            EXPECT_EQ(json->Decode<std::string>(written), text) << unit;
            EXPECT_EQ(nlohmann::json::parse(written).get<std::string>(), text) << unit;
        }
    }
    EXPECT_EQ(plain.Encode(std::string("\n\x1f")), R"("\u000A\u001F")");
    EXPECT_EQ(ascii.Encode(std::string("\b\t\n\f\r\x0b\x1f")), R"("\b\t\n\f\r\u000B\u001F")");

    using Texts = Base::Map<std::string, std::string>;
    // Keys pass through escaping too, so they hold the control characters as well. The second
    // value is a literal backslash followed by u0001, which must not turn into a control character
    // on the way back.
    const Texts named{{all, all}, {"\u00e9\r\U0001F35E", "\\u0001"}};
    for (JSONCodec* json : {&plain, &ascii}) {
        const std::string written = json->Encode(named);
        EXPECT_EQ(json->Decode<Texts>(written), named);
        const nlohmann::ordered_json standard = nlohmann::ordered_json::parse(written);
        EXPECT_EQ(standard.at(all), all);
        EXPECT_EQ(standard.at("\u00e9\r\U0001F35E"), "\\u0001");
    }
    // Here nlohmann writes the document and the codec reads it, which tests the reader on text in
    // another writer's style.
    EXPECT_EQ(ascii.Decode<Texts>(nlohmann::ordered_json::parse(ascii.Encode(named)).dump()), named);
    // Without escaping, the reader takes back only the escapes of the controls.
    EXPECT_EQ(plain.Decode<std::string>(R"("\u001f \u00e9 \u1 \\u0001 \n")"), "\x1f \\u00e9 \\u1 \\u0001 \\n");
}

// A text cut inside a character, or decoded from another encoding, still makes a document that every reader takes:
// each byte that is no part of a character reads back as U+FFFD, and the characters around it as they were.
TEST(JsonTexts, ABrokenCharacterIsWrittenAsTheReplacementCharacterSoThatTheDocumentStaysReadable) {
    JSONCodec plain;
    JSONCodec ascii({.charactersEscaping = true});
    // A cut sequence gives one replacement per byte, so E2 82 becomes two, but the three bytes of
    // an encoded surrogate half become a single one. The bracket after the stray C3 is kept, since
    // it is a character of its own, and so are 7F and a genuine U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"a\x80z", "a\uFFFDz"},
        {"\xbf\xbf", "\uFFFD\uFFFD"},
        {"caf\xc3", "caf\uFFFD"},
        {"\xc3(\u00e9", "\uFFFD(\u00e9"},
        {"\xe2\x82", "\uFFFD\uFFFD"},
        {"\xff\xfe", "\uFFFD\uFFFD"},
        {"\xed\xa0\x80\U0001F35E", "\uFFFD\U0001F35E"},
        {"a\x7f\uFFFDz", "a\x7f\uFFFDz"},
    };
    for (const auto& [text, read] : cases) {
        // The raw text is no valid UTF-8, so the trace shows it in printable form.
        SCOPED_TRACE(testing::PrintToString(text));
        for (JSONCodec* json : {&plain, &ascii}) {
            // The broken text serves as both key and value, so both paths through the writer are
            // covered.
            const std::string written = json->Encode(Base::Map<std::string, std::string>{{text, text}});
            EXPECT_EQ(Base::FindNonUtf8(written), std::string::npos);
            EXPECT_EQ((json->Decode<Base::Map<std::string, std::string>>(written)),
                      (Base::Map<std::string, std::string>{{read, read}}));
            EXPECT_EQ(nlohmann::json::parse(written).at(read), read);
        }
    }
}

TEST(JsonNumbers, AWholeNumberBeyondItsTypeIsRefusedRatherThanWrapped) {
    // The second argument only selects the integer type and receives the result. An empty answer
    // means that the number was refused.
    const auto parses = [](const char* text, auto value) {
        const bool fits = JSONExtensions::TryParseAs(text, value);
        // std::to_string widens an int8_t to int, so -128 is compared as a number and not as a
        // character.
        return fits ? std::optional(std::to_string(value)) : std::nullopt;
    };
    EXPECT_EQ(parses("9223372036854775807", int64_t{}), "9223372036854775807");
    EXPECT_EQ(parses("-9223372036854775808", int64_t{}), "-9223372036854775808");
    EXPECT_EQ(parses("9223372036854775808", int64_t{}), std::nullopt);
    EXPECT_EQ(parses("-9223372036854775809", int64_t{}), std::nullopt);
    EXPECT_EQ(parses("18446744073709551615", uint64_t{}), "18446744073709551615");
    EXPECT_EQ(parses("18446744073709551616", uint64_t{}), std::nullopt);
    // One digit more than the largest uint64_t has, so the overflow comes from another whole digit
    // and not just from a last digit that is too large.
    EXPECT_EQ(parses("100000000000000000000", uint64_t{}), std::nullopt);
    EXPECT_EQ(parses("2147483648", int32_t{}), std::nullopt);
    EXPECT_EQ(parses("-128", int8_t{}), "-128");
    EXPECT_EQ(parses("256", uint8_t{}), std::nullopt);
    // Through the codec the same refusal surfaces as an exception.
    EXPECT_THROW(JSONCodec().Decode<int64_t>("9223372036854775808"), Base::FormatException);
}

}  // namespace
}  // namespace Qev::JSON
