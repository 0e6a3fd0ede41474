#include "rules/time/time_context.h"

#include <algorithm>
#include <utility>

#include "base/errors.h"
#include "base/frame_loop.h"

namespace Qev::Qaz::Portable {

using Base::DateTime;
using Base::TimeSpan;

namespace {

DateTime CutToMilliseconds(const ITimeOperations& tOps, DateTime time) {
    return tOps.FromMillisecondsOfUnixEpoch(tOps.MillisecondsOfUnixEpoch(time));
}

}  // namespace

int64_t TimeOperations::SecondsDifference(DateTime lhs, DateTime rhs) const {
    return (lhs - rhs).ticks() / TimeSpan::TicksPerSecond;
}

int64_t TimeOperations::MillisecondsDifference(DateTime lhs, DateTime rhs) const {
    return MillisecondsOfTimespan(lhs - rhs);
}

TimeSpan TimeOperations::CreateTimeSpanFromMilliseconds(int64_t milliseconds) const {
    int64_t ticks = 0;
    if (__builtin_mul_overflow(milliseconds, TimeSpan::TicksPerMillisecond, &ticks)) {
        throw Base::ArgumentOutOfRangeException("milliseconds");
    }
    return TimeSpan(ticks);
}

DateTime TimeOperations::CreateDateTime(int year, int month, int day, int hour, int minute, int second) const {
    return {year, month, day, hour, minute, second};
}

int64_t TimeOperations::MillisecondsOfUnixEpoch(DateTime origin) const {
    return MillisecondsDifference(origin, MinValue());
}

int64_t TimeOperations::MillisecondsOfTimespan(TimeSpan timeSpan) const {
    return timeSpan.ticks() / TimeSpan::TicksPerMillisecond;
}

DateTime TimeOperations::FromMillisecondsOfUnixEpoch(int64_t milliseconds) const {
    return AddMillis(DateTime(DateTime::UnixEpochTicks), milliseconds);
}

DateTime TimeOperations::StartOfDayToday() const { return Base::LocalNow().date(); }

DateTime TimeOperations::AddMillis(DateTime origin, int64_t milliseconds) const {
    return origin + CreateTimeSpanFromMilliseconds(milliseconds);
}

bool MirtoTimeUtils::CheckInBounds(const ITimeOperations& tOps, DateTime start, DateTime finish, DateTime time) {
    return tOps.IsAfter(time, start) && tOps.IsBefore(time, finish);
}

int64_t MirtoTimeUtils::MillisecondsOfTimespan(const ITimeOperations& tOps, TimeSpan timeSpan) {
    return tOps.MillisecondsOfUnixEpoch(tOps.Add(tOps.MinValue(), timeSpan));
}

DateTime PerFrameTimeContext::utcTime() {
    const int64_t frame = Base::FrameLoop::Current().frameCount();
    if (frame != _thisFrameNumber) {
        _thisFrameUtcTime = Sync(_thisFrameUtcTime);
        _thisFrameNumber = frame;
    }
    return _thisFrameUtcTime;
}

ClientSideTimeContext::ClientSideTimeContext(DateTime utcTime, std::shared_ptr<const ITimeOperations> timeOperations)
    : PerFrameTimeContext(utcTime), _timeOperations(std::move(timeOperations)), _thisFrameLocalTime(Base::UtcNow()) {}

DateTime ClientSideTimeContext::Sync(DateTime previous) {
    const DateTime device = CutToMilliseconds(*_timeOperations, Base::UtcNow());
    const TimeSpan elapsed = device - _thisFrameLocalTime;
    _thisFrameLocalTime = device;
    return previous + std::max(elapsed, TimeSpan::Zero());
}

TrustDeviceTimeContext::TrustDeviceTimeContext(std::shared_ptr<const ITimeOperations> timeOperations)
    : _timeOperations(std::move(timeOperations)) {}

DateTime TrustDeviceTimeContext::Sync(DateTime) {
    // Not by way of local time, which is ambiguous for an hour when daylight saving ends.
    return _timeOperations->EnsureUTC(CutToMilliseconds(*_timeOperations, Base::UtcNow() + _offset));
}

DeviceTimeContext::DeviceTimeContext(std::shared_ptr<const ITimeOperations> timeOperations)
    : _timeOperations(std::move(timeOperations)) {}

DateTime DeviceTimeContext::Sync(DateTime) {
    // Far more than two clocks drift apart between two frames, and far less than anyone sets a clock by.
    const TimeSpan Tolerance = TimeSpan::FromSeconds(1);
    const TimeSpan real = Base::FrameLoop::Current().clock().Elapsed();
    const DateTime device = Base::UtcNow();
    // Real time runs on from an unknown start, and only forward; a reading before the last is of another clock.
    if (_hasRead && real >= _lastRealTime) {
        // The steps within the tolerance add up, so that a clock put back a little at every frame is held as one put
        // back at once.
        _drift = _drift + (device - _lastDeviceTime) - (real - _lastRealTime);
        if (_drift < -Tolerance) _held = _held - std::exchange(_drift, {});
        if (_drift > Tolerance) _held = _held - std::min(_held, std::exchange(_drift, {}));
    }
    _hasRead = true;
    _lastRealTime = real;
    _lastDeviceTime = device;
    return _timeOperations->EnsureUTC(CutToMilliseconds(*_timeOperations, device + _held));
}

DateTime TimeContextWrapper::utcTime() { return Base::Deref(_timeContext).utcTime(); }

void TimeContextWrapper::ResetValidTime() { throw Base::NotImplementedException(); }

}  // namespace Qev::Qaz::Portable
