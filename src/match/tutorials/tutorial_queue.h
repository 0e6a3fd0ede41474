#pragma once

#include <functional>
#include <memory>

#include "base/async/task.h"

namespace Qev::Qaz::Game {

/// Runs steps one after another, so that two tutorials never speak at once.
class ITutorialQueue {
public:
    using Step = std::function<Async::Task<>()>;

    virtual ~ITutorialQueue() = default;

    /// Runs `step` now if the queue is idle, else in the frame after the last one has ended, in whichever way.
    virtual Async::Task<> Enqueue(Step step) = 0;
};

class TutorialQueue final : public ITutorialQueue {
public:
    Async::Task<> Enqueue(Step step) override;

private:
    std::weak_ptr<Async::Detail::TaskState> _lastStep;
};

}  // namespace Qev::Qaz::Game
