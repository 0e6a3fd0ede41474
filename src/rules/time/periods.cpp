/*
 * Works out when a period of the content runs, and keeps a stored period state in step with the
 * clock. The checker picks a calculation by the runtime type of the period and returns the bounds
 * of one window; composite periods call the checker again for their parts. The solver compares
 * those bounds with the ones stored in the state, then activates or deactivates it and tells the
 * handlers. Both read the current time from the time context they are given.
 */
#include "rules/time/periods.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/reflection/value.h"
#include "content/records/meta/periods.h"
#include "rules/time/time_context.h"

namespace Qev::Qaz::Portable {
namespace {

using Base::DateTime;
using Base::TimeSpan;

// The count may be negative, for a day before today.
constexpr TimeSpan Days(int64_t count) { return TimeSpan(Base::CheckedMultiply(count, TimeSpan::TicksPerDay)); }

/// From `start` up to, but without, `end`.
struct Window {
    DateTime start;
    DateTime end;

    /// Mends a window whose end comes before its start, because it runs across the end of its day, week or month.
    void Unwrap(DateTime now, TimeSpan previousCycle, TimeSpan thisCycle) {
        // For 22:00 to 02:00 in a cycle of one day: at 01:00 the window is still running, so its
        // start moves to yesterday; at 12:00 it is over, so its end moves to tomorrow.
        if (now < end) {
            start -= previousCycle;
        } else {
            end += thisCycle;
        }
    }

    // The end is not part of the window, so a `now` equal to it already gives the next one. It
    // moves by one cycle at most.
    Window OrNextIfOver(DateTime now, TimeSpan cycle) const {
        return now >= end ? Window{start + cycle, end + cycle} : *this;
    }
};

class PeriodCheckMap final : public IPeriodChecker {
public:
    PeriodCheckMap(ITimeContext& timeContext, const ITimeOperations& timeOperations)
        : _tCon(timeContext), _tOps(timeOperations) {
        // A new kind of period needs a `Nearest` overload and a place in this list; without the
        // latter, `GetNearestTimeBounds` throws for it.
        Register<PeriodCompositeAndRef, PeriodCompositeOrRef, WeekDayPeriodRef, MonthDayPeriodRef, DurationPeriodRef,
                 TimePeriodRef, TimespanPeriodRef>();
    }

    // The time is read once here, so that the window and the activation within it are measured
    // from the same instant.
    TimeBounds GetNearestTimeBounds(const BasePeriodRef& period) const override {
        const Base::Type& type = Base::RuntimeTypeOf(period);
        const Checker* checker = _map.Find(&type);
        if (!checker) throw Base::KeyNotFoundException("No checker for periods of type " + type.name());
        const DateTime now = _tCon.utcTime();
        return WithActivation((*checker)(*this, period, now), period, now);
    }

private:
    using Checker = Window (*)(const PeriodCheckMap&, const BasePeriodRef&, DateTime);

    template <class... Periods>
    void Register() {
        (_map.Add(&Base::TypeOf<Periods>(), &Check<Periods>), ...);
    }

    template <class Period>
    static Window Check(const PeriodCheckMap& self, const BasePeriodRef& period, DateTime now) {
        // The cast holds because `Register` files this function under the type of `Period`, and
        // the lookup goes by the runtime type.
        return self.Nearest(static_cast<const Period&>(period), now);
    }

    /// Adds the end of an activation that would begin now.
    TimeBounds WithActivation(Window window, const BasePeriodRef& period, DateTime now) const {
        TimeBounds bounds;
        bounds.startBound = window.start;
        bounds.endBound = window.end;
        bounds.endTime = window.end;
        // Without a duration the period runs for its whole window.
        if (Milliseconds(period.duration) <= 0) return bounds;
        if (!MirtoTimeUtils::CheckInBounds(_tOps, window.start, window.end, now)) return bounds;

        const DateTime activationEnd = now + period.duration;
        // With a window that ends at 12:00, a duration of two hours and a `now` of 11:00, both
        // ends become 13:00 if overflow is allowed and stay at 12:00 if not. A duration of 30
        // minutes gives an `endTime` of 11:30 and leaves `endBound` at 12:00 either way.
        if (period.durationOverflow) bounds.endBound = std::max(window.end, activationEnd);
        bounds.endTime = std::min(bounds.endBound, activationEnd);
        return bounds;
    }

