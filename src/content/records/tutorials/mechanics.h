#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// Explains an effect the first time it runs.
struct EffectMechanicsTutorialRef : EntityRef {
    const EffectRef* effectRef = nullptr;
    Text messagePrefab;
};

/// Explains a ware the first time it is on the board.
struct WareMechanicsTutorialRef : EntityRef {
    const WareRef* wareRef = nullptr;
    Text messagePrefab;
};

/// A tutorial shown once, when the situation in a match calls for it.
struct GameplayConditionTutorialBaseRef : EntityRef {
    Text messagePrefab;
};

/// Teaches the use of a consumable that the player holds.
struct ConsumableTutorialRef : GameplayConditionTutorialBaseRef {
    const ConsumableRef* consumable = nullptr;
};

/// Due when a customer has waited more than half of their time.
struct CookieUseTutorialRef : ConsumableTutorialRef {};

/// Due when one more copy of a ware would complete an order.
struct MirrorUseTutorialRef : ConsumableTutorialRef {};

/// Due when nothing on a crowded board can be merged or sold.
struct ShufflerUseTutorialRef : ConsumableTutorialRef {
    int32_t minWaresOnField = 0;
    int32_t toSlotIndex = 0;
};

/// Teaches how to deal with a special ware once it is on the board.
struct WareOnBoardConditionTutorialRef : GameplayConditionTutorialBaseRef {
    const WareRef* wareRef = nullptr;
};

/// Teaches tapping the gremlin away.
struct GremlinTutorialRef : WareOnBoardConditionTutorialRef {
    Text clickGremlinTutorialMessagePrefab;
};

/// Teaches feeding the tornado.
struct TornadoTutorialRef : WareOnBoardConditionTutorialRef {
    Text howToFeedMessage;
    const PeriodicEffectRef* counterEffect = nullptr;
    /// Intervals of `counterEffect` after which the feeding guide starts.
    float threshold = 0;
};

}  // namespace Vyx::Portable::Reference
