#pragma once

#include "base/rx/observable.h"

namespace ReactiveEx {

/// Fires once in each frame in which the primary mouse button is released or a touch ends. A cancelled touch is no tap.
Rx::Observable<> OnTap();

}  // namespace ReactiveEx
