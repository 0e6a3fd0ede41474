#pragma once

#include <functional>

namespace Testing {

/// Where a run is ended, as a kill ends it: at a rename of a file, the last step of every write that the game keeps.
struct RenameEnd {
    /// Counted from 1, from the start of the run.
    int rename = 1;
    /// Once the rename is done, rather than before it.
    bool isAfter = false;
};

/// Runs `work` in a child process that ends at `end`, as though the program were killed there, and waits for it.
/// Returns whether the child reached that rename; one that does not ends once `work` is done. What the child wrote
/// stays on the disk; nothing else of it reaches this process, an assertion made there included.
///
/// Every rename of the process is counted, whoever makes it: the saves' and the preferences' writes, and moves.
bool EndAtRename(RenameEnd end, const std::function<void()>& work);

}  // namespace Testing
