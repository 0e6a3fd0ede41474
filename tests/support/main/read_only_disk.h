#pragma once

#include <functional>
#include <string>

namespace Testing {

/// Runs `work` in a child process in which every call that would change a file system fails with EROFS, as on a disk
/// mounted read-only, while reading goes on; the superuser is refused too. Returns what `work` returned, or the message
/// of what it threw after "threw: "; an assertion made in the child is lost. A child that cannot be set up, or that
/// dies, is an error: nothing is skipped.
///
/// An open that writes, creates or empties is refused even where the disk would answer otherwise first (EEXIST to
/// O_CREAT | O_EXCL on a file that is there). The refusal is a seccomp filter, which qemu-user does not
/// install (it would filter the emulator's own calls): see TILLHOUSE_EMULATED.
std::string OnAReadOnlyDisk(const std::function<std::string()>& work);

}  // namespace Testing
