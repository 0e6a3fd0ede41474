#pragma once

#include <string>
#include <string_view>

namespace Qev::Qaz {

/// The marker files in the persistent folder with which a developer changes how the game treats maintenance and
/// errors. Each is looked for at every read.
struct SkipConstants {
    static constexpr auto SkipMaintenance = "skip-maintenance";
    static constexpr auto enableLogException = "enable-log-exception";
    /// Asks the backend to serve even while it is in maintenance.
    static constexpr auto XSkipServerMaintenance = "X-Morvaine-Bypass-Maintenance";

    /// Whether the maintenance check is switched off.
    static bool shouldSkipMaintenance() { return IsFileExist(SkipMaintenance); }
    /// Whether unhandled exceptions are written to "exception.txt".
    static bool isEnabledExceptionStore() { return IsFileExist(enableLogException); }

    /// Whether a file of that name is in the persistent folder.
    static bool IsFileExist(std::string_view file);
    /// Writes a file of the persistent folder, in place of what it held.
    static void WriteText(std::string_view fileName, const std::string& text);
};

}  // namespace Qev::Qaz
