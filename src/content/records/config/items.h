#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A key that unlocks the customers, missions and regions that require it. It is given like any item, and never taken.
struct AccessRef : EntityRef {};

/// An item that makes lives unlimited for a while.
struct ImmortalityRef : EntityRef {
    Base::TimeSpan duration;
};

/// An item that is nothing but an icon.
struct GenericItemableRef : EntityRef {
    Text icon;
};

}  // namespace Vyx::Portable::Reference
