#include "core/mirto/date_and_time.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "base/numeric.h"

namespace Vyx::Mirto::Core {

Base::DateTime DateAndTime::GetNow() { return Base::LocalNow(); }

Base::DateTime DateAndTime::GetUtcNow() { return Base::UtcNow(); }

int64_t DateAndTime::GetTotalMilliseconds(Date date) {
    // A product of doubles, as the portable runtime has always reckoned it: a tick count close below a whole
    // millisecond can round up to it, where an integer division would not. Nothing in the game calls this now; the
    // rules take their seeds and their current time through `TimeOperations::MillisecondsOfUnixEpoch`.
    return Base::ToInt64(static_cast<double>((date - Date::UnixEpoch()).ticks()) * 0.0001);
}

Base::DateTime DateAndTime::Shift(Date date, int count, int64_t unit) {
    int64_t ticks = 0;
    if (__builtin_mul_overflow(count, unit, &ticks)) throw Base::ArgumentOutOfRangeException("value");
    return date.AddTicks(ticks);
}

int DateAndTime::Between(Date start, Date end, int64_t unit) {
    const int64_t ticks = (end - start).ticks();
    // A product with a rounded reciprocal can fall just short of a whole number of units.
    if (ticks % unit == 0) return Base::ToInt32(static_cast<double>(ticks / unit));
    return Base::ToInt32(static_cast<double>(ticks) * (1.0 / static_cast<double>(unit)));
}

}  // namespace Vyx::Mirto::Core
