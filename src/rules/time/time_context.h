#pragma once

#include <cstdint>
#include <memory>

#include "base/time.h"

namespace Qev::Qaz::Portable {

/// The rules' source of "now".
class ITimeContext {
public:
    virtual ~ITimeContext() = default;
    virtual Base::DateTime utcTime() = 0;
    /// Forgets the value of the current frame, so that the next reading asks the clock again.
    virtual void ResetValidTime() = 0;
};

/// The rules' date arithmetic. Differences are `lhs - rhs`, truncated toward zero.
class ITimeOperations {
public:
    using DateTime = Base::DateTime;
    using TimeSpan = Base::TimeSpan;

    virtual ~ITimeOperations() = default;

    virtual DateTime Add(DateTime date, TimeSpan span) const = 0;
    virtual int64_t SecondsDifference(DateTime lhs, DateTime rhs) const = 0;
    virtual int64_t MillisecondsDifference(DateTime lhs, DateTime rhs) const = 0;
    virtual int64_t DaysDifference(DateTime lhs, DateTime rhs) const = 0;
    /// The Unix epoch, which saved states use for "never".
    virtual DateTime MinValue() const = 0;
    virtual DateTime MaxValue() const = 0;
    /// At or after.
    virtual bool IsAfter(DateTime lhs, DateTime rhs) const = 0;
    virtual bool IsBefore(DateTime lhs, DateTime rhs) const = 0;
    /// Compares with the date of the device's local clock.
    virtual bool IsToday(DateTime origin) const = 0;
    virtual DateTime EnsureUTC(DateTime origin) const = 0;
    virtual TimeSpan CreateTimeSpanFromMilliseconds(int64_t milliseconds) const = 0;
    virtual TimeSpan CreateTimeSpan(int hours, int minutes, int seconds) const = 0;
    virtual DateTime CreateDateTime(int year, int month, int day, int hour, int minute, int second) const = 0;
    virtual int64_t MillisecondsOfUnixEpoch(DateTime origin) const = 0;
    virtual int64_t MillisecondsOfTimespan(TimeSpan timeSpan) const = 0;
    virtual DateTime FromMillisecondsOfUnixEpoch(int64_t milliseconds) const = 0;
    virtual DateTime StartOfDay(DateTime origin) const = 0;
    /// By the device's local clock.
    virtual DateTime StartOfDayToday() const = 0;
    virtual DateTime AddMillis(DateTime origin, int64_t milliseconds) const = 0;
    /// Sunday is 0.
    virtual int DayOfWeek(DateTime origin) const = 0;
    virtual int DayOfMonth(DateTime origin) const = 0;
    virtual int MonthOfYear(DateTime origin) const = 0;
    virtual int GetYear(DateTime origin) const = 0;
};

/// Date arithmetic on the calendar of `Base::DateTime`.
class TimeOperations final : public ITimeOperations {
public:
    DateTime Add(DateTime date, TimeSpan span) const override { return date + span; }
    int64_t SecondsDifference(DateTime lhs, DateTime rhs) const override;
    int64_t MillisecondsDifference(DateTime lhs, DateTime rhs) const override;
    int64_t DaysDifference(DateTime lhs, DateTime rhs) const override { return (lhs - rhs).days(); }
    DateTime MinValue() const override { return DateTime::UnixEpoch(); }
    DateTime MaxValue() const override { return DateTime::MaxValue(); }
    bool IsAfter(DateTime lhs, DateTime rhs) const override { return lhs >= rhs; }
    bool IsBefore(DateTime lhs, DateTime rhs) const override { return lhs < rhs; }
    bool IsToday(DateTime origin) const override { return origin.date() == StartOfDayToday(); }
    DateTime EnsureUTC(DateTime origin) const override { return origin.WithKind(Base::DateTimeKind::Utc); }
    TimeSpan CreateTimeSpanFromMilliseconds(int64_t milliseconds) const override;
    TimeSpan CreateTimeSpan(int hours, int minutes, int seconds) const override { return {hours, minutes, seconds}; }
    DateTime CreateDateTime(int year, int month, int day, int hour, int minute, int second) const override;
    int64_t MillisecondsOfUnixEpoch(DateTime origin) const override;
    int64_t MillisecondsOfTimespan(TimeSpan timeSpan) const override;
    DateTime FromMillisecondsOfUnixEpoch(int64_t milliseconds) const override;
    DateTime StartOfDay(DateTime origin) const override { return origin.date(); }
    DateTime StartOfDayToday() const override;
    DateTime AddMillis(DateTime origin, int64_t milliseconds) const override;
    int DayOfWeek(DateTime origin) const override { return static_cast<int>(origin.dayOfWeek()); }
    int DayOfMonth(DateTime origin) const override { return origin.day(); }
    int MonthOfYear(DateTime origin) const override { return origin.month(); }
    int GetYear(DateTime origin) const override { return origin.year(); }
};

/// Helpers for windows of time.
struct MirtoTimeUtils {
    /// Whether `time` lies in the half-open window from `start` to `finish`.
    static bool CheckInBounds(const ITimeOperations& tOps, Base::DateTime start, Base::DateTime finish,
                              Base::DateTime time);
    static int64_t MillisecondsOfTimespan(const ITimeOperations& tOps, Base::TimeSpan timeSpan);
};

/// Reads the clock at most once a frame, so that everything done in one frame happens at one instant. Chests and
/// quests are seeded by that instant: it is what keeps two copies of a state in agreement.
class PerFrameTimeContext : public ITimeContext {
public:
    Base::DateTime utcTime() final;
    void ResetValidTime() final { _thisFrameNumber = NoFrame; }

protected:
    explicit PerFrameTimeContext(Base::DateTime utcTime = {}) : _thisFrameUtcTime(utcTime) {}
    /// The time of a new frame.
    virtual Base::DateTime Sync(Base::DateTime previous) = 0;

private:
    static constexpr int64_t NoFrame = -1;

