#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// One attempt of the search for opponents: a score window and how long it is tried.
struct MatchmakingAttemptRef : EntityRef {
    /// From 1.
    int32_t attemptNumber = 0;
    int64_t lowerScoreDelta = 0;
    int64_t upperScoreDelta = 0;
    int32_t searchDurationSecondsMin = 0;
    /// Exclusive.
    int32_t searchDurationSecondsMax = 0;
};

/// The search settings of one rating bracket.
struct MatchmakingSettingsRef : EntityRef {
    /// The highest score of the bracket.
    int64_t forScore = 0;
    List<const MatchmakingAttemptRef*> attempts;
    int32_t delayAwaitingBotsMin = 0;
    int32_t delayAwaitingBotsMax = 0;
    int32_t uiSwitchDelay = 0;
    int32_t uiSearchDurationRandomMin = 0;
    int32_t uiSearchDurationRandomMax = 0;
};

/// How a match changes the rating, and the currency that pays its coins.
struct MatchmakingRewardsRef : EntityRef {
    const CurrencyRef* coinsRef = nullptr;
    int32_t base_rank_place_1 = 0;
    int32_t base_rank_place_2 = 0;
    /// Divides the distance to the opponents' average rating.
    float coef_average = 0;
    /// The most that the change may depart from its base.
    int32_t rating_gap = 0;
};

/// Extra rating per place for players rated `rating` or more.
struct MatchmakingRatingBonusRef : EntityRef {
    int32_t rating = 0;
    int32_t place_1 = 0;
    int32_t place_2 = 0;
    int32_t place_3 = 0;
};

/// A tip for the time spent waiting for opponents.
struct MatchmakingTipsRef : EntityRef {
    Text locName;
    int32_t weight = 0;
};

}  // namespace Vyx::Portable::Reference
