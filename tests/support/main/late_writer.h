#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>

namespace Testing {

/// Opens a pipe for writing a while after it is made, unless it is stopped first: a reader that waits for a writer then
/// goes on, and its test fails rather than hangs.
class LateWriter {
public:
    explicit LateWriter(std::filesystem::path pipe);
    ~LateWriter();
    LateWriter(const LateWriter&) = delete;
    LateWriter& operator=(const LateWriter&) = delete;

    /// Whether some reader had to wait for the writer.
    bool Stop();

private:
    std::promise<void> _stop;
    std::atomic<bool> _wasWaitedFor = false;
    std::thread _thread;
};

}  // namespace Testing
