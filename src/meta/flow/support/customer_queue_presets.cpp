/*
 * Stores the queue presets in the device preferences. One key lists the known ids, and each preset
 * keeps its queue as JSON under a key of its own. A queue is read with GetPresetData, changed in
 * memory by the last three functions, and written back with SavePresetData. List and data are
 * written apart, so a saved queue can be read by its id only once AddKnownPreset has listed it.
 */
#include "meta/flow/support/customer_queue_presets.h"

#include "base/text.h"
#include "content/records/records.h"
#include "engine/device/console.h"
#include "engine/device/preferences.h"
#include "foundation/json/codec.h"
#include "match/simulation/contract/registration.h"

namespace Qev::Qaz::Meta {
namespace {

using Engine::Preferences;
using Utility = CustomerQueuePresetUtility;

// Holds the ids with a bar before each, as in "|a|b", so an id must not contain a bar itself.
constexpr auto ListKey = "CQ_presetList";

void Store(const std::string& key, const std::string& text) {
    Preferences::SetString(key, text);
    Preferences::Save();
}

// The result is filled by position, and its order is not that of Entry: the quality comes second
// here and last there.
Portable::Shared::QueuedCustomerData ToData(const Utility::Entry& entry) {
    return {entry.customer.id, entry.requiredQuality.id, entry.customerLevel, entry.wareCategoryIndex, entry.wareTier};
}

}  // namespace

bool Utility::IsPresetKnown(const std::string& presetId) {
    // The bars on both sides make only whole ids match: with "|ab|c" stored, "c" is found and "a"
    // is not.
    return (Preferences::GetString(ListKey) + "|").find("|" + presetId + "|") != std::string::npos;
}

std::vector<std::string> Utility::ListKnownPresets() {
    std::vector<std::string> ids = Base::Split(Preferences::GetString(ListKey), "|");
    // The leading bar makes an empty first part, which is no id.
    std::erase_if(ids, [](const std::string& id) { return Base::Trim(id).empty(); });
    return ids;
}

bool Utility::AddKnownPreset(const std::string& presetId) {
    if (IsPresetKnown(presetId)) return false;
    Store(ListKey, Preferences::GetString(ListKey) + "|" + presetId);
    return true;
}

bool Utility::RemoveKnownPreset(const std::string& presetId) {
    std::string list;
    for (const std::string& id : ListKnownPresets()) {
        if (id != presetId) list += "|" + id;
    }
    // This needs no save of its own, because Store saves the preferences right after.
    Preferences::DeleteKey(FormatPresetToPrefId(presetId));
    Store(ListKey, list);
    return true;
}

std::optional<Utility::CustomerQueueData> Utility::GetPresetData(const std::string& presetId) {
    if (!IsPresetKnown(presetId)) return std::nullopt;
    const std::string key = FormatPresetToPrefId(presetId);
    return Preferences::HasKey(key) ? Deserialize(Preferences::GetString(key)) : CustomerQueueData();
}

bool Utility::SavePresetData(const CustomerQueueData& preset, const std::string& presetId) {
    Store(FormatPresetToPrefId(presetId), Serialize(preset));
    return true;
}

std::string Utility::Serialize(const CustomerQueueData& preset) {
    // Deserialize registers the types too, so either can be called first.
    Portable::Shared::RegisterMatchContractTypes();
    std::string json = JSON::JSONCodec().Encode(preset);
    Engine::Console::LogWarning("Save: serialized preset data\n " + json);
    return json;
}

Utility::CustomerQueueData Utility::Deserialize(const std::string& serialized) {
    Portable::Shared::RegisterMatchContractTypes();
    return JSON::JSONCodec().Decode<CustomerQueueData>(serialized);
}

Utility::CustomerQueueData& Utility::ModifyPresetData(CustomerQueueData& preset, std::size_t position,
                                                      const Entry& entry) {
    // With three customers, position 1 replaces the second, while 3 or 7 adds a fourth.
    if (position < preset.customers.size()) {
        preset.customers[position] = ToData(entry);
    } else {
        preset.customers.push_back(ToData(entry));
    }
    return preset;
}

Utility::CustomerQueueData& Utility::InsertPresetData(CustomerQueueData& preset, std::size_t position,
                                                      const Entry& entry) {
    // The position is capped at the size, since an iterator past the end would be undefined
    // behaviour.
    preset.customers.insert(preset.customers.begin() + std::min(position, preset.customers.size()), ToData(entry));
    return preset;
}

Utility::CustomerQueueData& Utility::RemovePresetDataEntry(CustomerQueueData& preset, std::size_t position) {
    if (position < preset.customers.size()) preset.customers.erase(preset.customers.begin() + position);
    return preset;
}

}  // namespace Qev::Qaz::Meta