    // An end less than one millisecond after the Unix epoch means that the period has no end. This
    // window does not repeat, so it is returned even when it is over.
    Window Nearest(const TimePeriodRef& period, DateTime) const {
        const bool hasEnd = _tOps.MillisecondsOfUnixEpoch(period.endTime) >= 1;
        return {period.startTime, hasEnd ? period.endTime : _tOps.MaxValue()};
    }

    Window Nearest(const TimespanPeriodRef& period, DateTime now) const {
        Window window = BetweenDays(now, 0, 0, &period);
        // Equal times count as wrapped too, so 08:00 to 08:00 lasts a whole day.
        if (window.start >= window.end) window.Unwrap(now, Days(1), Days(1));
        return window.OrNextIfOver(now, Days(1));
    }

    Window Nearest(const WeekDayPeriodRef& period, DateTime now) const {
        // Renumbers the day so that 0 becomes 7 while 1 to 6 stay, which makes the differences
        // below count from today.
        const int64_t today = (_tOps.DayOfWeek(now) + 6) % 7 + 1;
        Window window = BetweenDays(now, period.startWeekDay - today, period.endWeekDay - today, period.timespanPeriod);
        if (window.start > window.end) window.Unwrap(now, Days(7), Days(7));
        return window.OrNextIfOver(now, Days(7));
    }

    Window Nearest(const MonthDayPeriodRef& period, DateTime now) const {
        const int64_t today = _tOps.DayOfMonth(now);
        const int month = _tOps.MonthOfYear(now);
        const TimeSpan thisMonth = Days(GetDaysInMonth(month, now));
        Window window =
            BetweenDays(now, period.startMonthDay - today, period.endMonthDay - today, period.timespanPeriod);
        // On 3 March of a common year, a period from day 25 to day 5 first starts 22 days ahead
        // and ends 2 days ahead. Its start then moves back by the 28 days of February, to 25
        // February. Adding 11 gives the month before without reaching zero.
        if (window.start > window.end) window.Unwrap(now, Days(GetDaysInMonth(month + 11, now)), thisMonth);
        return window.OrNextIfOver(now, thisMonth);
    }

    Window Nearest(const DurationPeriodRef& period, DateTime now) const {
        const int64_t origin = _tOps.MillisecondsOfUnixEpoch(period.startTime);
        const int64_t sale = Milliseconds(period.periodDuration);
        const int64_t cycle = sale + Milliseconds(period.cooldown);
        // Single precision, as on the backend: both must pick the same cycle near a boundary.
        const float cycles =
            static_cast<float>(_tOps.MillisecondsOfUnixEpoch(now) - origin) / static_cast<float>(cycle);
        // Before the origin the quotient is negative, and the lower limit of 0 gives the first
        // window. With a sale of 3 hours, a cooldown of 1 and a `now` 7.5 hours after the origin,
        // the quotient is 1.875, so the window is hours 4 to 7; that is over, and hours 8 to 11
        // are returned.
        const int64_t start = origin + cycle * std::max<int64_t>(Base::ToInt64(std::floor(cycles)), 0);
        const Window window{_tOps.FromMillisecondsOfUnixEpoch(start), _tOps.FromMillisecondsOfUnixEpoch(start + sale)};
        return window.OrNextIfOver(now, _tOps.CreateTimeSpanFromMilliseconds(cycle));
    }

    // Keeps the latest start and the earliest end. Parts with no moment in common give a start
    // that is not before the end. The list needs at least one part, as the first one seeds the
    // result.
    Window Nearest(const PeriodCompositeAndRef& period, DateTime) const {
        const std::vector<Window> windows = WindowsOf(period.periods);
        Window common = Base::At(windows, 0);
        for (const Window& window : windows) {
            common = {std::max(common.start, window.start), std::min(common.end, window.end)};
        }
        return common;
    }

    Window Nearest(const PeriodCompositeOrRef& period, DateTime) const {
        std::vector<Window> windows = WindowsOf(period.periods);
        // Sorted by start, the windows can be joined in one pass: 1 to 3, 2 to 5 and 6 to 8 give 1
        // to 5, as the last one starts after the joined end.
        Base::SortBy(windows, [](const Window& window) { return window.start; });
        Window joined = Base::At(windows, 0);
        for (const Window& window : windows) {
            if (window.start < joined.end) joined.end = std::max(joined.end, window.end);
        }
        return joined;
    }

    std::vector<Window> WindowsOf(const std::vector<const BasePeriodRef*>& periods) const {
        std::vector<Window> windows;
        for (const BasePeriodRef* period : periods) {
            const TimeBounds bounds = GetNearestTimeBounds(Base::Deref(period));
            // Takes `endBound` and not `endTime`, so a part's own duration does not cut its window
            // short, though an overflowing one can lengthen it.
            windows.push_back({bounds.startBound, bounds.endBound});
        }
        return windows;
    }

