#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// Players whose average payment over a recent span compares with a threshold.
struct AveragePaymentsInPeriodRef : EntityRef {
    Base::TimeSpan period;
    float avgPayment = 0;
    CompareOperation operation{};
};

/// Players who have paid, or who never have.
struct IsPayerSegmentationRef : EntityRef {
    bool value = false;
};

/// Players whose winning streak is exactly `value`.
struct WinsInRowSegmentationRef : EntityRef {
    int32_t value = 0;
};

/// Players whose losing streak is exactly `value`.
struct LosesInRowSegmentationRef : EntityRef {
    int32_t value = 0;
};

/// Players who have finished exactly `value` matches.
struct TotalMatchesPlayedSegmentationRef : EntityRef {
    int32_t value = 0;
};

/// Players who have won exactly `value` matches.
struct TotalMatchesWonSegmentationRef : EntityRef {
    int32_t value = 0;
};

/// Players who have lost exactly `value` matches.
struct TotalMatchesLostSegmentationRef : EntityRef {
    int32_t value = 0;
};

}  // namespace Vyx::Portable::Reference
