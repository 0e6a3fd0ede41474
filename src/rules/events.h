/*
 * Lets parts of the rules react to events without the sender knowing who listens. A sender raises
 * an event through `IEventReceiver`; where that object is the composite, its loop forwards the
 * call to whatever was signed up through the registry. A receiver can derive from the base with
 * empty bodies and override just the events it needs. The registry refers to the composite and the
 * composite keeps bare pointers to the receivers, so neither deletes what it refers to.
 */
#pragma once

#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// What the rules tell each other, during the call that caused it.
class IEventReceiver {
public:
    virtual ~IEventReceiver() = default;

    // The arguments are borrowed for the call: a receiver that needs an item map later has to copy
    // it.
    virtual void OnDailyDealBought(const ItemMap& cost, const ItemMap& itemsReceived) = 0;
    virtual void OnExchangerCreated(const EntityRef& entityRef) = 0;
    virtual void OnEntityDonated(const EntityRef& entityRef, int64_t amount) = 0;
    virtual void OnGameplayFinished(const MatchContext& matchContext, const GameResultForPlayerPayload& result) = 0;
    virtual void OnCustomerUpgrade(const CustomerRef& customerRef) = 0;
    virtual void OnDecorUpgrade(const DecorRef& decorRef) = 0;
    virtual void OnSpendCurrency(const EntityRefId& entityRefId, int64_t count) = 0;
    virtual void OnMissionFinishedForTheFirstTime() = 0;
    virtual void OnAccessAcquired(const AccessRef& itemRef) = 0;
    virtual void OnRegionRewardClaimed(const MissionRegionRef& regionRef) = 0;
    virtual void OnDailyQuestRewardClaimed(const DailyQuestRef& dailyRef) = 0;
};

/// A receiver that ignores everything, to derive from.
class EventReceiverBase : public IEventReceiver {
public:
    // A new event needs an empty body here as well, or classes derived from this one stay abstract
    // until they override it.
    void OnDailyDealBought(const ItemMap&, const ItemMap&) override {}
    void OnExchangerCreated(const EntityRef&) override {}
    void OnEntityDonated(const EntityRef&, int64_t) override {}
    void OnGameplayFinished(const MatchContext&, const GameResultForPlayerPayload&) override {}
    void OnCustomerUpgrade(const CustomerRef&) override {}
    void OnDecorUpgrade(const DecorRef&) override {}
    void OnSpendCurrency(const EntityRefId&, int64_t) override {}
    void OnMissionFinishedForTheFirstTime() override {}
    void OnAccessAcquired(const AccessRef&) override {}
    void OnRegionRewardClaimed(const MissionRegionRef&) override {}
    void OnDailyQuestRewardClaimed(const DailyQuestRef&) override {}
};

/// Where receivers sign up. It does not own them: unregister a receiver that dies before the rules do.
class IEventReceiverRegistry {
public:
    virtual ~IEventReceiverRegistry() = default;
    virtual void RegisterReceiver(IEventReceiver& receiver) = 0;
    virtual void UnregisterReceiver(IEventReceiver& receiver) = 0;
};

/// Passes each event to its receivers in order. Changing them during a dispatch makes that dispatch throw.
class CompositeEventReceiver final : public IEventReceiver {
public:
    // Taking a reference and storing its address keeps null out of the set, which is why
    // `Dispatch` calls without a check.
    void Add(IEventReceiver& receiver) { _items.Add(&receiver); }
    void Remove(IEventReceiver& receiver) { _items.Remove(&receiver); }

    void OnDailyDealBought(const ItemMap& cost, const ItemMap& itemsReceived) override;
    void OnExchangerCreated(const EntityRef& entityRef) override;
    void OnEntityDonated(const EntityRef& entityRef, int64_t amount) override;
    void OnGameplayFinished(const MatchContext& matchContext, const GameResultForPlayerPayload& result) override;
    void OnCustomerUpgrade(const CustomerRef& customerRef) override;
    void OnDecorUpgrade(const DecorRef& decorRef) override;
    void OnSpendCurrency(const EntityRefId& entityRefId, int64_t count) override;
    void OnMissionFinishedForTheFirstTime() override;
    void OnAccessAcquired(const AccessRef& itemRef) override;
    void OnRegionRewardClaimed(const MissionRegionRef& regionRef) override;
    void OnDailyQuestRewardClaimed(const DailyQuestRef& dailyRef) override;

private:
    // `Event` is deduced from a member pointer such as `&IEventReceiver::OnDecorUpgrade`, so event
    // names must stay unique in the interface: an overload would make that address ambiguous. The
    // arguments go by const reference, which spares copying the item maps.
    template <class Event, class... Args>
    void Dispatch(Event event, const Args&... args) {
        // An exception from one receiver leaves the loop, and those after it do not hear of the
        // event.
        for (IEventReceiver* receiver : _items) (receiver->*event)(args...);
    }

    Base::Set<IEventReceiver*> _items;
};

/// Registers receivers with a composite.
class EventReceiverRegistry final : public IEventReceiverRegistry {
public:
    // Keeps a reference, so the composite must outlive this registry.
    explicit EventReceiverRegistry(CompositeEventReceiver& eventReceivers) : _eventReceivers(eventReceivers) {}

    void RegisterReceiver(IEventReceiver& receiver) override { _eventReceivers.Add(receiver); }
    void UnregisterReceiver(IEventReceiver& receiver) override { _eventReceivers.Remove(receiver); }

private:
    CompositeEventReceiver& _eventReceivers;
};

}  // namespace Qev::Qaz::Portable
