#pragma once

#include <filesystem>
#include <string>

namespace Qev::Jub::Meta::Protocol::SavedFiles {

/// Logs what becomes of a player's files past the logging macros, which the shipped game leaves out: it must be found.
void Warn(const std::string& message);

/// Whether something stands at the name, if only a link to nowhere.
bool IsThere(const std::filesystem::path& file);

}  // namespace Qev::Jub::Meta::Protocol::SavedFiles
