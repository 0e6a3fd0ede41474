#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Base {

/// A signed duration in ticks of 100 ns. Arithmetic that leaves the range throws `OverflowException`.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);
    /// Lets `100ms` stand for a span.
    template <class Rep, class Period>
    constexpr TimeSpan(std::chrono::duration<Rep, Period> duration)
        : _ticks(std::chrono::round<std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>>(duration).count()) {}

    static constexpr TimeSpan Zero() { return {}; }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    /// These round to the nearest millisecond.
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromSeconds(double seconds) { return FromMilliseconds(seconds * 1e3); }
    static TimeSpan FromMinutes(double minutes) { return FromMilliseconds(minutes * 6e4); }
    static TimeSpan FromHours(double hours) { return FromMilliseconds(hours * 3.6e6); }
    static TimeSpan FromDays(double days) { return FromMilliseconds(days * 8.64e7); }

    constexpr int64_t ticks() const { return _ticks; }
    constexpr int days() const { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    constexpr int minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    constexpr int seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    constexpr int milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }
    constexpr double totalDays() const { return In(TicksPerDay); }
    constexpr double totalHours() const { return In(TicksPerHour); }
    constexpr double totalMinutes() const { return In(TicksPerMinute); }
    constexpr double totalSeconds() const { return In(TicksPerSecond); }
    constexpr double totalMilliseconds() const { return In(TicksPerMillisecond); }

    /// The absolute value.
    TimeSpan Duration() const { return _ticks < 0 ? -*this : *this; }
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const { return Zero() - *this; }
    TimeSpan operator*(double factor) const;
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

    size_t GetHashCode() const { return static_cast<size_t>(_ticks); }
    /// "[-][d.]hh:mm:ss[.fffffff]", or a pattern of d, h, m, s, f and escaped literals, such as "mm\\:ss".
    std::string ToString(std::string_view format = {}) const;
    /// Reads the default text form.
    static std::optional<TimeSpan> TryParse(std::string_view text);

private:
    constexpr double In(int64_t unit) const { return static_cast<double>(_ticks) / static_cast<double>(unit); }

    int64_t _ticks = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// An instant of the years 1 to 9999 in ticks of 100 ns; leaving that range throws `ArgumentOutOfRangeException`.
/// Comparisons ignore the kind. Game code takes the current time from `FrameLoop`.
class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return {}; }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    static DateTime FromUnixMilliseconds(int64_t milliseconds);
    static DateTime FromUnixSeconds(int64_t seconds);
    /// The operating system's clock, which the frame loop's real UTC clock reads.
    static DateTime SystemUtcNow();
    static int DaysInMonth(int year, int month);

    constexpr int64_t ticks() const { return _ticks; }
    constexpr DateTimeKind kind() const { return _kind; }
    int year() const;
    int month() const;
    int day() const;
    int dayOfYear() const;
    DayOfWeek dayOfWeek() const { return static_cast<DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7); }
    int hour() const { return timeOfDay().hours(); }
    int minute() const { return timeOfDay().minutes(); }
    int second() const { return timeOfDay().seconds(); }
    int millisecond() const { return timeOfDay().milliseconds(); }
    TimeSpan timeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }
    /// Midnight of the same day.
    DateTime date() const { return *this - timeOfDay(); }

    int64_t ToUnixMilliseconds() const;
    int64_t ToUnixSeconds() const;
    DateTime WithKind(DateTimeKind kind) const { return DateTime(_ticks, kind); }
    /// An unspecified kind counts as UTC here, and as local in `ToUniversalTime`.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double value) const { return *this + TimeSpan::FromMilliseconds(value); }
    DateTime AddSeconds(double value) const { return *this + TimeSpan::FromSeconds(value); }
    DateTime AddMinutes(double value) const { return *this + TimeSpan::FromMinutes(value); }
    DateTime AddHours(double value) const { return *this + TimeSpan::FromHours(value); }
    DateTime AddDays(double value) const { return *this + TimeSpan::FromDays(value); }
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    DateTime operator+(TimeSpan span) const { return AddTicks(span.ticks()); }
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    constexpr std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

    size_t GetHashCode() const { return static_cast<size_t>(_ticks); }
    /// "MM/dd/yyyy HH:mm:ss", a standard letter (o, s, u, r, d, g, G, t, T) or a pattern of y, M, d, H, h, m, s, f, F,
    /// t, K and literals.
    std::string ToString(std::string_view format = {}) const;
    /// Reads "yyyy-MM-dd" or "MM/dd/yyyy", then optionally "T" or a space and "HH:mm[:ss[.f]]", then optionally "Z" or
    /// an offset, either of which gives a UTC result.
    static std::optional<DateTime> TryParse(std::string_view text);
    /// Like `TryParse`, but throws `FormatException`.
    static DateTime Parse(std::string_view text);

private:
    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace Base

template <>
struct std::hash<Base::TimeSpan> {
    size_t operator()(Base::TimeSpan span) const { return span.GetHashCode(); }
};

template <>
struct std::hash<Base::DateTime> {
    size_t operator()(Base::DateTime date) const { return date.GetHashCode(); }
};
