/*
 * Checks text, number, random, date, assertion and reflection helpers against exact expected
 * results, mostly at edge cases where a plausible implementation would differ. One fixture
 * switches the decimal point of the whole process to a comma and restores it afterwards; the other
 * tests need no fixture. Inputs are literals or small local types, so an expected value can be
 * worked out by hand. The reflection test registers its descriptions before it queries them.
 */
#include <gmock/gmock.h>

#include <unistd.h>

#include <bit>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>

#include "base/reflection/describe.h"
#include "core/mirto/date_and_time.h"
#include "core/mirto/math.h"
#include "core/mirto/random.h"
#include "core/mirto/reflection.h"
#include "core/mirto/strings.h"

namespace Vyx::Mirto::Core {
namespace {

using testing::ElementsAre;
using Types::Comparator;
using Types::MirtoString;
using Types::PrimitivesParse;

/// Runs a test while the process writes numbers with a decimal comma, in C++ and in C. C's comma comes from a German
/// locale compiled for the test, from the sources that Debian's locales package installs.
class DecimalCommaLocale : public testing::Test {
    // Only the decimal point is overridden; digit grouping keeps the default of `std::numpunct`.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };

    // The compiled locale is read by `setlocale`, after which its folder can go.
    static bool SetCommaInC() {
        // `mkdtemp` overwrites the six X characters in place, which is why it gets the string's
        // own buffer and why `folder` holds the real path afterwards.
        std::string folder = testing::TempDir() + "comma_locale_XXXXXX";
        if (!mkdtemp(folder.data())) return false;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        bool isSet = std::system(command.c_str()) == 0;
        if (isSet) {
            // LOCPATH tells the C library where to look for compiled locales, so it must be set
            // before `setlocale` and is dropped right after, even when that call fails.
            setenv("LOCPATH", folder.c_str(), 1);
            isSet = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
            unsetenv("LOCPATH");
        }
        std::filesystem::remove_all(folder);
        return isSet && std::string_view(std::localeconv()->decimal_point) == ",";
    }

    void TearDown() override {
        // Installing a named C++ locale also sets the C locale, so the C locale has to be restored
        // second or its saved value would be overwritten.
        std::locale::global(_previous);
        std::setlocale(LC_ALL, _previousC.c_str());
    }

