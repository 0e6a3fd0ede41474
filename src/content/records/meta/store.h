#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// One titled group of store items.
struct StoreLayoutRef : EntityRef {
    Text locName;
    Text titleBgPath;
    List<EntityRefId> packs;
};

/// The store's layouts, top to bottom.
struct StoreRef : EntityRef {
    List<const StoreLayoutRef*> layouts;
};

/// The store, and the layouts that play a special part in it.
struct StoreConfigRef : EntityRef {
    const StoreLayoutRef* offersRef = nullptr;
    const StoreLayoutRef* scLayoutRef = nullptr;
    const StoreLayoutRef* hcLayoutRef = nullptr;
    const StoreRef* storeRef = nullptr;
};

/// A chest sold for in-game resources.
struct StoreItemChestRef : EntityRef {
    Text iconPath;
    const ChestRef* reward = nullptr;
    Amounts price;
};

/// A pack sold for real money.
struct StoreItemHardCurrencyRef : EntityRef {
    Text iconPath;
    Text locName;
    const IapRef* price = nullptr;
};

/// A pack sold for in-game resources.
struct StoreItemSoftCurrencyRef : EntityRef {
    Text iconPath;
    Text locName;
    Amounts reward;
    Amounts price;
};

}  // namespace Vyx::Portable::Reference
