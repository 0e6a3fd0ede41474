#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

/// Replaces a file in one step with one that only its owner can read. On failure the old file stays as it was.
void ReplacePrivateFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace Engine
