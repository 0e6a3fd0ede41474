#pragma once

// Putting off the end of a subscription, for a source whose subscribers leave only after the notification that is on
// its way to them. Needed only where such a source is built.

#include <memory>

namespace Rx::Erased {

class Lifetime;

/// Until the last hold is released, an end of the lifetime that is asked for waits, and its subscriber still hears.
void Hold(const std::shared_ptr<Lifetime>& lifetime);
/// Ends the lifetime now if its end was asked for while it was held.
void Release(const std::shared_ptr<Lifetime>& lifetime);

}  // namespace Rx::Erased
