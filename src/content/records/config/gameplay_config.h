#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// The settings that all matches share. The content has exactly one. Times are in seconds.
struct GameplayConfigRef : EntityRef {
    int32_t startCoins = 0;
    /// How far a dragged ware lifts towards the camera, in world units.
    float buildingMergeUp = 0;
    /// In pixels.
    float dragThreshold = 0;
    Text ratingIcon;
    Text slotPrefabPath;
    /// The two percentages of waiting time that divide the zones for analytics.
    List<int32_t> timerThresholdsPct;
    /// The colours of a customer's timer in the three zones.
    List<Text> timerColorVersions;
    /// The quality of every new ware.
    const WareQualityRef* wareCommonQuality = nullptr;
    const WareQualityRef* wareRareQuality = nullptr;
    List<const WareCategoryRef*> inaccessibleForHarmfulCategories;
    float tapToContinueDelay = 0;
    const UnitRef* playerUnitRef = nullptr;
    const UnitRef* slotUnitRef = nullptr;
    int32_t firstRegionStartDay = 0;
    /// Only an instant death with this tag counts as destroying a harmful ware.
    Text destroyHarmfulEffectTag;
    const CustomerConfigRef* customerConfig = nullptr;
    Text levelDataFilePath;
    Text lidCantPayPriceForRestart;
    Text lidCantRestartMission;
    Text lidCantLeaveMission;
    /// At the end of a match each leftover ware turns into the ware of its tier on this one's chain.
    const WareRef* completionReplacementItem = nullptr;
    float minDelayBeforeExitGameplay = 0;
    /// The path of the asset that times the end of a match.
    Text completionParams;
    const EffectRef* autoCompletionFirstItemVfx = nullptr;
    /// After this many merges the next one is charged.
    int32_t enchantmentChargesCount = 0;
    float conditionDialogDuration = 0;
    float conditionDialogItemAnimationDelay = 0;
};

}  // namespace Vyx::Portable::Reference
