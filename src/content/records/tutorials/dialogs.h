#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A scripted conversation, shown once when all of its conditions hold.
struct DialogRef : EntityRef {
    List<const DialogStepRef*> stepRefs;
    DialogTypes dialogType{};
    int32_t order = 0;
    /// Real time before it opens.
    int32_t delayMils = 0;
    List<const DialogConditionRef*> conditions;
    Amounts rewards;
};

/// One line of a dialog. An empty portrait leaves its side as it is, and "clear" hides it.
struct DialogStepRef : EntityRef {
    Text leftIcon;
    Text rightIcon;
    Text title;
    Text description;
    int32_t order = 0;
    const DialogRef* parent = nullptr;
};

}  // namespace Vyx::Portable::Reference
