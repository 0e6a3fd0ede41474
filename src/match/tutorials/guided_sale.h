#pragma once

// The two tutorials that lead the player's hand through a merge and a sale.

#include "content/records/tutorials/analytics_signals.h"
#include "content/records/tutorials/gameplay_steps.h"
#include "match/tutorials/tutorial.h"

namespace Qev::Qaz::Game {

/// Has the player make a ware that a customer wants, and sell it.
class GuidedSaleTutorial : public Tutorial {
public:
    using Tutorial::Tutorial;

protected:
    /// Waits for a pair that merges into something of the customer's order, and guides both drags.
    Task<> GuideMergeAndSale(int32_t customerSlotIndex, CancellationToken ct);
    Task<int32_t> AwaitingCustomer(CancellationToken ct);
    Task<> CustomerServed(CancellationToken ct) const;

    void BeginMergeGuide(SlotMerge merge, const std::string& message) const;
    void EndMergeGuide() const;
    void BeginSaleGuide(SellAnimInfo sale, const std::string& message) const;
    void HideSaleGuide(SellAnimInfo sale) const;

private:
    virtual Task<> ShowMerge(SlotMerge merge, CancellationToken ct) = 0;
    virtual Task<> ShowSell(SellAnimInfo sale, CancellationToken ct) = 0;
};

/// The first match: a customer's timer and order, a merge, a sale, and the count of customers.
class BasicsTutorial final : public GuidedSaleTutorial {
public:
    BasicsTutorial(TutorialServices services, const BasicsGameplayTutorialStepRef& stepRef)
        : GuidedSaleTutorial(std::move(services)), _stepRef(stepRef) {}

private:
    Task<> ShowSteps(CancellationToken ct) override;
    Task<> CombinedStepSequence(CancellationToken ct);
    Task<> ShowMerge(SlotMerge merge, CancellationToken ct) override;
    Task<> ShowSell(SellAnimInfo sale, CancellationToken ct) override;
    Task<> ShowClosingMessage(std::string message, TutorialHudElements pointsAt, CancellationToken ct);

    const BasicsGameplayTutorialStepRef& _stepRef;
};

/// A merge and a sale once more, and then what the customer paid. All of it is one step of the queue.
class AdvancedTutorial final : public GuidedSaleTutorial {
public:
    AdvancedTutorial(TutorialServices services, const AdvancedGameplayTutorialStepRef& stepRef)
        : GuidedSaleTutorial(std::move(services)), _stepRef(stepRef) {}

private:
    Task<> ShowSteps(CancellationToken ct) override;
    Task<> CombinedStepSequence(CancellationToken ct);
    Task<> ShowMerge(SlotMerge merge, CancellationToken ct) override;
    Task<> ShowSell(SellAnimInfo sale, CancellationToken ct) override;
    Task<> ShowFinish(CancellationToken ct);
    void HandleAnalyticsSignal(const GameplayTutorialAnalyticsSignalRef* signalRef) const;

    const AdvancedGameplayTutorialStepRef& _stepRef;
};

}  // namespace Qev::Qaz::Game
