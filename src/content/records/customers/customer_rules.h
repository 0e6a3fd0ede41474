#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// How a customer waits. With the plain rule it leaves when served and when its time is up.
struct CustomerBehaviourRef : EntityRef {
    /// The percent of time left at which green turns yellow, and yellow red.
    List<int32_t> timezoneThresholds;
    CustomerTimePresenter timerPresenter{};
};

/// Hands each of the two events to another rule; without one the customer leaves.
struct CompositeCustomerRuleRef : CustomerBehaviourRef {
    const CustomerBehaviourRef* OrderCompleteOverrideRule = nullptr;
    const CustomerBehaviourRef* TimerExpiredOverrideRule = nullptr;
};

/// The base of the rules that act each time the timer runs out. By itself it behaves as the plain rule.
struct RepeatActionOnTimerExpireCustomerRuleRef : CustomerBehaviourRef {
    bool ignoreTimerZones = false;
};

/// The customer stays until served, and casts an effect each time the timer runs out.
struct EffectOnTimerExpireCustomerRuleRef : RepeatActionOnTimerExpireCustomerRuleRef {
    const EffectRef* onTimerExpiredEffect = nullptr;
};

}  // namespace Vyx::Portable::Reference
