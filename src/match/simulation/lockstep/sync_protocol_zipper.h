#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Turns bytes and texts into gzip data and back. Safe from any thread.
namespace Qev::Qaz::Game::Simulation::SyncProtocolZipper {

std::vector<uint8_t> ZipBytes(std::span<const uint8_t> bytes);
/// Throws `InvalidDataException` for data that is not gzip or is cut short.
std::vector<uint8_t> UnzipBytes(std::span<const uint8_t> bytes);

std::vector<uint8_t> Zip(std::string_view text);
std::string Unzip(std::span<const uint8_t> bytes);

}  // namespace Qev::Qaz::Game::Simulation::SyncProtocolZipper
