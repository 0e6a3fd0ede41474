/*
 * Turns time spans and counts into localized text. For a time, a wrapper chooses a set of format
 * ids, the greatest unit of the span selects one of them, and FormatTimeSpan fills its
 * placeholders. Counts are written in full below a million and scaled with a suffix from there up.
 * The stream versions at the end apply the same functions to each value that arrives.
 */
#include "app/shell/text_format.h"

#include <array>

#include "base/format.h"
#include "base/text.h"

namespace Qev::Qaz::UI {
namespace TextFormatUtils {
namespace {

/// One for each power of 1000.
constexpr std::array metricSuffixes{"LID_COUNT_FORMAT_NONE", "LID_COUNT_FORMAT_K", "LID_COUNT_FORMAT_M",
                                    "LID_COUNT_FORMAT_G",    "LID_COUNT_FORMAT_T", "LID_COUNT_FORMAT_P",
                                    "LID_COUNT_FORMAT_E"};

}  // namespace

std::string FormatTimeLeftLong(Base::TimeSpan timeleft, const ILocalization& localization) {
    return FormatTimeLeft(timeleft, localization, "LID_TIME_FORMAT_DAYS", "LID_TIME_FORMAT_HOURS",
                          "LID_TIME_FORMAT_MINUTES", "LID_TIME_FORMAT_SECONDS");
}

std::string FormatTimeLeftUnitOnly(Base::TimeSpan timeleft, const ILocalization& localization) {
    return FormatTimeLeft(timeleft, localization, "LID_TIME_FORMAT_DAYS_ONLY", "LID_TIME_FORMAT_HOURS_ONLY",
                          "LID_TIME_FORMAT_MINUTES_ONLY", "LID_TIME_FORMAT_SECONDS_ONLY");
}

std::string FormatTimeLeftShort(Base::TimeSpan timeleft, const ILocalization& localization) {
    return FormatTimeLeft(timeleft, localization, "LID_TIME_FORMAT_DAYS_SHORT", "LID_TIME_FORMAT_HOURS_SHORT",
                          "LID_TIME_FORMAT_MINUTES_SHORT", "LID_TIME_FORMAT_SECONDS_SHORT");
}

std::string FormatTimeInWords(Base::TimeSpan span, const ILocalization& localization) {
    // The next smaller unit decides between the two formats: 5 h 20 min takes
    // LID_TIME_WORDS_HOURS, 5 h takes the ONLY one. Anything below that unit is ignored, so 1 day
    // 0 h 30 min reads as a whole day.
    const auto pick = [](int rest, const char* withRest, const char* whole) { return rest > 0 ? withRest : whole; };
    if (span.days() >= 1)
        return FormatTimeSpan(span, localization,
                              pick(span.hours(), "LID_TIME_WORDS_DAYS", "LID_TIME_WORDS_DAYS_ONLY"));
    if (span.hours() >= 1) {
        return FormatTimeSpan(span, localization,
                              pick(span.minutes(), "LID_TIME_WORDS_HOURS", "LID_TIME_WORDS_HOURS_ONLY"));
    }
    return FormatTimeSpan(span, localization,
                          span.minutes() >= 1 ? "LID_TIME_WORDS_MINUTES" : "LID_TIME_WORDS_SECONDS");
}

std::string FormatTimeLeft(Base::TimeSpan timeleft, const ILocalization& localization, const LocalizedStringId& days,
                           const LocalizedStringId& hours, const LocalizedStringId& minutes,
                           const LocalizedStringId& seconds) {
    if (timeleft.days() >= 1) return FormatTimeSpan(timeleft, localization, days);
    if (timeleft.hours() >= 1) return FormatTimeSpan(timeleft, localization, hours);
    // Spans under a minute, zero included, end up with the seconds format.
    return FormatTimeSpan(timeleft, localization, timeleft.minutes() >= 1 ? minutes : seconds);
}

std::string FormatTimeSpan(Base::TimeSpan timeleft, const ILocalization& localization,
                           const LocalizedStringId& fmtLid) {
    const std::pair<std::string, int> units[] = {
        {"d", timeleft.days()}, {"h", timeleft.hours()}, {"m", timeleft.minutes()}, {"s", timeleft.seconds()}};
    std::string text = localization.GetString(fmtLid);
    // The braces keep {m} and {mm} apart, so the order of replacement does not matter. For 2 h 5
    // min, "{h}:{mm}:{ss}" becomes "2:05:00". A unit that the format does not name is left out,
    // not added to another.
    for (const auto& [letter, amount] : units) {
        text = Base::Replace(text, "{" + letter + "}", Base::ToText(amount));
        text = Base::Replace(text, "{" + letter + letter + "}", Base::ToText(amount, "00"));
    }
    return text;
}

// Negative counts take the first branch whatever their size, so the loop only sees values from a
// million up.
ShortFormat FormatCountToShortFormat(int64_t value, const ILocalization& localization) {
    // The text layout breaks no line at a space between two digits, so a count always stands on one line.
    if (value < 1'000'000) return {Base::Replace(Base::ToText(value, "N0"), ",", " "), {}};
    size_t index = 0;
    int64_t unit = 1;
    // Stops at the unit that leaves one to three digits before the point: 1'500'000 gives unit
    // 1'000'000, index 2 and 1.5. The greatest int64_t, about 9.2e18, stops at 1e18 and index 6,
    // the last suffix, before unit can overflow.
    for (; value / unit >= 1000; unit *= 1000) ++index;
    const double scaled = static_cast<double>(value) / static_cast<double>(unit);
    return {Base::ToText(scaled, "G4"), localization.GetString(metricSuffixes.at(index))};
}

std::string FormatCountToShortFormat(int32_t value, const ILocalization& localization) {
    // Widening the value picks the int64_t overload rather than this one. Below a million the
    // suffix is empty, but the size tags are still written.
    return FormatCountToShortFormat(int64_t{value}, localization).ConvertToRichTextStyle();
}

}  // namespace TextFormatUtils

Rx::Observable<std::string> FormatTimeLeft(const Rx::Observable<Base::TimeSpan>& source,
                                           std::shared_ptr<ILocalization> localization) {
    // The lambda shares ownership of the localization, which therefore lives as long as the stream
    // that uses it.
    return source.Select([localization = std::move(localization)](Base::TimeSpan span) {
        return TextFormatUtils::FormatTimeLeftLong(span, *localization);
    });
}

Rx::Observable<std::string> ToShortNumericValue(const Rx::Observable<int64_t>& source,
                                                std::shared_ptr<ILocalization> localization) {
    return source.Select([localization = std::move(localization)](int64_t count) {
        return TextFormatUtils::FormatCountToShortFormat(count, *localization).ConvertToRichTextStyle();
    });
}

Rx::Observable<std::string> ToShortNumericValue(const Rx::Observable<int32_t>& source,
                                                std::shared_ptr<ILocalization> localization) {
    return ToShortNumericValue(source.Select([](int32_t count) { return int64_t{count}; }), std::move(localization));
}

}  // namespace Qev::Qaz::UI
