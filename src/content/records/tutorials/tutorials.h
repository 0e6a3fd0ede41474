#pragma once

#include "content/records/tutorials/analytics_signals.h"
#include "content/records/tutorials/bindings.h"
#include "content/records/tutorials/dialog_conditions.h"
#include "content/records/tutorials/dialogs.h"
#include "content/records/tutorials/gameplay_steps.h"
#include "content/records/tutorials/mechanics.h"
#include "content/records/tutorials/meta_steps.h"
#include "content/records/tutorials/tutorial_config.h"

namespace Vyx::Portable::Reference {

/// Describes the records of the tutorials and the story dialogs.
void RegisterTutorialRecords();

}  // namespace Vyx::Portable::Reference
