#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A kind of thing that a match creates: the player, a slot, a customer, a consumable or a ware.
struct UnitRef : EntityRef {
    Text iconPath;
    /// Cast on a ware when a spawner, a delivery or an effect creates it.
    const EffectRef* spawnEffectRef = nullptr;
    /// The view template of a unit of this kind.
    Text prefabPath;
    List<UnitBehaviourFlags> innateBehaviours;
    List<Text> tags;
};

/// A good that is merged on the board and sold to customers.
struct WareRef : UnitRef {
    Text gameplayIcon;
    int32_t tier = 0;
    /// A formula; it also sees "grade", the tier, and "level", which is 0.
    Text sellingPrice;
    /// Every recipe that has this ware as an ingredient.
    List<const WareRecipeRef*> suitableRecipes;
    /// The ware one tier below on the merge chain.
    const WareRef* source = nullptr;
    /// The ware one tier above. A merge takes its result from the recipe, not from here.
    const WareRef* mergeResult = nullptr;
    /// Null for the ordinary merge by recipe.
    const WareMergeRulesRef* mergeAbility = nullptr;
    const WareCategoryRef* category = nullptr;
    /// Cast on this ware when a merge creates it.
    const EffectRef* mergeEffectRef = nullptr;
    const WareQualityRef* maxQuality = nullptr;
};

/// The wares that spawners and customers' orders draw from together.
struct WareCategoryRef : EntityRef {
    List<const WareRef*> wares;
};

/// A quality grade of wares.
struct WareQualityRef : EntityRef {
    /// Scales the price. Grades also compare by it.
    float priceMultiplier = 0;
    /// The rank for display.
    int32_t order = 0;
    /// Runs on a ware for as long as it has this grade.
    const EffectRef* effect = nullptr;
    const WareQualityRef* next = nullptr;
    const WareQualityRef* prev = nullptr;
    Text lidCustomerServed;
};

/// The quality that merging two qualities, in either order, gives. The last matching rule by id wins.
struct WareQualityMergeRuleRef : EntityRef {
    const WareQualityRef* source1 = nullptr;
    const WareQualityRef* source2 = nullptr;
    const WareQualityRef* resultCharged = nullptr;
    const WareQualityRef* resultDefault = nullptr;
    const EffectRef* chargedStartEffect = nullptr;
    const EffectRef* defaultStartEffect = nullptr;
};

/// Two wares, in either order, and what they merge into.
struct WareRecipeRef : EntityRef {
    const WareRef* ingredient1 = nullptr;
    const WareRef* ingredient2 = nullptr;
    const WareRef* result = nullptr;
};

/// A ware's way of merging. The plain record is the merge by recipe.
struct WareMergeRulesRef : EntityRef {};

/// Makes a ware swallow whatever is dropped on it.
struct WareDevourMergeRulesRef : WareMergeRulesRef {
    const EffectRef* effectOnDevour = nullptr;
};

}  // namespace Vyx::Portable::Reference
