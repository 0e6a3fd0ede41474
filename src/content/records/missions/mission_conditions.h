#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// The base of a mission's goals. The class is the kind of goal; the messages are localization ids.
struct MissionConditionRef : EntityRef {
    Text message;
    Text messageFailed;
    Text icon;
    Text gameplayMessage;
};

/// The base of the goals with a target number.
struct MissionConditionCountableRef : MissionConditionRef {
    int32_t amount = 0;
};

/// Hold `amount` coins.
struct MissionConditionCollectCoinsRef : MissionConditionCountableRef {};

/// Merge `amount` wares of one tier into being.
struct MissionConditionCreateWaresOfTireRef : MissionConditionCountableRef {
    int32_t destTier = 0;
};

/// Please `amount` customers.
struct MissionConditionCustomerReputationChangesCountRef : MissionConditionCountableRef {};

/// Lose fewer than `amount` useful wares.
struct MissionConditionDoNotLoseWaresRef : MissionConditionCountableRef {};

/// Destroy `amount` harmful wares.
struct MissionConditionKillHarmfulRef : MissionConditionCountableRef {};

/// Merge `amount` times.
struct MissionConditionMergeWaresRef : MissionConditionCountableRef {};

/// Please every customer of the match.
struct MissionConditionSatisfyAllCustomersRef : MissionConditionRef {};

/// Sell `amount` wares.
struct MissionConditionSellWaresRef : MissionConditionCountableRef {};

/// Finish within `amount` seconds; the match ends when they are up.
struct MissionConditionTimerRef : MissionConditionCountableRef {};

}  // namespace Vyx::Portable::Reference
