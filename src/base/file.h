#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whole-file operations. Failures throw `IOException` (`FileNotFoundException` for a missing file) naming the path.
// Reading refuses at once what is no file, such as a folder, a pipe or a device.
namespace Base::File {

bool Exists(const std::filesystem::path& path);
std::string ReadAllText(const std::filesystem::path& path);
/// Reads no more than `maxBytes`, and throws `InvalidDataException` naming the file and the limit for a longer one.
std::string ReadAllText(const std::filesystem::path& path, size_t maxBytes);
std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);
void WriteAllText(const std::filesystem::path& path, std::string_view text);
void WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void AppendAllText(const std::filesystem::path& path, std::string_view text);
/// A missing file is no error.
void Delete(const std::filesystem::path& path);
/// Replaces the target in one step.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);
/// Creates the folder and its missing parents.
void CreateDirectory(const std::filesystem::path& path);

/// Throws the error for a system call on `path` that failed with the `errno` value `code`.
[[noreturn]] void ThrowError(std::string_view action, const std::filesystem::path& path, int code);

}  // namespace Base::File
