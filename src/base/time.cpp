/*
 * Turns tick counts into calendar fields, Unix time and local time, and back. Ticks count from the
 * start of year 1, while chrono counts days from 1970, so calendar work shifts between the two.
 * Date arithmetic ends in the constructor that takes ticks, which rejects results outside the
 * calendar; conversions between local time and UTC clamp to its ends instead.
 */
#include "base/time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "base/errors.h"
#include "base/numeric.h"

namespace Base {
namespace {

namespace chrono = std::chrono;

constexpr int64_t kUnixEpochDay = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;

int64_t WholeTicks(double value) {
    // Both checks must precede the cast, since converting NaN or a double beyond 64 bits to an
    // integer is undefined.
    if (std::isnan(value)) throw ArgumentException("A time span cannot be made of a value that is not a number.");
    if (std::abs(value) >= 0x1p63) throw OverflowException("The time span is too long.");
    return static_cast<int64_t>(std::round(value));
}

chrono::year_month_day CalendarDate(int64_t ticks) {
    return chrono::sys_days(chrono::days(ticks / TimeSpan::TicksPerDay - kUnixEpochDay));
}

int64_t TicksOf(int year, int month, int day, int hour, int minute, int second) {
    const bool validTime = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    if (day < 1 || day > DateTime::DaysInMonth(year, month) || !validTime) {
        throw ArgumentOutOfRangeException("day", "There is no such day or time of day.");
    }
    const chrono::sys_days date = chrono::year(year) / month / day;
    return (date.time_since_epoch().count() + kUnixEpochDay) * TimeSpan::TicksPerDay +
           TimeSpan(hour, minute, second).ticks();
}

int64_t LocalOffsetTicks(DateTime utc) {
    // Reads the ticks as UTC whatever the kind. Without the relabelling, a local date would go
    // through `ToUnixMilliseconds` into `ToUniversalTime` and back here without end.
    const std::time_t seconds = utc.WithKind(DateTimeKind::Utc).ToUnixSeconds();
    std::tm local{};
    return localtime_r(&seconds, &local) ? local.tm_gmtoff * TimeSpan::TicksPerSecond : 0;
}

DateTime Clamped(int64_t ticks, DateTimeKind kind) { return DateTime(Clamp(ticks, 0, DateTime::MaxTicks), kind); }

}  // namespace

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : _ticks(CheckedMultiply((((days * int64_t{24} + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds,
                             TicksPerMillisecond)) {}

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return TimeSpan(CheckedMultiply(WholeTicks(milliseconds), TicksPerMillisecond));
}

TimeSpan TimeSpan::operator+(TimeSpan other) const { return TimeSpan(CheckedAdd(_ticks, other._ticks)); }

TimeSpan TimeSpan::operator-(TimeSpan other) const { return TimeSpan(CheckedSubtract(_ticks, other._ticks)); }

TimeSpan TimeSpan::operator*(double factor) const { return TimeSpan(WholeTicks(static_cast<double>(_ticks) * factor)); }

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
    if (ticks < 0 || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("ticks", "The date lies outside the calendar.");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(TicksOf(year, month, day, hour, minute, second), kind) {}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
    // The clamp keeps the arithmetic within 64 bits, yet still leaves a far-off input outside the
    // calendar, so the constructor throws instead of seeing a wrapped value.
    constexpr int64_t kBeyondCalendar = MaxTicks / TimeSpan::TicksPerMillisecond;
    return UnixEpoch().AddTicks(Clamp(milliseconds, -kBeyondCalendar, kBeyondCalendar) * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) { return FromUnixMilliseconds(CheckedMultiply(seconds, 1000)); }

DateTime DateTime::SystemUtcNow() { return UnixEpoch() + chrono::system_clock::now().time_since_epoch(); }

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        throw ArgumentOutOfRangeException("month", "There is no such year or month.");
    }
    return static_cast<int>(static_cast<unsigned>((chrono::year(year) / month / chrono::last).day()));
}

int DateTime::year() const { return static_cast<int>(CalendarDate(_ticks).year()); }

int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(CalendarDate(_ticks).month())); }

int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(CalendarDate(_ticks).day())); }

int DateTime::dayOfYear() const { return (*this - DateTime(year(), 1, 1)).days() + 1; }

int64_t DateTime::ToUnixMilliseconds() const {
    const int64_t utcTicks = _kind == DateTimeKind::Local ? ToUniversalTime()._ticks : _ticks;
    // Dividing each count separately rounds instants before 1970 down: one tick before the epoch
    // gives -1, where dividing the difference would give 0.
    return utcTicks / TimeSpan::TicksPerMillisecond - UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

int64_t DateTime::ToUnixSeconds() const {
    const int64_t milliseconds = ToUnixMilliseconds();
    // Rounds down, where plain division would round toward zero: -1500 ms gives -1 - 1 = -2.
    return milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
}

DateTime DateTime::ToLocalTime() const {
    return _kind == DateTimeKind::Local ? *this : Clamped(_ticks + LocalOffsetTicks(*this), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // The offset belongs to the UTC instant, so estimate that first.
    const DateTime estimate = Clamped(_ticks - LocalOffsetTicks(*this), DateTimeKind::Utc);
    // If clocks go from +1 to +2 hours at 01:00 UTC, local 01:30 read as UTC finds +2 and
    // estimates 23:30 the day before; the offset there is +1, which gives 00:30.
    return Clamped(_ticks - LocalOffsetTicks(estimate), DateTimeKind::Utc);
}

// A sum past 64 bits wraps to a negative count, which the constructor rejects like other dates out
// of range.
DateTime DateTime::AddTicks(int64_t ticks) const { return DateTime(WrappingAdd(_ticks, ticks), _kind); }

DateTime DateTime::AddMonths(int months) const {
    // Counts months from January of year 0. For 31 January 2024 plus one month, 24289 splits into
    // year 2024 and remainder 1, so February, and the day drops to 29.
    const int64_t index = year() * int64_t{12} + month() - 1 + months;
    const auto newYear = static_cast<int>(index / 12);
    const auto newMonth = static_cast<int>(index % 12) + 1;
    return DateTime(newYear, newMonth, std::min(day(), DaysInMonth(newYear, newMonth)), 0, 0, 0, _kind) + timeOfDay();
}

}  // namespace Base
