#pragma once

#include <exception>
#include <functional>
#include <string>

#include "base/disposable.h"

namespace Engine {

enum class ConsoleEntryKind { Information, Warning, Error, Exception };

struct ConsoleEntry {
    ConsoleEntryKind kind = ConsoleEntryKind::Information;
    std::string message;
    /// Where an exception came from; empty for the other kinds.
    std::string stackTrace;
};

/// Messages for developers, written to standard error from any thread. Nothing here reaches the player: an error that
/// should open the error dialog goes to `FrameLoop::ReportUnhandled`.
class Console {
public:
    static void Log(std::string message) { Write({ConsoleEntryKind::Information, std::move(message)}); }
    static void LogWarning(std::string message) { Write({ConsoleEntryKind::Warning, std::move(message)}); }
    static void LogError(std::string message) { Write({ConsoleEntryKind::Error, std::move(message)}); }
    static void LogException(const std::exception_ptr& error);
    static void Write(const ConsoleEntry& entry);

    /// The handler sees each entry, on the thread that writes it.
    static Base::Disposable OnEntry(std::function<void(const ConsoleEntry&)> handler);
};

}  // namespace Engine
