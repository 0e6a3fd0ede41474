/*
 * Pins down how the base library behaves at its edges: errors, maps, number and text formats,
 * dates, random draws, Base64 and files. The tests share no state, so they can run in any order.
 * Expected values are mostly exact strings or numbers, so a change in rounding, padding or sort
 * order fails here. The file tests use the real file system and need the devices /dev/zero and
 * /dev/full.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "base/collections.h"
#include "base/encoding.h"
#include "base/file.h"
#include "base/numeric.h"
#include "base/random.h"
#include "base/text.h"
#include "base/time.h"
#include "base/utf16.h"

namespace Base {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

TEST(Errors, TheTextFormNamesTypeCauseAndOrigin) {
    struct TillJammed : InvalidOperationException {
        using InvalidOperationException::InvalidOperationException;
    };
    const auto error = std::make_exception_ptr(TillJammed("stuck", std::make_exception_ptr(IOException("no paper"))));
    EXPECT_THAT(Describe(error), StartsWith("TillJammed: stuck ---> IOException: no paper"));
    EXPECT_THAT(OriginOf(error), HasSubstr("text_and_time_test.cpp"));
    // ErrorAs looks at the outer error only: TillJammed is found through its base class, but the
    // IOException it carries as its cause is not.
    EXPECT_NE(ErrorAs<InvalidOperationException>(error), nullptr);
    EXPECT_EQ(ErrorAs<IOException>(error), nullptr);
}

TEST(Map, KeepsInsertionOrderAndRefusesChangesDuringAWalk) {
    Map<std::string, int> stock{{"pie", 1}, {"bun", 2}, {"loaf", 3}};
    // Removing and adding again moves "pie" to the end, while Set on the existing "bun" keeps its
    // place, which gives bun, loaf, pie.
    stock.Remove("pie");
    stock["pie"] = 4;
    stock.Set("bun", 5);
    const Map<std::string, int> copy = stock;
    const auto emptyWhileWalking = [&] {
        // The first removal goes through and the exception comes after it, so "bun" is gone from
        // stock below, while the copy made earlier still has it.
        for (const auto& entry : stock) stock.Remove(entry.first);
    };
    EXPECT_THROW(emptyWhileWalking(), InvalidOperationException);
    EXPECT_THAT(copy.Keys(), ElementsAre("bun", "loaf", "pie"));
    EXPECT_EQ(copy.At("bun"), 5);
    EXPECT_THROW(stock.At("bun"), KeyNotFoundException);
}

TEST(Format, WritesNumbersByTheirFormats) {
    // F0 rounds 2.5 away from zero, and -0.004 loses its sign once it rounds to 0.00. Sections
    // split by semicolons serve positive, negative and zero values: 0.2 rounds to 0 and so takes
    // the third, "nil".
    const std::tuple<double, const char*, const char*> cases[] = {{1234567.891, "N1", "1,234,567.9"},
                                                                  {2.5, "F0", "3"},
                                                                  {-0.004, "F2", "0.00"},
                                                                  {9.999, "F2", "10.00"},
                                                                  {0.256, "P0", "26 %"},
                                                                  {1234.5, "e2", "1.23e+003"},
                                                                  {1e15, "", "1E+15"},
                                                                  {-0.0, "", "0"},
                                                                  {0.1 + 0.2, "R", "0.30000000000000004"},
                                                                  {1.5, "0.##", "1.5"},
                                                                  {7, "00", "07"},
                                                                  {0.5, "#.0", ".5"},
                                                                  {-3, "+0;-0;nil", "-3"},
                                                                  {0.2, "+0;-0;nil", "nil"},
                                                                  {0.07, "0%", "7%"},
                                                                  {12345, "#,0 'coins'", "12,345 coins"},
                                                                  {1234, "00-00", "12-34"}};
    for (const auto& [value, format, text] : cases) EXPECT_EQ(FormatDouble(value, format), text) << format;
    // D3 pads the digits without counting the sign, and X follows the width of the argument's
    // type, so a 16-bit -1 gives four digits.
    EXPECT_EQ(Format("{0:D3} {1:X} {2:N0}", -7, int16_t{-1}, INT64_MIN), "-007 FFFF -9,223,372,036,854,775,808");
}

TEST(Format, FillsPlaceholdersAndRefusesBadPatterns) {
    // Widths count characters, not bytes: "é" is two bytes in UTF-8 and still gets two spaces to
    // fill three places. An empty optional writes nothing.
    EXPECT_EQ(Format("{{{1,3}|{0,-3}|{2}}}", "é", 5, std::optional<int>()), "{  5|é  |}");
    for (const char* pattern : {"{1}", "{0", "0}", "{}", "{-1}", "{0,x}", "{0:Q}"}) {
        EXPECT_THROW(Format(pattern, 1), FormatException) << pattern;
    }
}

TEST(Text, ComparesAsAReaderInNoParticularLanguage) {
    // Spaces, punctuation in a reader's order, symbols, currency, digits one by one, then letters: case after accents,
    // accents in a reader's order, a stroke or a ligature as the letters it is written from.
    const std::vector<std::string> ordered = {
        "a b",  "a_b",  "a-b",  "a,b", "a!b",    "a.b",    "a'b",    "a(b",     "a@b", "a/b", "a&b", "a#b", "a+b",
        "a<b",  "a$b",  "a1",   "a10", "a2",     "ab",     "aB",     "Ab",      "ae",  "æ",   "Æ",   "af",  "cote",
        "coté", "côte", "côté", "e",   "é",      "É",      "è",      "ê",       "ë",   "l",   "ł",   "lz",  "o",
        "ø",    "oe",   "œ",    "oz",  "resume", "résumé", "Résumé", "resumes", "z",   "Z"};
    // Each pair is compared in both directions, and each string with itself. Accents and case
    // decide only when the letters tie, so "Résumé" comes before "resumes".
    for (size_t i = 0; i < ordered.size(); ++i) {
        for (size_t j = 0; j < ordered.size(); ++j) {
            EXPECT_EQ(CompareInvariant(ordered[i], ordered[j]), (i > j) - (i < j)) << ordered[i] << " : " << ordered[j];
        }
    }
    EXPECT_EQ(CompareInvariant("e\u0301clair", "\u00E9clair"), 0);
    EXPECT_EQ(CompareInvariant("tea\u00ADpot", "teapot"), 0);
}

TEST(Text, WorksOnWholeCodePointsAndSurvivesMalformedBytes) {
    EXPECT_EQ(Trim("\u00A0 Été\u2003\n"), "Été");
    EXPECT_EQ(ToUpper("été ß\xFF"), "ÉTÉ ß\xFF");
    // Each byte of a cut-off or overlong sequence becomes a U+FFFD of its own.
    EXPECT_EQ(ToCodePoints("a\xE2\x82"), U"a\uFFFD\uFFFD");
    EXPECT_EQ(ToCodePoints("\xC0\x80"), U"\uFFFD\uFFFD");
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    // The hashes are compared with fixed numbers, so any change to either algorithm fails here.
    EXPECT_EQ(StableHash("a"), 0xE40C292Cu);
    EXPECT_EQ(Utf16Hash("root"), -864299122);
}

TEST(Numeric, ParsesAtTheLimits) {
    EXPECT_EQ(Parse<int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(Parse<int64_t>("9223372036854775808"), OverflowException);
    EXPECT_THROW(Parse<float>("1e39"), OverflowException);
    // A number too small for a double becomes zero, while one too large for its type throws.
    EXPECT_EQ(Parse<double>("1e-999"), 0);
    for (const char* text : {"", "-", "1e", "inf", "0x1", "1 2", "--1"}) EXPECT_FALSE(TryParse<double>(text)) << text;
    // The quotient would be 2147483648, one more than an int32_t holds; the plain C++ division is
    // undefined.
    EXPECT_THROW(Divide(INT32_MIN, -1), OverflowException);
    EXPECT_THROW(Remainder(1, 0), DivideByZeroException);
    // The half goes down to 2 here, unlike the F0 format above, which writes 2.5 as 3.
    EXPECT_EQ(RoundToInt(2.5), 2);
    // 2^63 is one past INT64_MAX, and the conversion stops at the limit instead of throwing.
    EXPECT_EQ(ToInt64(0x1p63), INT64_MAX);
}

TEST(DateTime, FollowsTheCalendar) {
    const DateTime leapDay(2024, 2, 29, 14, 3, 7, DateTimeKind::Utc);
    EXPECT_EQ(leapDay.ToUnixSeconds(), 1709215387);
    EXPECT_EQ(leapDay.ToString("r"), "Thu, 29 Feb 2024 14:03:07 GMT");
    // 2025 has no 29 February, so the day is cut back to the 28th.
    EXPECT_EQ(leapDay.AddYears(1).ToString(), "02/28/2025 14:03:07");
    EXPECT_EQ(DateTime::MaxValue().ToString("o"), "9999-12-31T23:59:59.9999999");
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromUnixMilliseconds(INT64_MAX), ArgumentOutOfRangeException);

    // The offset is taken off: 16:03:07.5 at +02:00 is 14:03:07.5 in UTC.
    EXPECT_EQ(DateTime::Parse("2024-02-29T16:03:07.5+02:00"), leapDay.AddSeconds(0.5));
    EXPECT_EQ(DateTime::Parse(leapDay.ToString()), leapDay);
    for (const char* text : {"", "2023-02-29", "2024-01-01T25:00", "2024-01-01x", "99999999999-1-1"}) {
        EXPECT_FALSE(DateTime::TryParse(text)) << text;
    }
}

TEST(TimeSpan, ItsTextReadsBack) {
    const TimeSpan span = -TimeSpan(1, 2, 3, 4, 50);
    EXPECT_EQ(span.ToString(), "-1.02:03:04.0500000");
    EXPECT_EQ(TimeSpan::TryParse(span.ToString()), span);
    // The backslash makes the colon a literal character of the format.
    EXPECT_EQ(TimeSpan::FromSeconds(65).ToString("mm\\:ss"), "01:05");
    EXPECT_THROW(TimeSpan::FromDays(1e9), OverflowException);
}

TEST(TimeSpan, EveryDayOfItsRangeReadsBackAndNothingBeyond) {
    const TimeSpan lastDay = TimeSpan::FromTicks(10'675'199 * TimeSpan::TicksPerDay);
    for (const TimeSpan span : {TimeSpan::MaxValue(), TimeSpan::MinValue(), lastDay, -lastDay,
                                TimeSpan::MaxValue() - TimeSpan(1), TimeSpan::MinValue() + TimeSpan(1)}) {
        EXPECT_EQ(TimeSpan::TryParse(span.ToString()), span) << span.ToString();
    }
    EXPECT_EQ(TimeSpan::MaxValue().ToString(), "10675199.02:48:05.4775807");
    // The minimum lies one tick further from zero than the maximum, so its text cannot be read as
    // a positive span and then negated.
    EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
    // The first two are one tick beyond either end. The third has a valid day count, but its time
    // of day carries it past the maximum. Hours stop at 23, so a full day must be written as a
    // day.
    for (const char* text : {"10675199.02:48:05.4775808", "-10675199.02:48:05.4775809", "10675199.23:59:59", "10675200",
                             "-10675200.00:00:00", "99999999999.00:00:00", "24:00:00"}) {
        EXPECT_FALSE(TimeSpan::TryParse(text)) << text;
    }
}

TEST(Random, CoversItsRangeAndRepeatsForASeed) {
    Random first(9), second(9);
    Set<int> seen;
    for (int i = 0; i < 100; ++i) {
        const int draw = first.Next(-2, 2);
        ASSERT_EQ(draw, second.Next(-2, 2));
        seen.Add(draw);
    }
    // The upper bound is exclusive, so 2 is never drawn. The seed is fixed, which makes the
    // hundred draws the same on each run.
    EXPECT_THAT(seen.ToList(), testing::UnorderedElementsAre(-2, -1, 0, 1));
}

TEST(Encoding, Base64ReadsBackAtEveryPadding) {
    // The lengths 0, 1, 2 and 4 leave no padding, two signs, one sign and two again; the byte 0xFF
    // also brings in the "/" digit.
    for (const auto& [plain, coded] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo\xFF", "Zm9v/w=="}}) {
        EXPECT_EQ(ToBase64(AsBytes(plain)), coded);
        EXPECT_EQ(AsText(FromBase64(coded)), plain);
    }
    for (const char* text : {"Zg=", "Z===", "Z=g=", "Zm9*"}) EXPECT_THROW(FromBase64(text), FormatException) << text;
    EXPECT_THAT(NewGuid(),
                AllOf(testing::MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"), testing::Ne(NewGuid())));
}

TEST(File, ReportsFailuresThatOnlyShowOnClosing) {
    EXPECT_THROW(File::ReadAllText("/no/such/file"), FileNotFoundException);
    // The device /dev/full refuses data with a "no space" error, which may surface only when
    // buffered text is flushed.
    EXPECT_THROW(File::WriteAllText("/dev/full", "x"), IOException);
}

TEST(File, WhatIsNoFileIsRefusedAtOnceAndAFileOfExactlyTheLimitIsRead) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("file_test_" + NewGuid());
    File::CreateDirectory(folder);
    // A device that never ends, and a folder.
    const std::pair<std::filesystem::path, size_t> cases[] = {
        {"/dev/zero", 1 << 20}, {folder, 1 << 20}, {folder, SIZE_MAX}};
    for (const auto& [path, limit] : cases) {
        // The exception is caught by hand because its message is checked too; an exception of
        // another type leaves the test and fails it.
        try {
            File::ReadAllText(path, limit);
            ADD_FAILURE() << path << " was read";
        } catch (const IOException& error) {
            EXPECT_THAT(error.message(), testing::EndsWith("it is no file")) << path;
        }
    }
    const std::filesystem::path full = folder / "full";
    File::WriteAllText(full, std::string(1 << 20, 'x'));
    // The limit is inclusive: a file of 1048576 bytes passes at that limit and is refused at one
    // less.
    EXPECT_EQ(File::ReadAllText(full, 1 << 20).size(), size_t(1) << 20);
    EXPECT_THROW(File::ReadAllText(full, (1 << 20) - 1), InvalidDataException);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Base
