/*
 * Turns one call of an event on the composite into the same call on its registered receivers. Each
 * method hands `Dispatch` a pointer to the interface's member of its own name, together with its
 * arguments, and the loop there makes a virtual call per receiver. The work is synchronous, so a
 * method returns once the receivers have run.
 */
#include "rules/events.h"

namespace Qev::Qaz::Portable {

// Both maps have one type, so swapping the cost and the received items here would still compile.
void CompositeEventReceiver::OnDailyDealBought(const ItemMap& cost, const ItemMap& itemsReceived) {
    Dispatch(&IEventReceiver::OnDailyDealBought, cost, itemsReceived);
}

void CompositeEventReceiver::OnExchangerCreated(const EntityRef& entityRef) {
    Dispatch(&IEventReceiver::OnExchangerCreated, entityRef);
}

void CompositeEventReceiver::OnEntityDonated(const EntityRef& entityRef, int64_t amount) {
    Dispatch(&IEventReceiver::OnEntityDonated, entityRef, amount);
}

void CompositeEventReceiver::OnGameplayFinished(const MatchContext& matchContext,
                                                const GameResultForPlayerPayload& result) {
    Dispatch(&IEventReceiver::OnGameplayFinished, matchContext, result);
}

void CompositeEventReceiver::OnCustomerUpgrade(const CustomerRef& customerRef) {
    Dispatch(&IEventReceiver::OnCustomerUpgrade, customerRef);
}

void CompositeEventReceiver::OnDecorUpgrade(const DecorRef& decorRef) {
    Dispatch(&IEventReceiver::OnDecorUpgrade, decorRef);
}

void CompositeEventReceiver::OnSpendCurrency(const EntityRefId& entityRefId, int64_t count) {
    Dispatch(&IEventReceiver::OnSpendCurrency, entityRefId, count);
}

// With no arguments to pass on, the pack in `Dispatch` is empty and the receiver is called with
// nothing.
void CompositeEventReceiver::OnMissionFinishedForTheFirstTime() {
    Dispatch(&IEventReceiver::OnMissionFinishedForTheFirstTime);
}

void CompositeEventReceiver::OnAccessAcquired(const AccessRef& itemRef) {
    Dispatch(&IEventReceiver::OnAccessAcquired, itemRef);
}

void CompositeEventReceiver::OnRegionRewardClaimed(const MissionRegionRef& regionRef) {
    Dispatch(&IEventReceiver::OnRegionRewardClaimed, regionRef);
}

void CompositeEventReceiver::OnDailyQuestRewardClaimed(const DailyQuestRef& dailyRef) {
    Dispatch(&IEventReceiver::OnDailyQuestRewardClaimed, dailyRef);
}

}  // namespace Qev::Qaz::Portable
