#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A chest's drop table: up to two currencies by chance, and fixed items. Maxima are exclusive.
struct ChestDropRef : EntityRef {
    const CurrencyRef* currency1 = nullptr;
    float currencyChance1 = 0;
    int32_t currencyMin1 = 0;
    int32_t currencyMax1 = 0;
    const CurrencyRef* currency2 = nullptr;
    float currencyChance2 = 0;
    int32_t currencyMin2 = 0;
    int32_t currencyMax2 = 0;
    Amounts fixedReward;
};

/// How a chest's rarity looks.
struct ChestRarityRef : EntityRef {
    int32_t sortIndex = 0;
    Text color;
    Text icon;
};

/// A chest as the player sees it. It is opened when bought and is never an inventory item.
struct ChestRef : EntityRef {
    Text lidName;
    Text iconPath;
    Text uiModel;
    Amounts openPrice;
    const ChestRarityRef* rarityRef = nullptr;
    const ChestDropRef* dropRef = nullptr;
    Text lidTooltipHint;
};

}  // namespace Vyx::Portable::Reference
