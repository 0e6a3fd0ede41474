#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// When an offer is on sale. Each subclass yields half-open UTC windows.
struct BasePeriodRef : EntityRef {
    /// Whether an activation may outlast its window.
    bool durationOverflow = false;
    /// Of one activation; zero lasts to the end of the window.
    Base::TimeSpan duration;
};

/// One window between two dates.
struct TimePeriodRef : BasePeriodRef {
    Base::DateTime startTime;
    /// Unset: no end.
    Base::DateTime endTime;
};

/// A daily window between two times of day, which may cross midnight.
struct TimespanPeriodRef : BasePeriodRef {
    Base::TimeSpan startTime;
    Base::TimeSpan endTime;
};

/// A weekly window; days run from Monday, 1, to Sunday, 7.
struct WeekDayPeriodRef : BasePeriodRef {
    int32_t startWeekDay = 0;
    int32_t endWeekDay = 0;
    /// Times of day for both bounds; null is midnight.
    const TimespanPeriodRef* timespanPeriod = nullptr;
};

/// A monthly window between two days of the month.
struct MonthDayPeriodRef : BasePeriodRef {
    int32_t startMonthDay = 0;
    int32_t endMonthDay = 0;
    /// Times of day for both bounds; null is midnight.
    const TimespanPeriodRef* timespanPeriod = nullptr;
};

/// A cycle of sale and rest that repeats from a start date.
struct DurationPeriodRef : BasePeriodRef {
    Base::DateTime startTime;
    Base::TimeSpan periodDuration;
    Base::TimeSpan cooldown;
};

/// The intersection of other periods.
struct PeriodCompositeAndRef : BasePeriodRef {
    List<const BasePeriodRef*> periods;
};

/// The union of other periods.
struct PeriodCompositeOrRef : BasePeriodRef {
    List<const BasePeriodRef*> periods;
};

}  // namespace Vyx::Portable::Reference