    /// The days are counted from today.
    Window BetweenDays(DateTime now, int64_t startDay, int64_t endDay, const TimespanPeriodRef* timesOfDay) const {
        const DateTime today = _tOps.StartOfDay(now);
        // Without times of day the window stops at the midnight that opens the end day, so days 0
        // to 2 cover today and tomorrow.
        const Window days{today + Days(startDay), today + Days(endDay)};
        return timesOfDay ? Window{days.start + timesOfDay->startTime, days.end + timesOfDay->endTime} : days;
    }

    /// Months above 12 wrap around.
    int GetDaysInMonth(int month, DateTime now) const {
        return DateTime::DaysInMonth(_tOps.GetYear(now), (month - 1) % 12 + 1);
    }

    int64_t Milliseconds(TimeSpan span) const { return MirtoTimeUtils::MillisecondsOfTimespan(_tOps, span); }

    ITimeContext& _tCon;
    const ITimeOperations& _tOps;
    Base::Map<const Base::Type*, Checker> _map;
};

class PeriodSolver final : public IPeriodSolver {
public:
    PeriodSolver(ITimeContext& timeContext, const ITimeOperations& timeOperations,
                 std::unique_ptr<IPeriodChecker> checkMap)
        : _tCon(timeContext), _tOps(timeOperations), _checkMap(std::move(checkMap)) {}

    Result Check(const BasePeriodRef& period, const Handlers& handlers) const override {
        const TimeBounds nearest = _checkMap->GetNearestTimeBounds(period);
        IPeriodState* state = handlers.getState();
        if (!state || !state->GetBounds()) {
            // No state is created for a period that is not running.
            if (!IsRunning(nearest)) return {};
            return Activate(state ? *state : handlers.createState(), nearest, handlers);
        }

        const TimeBounds stored = *state->GetBounds();
        // The stored bounds go before the nearest ones, whose `endTime` is counted from now and
        // would move on with each check.
        if (IsRunning(stored)) return state->IsActive() ? Result{.active = true} : Activate(*state, stored, handlers);

        const bool wasActive = state->IsActive();
        // Keeps a spent activation from starting again in its own window. If a window from 10:00
        // to 18:00 was used up at 12:00, the check at 13:00 finds the same window, which does not
        // start after 18:00; the next day's window does.
        const bool isInLaterWindow = IsRunning(nearest) && _tOps.IsBefore(stored.endBound, nearest.startBound);
        if (!isInLaterWindow) state->SetActive(false);
        // Runs before `Activate` writes new bounds, so the handler still sees the old ones.
        if (wasActive && handlers.onDeactivate) handlers.onDeactivate(*state);
        return isInLaterWindow ? Activate(*state, nearest, handlers) : Result{.changed = wasActive};
    }

private:
    bool IsRunning(const TimeBounds& bounds) const {
        // Tests against `endTime`, so a period stops when its duration is spent even if its window
        // is still open.
        return MirtoTimeUtils::CheckInBounds(_tOps, bounds.startBound, bounds.endTime, _tCon.utcTime());
    }

    static Result Activate(IPeriodState& state, const TimeBounds& bounds, const Handlers& handlers) {
        // The state is complete before the handler gets it.
        state.SetBounds(bounds);
        state.SetActive(true);
        if (handlers.onActivate) handlers.onActivate(state);
        return {.active = true, .changed = true};
    }

    ITimeContext& _tCon;
    const ITimeOperations& _tOps;
    std::unique_ptr<IPeriodChecker> _checkMap;
};

}  // namespace

// The checker keeps both references, so they must outlive it.
std::unique_ptr<IPeriodChecker> MakePeriodCheckMap(ITimeContext& timeContext, const ITimeOperations& timeOperations) {
    return std::make_unique<PeriodCheckMap>(timeContext, timeOperations);
}

// Give it a checker built on the same time context, as the solver tests that checker's bounds
// against its own clock.
std::unique_ptr<IPeriodSolver> MakePeriodSolver(ITimeContext& timeContext, const ITimeOperations& timeOperations,
                                                std::unique_ptr<IPeriodChecker> checkMap) {
    return std::make_unique<PeriodSolver>(timeContext, timeOperations, std::move(checkMap));
}

}  // namespace Qev::Qaz::Portable
