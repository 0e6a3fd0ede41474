#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/records/records_fwd.h"
#include "match/simulation/contract/simulation_parameters.h"

namespace Qev::Qaz::Meta {

/// Keeps named customer queues on the device, for tools that try a match with a prepared queue.
struct CustomerQueuePresetUtility {
    using CustomerQueueData = Portable::Shared::CustomerQueueData;

    /// One customer and his order.
    struct Entry {
        const Vyx::Portable::Reference::CustomerRef& customer;
        int customerLevel;
        int wareCategoryIndex;
        int wareTier;
        const Vyx::Portable::Reference::WareQualityRef& requiredQuality;
    };

    static std::string FormatPresetToPrefId(const std::string& presetId) { return "CQ_presets_" + presetId; }
    static bool IsPresetKnown(const std::string& presetId);
    static std::vector<std::string> ListKnownPresets();
    /// False if it was known already.
    static bool AddKnownPreset(const std::string& presetId);
    /// Deletes its data too. Always true.
    static bool RemoveKnownPreset(const std::string& presetId);

    /// Nothing for an unknown id; an empty queue for a known one without data.
    static std::optional<CustomerQueueData> GetPresetData(const std::string& presetId);
    /// Does not make the id known. Always true.
    static bool SavePresetData(const CustomerQueueData& preset, const std::string& presetId);
    static std::string Serialize(const CustomerQueueData& preset);
    static CustomerQueueData Deserialize(const std::string& serialized);

    /// Each of these changes the preset and returns it. In these two, a position past the end appends.
    static CustomerQueueData& ModifyPresetData(CustomerQueueData& preset, std::size_t position, const Entry& entry);
    static CustomerQueueData& InsertPresetData(CustomerQueueData& preset, std::size_t position, const Entry& entry);
    /// A position past the end changes nothing.
    static CustomerQueueData& RemovePresetDataEntry(CustomerQueueData& preset, std::size_t position);
};

}  // namespace Qev::Qaz::Meta
