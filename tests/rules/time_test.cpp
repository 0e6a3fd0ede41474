/*
 * Pins how the rules read time: the device and server clocks, the conversions to whole
 * milliseconds and days, and the windows that periods yield. The period tests load their own
 * content, move the clock with SetTime and compare results as text. The last test keeps one saved
 * activation across its checks, so their order matters.
 */
#include "core/mirto/reflection.h"
#include "support/content/content.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using namespace testing;

using Base::DateTime;

class Time : public RulesTest {
protected:
    void SetDeviceClockBy(Base::TimeSpan shift) { loop.virtualClock().SetUtcNow(Base::UtcNow() + shift); }
};

TEST_F(Time, OneFrameIsOneInstantInWholeMilliseconds) {
    const DateTime start = Base::UtcNow();
    TrustDeviceTimeContext device(timeOperations);
    // The first read fixes the instant; the shift and the offset below stay unseen until
    // ResetValidTime.
    device.utcTime();
    SetDeviceClockBy(1500us);
    device.SetOffset(24h);
    EXPECT_EQ(device.utcTime(), start);
    device.ResetValidTime();
    // Of the 1500 microseconds only 1 whole millisecond counts.
    EXPECT_EQ(device.utcTime(), start + 24h + 1ms);
}

TEST_F(Time, ServerTimeFollowsTheDeviceButNeverGoesBack) {
    const DateTime server(2030, 5, 5);
    TimeContextWrapper wrapper(timeContext);
    wrapper.SetWrappedContext(std::make_shared<ClientSideTimeContext>(server, timeOperations));
    loop.Jump(1500ms);
    EXPECT_EQ(wrapper.utcTime(), server + 1500ms);
    SetDeviceClockBy(-1h);
    loop.Jump(1s);
    // The frame in which the device clock fell back adds nothing. The next one counts from the new
    // device time: 1500 + 0 + 1000 gives the 2500 ms below.
    EXPECT_EQ(wrapper.utcTime(), server + 1500ms);
    loop.Jump(1s);
    EXPECT_EQ(wrapper.utcTime(), server + 2500ms);
    EXPECT_THROW(wrapper.ResetValidTime(), Base::NotImplementedException);
}

TEST_F(Time, DifferencesTruncateTowardZeroAndRangeErrorsThrow) {
    const ITimeOperations& time = *timeOperations;
    const DateTime epoch = time.MinValue();
    EXPECT_EQ(time.MillisecondsOfUnixEpoch(epoch - 500us), 0);
    // Flooring would give -1 and -2 for these two, and -2 days for the 25 hours below.
    EXPECT_EQ(time.MillisecondsOfUnixEpoch(epoch - 1500us), -1);
    EXPECT_EQ(time.DaysDifference(epoch - 25h, epoch), -1);
    EXPECT_THROW(time.FromMillisecondsOfUnixEpoch(INT64_MAX), Base::ArgumentOutOfRangeException);
}

TEST_F(Time, TheDaysOfTheWeekArePlacedFromSunday) {
    using Vyx::Mirto::Core::Enums;
    EXPECT_EQ(Enums::GetFieldIndex(Base::DayOfWeek::Sunday), 0);
    EXPECT_EQ(Enums::GetFieldIndex(Base::DayOfWeek::Wednesday), 3);
    EXPECT_EQ(Enums::GetFieldIndex(Base::DayOfWeek::Saturday), 6);
    EXPECT_EQ(Enums::GetFieldIndex(Base::DayOfWeek(7)), -1);
}

// `like` takes over another entry's fields. An end below its start wraps into the next day, week
// or month, and equal times of day, as in `all_day`, span 24 hours.
constexpr std::string_view Periods = R"(
night: !TimespanPeriodRef {startTime: 22:00:00, endTime: 02:00:00}
morning: !TimespanPeriodRef {startTime: 10:00:00, endTime: 12:00:00}
midday: !TimespanPeriodRef {startTime: 11:00:00, endTime: 14:00:00}
afternoon: !TimespanPeriodRef {startTime: 12:00:00, endTime: 14:00:00}
all_day: !TimespanPeriodRef {startTime: 06:00:00, endTime: 06:00:00}
weekend: !WeekDayPeriodRef {startWeekDay: 6, endWeekDay: 1}
workdays: !WeekDayPeriodRef {startWeekDay: 1, endWeekDay: 6}
monday_morning: !WeekDayPeriodRef {startWeekDay: 1, endWeekDay: 1, timespanPeriod: morning}
month_start: !MonthDayPeriodRef {startMonthDay: 1, endMonthDay: 5}
month_turn: !MonthDayPeriodRef {startMonthDay: 25, endMonthDay: 5}
cycle: !DurationPeriodRef {startTime: 2024-01-01 00:00:00Z, periodDuration: 2.00:00:00, cooldown: 5.00:00:00}
no_cycle: !DurationPeriodRef {startTime: 2024-01-01 00:00:00Z}
endless: !TimePeriodRef {startTime: 2024-02-01 00:00:00Z}
both: !PeriodCompositeAndRef {periods: [workdays, morning]}
overlapping: !PeriodCompositeOrRef {periods: [midday, morning]}
touching: !PeriodCompositeOrRef {periods: [morning, afternoon]}
an_hour: {like: morning, duration: 01:00:00}
a_full_hour: {like: an_hour, durationOverflow: true}
bare: !BasePeriodRef
nothing: !PeriodCompositeOrRef
)";

/// `bare` is of a class that the compiler refuses, as a content file made elsewhere can hold it.
std::shared_ptr<Qev::Reference::Reference> LoadPeriods() {
    // The guard has to stay in scope until LoadContent returns, so it is a named local and not a
    // temporary.
    const Testing::UncheckedContent unchecked;
    return LoadContent(Periods);
}

