/*
 * A background thread waits ten seconds for a stop signal, then opens the pipe's write end to
 * release a blocked reader.
 */
#include "support/main/late_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace Testing {

LateWriter::LateWriter(std::filesystem::path pipe)
    : _thread([this, pipe = std::move(pipe), stopped = _stop.get_future()] {
          if (stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
          // Without a reader this fails, and nobody waited.
          const int end = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
          _wasWaitedFor = end >= 0;
          if (end >= 0) close(end);
      }) {}

LateWriter::~LateWriter() { Stop(); }

bool LateWriter::Stop() {
    // Setting the promise twice would throw, and the destructor calls this again after an explicit
    // Stop.
    if (_thread.joinable()) {
        _stop.set_value();
        _thread.join();
    }
    return _wasWaitedFor;
}

}  // namespace Testing
