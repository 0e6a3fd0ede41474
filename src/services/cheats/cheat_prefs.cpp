/*
 * Stores cheat settings as texts in the device's preferences, with lists of numbers packed into
 * bytes by SetIntArray and unpacked by GetIntArray, both working through the virtual SetValue,
 * GetValue and HasKey.
 */
#include "services/cheats/cheat_prefs.h"

#include "base/collections.h"
#include "base/encoding.h"
#include "engine/device/preferences.h"

namespace Qev::Cheats {
namespace {

constexpr std::size_t IntSize = 4;

// Lowest byte first: 258 becomes 2, 1, 0, 0. The unsigned cast lets negative numbers keep their
// bit pattern.
void Append(std::vector<uint8_t>& bytes, int32_t number) {
    for (std::size_t i = 0; i < IntSize; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(number) >> 8 * i));
}

// The index counts whole numbers, not bytes, and the caller must keep it within the data.
int32_t IntAt(const std::vector<uint8_t>& bytes, std::size_t index) {
    uint32_t number = 0;
    for (std::size_t i = 0; i < IntSize; ++i) number |= uint32_t{bytes[index * IntSize + i]} << 8 * i;
    return static_cast<int32_t>(number);
}

}  // namespace

void ICheatPrefs::SetIntArray(const std::string& key, const std::vector<int32_t>& items) {
    std::vector<uint8_t> bytes;
    Append(bytes, Base::Count(items));
    for (const int32_t item : items) Append(bytes, item);
    SetValue(key, Base::ToBase64(bytes));
}

std::vector<int32_t> ICheatPrefs::GetIntArray(const std::string& key) const {
    if (!HasKey(key)) return {};
    const std::vector<uint8_t> bytes = Base::FromBase64(GetValue(key, ""));
    const auto stored = static_cast<int64_t>(bytes.size() / IntSize);
    // The list 5, 7 is stored as 2, 5, 7, so stored is 3 and count is 2. An empty list gives 1 and
    // 0. A text too short for a count gets -1 and is rejected below.
    const int32_t count = stored > 0 ? IntAt(bytes, 0) : -1;
    if (count < 0 || count >= stored)
        throw Base::InvalidDataException("The numbers under \"" + key + "\" are damaged.");

    std::vector<int32_t> items;
    for (int32_t i = 1; i <= count; ++i) items.push_back(IntAt(bytes, i));
    return items;
}

void CheatPrefs::SetValue(const std::string& key, const std::string& value) {
    Engine::Preferences::SetString(FormatKey(key), value);
}

std::string CheatPrefs::GetValue(const std::string& key, const std::string& defaultValue) const {
    return Engine::Preferences::GetString(FormatKey(key), defaultValue);
}

bool CheatPrefs::HasKey(const std::string& key) const { return Engine::Preferences::HasKey(FormatKey(key)); }

}  // namespace Qev::Cheats
