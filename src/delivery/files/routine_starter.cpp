#include "delivery/files/routine_starter.h"

#include "base/frame_loop.h"

namespace Qev::DownloadableFiles {

Base::Disposable FrameRoutineStarter::StartRoutine(Routine routine) {
    const auto running = std::make_shared<Base::SerialDisposable>();
    // The routine ends its own subscription, and holds it weakly so that the two do not keep each other alive. A step
    // that fails ends the routine too, and its error goes on to the frame loop.
    running->Set(Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update,
                                                      [routine = std::move(routine), weak = std::weak_ptr(running)] {
                                                          const auto end = [&] {
                                                              if (const auto subscription = weak.lock())
                                                                  subscription->Clear();
                                                          };
                                                          try {
                                                              if (!routine()) end();
                                                          } catch (...) {
                                                              end();
                                                              throw;
                                                          }
                                                      }));
    return Base::Disposable(running);
}

}  // namespace Qev::DownloadableFiles
