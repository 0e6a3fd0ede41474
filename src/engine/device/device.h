#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct StorageSpace {
    int64_t totalBytes = 0;
    int64_t freeBytes = 0;
};

/// Facts about the machine. What cannot be found out reads as "unknown" or zero.
class Device {
public:
    static std::string model();
    static std::string name();
    static std::string operatingSystem();
    /// Random, made once for each installation and kept in the persistent folder.
    static std::string uniqueIdentifier();

    static std::string processorType();
    static int processorCount();
    static int processorFrequencyMhz();
    static int systemMemoryMegabytes();
    /// What this process holds in main memory.
    static int64_t usedMemoryBytes();
    /// Of the disk that holds `path`, or its nearest existing parent.
    static StorageSpace StorageOf(const std::filesystem::path& path);

    /// From 0 to 1, or -1 without a battery.
    static float batteryLevel();
    static BatteryStatus batteryStatus();
    static NetworkReachability internetReachability();

    using AdvertisingIdAnswer = std::function<void(const std::string& advertisingId, bool isTrackingEnabled)>;
    /// Asks for the id that advertisers know the device by; the answer may come in a later frame, on the main
    /// thread. False when the platform has no such id, and then nothing answers, as on a desktop.
    static bool RequestAdvertisingIdentifier(AdvertisingIdAnswer answer);
    /// Puts a stand-in in the platform's place; an empty function brings the platform back.
    static void SetAdvertisingIdentifierSource(std::function<bool(AdvertisingIdAnswer)> source);

    /// The user's locale without its encoding, such as "pt_BR"; empty when none is set.
    static std::string localeName();
    /// The English name of the user's language, such as "Portuguese" or "ChineseSimplified", or "Unknown".
    static std::string systemLanguage();
};

std::string_view ToString(BatteryStatus status);

}  // namespace Engine
