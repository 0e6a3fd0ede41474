/*
 * Checks how single values are written as bytes and as text, read back and compared. The fixture
 * plays the role of the file's tables: while a value is serialized it hands out indexes for
 * records and texts, and while bytes are read it turns those indexes back. ExpectForms leads a
 * value through both encodings, and the other tests look at one direction only, mostly at input
 * that is odd or must be refused. The texts collected by the fixture add up during a test, so the
 * expected indexes depend on what was serialized before. The last tests cover record ids and the
 * absence of a schema.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "base/encoding.h"
#include "base/reflection/describe.h"
#include "base/time.h"
#include "content/database/format/static_caches.h"
#include "content/database/reference.h"

namespace {

using namespace Qev::Reference;
using namespace std::chrono_literals;
using Base::DateTime;
using Base::TimeSpan;

// AllyExcludeSelf is Ally and ExcludeSelf together, 2 + 8 = 10. All is a bit of its own and not
// the union of the others.
enum class Side { All = 1, Ally = 2, Enemy = 4, ExcludeSelf = 8, AllyExcludeSelf = 10 };

/// Stands for the tables of a file that has two records, "a" and "b", and collects its texts.
class Formatters : public testing::Test, ISerializationContext, IDeserializationContext, IStringDeserializationContext {
protected:
    // The enum's names have to be described before its formatter can turn them into text or back.
    // The fixture is built anew for each test, so this runs each time.
    Formatters() {
        DESCRIBE_ENUM("Test", Side).Flags().CONSTANTS(All, Ally, Enemy, ExcludeSelf, AllyExcludeSelf);
        a.id = "a";
        b.id = "b";
    }

    template <class T>
    static bool Equal(const T& first, const T& second) {
        return StaticCaches::GetFormatter<T>().AreEqual(&first, &second);
    }

    template <class T>
    T Read(const Bytes& bytes) {
        // Starts from a value-initialized object, so a number that the formatter failed to fill in
        // would show as 0.
        T value{};
        ByteReader input(bytes);
        StaticCaches::GetFormatter<T>().Deserialize(input, &value, *this);
        // Leftover bytes would mean that reading and writing disagree about the size of the value.
        EXPECT_EQ(input.remaining(), 0u);
        return value;
    }

    template <class T>
    T Parse(const Text& text) {
        T value{};
        StaticCaches::GetFormatter<T>().DeserializeFromString(text, &value, *this);
        return value;
    }

    /// Checks both encodings, and that the bytes read back.
    template <class T>
    void ExpectForms(const T& value, std::string_view hex, const std::string& text) {
        // The expected text labels a failure, as many values go through the same lines.
        SCOPED_TRACE(text);
        Bytes bytes;
        // Has to come before Read, because it fills _texts, from which the indexes in the bytes
        // are resolved.
        StaticCaches::GetFormatter<T>().Serialize(bytes, &value, *this);
        EXPECT_EQ(Base::ToHex(bytes), hex);
        EXPECT_TRUE(Equal(Read<T>(bytes), value));
        EXPECT_EQ(StaticCaches::GetFormatter<T>().SerializeToString(&value), text);
        const T parsed = Parse<T>(text);
        // The parsed value is compared by its text and not with the original, since text can lose
        // digits: 12345678 is written as 1.234568E+07 and reads back as 12345680.
        EXPECT_EQ(StaticCaches::GetFormatter<T>().SerializeToString(&parsed), text);
    }

    // The type of each argument decides its width, so a 64-bit count of seconds must be passed as
    // int64_t, while a plain int takes four bytes.
    template <class... Numbers>
    static Bytes Pack(Numbers... numbers) {
        Bytes bytes;
        (AppendNumber(bytes, numbers), ...);
        return bytes;
    }

    EntityRef a;
    EntityRef b;

private:
    // Record a has index 0 and b index 1, which is the result of the comparison with b. Null has
    // nullIndex.
    int32_t GetObjectId(const EntityRef* record) override { return record ? record == &b : nullIndex; }
    // Each text is added again even if it is already there, so indexes simply count upwards. Null
    // adds nothing.
    int32_t GetStringId(const std::string* text) override {
        if (text) _texts.push_back(*text);
        return text ? Base::Count(_texts) - 1 : nullIndex;
    }
    Base::Value GetObjectById(int32_t id) override {
        return Base::Value::From(id == nullIndex ? nullptr : id ? &b : &a);
    }
    // Null comes back as no text at all, which keeps it apart from an empty one. The view points
    // into _texts and should be used before another text is added.
    std::optional<std::string_view> GetStringById(int32_t id) override {
        return id == nullIndex ? std::nullopt : std::optional<std::string_view>(Base::At(_texts, id));
    }
    const EntityRef* GetEntity(const EntityRefId& id) override { return id == b.id ? &b : &a; }

    std::vector<std::string> _texts;
};

TEST_F(Formatters, EachTypeHasItsBytesAndItsText) {
    ExpectForms(true, "01", "True");
    ExpectForms(uint8_t{200}, "c8", "200");
    ExpectForms(int16_t{-2}, "feff", "-2");
    // Only the fifth byte is set, which shows that the lowest byte comes first.
    ExpectForms(int64_t{1} << 32, "0000000001000000", "4294967296");
    ExpectForms(12345678.f, "4e613c4b", "1.234568E+07");
    ExpectForms(0.00001, "f168e388b5f8e43e", "1E-05");
    // 11 is split into 10 and 1, so the combined name is preferred over Ally and ExcludeSelf. Two
    // bytes are written although the enum is an int.
    ExpectForms(Side(11), "0b00", "All, AllyExcludeSelf");
    ExpectForms(Side(-1), "ffff", "-1");
    // A moment is eight bytes of seconds since 1970 and four of nanoseconds. One tick is 100
    // nanoseconds, hence 64 in hex, and the text drops it.
    ExpectForms(DateTime::UnixEpoch().AddTicks(1), "000000000000000064000000", "1970-01-01 00:00:00Z");
    ExpectForms(DateTime(), "00096e88f1ffffff00000000", "0001-01-01 00:00:00Z");
    // Both parts carry the sign: -1 second and -500000000 nanoseconds.
    ExpectForms(TimeSpan(-1500ms), "ffffffffffffffff009b32e2", "-00:00:01.5000000");
    ExpectForms(TimeSpan(5min), "2c0100000000000000000000", "0.00:05:00");
    ExpectForms(TimeSpan(26h), "a06d01000000000000000000", "1.02:00:00");
    ExpectForms(Text(), "ffffffff", "");
    // This id holds an empty text and not null, so it takes index 0 in _texts. The list of strings
    // below therefore starts at index 1, and moving these lines would change its bytes.
    ExpectForms(EntityRefId::Null, "00000000", "");
    ExpectForms(static_cast<const EntityRef*>(nullptr), "ffffffff", "");
    // A null list is written as the count -1 and an empty one as 0. As text they look the same.
    ExpectForms(List<int32_t>(), "ffffffff", "");
    ExpectForms(List<int32_t>(std::vector<int32_t>()), "00000000", "");
    ExpectForms(List<std::string>{"a", "", "b"}, "03000000010000000200000003000000", "a,,b");
    // The pairs keep the order in which they were added: b with index 1 and 5, then a with index 0
    // and 7.
    ExpectForms(Dictionary<const EntityRef*, int16_t>{{&b, 5}, {&a, 7}}, "02000000010000000500000000000700", "b=5,a=7");
    ExpectForms(std::pair<int16_t, int16_t>(3, 4), "03000400", "3=4");
}

TEST_F(Formatters, ImpossibleBytesAreRefused) {
    using Weights = Dictionary<const EntityRef*, bool>;
    // A byte other than 0 and 1 still reads as true.
    EXPECT_TRUE(Read<bool>({7}));
    EXPECT_THROW(Read<int32_t>({1, 2, 3}), Base::IndexOutOfRangeException);
    // Seconds and nanoseconds must not have opposite signs.
    EXPECT_THROW(Read<TimeSpan>(Pack(int64_t{1}, -1)), Base::InvalidOperationException);
    EXPECT_THROW(Read<TimeSpan>(Pack(int64_t{315'576'000'001}, 0)), Base::InvalidOperationException);
    // This is the first second of the year 10000, one past the last that a DateTime can hold.
    EXPECT_THAT(
        [&] { Read<DateTime>(Pack(int64_t{253'402'300'800}, 0)); },
        testing::ThrowsMessage<Base::Exception>("Timestamp contains invalid values: Seconds=253402300800; Nanos=0"));
    // -1 stands for null, but no other negative count has a meaning.
    EXPECT_THROW(Read<List<int32_t>>(Pack(-2)), Base::InvalidDataException);
    // The count promises far more elements than the four bytes that follow could hold.
    EXPECT_THROW(Read<List<int32_t>>(Pack(INT32_MAX, 1)), Base::InvalidDataException);
    // The key with index 0 comes twice. The next line tries a null key.
    EXPECT_THROW(Read<Weights>(Pack(2, 0, true, 0, false)), Base::InvalidDataException);
    EXPECT_THROW(Read<Weights>(Pack(1, nullIndex, true)), Base::InvalidDataException);
}

TEST_F(Formatters, ReadCollectionsAreMadeAtTheirFinalSize) {
    // A list that grew by doubling would end with room for 8 at 5 elements and for 16 at 9, so
    // these counts reveal it.
    for (const int32_t count : {1, 5, 9}) {
        Bytes bytes = Pack(count);
        for (int32_t element = 0; element < count; ++element) AppendNumber(bytes, element);
        const auto read = Read<List<int32_t>>(bytes);
        EXPECT_EQ(read.size(), size_t(count));
        EXPECT_EQ(read.capacity(), size_t(count)) << "the list grew while it was read";
    }
}

TEST_F(Formatters, TextsParseLenientlyButNotWrongly) {
    using Amounts = Dictionary<EntityRefId, int64_t>;
    EXPECT_EQ(Parse<int32_t>(Text()), 0);
    EXPECT_EQ(Parse<int32_t>(" 42 "), 42);
    EXPECT_EQ(Parse<int16_t>("-7"), -7);
    EXPECT_TRUE(Parse<bool>(" tRuE "));
    EXPECT_FALSE(Parse<bool>(" false "));
    EXPECT_EQ(Parse<float>("1,234.5"), 1234.5f);
    EXPECT_EQ(Parse<float>("-Infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Parse<DateTime>("2024-03-05 14:07:09Z").kind(), Base::DateTimeKind::Utc);
    // A bare number is a count of days.
    EXPECT_EQ(Parse<TimeSpan>("2"), 48h);
    // What follows a second "=" is ignored.
    EXPECT_EQ(Parse<Amounts>("k1=5=6").At("k1"), 5);
    EXPECT_FALSE(Parse<Amounts>(Text()).isNull());
    // A null text gives an id without text, whereas EntityRefId::Null holds an empty one.
    EXPECT_NE(Parse<EntityRefId>(Text()), EntityRefId::Null);

    EXPECT_THROW(Parse<int32_t>("4.2"), Base::FormatException);
    // One more than the largest int32_t is an overflow, while "4.2" above is an error of format.
    EXPECT_THROW(Parse<int32_t>("2147483648"), Base::OverflowException);
    EXPECT_THROW(Parse<bool>("1"), Base::FormatException);
    EXPECT_THROW(Parse<Side>("ally"), Base::ArgumentException);
    for (const char* text : {"k1", "k1=5,", "k1=5,k1=6"}) EXPECT_THROW(Parse<Amounts>(text), Base::Exception) << text;
}

TEST_F(Formatters, TextsKeepSevenDigitsAndWholeSecondsAndTheKindTheyState) {
    const float aboveOne = std::nextafter(1.f, 2.f);
    // The next float after 1 differs only beyond the seventh digit, so its text is "1" and it
    // reads back as exactly 1.
    EXPECT_EQ(StaticCaches::GetFormatter<float>().SerializeToString(&aboveOne), "1");
    EXPECT_EQ(Parse<float>("1"), 1.f);
    EXPECT_FALSE(Equal(1.f, aboveOne));

    const DateTime local(2024, 3, 5, 14, 7, 9, Base::DateTimeKind::Local);
    const DateTime halfPast = local.AddTicks(5'000'000);
    // The half second is dropped, and the text ends in Z although the time is local. Reading it
    // back hence gives Utc with the same clock reading.
    EXPECT_EQ(StaticCaches::GetFormatter<DateTime>().SerializeToString(&halfPast), "2024-03-05 14:07:09Z");
    const DateTime read = Parse<DateTime>("2024-03-05 14:07:09Z");
    EXPECT_EQ(read.kind(), Base::DateTimeKind::Utc);
    EXPECT_TRUE(Equal(read, local)) << "the clock reading, not the kind, is compared";
    EXPECT_EQ(Parse<DateTime>("2024-03-05 14:07:09").kind(), Base::DateTimeKind::Unspecified);
    EXPECT_EQ(Parse<DateTime>("").ticks(), 0);
}

TEST_F(Formatters, AnEnumTextIsANumberOrNamesJoinedByCommas) {
    // A number need not match a named constant, and an empty text is 0. Names are added up: Ally
    // and Enemy give 2 + 4 = 6.
    for (const auto& [text, value] : std::vector<std::pair<const char*, int>>{
             {"Ally, Enemy", 6}, {" AllyExcludeSelf ", 10}, {"+5", 5}, {"-3", -3}, {"3", 3}, {"", 0}}) {
        EXPECT_EQ(int(Parse<Side>(text)), value) << text;
    }
    // Names and numbers cannot be mixed, case counts, and blanks alone are refused although an
    // empty text is not. The last number is 2 to the power of 32, too large for the enum.
    for (const char* text : {"Ally|Enemy", "5, Ally", "Ally, 4", "ally", "Ally,", "   ", "4294967296"})
        EXPECT_THROW(Parse<Side>(text), Base::Exception) << text;
}

TEST_F(Formatters, EqualityGoesByContentAndForReferencesById) {
    using Weights = Dictionary<const EntityRef*, int32_t>;
    EntityRef twin;
    twin.id = a.id;
    EXPECT_TRUE(Equal(0.f, -0.f));
    // Unlike with ==, infinity does not equal itself here.
    EXPECT_FALSE(Equal(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(Equal(Text(), Text("")));
    EXPECT_FALSE(Equal(List<int32_t>(), List<int32_t>(std::vector<int32_t>())));
    EXPECT_FALSE(Equal(List<int32_t>{1, 2}, List<int32_t>{2, 1}));
    // A different object with the same id counts as the same record.
    EXPECT_TRUE(Equal<const EntityRef*>(&a, &twin));
    EXPECT_TRUE(Equal(Weights{{&a, 1}, {&b, 2}}, Weights{{&b, 2}, {&a, 1}}));
    // As a key of a dictionary the twin is not found, so the rule by id holds for a reference as a
    // value but not for a key.
    EXPECT_FALSE(Equal(Weights{{&a, 1}}, Weights{{&twin, 1}}));
}

TEST(EntityRefIds, NullAndEmptyAreBothNoIdYetDiffer) {
    const EntityRefId unset;
    // The cast picks the constructor from a C string, which has to accept null.
    const EntityRefId fromNull(static_cast<const char*>(nullptr));
    for (const EntityRefId* id : {&unset, &fromNull, &EntityRefId::Null}) {
        EXPECT_TRUE(id->IsNull());
        // All three hash to 0 although they are not all equal, which is allowed. Only equal ids
        // must have equal hashes.
        EXPECT_EQ(id->GetHashCode(), 0u);
    }
    EXPECT_EQ(unset, fromNull);
    EXPECT_NE(unset, EntityRefId::Null);
    EXPECT_TRUE(unset.id().isNull());
    EXPECT_FALSE(EntityRefId::Null.id().isNull());

    EXPECT_EQ(EntityRefId("bun"), EntityRefId(std::string("bun")));
    EXPECT_EQ(EntityRefId("bun").GetHashCode(), EntityRefId(std::string("bun")).GetHashCode());
    EXPECT_NE(EntityRefId("bun"), EntityRefId("Bun"));
    EXPECT_FALSE(EntityRefId("bun").IsNull());
    EXPECT_EQ(EntityRefId("bun").ToString(), "bun");

    EntityRef record;
    EXPECT_TRUE(record.id.id().isNull());
    // Caching a record that has no id must leave the id null and not turn it into an empty text.
    record.CacheReference();
    EXPECT_TRUE(record.id.id().isNull());
}

// This executable does not link the record classes, so nothing has registered a schema.
TEST(WithoutASchema, NoDatabaseCanBeMade) {
    // Linking the record classes into this executable would register a schema and make this
    // expectation fail.
    EXPECT_THAT([] { Reference::CreateFromBytes({}, true); },
                testing::ThrowsMessage<Base::Exception>(
                    "Generated code for reference serialization/deserialization is missing"));
    EXPECT_THAT([] { Reference({}, ""); }, testing::ThrowsMessage<Base::Exception>(
                                               testing::StartsWith("GeneratedCodeVersion.version is not set")));
}

}  // namespace
