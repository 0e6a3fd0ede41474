#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Turns bytes and texts into gzip data and back. Safe from any thread.
namespace Qev::Qaz::Game::Simulation::SyncProtocolZipper {

std::vector<uint8_t> ZipBytes(std::span<const uint8_t> bytes);
/// Joined members give their contents in order. Throws `InvalidDataException` for data that is not gzip or is cut
/// short, and for bytes after the last member that do not make a whole further member.
std::vector<uint8_t> UnzipBytes(std::span<const uint8_t> bytes);

std::vector<uint8_t> Zip(std::string_view text);
std::string Unzip(std::span<const uint8_t> bytes);

}  // namespace Qev::Qaz::Game::Simulation::SyncProtocolZipper
