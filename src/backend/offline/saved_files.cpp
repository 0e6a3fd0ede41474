/*
 * Gives the save code a warning log and an existence test that looks at a link itself, not its
 * target.
 */
#include "backend/offline/saved_files.h"

#include "foundation/logging/logger.h"

namespace Qev::Jub::Meta::Protocol::SavedFiles {
namespace {

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.OfflineSaveStorage"};
};

}  // namespace

void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

bool IsThere(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with `error` keeps a failed lookup from throwing; the error itself is dropped.
    return std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

}  // namespace Qev::Jub::Meta::Protocol::SavedFiles
