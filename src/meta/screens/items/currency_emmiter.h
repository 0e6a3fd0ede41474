#pragma once

#include "base/rx/observable.h"

namespace Qev::Qaz::UI::Meta {

/// Passes the first value of `source` on at once, and then counts towards each new one in `steps` equal parts, one
/// every `interval`. The counting rests from a `disableAnimation` signal until the next `enableAnimation`.
Rx::Observable<int> CurrencyEmmiter(Rx::Observable<int> source, Rx::Observable<> enableAnimation,
                                    Rx::Observable<> disableAnimation, int steps, Base::TimeSpan interval);

}  // namespace Qev::Qaz::UI::Meta
