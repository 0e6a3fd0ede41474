#pragma once

#include <functional>

#include "base/disposable.h"

namespace Qev::DownloadableFiles {

/// One step of a routine; it answers whether the routine goes on.
using Routine = std::function<bool()>;

/// Runs routines one step a frame, so that what drives a service along the frames can be chosen where it is made.
class IRoutineStarter {
public:
    virtual ~IRoutineStarter() = default;
    /// Steps `routine` from the next frame on until it answers false; disposing the result stops it sooner.
    virtual Base::Disposable StartRoutine(Routine routine) = 0;
};

/// Steps each routine in the update phase of the current frame loop.
class FrameRoutineStarter final : public IRoutineStarter {
public:
    Base::Disposable StartRoutine(Routine routine) override;
};

}  // namespace Qev::DownloadableFiles
