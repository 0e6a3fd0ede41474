#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "match/simulation/contract/time_bounds.h"
#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// The saved state of a feature that is driven by a period.
class IPeriodState {
public:
    virtual ~IPeriodState() = default;
    virtual const std::optional<TimeBounds>& GetBounds() const = 0;
    virtual void SetBounds(const TimeBounds& bounds) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
};

/// Gives access to one feature's period state.
class IPeriodStateProvider {
public:
    virtual ~IPeriodStateProvider() = default;
    /// Null until it is created.
    virtual IPeriodState* GetState() = 0;
    virtual IPeriodState& CreateState() = 0;
    virtual void ResetState() = 0;
};

/// Turns a period record into a window.
class IPeriodChecker {
public:
    virtual ~IPeriodChecker() = default;
    /// The window that contains the current time or, where the period repeats and none does, the next one.
    virtual TimeBounds GetNearestTimeBounds(const BasePeriodRef& period) const = 0;
};

/// Keeps a feature's saved state in step with its period.
class IPeriodSolver {
public:
    struct Handlers {
        std::function<IPeriodState*()> getState;
        std::function<IPeriodState&()> createState;
        /// These two may be empty.
        std::function<void(IPeriodState&)> onActivate = {};
        std::function<void(IPeriodState&)> onDeactivate = {};
    };

    struct Result {
        bool active = false;
        bool changed = false;
    };

    virtual ~IPeriodSolver() = default;
    /// An activation lasts until its stored end; the next needs a window that starts after the stored window.
    virtual Result Check(const BasePeriodRef& period, const Handlers& handlers) const = 0;
};

/// A checker for every kind of period.
std::unique_ptr<IPeriodChecker> MakePeriodCheckMap(ITimeContext& timeContext, const ITimeOperations& timeOperations);
std::unique_ptr<IPeriodSolver> MakePeriodSolver(ITimeContext& timeContext, const ITimeOperations& timeOperations,
                                                std::unique_ptr<IPeriodChecker> checkMap);

}  // namespace Qev::Qaz::Portable
