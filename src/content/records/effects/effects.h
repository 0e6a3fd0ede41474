#pragma once

// Every effect record, with the triggers and filters that effects use.

#include "content/records/effects/control_effects.h"
#include "content/records/effects/effect_ref.h"
#include "content/records/effects/modifier_effects.h"
#include "content/records/effects/search_effects.h"
#include "content/records/effects/search_filters.h"
#include "content/records/effects/shop_effects.h"
#include "content/records/effects/triggers.h"
#include "content/records/effects/ware_effects.h"

namespace Vyx::Portable::Reference {

void RegisterEffectRecords();

}  // namespace Vyx::Portable::Reference
