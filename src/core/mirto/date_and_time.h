/*
 * Moves a date by a signed number of units, measures the distance between two dates in a chosen
 * unit, and compares or takes apart dates. The plus and minus methods go through `Shift` and the
 * difference methods through `Between`, so a unit is no more than a tick count handed to one of
 * these two. Nothing here keeps state, and a shifted date comes back as the result.
 */
#pragma once

#include <cstdint>

#include "base/time.h"

namespace Vyx::Mirto::Core {

/// The date operations of the portable runtime. All of them work on ticks and ignore the kind of a date. The rules
/// reckon their own time through `TimeOperations`, so only the runtime's tests call these today.
struct DateAndTime {
    using Date = Base::DateTime;

    // Local clock time, where `GetUtcNow` and `CreateDate` give UTC. Mixing them skews comparisons
    // by the zone's offset: two hours east of UTC, the seconds from `GetUtcNow()` to `GetNow()`
    // are about 7200.
    static Date GetNow();
    static Date GetUtcNow();
    static Date CreateDate(int year, int month, int day, int hour, int minute, int seconds) {
        return {year, month, day, hour, minute, seconds, Base::DateTimeKind::Utc};
    }

    static int GetYear(Date date) { return date.year(); }
    static int GetMonth(Date date) { return date.month(); }
    static int GetDay(Date date) { return date.day(); }
    static int GetHours(Date date) { return date.hour(); }
    static int GetMinutes(Date date) { return date.minute(); }
    static int GetSeconds(Date date) { return date.second(); }
    static int64_t GetMilliseconds(Date date) { return date.millisecond(); }
    /// Since the start of 1970, truncated toward zero.
    static int64_t GetTotalMilliseconds(Date date);

    static Date PlusMilliseconds(Date date, int value) { return Shift(date, value, Span::TicksPerMillisecond); }
    static Date PlusSeconds(Date date, int value) { return Shift(date, value, Span::TicksPerSecond); }
    static Date PlusMinutes(Date date, int value) { return Shift(date, value, Span::TicksPerMinute); }
    static Date PlusHours(Date date, int value) { return Shift(date, value, Span::TicksPerHour); }
    static Date PlusDays(Date date, int value) { return Shift(date, value, Span::TicksPerDay); }
    // The unit is negated here, not the value, since the smallest int has no positive counterpart.
    static Date MinusMilliseconds(Date date, int value) { return Shift(date, value, -Span::TicksPerMillisecond); }
    static Date MinusSeconds(Date date, int value) { return Shift(date, value, -Span::TicksPerSecond); }
    static Date MinusMinutes(Date date, int value) { return Shift(date, value, -Span::TicksPerMinute); }
    static Date MinusHours(Date date, int value) { return Shift(date, value, -Span::TicksPerHour); }
    static Date MinusDays(Date date, int value) { return Shift(date, value, -Span::TicksPerDay); }

    // Counts elapsed time, not midnights passed: from 23:00 to 01:00 the next day gives 0.
    static int GetDaysDifferenceBetween(Date start, Date end) { return Between(start, end, Span::TicksPerDay); }
    static int GetHourDifferenceBetween(Date start, Date end) { return Between(start, end, Span::TicksPerHour); }
    static int GetMinutesDifferenceBetween(Date start, Date end) { return Between(start, end, Span::TicksPerMinute); }
    static int GetSecondsDifferenceBetween(Date start, Date end) { return Between(start, end, Span::TicksPerSecond); }

    static int Compare(Date a, Date b) { return (a > b) - (a < b); }
    static bool Before(Date a, Date b) { return a < b; }
    static bool After(Date a, Date b) { return a > b; }
    static bool BeforeOrEquals(Date a, Date b) { return a <= b; }
    static bool AfterOrEquals(Date a, Date b) { return a >= b; }
    static bool Equals(Date a, Date b) { return a == b; }

private:
    using Span = Base::TimeSpan;

    // Throws `ArgumentOutOfRangeException` if `count * unit` does not fit 64 bits.
    static Date Shift(Date date, int count, int64_t unit);
    // Negative when `end` lies before `start`.
    static int Between(Date start, Date end, int64_t unit);
};

}  // namespace Vyx::Mirto::Core