TEST_F(Time, EachKindOfPeriodGivesItsNearestWindow) {
    struct Case {
        const char* period;
        const char* now;
        const char* window;
    };
    // A window takes in its start and leaves out its end: `night` at 02:00 already gives the next
    // evening. End days are exclusive too, so `weekend` stops at Monday 00:00. `cycle` repeats
    // after 2 days plus 5 of cooldown: 01-01, 01-08, 01-15. `no_cycle` has no length and stays at
    // its start. An Or period merges overlapping parts, 11 to 14 and 10 to 12 into 10 to 14, but
    // not parts that only touch.
    const Case cases[] = {
        {"night", "01-15 23:00", "01-15 22:00 to 01-16 02:00"},
        {"night", "01-15 01:00", "01-14 22:00 to 01-15 02:00"},
        {"night", "01-15 02:00", "01-15 22:00 to 01-16 02:00"},
        {"morning", "01-15 12:00", "01-16 10:00 to 01-16 12:00"},
        {"all_day", "01-15 05:00", "01-14 06:00 to 01-15 06:00"},
        {"weekend", "01-21 12:00", "01-20 00:00 to 01-22 00:00"},
        {"weekend", "01-16 12:00", "01-20 00:00 to 01-22 00:00"},
        {"monday_morning", "01-16 12:00", "01-22 10:00 to 01-22 12:00"},
        {"month_start", "02-10 12:00", "03-01 00:00 to 03-05 00:00"},
        {"month_turn", "03-02 12:00", "02-25 00:00 to 03-05 00:00"},
        {"month_turn", "04-26 12:00", "04-25 00:00 to 05-05 00:00"},
        {"cycle", "01-04 12:00", "01-08 00:00 to 01-10 00:00"},
        {"cycle", "01-16 12:00", "01-15 00:00 to 01-17 00:00"},
        {"no_cycle", "01-16 12:00", "01-01 00:00 to 01-01 00:00"},
        {"endless", "01-16 12:00", "02-01 00:00 to 12-31 23:59"},
        {"both", "01-15 13:00", "01-16 10:00 to 01-16 12:00"},
        {"overlapping", "01-15 09:00", "01-15 10:00 to 01-15 14:00"},
        {"touching", "01-15 09:00", "01-15 10:00 to 01-15 12:00"},
        {"an_hour", "01-15 10:15", "01-15 10:00 to 01-15 12:00, active until 11:15"},
        {"an_hour", "01-15 11:30", "01-15 10:00 to 01-15 12:00"},
        {"a_full_hour", "01-15 11:30", "01-15 10:00 to 01-15 12:30"},
    };
    content = LoadPeriods();
    const auto checker = MakePeriodCheckMap(*timeContext, *timeOperations);
    for (const auto& [period, now, window] : cases) {
        SetTime(std::string("2024-") + now);
        const TimeBounds bounds = checker->GetNearestTimeBounds(Get<BasePeriodRef>(period));
        std::string text = Base::Format("{0:MM-dd HH:mm} to {1:MM-dd HH:mm}", bounds.startBound, bounds.endBound);
        // endTime is when an activation begun now would run out: 10:15 plus the hour is 11:15. At
        // 11:30 the hour would pass 12:00, so it is cut to the bound, unless durationOverflow
        // moves the bound to 12:30.
        if (bounds.endTime != bounds.endBound) text += Base::Format(", active until {0:HH:mm}", bounds.endTime);
        EXPECT_EQ(text, window) << period << " at " << now;
    }
    // BasePeriodRef itself has no check to look up, and an Or without parts has no first one to
    // take.
    EXPECT_THROW(checker->GetNearestTimeBounds(Get<BasePeriodRef>("bare")), Base::KeyNotFoundException);
    EXPECT_THROW(checker->GetNearestTimeBounds(Get<BasePeriodRef>("nothing")), Base::IndexOutOfRangeException);
}

TEST_F(Time, AnActivationEndsOnceAndReturnsOnlyInALaterWindow) {
    content = LoadPeriods();
    std::optional<OfferState> saved;
    const auto check = [&](const char* period, const char* now) {
        SetTime(std::string("2024-") + now);
        std::string calls;
        // The first callback finds the saved activation, the second creates it, and the last two
        // log a start as + and an end as -.
        const auto result = rules->periodChecker().Check(
            Get<BasePeriodRef>(period),
            {[&] { return saved ? &*saved : nullptr; }, [&]() -> IPeriodState& { return saved.emplace(); },
             [&](IPeriodState&) { calls += " +"; }, [&](IPeriodState&) { calls += " -"; }});
        return std::string(result.active ? "on" : "off") + (result.changed ? " changed" : "") + calls;
    };
    EXPECT_EQ(check("an_hour", "01-15 09:59"), "off");
    EXPECT_EQ(check("an_hour", "01-15 10:10"), "on changed +");
    EXPECT_EQ(check("an_hour", "01-15 11:09"), "on");
    // Activated at 10:10, the hour is over at 11:10. The window stays open until 12:00, yet a used
    // window does not activate again, as the check at 11:20 shows.
    EXPECT_EQ(check("an_hour", "01-15 11:10"), "off changed -");
    EXPECT_EQ(check("an_hour", "01-15 11:20"), "off");
    EXPECT_EQ(check("an_hour", "01-16 10:00"), "on changed +");
    // The activation of 01-16 ran out unseen at 11:00, so one check ends it and begins the new
    // one, in that order.
    EXPECT_EQ(check("an_hour", "01-17 10:00"), "on changed - +");
    EXPECT_EQ(check("afternoon", "01-17 12:30"), "off changed -") << "it starts exactly where the stored window ends";
}

}  // namespace
}  // namespace Qev::Qaz::Portable
