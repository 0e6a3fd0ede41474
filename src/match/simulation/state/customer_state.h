#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "base/collections.h"
#include "match/simulation/names.h"

namespace Qev::Qaz::Game::Simulation {

/// One ware that a customer asks for, and what was paid for it once it is provided.
struct CustomerOrderPart {
    const WareRef* itemWareRef = nullptr;
    const WareQualityRef* requiredQuality = nullptr;
    const WareQualityRef* receivedQuality = nullptr;
    bool isProvided = false;
    int32_t baseIncome = 0;
    int32_t bonusIncome = 0;

    bool operator==(const CustomerOrderPart&) const = default;
};

/// A customer in the queue or at the counter, with the terms of the order.
struct CustomerBuyingData {
    const CustomerRef* customerRef = nullptr;
    int32_t customerLevel = 0;
    std::vector<CustomerOrderPart> desiredItemsData;
    FixedPoint waitTime;
    /// The share of the sale that the customer tips.
    FixedPoint primaryTipsMultiplier;
    FixedPoint priceMultiplier;
    /// 1 plus the customer's tips modifiers; refreshed in every step at the counter.
    FixedPoint tipsMultiplier;

    bool IsOrderComplete() const { return std::ranges::all_of(desiredItemsData, &CustomerOrderPart::isProvided); }
};

enum class CustomerBehaviourMode { Entering, AwaitingService, Leaving, Missing };

/// One place at the counter. In every mode `elapsedTime` counts up to `thresholdTime`, in seconds.
struct CustomerSlotState {
    /// Null while the place is free.
    std::shared_ptr<CustomerBuyingData> buyingData;
    /// Stays set after the customer has left.
    int32_t unitId = 0;
    CustomerTimePresenter timePresenter{};
    FixedPoint elapsedTime;
    int64_t startTimeMs = 0;
    FixedPoint thresholdTime{1};
    CustomerBehaviourMode customerBehaviorMode = CustomerBehaviourMode::Missing;
    bool timerLocked = false;

    bool isFree() const { return customerBehaviorMode == CustomerBehaviourMode::Missing; }

    void Vacate() {
        buyingData = nullptr;
        customerBehaviorMode = CustomerBehaviourMode::Missing;
    }

    /// Whether a customer is coming in or standing here who still wants a ware.
    bool isAwaiting() const {
        const bool present = customerBehaviorMode == CustomerBehaviourMode::Entering ||
                             customerBehaviorMode == CustomerBehaviourMode::AwaitingService;
        return present && buyingData && std::ranges::any_of(buyingData->desiredItemsData, [](const auto& part) {
                   return part.itemWareRef && !part.isProvided;
               });
    }
};

/// The customers still to come, and the tally of those who came. The counters leave ghosts out.
struct CustomerQueueState {
    bool queueGenerated = false;
    /// In reverse: the last one enters next.
    std::vector<std::shared_ptr<CustomerBuyingData>> incoming;
    Base::Map<const CustomerRef*, int32_t> reputationChanges;
    int64_t queueGenerationSeed = 0;
    FixedPoint timeTillNextCustomer{1};
    int32_t customersEntered = 0;
    int32_t customersServedOrLeft = 0;
    int32_t customersTotal = 0;
};

}  // namespace Qev::Qaz::Game::Simulation
