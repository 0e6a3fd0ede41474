#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// Puts wares on the board at random intervals. Every text is a formula; the weights also see "level".
struct WareSpawnerRef : EntityRef {
    Dictionary<const WareCategoryRef*, Text> categoryWeights;
    Dictionary<int32_t, Text> tierWeights;
    /// The spawner stops after one productive tick more than this; 0 or less for never.
    Text maxTicks;
    /// The fraction is the chance of one more ware.
    Text itemsPerTick;
    /// The seconds between ticks.
    float delayFrom = 0;
    float delayTo = 0;
    /// The percent chance that the first ware of a tick is harmful.
    Text harmfulChance;
    Dictionary<const WareHarmFullRef*, Text> harmfulWeights;
    /// From this many filled slots on, the categories that customers wait for gain weight.
    Text rndTuneUpWhenSlotsFilled;
    Text rndTuneUpMin;
    Text rndTuneUpStep;
    /// The weight that a category loses for each of its wares on the board.
    Text rndTuneDownStep;
};

/// The base of the rules that say where a harmful ware may appear.
struct WarePlacementRulesRef : EntityRef {};

/// The slots in the listed rows and columns, or with `inverted` all others.
struct RectangleAreaPlacementRulesRef : WarePlacementRulesRef {
    bool inverted = false;
    List<int32_t> rows;
    List<int32_t> columns;
};

/// The base of a spawner's harmful options.
struct WareHarmFullRef : EntityRef {
    const WarePlacementRulesRef* placementRules = nullptr;
};

/// Places one of `items`, drawn by weight. Being listed here is what makes a ware harmful.
struct WareHarmfullCommonRef : WareHarmFullRef {
    Dictionary<const WareRef*, int64_t> items;
};

/// Places an ordinary ware and casts an effect on it.
struct WareHarfullExtraEffectRef : WareHarmFullRef {
    const EffectRef* effect = nullptr;
};

}  // namespace Vyx::Portable::Reference