    // Members initialise in declaration order: this must stay above `isCommaInC`, whose
    // initialiser changes the C locale. The name is copied into a string because a later
    // `setlocale` call may overwrite the returned buffer.
    std::string _previousC = std::setlocale(LC_ALL, nullptr);

protected:
    const bool isCommaInC = SetCommaInC();

private:
    // `global` returns the locale it replaces, so one line both installs the comma and saves the
    // old state. The locale owns the facet and deletes it.
    std::locale _previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
};

TEST_F(DecimalCommaLocale, NumberTextsStayInvariant) {
    // Floats are written with seven significant digits, so 16777216 becomes 16777220.0. The
    // exponent form starts between 1e-4 and 1e-5.
    const std::pair<float, const char*> floats[] = {{0, "0"},         {0.5f, "0.5"},           {-2, "-2.0"},
                                                    {1e-5f, "1E-05"}, {1e-4f, "0.0001"},       {16777216, "16777220.0"},
                                                    {NAN, "NaN"},     {-INFINITY, "-Infinity"}};
    for (const auto& [value, text] : floats) EXPECT_EQ(MirtoString::ValueOf(value), text);
    EXPECT_EQ(MirtoString::ValueOf(1234567890123456.5), "1.23456789012346E+15");
    // `Format` writes a whole float without the ".0" that `ValueOf` adds.
    EXPECT_EQ(MirtoString::Format("{0} {1} {2}", 2.f, 0.1, true), "2 0.1 True");
    // The comma is still a group separator here, not a decimal point: 1234.5 times 10 is 12345.
    EXPECT_EQ(PrimitivesParse::ParseDouble(" 1,234.5e1 "), 12345);
    EXPECT_EQ(PrimitivesParse::ParseFloat("-0.25"), -0.25f);
    EXPECT_EQ(Math::Round(0.125, 2), 0.12);
    const auto epoch = DateAndTime::CreateDate(1970, 1, 1, 0, 0, 0);
    EXPECT_EQ(DateAndTime::GetTotalMilliseconds(epoch.AddSeconds(0.25)), 250);
    // Checked last so that the expectations above still run when no German locale can be compiled;
    // the test then fails with this message.
    EXPECT_TRUE(isCommaInC) << "No German locale could be made, so only C++ wrote with a comma.";
}

TEST(PrimitivesParse, TellsBadTextFromOverflow) {
    EXPECT_EQ(PrimitivesParse::ParseInt(" -42 "), -42);
    EXPECT_THROW(PrimitivesParse::ParseByte("256"), Base::OverflowException);
    EXPECT_THROW(PrimitivesParse::ParseLong("1.0"), Base::FormatException);
    // The emoji takes two UTF-16 units and so cannot be one character, while "é" takes one.
    EXPECT_THROW(PrimitivesParse::ParseCharacter("🍞"), Base::FormatException);
    EXPECT_EQ(PrimitivesParse::ParseCharacter("é"), u'é');
    // Starts at 7 so that the 0 below proves a failed parse overwrites the holder.
    RefObject<int> holder{7};
    EXPECT_FALSE(PrimitivesParse::TryParseInt("12x", holder));
    EXPECT_EQ(holder.Value, 0);
}

TEST(MirtoString, CountsAndOrdersUtf16Units) {
    // In UTF-16 units the lengths are 1 + 2 + 1 = 4, although the UTF-8 text has 7 bytes.
    const std::string text = "é🍞z";
    EXPECT_EQ(MirtoString::GetLength(text), 4);
    EXPECT_EQ(MirtoString::IndexOf(text, "z"), 3);
    EXPECT_EQ(MirtoString::Remove(text, 1, 2), "éz");
    // The cut at 2 falls between the two halves of the emoji; joining the pieces must restore it.
    EXPECT_EQ(MirtoString::Concat(MirtoString::Substring(text, 0, 2), MirtoString::Substring(text, 2)), text);
    EXPECT_THROW(MirtoString::Substring(text, 2, 3), Base::ArgumentOutOfRangeException);
    // The emoji's first unit, 0xD83C, is below 0xFF21, so it sorts first. Comparing code points or
    // UTF-8 bytes would give the opposite order.
    EXPECT_LT(MirtoString::CompareTo("🍞", "\uFF21"), 0);
    EXPECT_LT(MirtoString::CompareTo("B", "a"), 0);
    EXPECT_LT(MirtoString::CompareTo(std::nullopt, ""), 0);
    // Null sorts before the empty string, yet two nulls do not count as equal.
    EXPECT_FALSE(MirtoString::Equals(std::nullopt, std::nullopt));
    EXPECT_THAT(MirtoString::Split("a..b", ".", true), ElementsAre("a", "b"));
    // The result is the difference itself, 200 - 50, and must not wrap to the width of a byte.
    EXPECT_EQ(Comparator::Compare<uint8_t>(200, 50), 150);
    EXPECT_EQ(Comparator::Compare(NAN, 0.f), -1);
}

TEST(Math, RoundsByTheRuleOfEachForm) {
    // Without a digit count, ties go away from zero; with one, as in `Round(2.5, 0)` below, they
    // go to the even neighbour unless a mode is passed.
    EXPECT_EQ(Math::Round(2.5), 3);
    EXPECT_EQ(Math::Round(-2.5), -3);
    EXPECT_EQ(Math::Round(3.5, 0), 4);
    EXPECT_EQ(Math::RoundToInt(-1.5f), -2);
    // Scaled by 10^15 such a value would come back changed.
    EXPECT_EQ(Math::Round(1.2345678901234568e16, 15), 1.2345678901234568e16);
    EXPECT_EQ(Math::Round(-1.2345678901234568e16, 15, MidpointRounding::AwayFromZero), -1.2345678901234568e16);
    EXPECT_EQ(Math::Round(2.5, 0), 2);
    EXPECT_EQ(Math::Round(0.125, 2, MidpointRounding::AwayFromZero), 0.13);
    // The nearest double to 1.005 lies slightly below it, so this is no tie and rounds down.
    EXPECT_EQ(Math::Round(1.005, 2), 1);
    EXPECT_THROW(Math::Round(1.0, 16), Base::ArgumentOutOfRangeException);
    EXPECT_EQ(Math::RoundToInt(0.5f), 1);
    // Out-of-range input does not throw: infinity gives the minimum here, a huge finite value the
    // maximum, and NaN gives 0.
    EXPECT_EQ(Math::FloorToInt(Math::Infinity), INT32_MIN);
    EXPECT_EQ(Math::CeilToInt(1e20f), INT32_MAX);
    EXPECT_EQ(Math::RoundToInt(NAN), 0);
}

TEST(Math, KeepsItsEdgeCases) {
    EXPECT_EQ(std::bit_cast<uint32_t>(Math::Deg2Rad), 0x3C8EFA34u);
    // The 32-bit minimum has no positive counterpart and comes back unchanged, whereas the 16-bit
    // form throws.
    EXPECT_EQ(Math::Abs(INT32_MIN), INT32_MIN);
    EXPECT_THROW(Math::Abs(int16_t{INT16_MIN}), Base::OverflowException);
    // With reversed bounds the lower bound wins: 5 is below 10, so the result is 10.
    EXPECT_EQ(Math::Clamp(5, 10, 0), 10);
    EXPECT_EQ(Math::InverseLerp(10, 0, 2), 0.8f);
    EXPECT_TRUE(std::isnan(Math::Clamp01(NAN)));
    EXPECT_EQ(Math::InverseLerp(0, 10, -1), 0);
    EXPECT_EQ(Math::InverseLerp(3, 3, 7), 0);
    EXPECT_EQ(Math::DeltaAngle(10, 190), 180);
    EXPECT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_EQ(Math::DeltaAngle(0, -90), -90);
    EXPECT_EQ(Math::Repeat(-1, 3), 2);
    // The remaining turn of 20 is within the step of 30, so the result is 350 + 20, not wrapped
    // back to 10.
    EXPECT_EQ(Math::MoveTowardsAngle(350, 10, 30), 370);
    EXPECT_EQ(Math::PingPong(4, 3), 2);
    EXPECT_TRUE(Math::Approximately(1, 1.0000009f));
    EXPECT_FALSE(Math::Approximately(0, 1e-40f));
    EXPECT_TRUE(Math::Approximately(0, 1e-45f));
    EXPECT_EQ(Math::Max(std::vector<double>{}), 0);
    // The list forms rank NaN below the numbers, so `Max` passes over it and `Min` returns it; the
    // two-argument `Max` returns NaN.
    EXPECT_EQ(Math::Max(std::vector{NAN, 1.f}), 1);
    EXPECT_TRUE(std::isnan(Math::Min(std::vector{1.f, NAN, 0.f})));
    EXPECT_TRUE(std::isnan(Math::Max(1.f, NAN)));
    RefObject<int> remainder;
    // Division truncates toward zero and the remainder takes the dividend's sign: -3 * 2 - 1 = -7.
    EXPECT_EQ(Math::DivRem(-7, 2, remainder), -3);
    EXPECT_EQ(remainder.Value, -1);
}

TEST(RandomNumbers, StayInTheirRanges) {
    EXPECT_EQ(Randomizer(INT32_MAX, false).GetInt(), -63);
    // The 34th draw is the first to reach back to an entry written by a draw: 34 - (-63).
    Randomizer lagged(0, false);
    for (int i = 0; i < 33; ++i) ASSERT_EQ(lagged.GetInt(), -63);
    EXPECT_EQ(lagged.GetInt(), 97);
    Randomizer dice(5);
    Base::Set<int> faces;
    for (int i = 0; i < 200; ++i) faces.Add(dice.GetInt(1, 6));
    EXPECT_THAT(faces.ToList(), testing::UnorderedElementsAre(1, 2, 3, 4, 5, 6));

    // A uniform source that yields 0 twice, then 0.5. Zeros must be drawn again because their
    // logarithm is infinite; with 0.5 for both inputs the cosine is -1 and the result is about
    // 7.645.
    struct StartsWithZero {
        int draws = 0;
        double NextDouble() { return draws++ < 2 ? 0 : 0.5; }
    } uniform;
    EXPECT_NEAR(RngGauss::GetValue(uniform, 10, 2), 10 - 2 * std::sqrt(2 * std::log(2)), 1e-9);
}

TEST(DateAndTime, TruncatesTowardZeroAndIgnoresTheKind) {
    const auto epoch = DateAndTime::CreateDate(1970, 1, 1, 0, 0, 0);
    EXPECT_EQ(DateAndTime::GetTotalMilliseconds(epoch.AddSeconds(1.5).WithKind(Base::DateTimeKind::Local)), 1500);
    EXPECT_EQ(DateAndTime::GetTotalMilliseconds(epoch.AddTicks(-5000)), 0);
    // The result is the second argument minus the first: -179 minutes is -2.98 hours, cut to -2.
    EXPECT_EQ(DateAndTime::GetHourDifferenceBetween(epoch.AddMinutes(179), epoch), -2);
    for (int days = 0; days < 500; ++days) {
        ASSERT_EQ(DateAndTime::GetDaysDifferenceBetween(epoch, DateAndTime::PlusDays(epoch, days)), days);
    }
    EXPECT_THROW(DateAndTime::CreateDate(2023, 2, 29, 0, 0, 0), Base::ArgumentOutOfRangeException);
    EXPECT_THROW(DateAndTime::MinusDays(epoch, INT32_MAX), Base::ArgumentOutOfRangeException);
}

TEST(Assertion, FormatsOnlyOnFailure) {
    // The malformed template passes unnoticed because the condition holds; the last check shows
    // that the same text throws once it is formatted.
    Assertion::Check(true, "{broken");
    EXPECT_THAT([] { Assertion::Check(false, "No {0}", "coins"); },
                testing::ThrowsMessage<Exceptions::RuntimeException>(testing::StrEq("No coins")));
    EXPECT_THAT([] { Assertion::Check(false); },
                testing::ThrowsMessage<Exceptions::RuntimeException>(testing::IsEmpty()));
    EXPECT_THROW(Assertion::Check(false, "{broken"), Base::FormatException);
}

enum class Size { Unknown = -1, Large = 9, Small = 2 };
struct Ware {
    // The virtual destructor makes the type polymorphic, so a `Loaf` can be recognised through a
    // pointer to `Ware`.
    virtual ~Ware() = default;
};
struct Loaf : Ware {};

TEST(Reflection, AnswersForRunTimeTypesAndEnums) {
    DESCRIBE_ENUM("Bakery", Size).CONSTANTS(Unknown, Large, Small);
    DESCRIBE_CLASS("Bakery.Oven+", Loaf);
    const std::shared_ptr<Ware> loaf = std::make_shared<Loaf>();
    EXPECT_EQ(Reflection::GetTypeName(Reflection::GetTypeInfo(loaf)), "Loaf");
    EXPECT_TRUE(Reflection::IsInstanceOf(Reflection::GetTypeInfo<Ware>(), loaf));
    EXPECT_FALSE(Reflection::IsInstanceOf(Reflection::GetTypeInfo<Ware>(), std::shared_ptr<Ware>()));
    // Values come in unsigned order, not declaration order: 2, 9, then -1, which is the largest
    // when read as unsigned.
    EXPECT_THAT(Enums::GetEnumValues<Size>(), ElementsAre(Size::Small, Size::Large, Size::Unknown));
    EXPECT_EQ(Enums::GetFieldIndex(Size{5}), -1);

    const Base::Type& ware = Reflection::GetTypeInfo<Ware>();
    const Base::Type& loafType = Reflection::GetTypeInfo<Loaf>();
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_THAT((std::vector{Reflection::IsAssignableFrom(ware, ware), Reflection::IsAssignableFrom(ware, loafType),
                             Reflection::IsAssignableFrom(loafType, ware)}),
                ElementsAre(true, true, false));
    EXPECT_THROW(Reflection::GetTypeInfo(std::shared_ptr<Ware>()), Base::NullReferenceException);
}

}  // namespace
}  // namespace Vyx::Mirto::Core
