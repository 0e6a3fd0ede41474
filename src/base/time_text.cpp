/*
 * Writes spans and dates by patterns and reads them back from fixed forms. To write, one expander
 * walks the pattern and asks a field function for each run of a letter; date fields hand what they
 * do not know to the span fields. To read, a scanner moves through the trimmed text and keeps a
 * failure flag that stays set once raised, so callers may read on after a mistake but must ask
 * `finished` before using the result.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

#include "base/errors.h"
#include "base/format.h"
#include "base/text.h"
#include "base/time.h"

namespace Base {
namespace {

constexpr int kFractionDigits = 7;
constexpr std::string_view kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
// No pattern on the right equals a key on the left, so the lookup in `DateTime::ToString` recurses
// only once. A lone day number needs "%d", because "d" by itself is the short date.
constexpr std::pair<std::string_view, std::string_view> kStandardDateFormats[] = {
    {"", "MM/dd/yyyy HH:mm:ss"},
    {"G", "MM/dd/yyyy HH:mm:ss"},
    {"g", "MM/dd/yyyy HH:mm"},
    {"d", "MM/dd/yyyy"},
    {"t", "HH:mm"},
    {"T", "HH:mm:ss"},
    {"o", "yyyy-MM-ddTHH:mm:ss.fffffffK"},
    {"O", "yyyy-MM-ddTHH:mm:ss.fffffffK"},
    {"s", "yyyy-MM-ddTHH:mm:ss"},
    {"u", "yyyy-MM-dd HH:mm:ssZ"},
    {"r", "ddd, dd MMM yyyy HH:mm:ss 'GMT'"},
    {"R", "ddd, dd MMM yyyy HH:mm:ss 'GMT'"}};

// Drops the sign, because the parts of a negative span are negative too. A number wider than
// `width` is kept whole: 7 in width 2 is "07", 123 stays "123".
std::string Padded(int64_t value, size_t width) {
    const std::string digits = std::to_string(std::abs(value));
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

std::string Fraction(int64_t ticks, size_t digits) {
    // Padding to seven digits before the cut keeps leading zeros, and the rest is truncated, not
    // rounded: 500,000 ticks become "0500000", then "05" for two digits.
    return Padded(ticks % TimeSpan::TicksPerSecond, kFractionDigits).substr(0, digits);
}

std::string Name(std::string_view name, size_t run) { return std::string(run == 3 ? name.substr(0, 3) : name); }

/// Copies a pattern's quoted and escaped text, and asks `field` for each run of any other character.
std::string Expand(std::string_view pattern, const std::function<std::string(char, size_t)>& field) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A backslash at the very end has nothing to escape and goes to `field` like an ordinary
        // character. Inside quotes a backslash is plain text, and an unclosed quote runs to the
        // end of the pattern.
        if (c == '\\' && i + 1 < pattern.size()) {
            text += pattern[++i];
        } else if (c == '\'' || c == '"') {
            while (++i < pattern.size() && pattern[i] != c) text += pattern[i];
        } else if (c != '%') {
            const size_t run = std::min(pattern.find_first_not_of(c, i), pattern.size()) - i;
            const std::string value = field(c, run);
            // An optional fraction that is empty takes its point with it.
            if (c == 'F' && value.empty() && text.ends_with('.')) text.pop_back();
            text += value;
            i += run - 1;
        }
    }
    return text;
}

std::string SpanField(TimeSpan span, char letter, size_t run) {
    switch (letter) {
        case 'd': return Padded(span.days(), run);
        case 'h': return Padded(span.hours(), run);
        case 'm': return Padded(span.minutes(), run);
        case 's': return Padded(span.seconds(), run);
        case 'f': return Fraction(span.ticks(), run);
        case 'F': return TrimEnd(Fraction(span.ticks(), run), "0");
        default: return std::string(run, letter);
    }
}

std::string Zone(DateTime date) {
    if (date.kind() != DateTimeKind::Local) return date.kind() == DateTimeKind::Utc ? "Z" : "";
    const TimeSpan offset = date - date.ToUniversalTime();
    return (offset.ticks() < 0 ? "-" : "+") + offset.ToString("hh:mm");
}

std::string DateField(DateTime date, char letter, size_t run) {
    switch (letter) {
        case 'y': return Padded(run <= 2 ? date.year() % 100 : date.year(), run);
        case 'M': return run <= 2 ? Padded(date.month(), run) : Name(kMonthNames[date.month() - 1], run);
        case 'd': return run <= 2 ? Padded(date.day(), run) : Name(kDayNames[static_cast<int>(date.dayOfWeek())], run);
        case 'H': return Padded(date.hour(), run);
        // Midnight and noon both show as 12: (0 + 11) % 12 + 1 = 12, while 13 gives 24 % 12 + 1 =
        // 1.
        case 'h': return Padded((date.hour() + 11) % 12 + 1, run);
        case 't': return std::string(date.hour() < 12 ? "AM" : "PM").substr(0, run);
        case 'K': return Zone(date);
        default: return SpanField(date.timeOfDay(), letter, run);
    }
}

/// Reads a date or time text from the left and remembers whether anything was amiss.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(Trim(text)) {}

    bool finished() const { return _good && _position == _text.size(); }

    bool Accept(char c) {
        const bool found = _position < _text.size() && _text[_position] == c;
        if (found) ++_position;
        return found;
    }

    int Number(int max = 99'999'999) {
        // Reading stops once the value passes `max`, so a long row of digits cannot overflow.
        // After a failure, here or earlier, the result is 0, which `ScanDay` turns away as a year,
        // month or day.
        _good = _good && AtDigit();
        int64_t value = 0;
        while (AtDigit() && value <= max) value = value * 10 + (_text[_position++] - '0');
        _good = _good && value <= max;
        return _good ? static_cast<int>(value) : 0;
    }

    int NumberAfter(char separator, int max) {
        _good = Accept(separator) && _good;
        return Number(max);
    }

    /// ":mm[:ss[.f]]" after the hours.
    TimeSpan Clock(int hours) {
        // Checked here because `TimeSpan::TryParse` can pass a number it read under the far larger
        // limit for days.
        _good = _good && hours < 24;
        const int minutes = NumberAfter(':', 59);
        const int seconds = Accept(':') ? Number(59) : 0;
        return TimeSpan(hours, minutes, seconds) + TimeSpan(Accept('.') ? FractionTicks() : 0);
    }

private:
    bool AtDigit() const { return _position < _text.size() && _text[_position] >= '0' && _text[_position] <= '9'; }

    int64_t FractionTicks() {
        _good = _good && AtDigit();
        int64_t ticks = 0;
        // The first digit is worth 1,000,000 ticks, so "25" gives 2,000,000 + 500,000. From the
        // eighth digit on the unit is 0, and digits are consumed without effect.
        for (int64_t unit = TimeSpan::TicksPerSecond / 10; AtDigit(); unit /= 10)
            ticks += unit * (_text[_position++] - '0');
        return ticks;
    }

    std::string _text;
    size_t _position = 0;
    bool _good = true;
};

std::optional<DateTime> ScanDay(Scanner& scanner) {
    // This number is the month if a slash follows, so its range is checked only once the form is
    // known.
    int year = scanner.Number(9999);
    const bool monthFirst = scanner.Accept('/');
    const int month = monthFirst ? year : scanner.NumberAfter('-', 12);
    const int day = monthFirst ? scanner.Number(31) : scanner.NumberAfter('-', 31);
    if (monthFirst) year = scanner.NumberAfter('/', 9999);
    // Year and month must be tested before `DaysInMonth`, which throws when either is out of
    // range.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month)) return std::nullopt;
    return DateTime(year, month, day);
}

std::optional<TimeSpan> ScanOffset(Scanner& scanner) {
    if (scanner.Accept('Z')) return TimeSpan::Zero();
    if (scanner.Accept('+')) return scanner.Clock(scanner.Number(14));
    if (scanner.Accept('-')) return -scanner.Clock(scanner.Number(14));
    // Having no offset is not a failure; a malformed one is recorded in the scanner.
    return std::nullopt;
}

}  // namespace

std::string TimeSpan::ToString(std::string_view format) const {
    if (!format.empty() && format != "c") return Expand(format, std::bind_front(SpanField, *this));
    // The sign is written here because the fields drop it: -1.5 seconds becomes "-", "00:00:01"
    // and ".5000000".
    return (_ticks < 0 ? "-" : "") + ToString(days() != 0 ? "d.hh:mm:ss" : "hh:mm:ss") +
           (_ticks % TicksPerSecond != 0 ? ToString(".fffffff") : "");
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
    Scanner scanner(text);
    const bool negative = scanner.Accept('-');
    const int first = scanner.Number(MaxValue().days());
    int days = first;
    TimeSpan clock;
    if (scanner.Accept('.')) {
        clock = scanner.Clock(scanner.Number(23));
    } else if (!scanner.finished()) {
        // A lone "5" means five days, but in "5:30" the first number turns out to be the hours.
        days = 0;
        clock = scanner.Clock(first);
    }
    // The smallest span lies one tick further from zero than the largest, so the sum is formed without its sign.
    const uint64_t magnitude = static_cast<uint64_t>(days) * TicksPerDay + static_cast<uint64_t>(clock.ticks());
    const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (!scanner.finished() || magnitude > limit) return std::nullopt;
    // Negating while unsigned lets a magnitude of 2^63 become the smallest span without signed
    // overflow.
    return TimeSpan(static_cast<int64_t>(negative ? 0 - magnitude : magnitude));
}

std::string DateTime::ToString(std::string_view format) const {
    for (const auto& [letter, pattern] : kStandardDateFormats) {
        if (format == letter) return ToString(pattern);
    }
    return Expand(format, std::bind_front(DateField, *this));
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    Scanner scanner(text);
    const auto day = ScanDay(scanner);
    if (!day) return std::nullopt;
    const TimeSpan time = scanner.Accept('T') || scanner.Accept(' ') ? scanner.Clock(scanner.Number(23)) : TimeSpan();
    const auto offset = ScanOffset(scanner);
    // Subtracting the offset gives UTC: 10:00+02:00 becomes 08:00. This can push a valid day past
    // either end of the calendar, so the range is tested before the constructor could throw.
    const int64_t ticks = day->ticks() + (time - offset.value_or(TimeSpan())).ticks();
    if (!scanner.finished() || ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, offset ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

DateTime DateTime::Parse(std::string_view text) {
    if (const auto date = TryParse(text)) return *date;
    throw FormatException(Format("'{0}' is not a valid date.", text));
}

}  // namespace Base
