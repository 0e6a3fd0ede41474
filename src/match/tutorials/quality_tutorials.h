#pragma once

// The two tutorials about wares of a better quality.

#include "content/records/tutorials/gameplay_steps.h"
#include "match/tutorials/tutorial.h"

namespace Qev::Qaz::Game {

/// Follows the charges from the first one to the sale of the ware that they enchant. Runs until passed once.
class WareEnchantmentTutorial final : public Tutorial {
public:
    WareEnchantmentTutorial(TutorialServices services, const WareEnchantmentTutorialStepRef& stepRef,
                            int32_t enchantmentChargesCount)
        : Tutorial(std::move(services)), _stepRef(stepRef), _enchantmentChargesCount(enchantmentChargesCount) {}

private:
    Task<> ShowSteps(CancellationToken ct) override;
    Task<> ShowTutorialMessageAndAwaitTap(std::string message, bool highlightCharges, CancellationToken ct);

    const WareEnchantmentTutorialStepRef& _stepRef;
    int32_t _enchantmentChargesCount;
};

/// Points at the first customer who asks for a better quality, and then at the charges.
class CustomerRequestQualityTutorial final : public Tutorial {
public:
    CustomerRequestQualityTutorial(TutorialServices services, const CustomerRequestQualityStepRef& stepRef)
        : Tutorial(std::move(services)), _stepRef(stepRef) {}

private:
    Task<> ShowSteps(CancellationToken ct) override;
    Task<> ShowEnchantmentRemindCharges(CancellationToken ct);

    const CustomerRequestQualityStepRef& _stepRef;
};

}  // namespace Qev::Qaz::Game