    int64_t _thisFrameNumber = NoFrame;
    Base::DateTime _thisFrameUtcTime;
};

/// Starts at a server's time and advances with the device's clock, never backwards.
class ClientSideTimeContext final : public PerFrameTimeContext {
public:
    ClientSideTimeContext(Base::DateTime utcTime, std::shared_ptr<const ITimeOperations> timeOperations);

private:
    Base::DateTime Sync(Base::DateTime previous) override;

    std::shared_ptr<const ITimeOperations> _timeOperations;
    Base::DateTime _thisFrameLocalTime;
};

/// The device's clock plus an offset, in whole milliseconds.
class TrustDeviceTimeContext final : public PerFrameTimeContext {
public:
    explicit TrustDeviceTimeContext(std::shared_ptr<const ITimeOperations> timeOperations);

    Base::TimeSpan offset() const { return _offset; }
    /// Shows from the next frame, or after `ResetValidTime`.
    void SetOffset(Base::TimeSpan offset) { _offset = offset; }

private:
    Base::DateTime Sync(Base::DateTime previous) override;

    std::shared_ptr<const ITimeOperations> _timeOperations;
    Base::TimeSpan _offset;
};

/// The device's clock in whole milliseconds, except that a step back, as when the player sets an earlier date, is not
/// followed while the game runs: the time goes on at the rate of real time from where it was, until the clock steps
/// forward as far again. So whatever counts down keeps running, and a clock set back and then forward pays nothing
/// twice. A step forward is followed, as the game cannot tell it from a time asleep.
class DeviceTimeContext final : public PerFrameTimeContext {
public:
    explicit DeviceTimeContext(std::shared_ptr<const ITimeOperations> timeOperations);

private:
    Base::DateTime Sync(Base::DateTime previous) override;

    std::shared_ptr<const ITimeOperations> _timeOperations;
    /// How far the device's clock has stepped back, and not yet forward again, since the first reading.
    Base::TimeSpan _held;
    /// How far the device's clock has stepped from real time since the last step counted, within the tolerance.
    Base::TimeSpan _drift;
    /// The real time and the device's time of the last reading.
    Base::TimeSpan _lastRealTime;
    Base::DateTime _lastDeviceTime;
    bool _hasRead = false;
};

/// Stands still at the time of one request.
class OfflineRequestTimeContext final : public ITimeContext {
public:
    explicit OfflineRequestTimeContext(Base::DateTime utcTime) : _utcTimeOfConstruction(utcTime) {}

    Base::DateTime utcTime() override { return _utcTimeOfConstruction; }
    void ResetValidTime() override {}

private:
    Base::DateTime _utcTimeOfConstruction;
};

/// Forwards to a context that can be replaced while everybody keeps the wrapper.
class TimeContextWrapper final : public ITimeContext {
public:
    explicit TimeContextWrapper(std::shared_ptr<ITimeContext> timeContext) : _timeContext(std::move(timeContext)) {}

    void SetWrappedContext(std::shared_ptr<ITimeContext> timeContext) { _timeContext = std::move(timeContext); }
    Base::DateTime utcTime() override;
    /// Throws: reset the inner contexts themselves.
    void ResetValidTime() override;

private:
    std::shared_ptr<ITimeContext> _timeContext;
};

}  // namespace Qev::Qaz::Portable
