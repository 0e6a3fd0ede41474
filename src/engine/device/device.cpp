/*
 * Reads facts about the machine from /proc, /sys, /etc/os-release, the environment and system
 * calls. The small readers turn a missing file or field into an empty string, which the public
 * methods map to a fallback such as "unknown", zero or -1. Two things outlast a call: the
 * installation identifier on disk and the replaceable advertising source in memory.
 */
#include "engine/device/device.h"

#include "engine/device/folders.h"
#include "engine/device/private_file.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

namespace Engine {
namespace fs = std::filesystem;
namespace {

constexpr size_t IdentifierLength = 32;

// Searched from top to bottom, so the zh entries with a region must stand before the bare zh,
// which would otherwise match zh_TW by its language part.
constexpr std::pair<std::string_view, std::string_view> Languages[] = {
    {"af", "Afrikaans"},
    {"ar", "Arabic"},
    {"be", "Belarusian"},
    {"bg", "Bulgarian"},
    {"ca", "Catalan"},
    {"cs", "Czech"},
    {"da", "Danish"},
    {"de", "German"},
    {"el", "Greek"},
    {"en", "English"},
    {"es", "Spanish"},
    {"et", "Estonian"},
    {"eu", "Basque"},
    {"fi", "Finnish"},
    {"fo", "Faroese"},
    {"fr", "French"},
    {"he", "Hebrew"},
    {"hr", "SerboCroatian"},
    {"hu", "Hungarian"},
    {"id", "Indonesian"},
    {"is", "Icelandic"},
    {"it", "Italian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"lt", "Lithuanian"},
    {"lv", "Latvian"},
    {"nb", "Norwegian"},
    {"nl", "Dutch"},
    {"nn", "Norwegian"},
    {"pl", "Polish"},
    {"pt", "Portuguese"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"sr", "SerboCroatian"},
    {"sv", "Swedish"},
    {"th", "Thai"},
    {"tr", "Turkish"},
    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
    {"zh_CN", "ChineseSimplified"},
    {"zh_SG", "ChineseSimplified"},
    {"zh_HK", "ChineseTraditional"},
    {"zh_TW", "ChineseTraditional"},
    {"zh", "Chinese"},
};

// In the order of BatteryStatus, since the index is converted to the enum value and back.
constexpr std::string_view BatteryStatusNames[] = {"Unknown", "Charging", "Discharging", "NotCharging", "Full"};

std::string FirstLineOf(const fs::path& file) {
    std::string line;
    std::getline(std::ifstream(file), line);
    return line;
}

/// The value of the first line such as `key : value` or `key="value"`.
std::string FieldOf(const fs::path& file, std::string_view key) {
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        if (!line.starts_with(key)) continue;
        // Skips the separators after the key: "MemTotal:  2048 kB" gives "2048 kB", and a quoted
        // value loses its quotes. A key with nothing but separators after it gives an empty
        // string.
        const size_t start = line.find_first_not_of(" \t:=\"", key.size());
        return start == std::string::npos ? "" : line.substr(start, line.find_last_not_of("\" ") + 1 - start);
    }
    return {};
}

// Stops at the first character that cannot belong to a whole number, so "2400.5" gives 2400 and
// "2048 kB" gives 2048. Text that does not start with a number, or one that overflows, gives 0.
int64_t LeadingNumber(std::string_view text) {
    int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

std::string OrUnknown(std::string text) { return text.empty() ? "unknown" : std::move(text); }

utsname System() {
    // Zeroed first, so that a failed uname leaves empty strings.
    utsname system{};
    uname(&system);
    return system;
}

/// Empty without a battery.
std::string BatteryFact(const char* fact) {
    std::error_code error;
    // With the error code, a machine without this folder yields an empty range instead of an
    // exception.
    for (const auto& supply : fs::directory_iterator("/sys/class/power_supply", error)) {
        if (FirstLineOf(supply.path() / "type") == "Battery") return FirstLineOf(supply.path() / fact);
    }
    return {};
}

bool IsConnected(const ifaddrs& link) {
    if (!link.ifa_addr || (link.ifa_flags & IFF_LOOPBACK) || !(link.ifa_flags & IFF_RUNNING)) return false;
    return link.ifa_addr->sa_family == AF_INET || link.ifa_addr->sa_family == AF_INET6;
}

std::function<bool(Device::AdvertisingIdAnswer)>& AdvertisingIdentifierSource() {
    static std::function<bool(Device::AdvertisingIdAnswer)> source;
    return source;
}

}  // namespace

std::string Device::model() { return OrUnknown(FirstLineOf("/sys/devices/virtual/dmi/id/product_name")); }
std::string Device::name() { return OrUnknown(System().nodename); }

std::string Device::operatingSystem() {
    const utsname system = System();
    const std::string distribution = FieldOf("/etc/os-release", "PRETTY_NAME");
    return std::string(system.sysname) + ' ' + system.release + (distribution.empty() ? "" : ' ' + distribution);
}

std::string Device::uniqueIdentifier() {
    const fs::path file = Folders::persistentData() / "installation-id";
    std::string identifier = FirstLineOf(file);
    // A missing, empty or cut-off file fails the length test and gets a new identifier. The line
    // feed written below is dropped again on reading.
    if (identifier.size() == IdentifierLength) return identifier;
    std::random_device random;
    identifier.resize(IdentifierLength);
    for (char& digit : identifier) digit = "0123456789abcdef"[random() % 16];
    ReplacePrivateFile(file, identifier + '\n');
    return identifier;
}

std::string Device::processorType() {
    const std::string type = FieldOf("/proc/cpuinfo", "model name");
    // Some architectures list no model name; the machine's own, such as "aarch64", is used then.
    return type.empty() ? OrUnknown(System().machine) : type;
}

int Device::processorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }
int Device::processorFrequencyMhz() { return static_cast<int>(LeadingNumber(FieldOf("/proc/cpuinfo", "cpu MHz"))); }
int Device::systemMemoryMegabytes() {
    // The file counts in kilobytes: 2048000 kB becomes 2000.
    return static_cast<int>(LeadingNumber(FieldOf("/proc/meminfo", "MemTotal")) / 1024);
}
int64_t Device::usedMemoryBytes() { return LeadingNumber(FieldOf("/proc/self/status", "VmRSS")) * 1024; }

StorageSpace Device::StorageOf(const fs::path& path) {
    std::error_code error;
    // Climbs from here to the nearest existing parent, since the space query fails on a path not
    // made yet. The root has no relative part, which ends the loop.
    fs::path existing = fs::absolute(path, error);
    while (existing.has_relative_path() && !fs::exists(existing, error)) existing = existing.parent_path();
    const fs::space_info space = fs::space(existing, error);
    if (error) return {};
    return {static_cast<int64_t>(space.capacity), static_cast<int64_t>(space.available)};
}

float Device::batteryLevel() {
    const std::string percent = BatteryFact("capacity");
    // The file holds a whole percentage: "87" becomes 0.87.
    return percent.empty() ? -1 : static_cast<float>(LeadingNumber(percent)) / 100;
}

BatteryStatus Device::batteryStatus() {
    const std::string status = BatteryFact("status");
    // The kernel writes this status with a space, unlike the name in the table.
    if (status == "Not charging") return BatteryStatus::NotCharging;
    const auto* name = std::find(std::begin(BatteryStatusNames), std::end(BatteryStatusNames), status);
    return name == std::end(BatteryStatusNames) ? BatteryStatus::Unknown
                                                : static_cast<BatteryStatus>(name - BatteryStatusNames);
}

NetworkReachability Device::internetReachability() {
    auto best = NetworkReachability::NotReachable;
    ifaddrs* links = nullptr;
    if (getifaddrs(&links) != 0) return best;
    for (const ifaddrs* link = links; link; link = link->ifa_next) {
        if (!IsConnected(*link)) continue;
        const bool isMobile = std::string_view(link->ifa_name).starts_with("ww");
        // The enum rises from no connection through mobile to local network, so a local link wins
        // whatever the order of the list.
        best = std::max(
            best, isMobile ? NetworkReachability::ViaCarrierDataNetwork : NetworkReachability::ViaLocalAreaNetwork);
    }
    freeifaddrs(links);
    return best;
}

bool Device::RequestAdvertisingIdentifier(AdvertisingIdAnswer answer) {
    const auto& source = AdvertisingIdentifierSource();
    // Without a source the answer is dropped uncalled and the result is false.
    return source && source(std::move(answer));
}

void Device::SetAdvertisingIdentifierSource(std::function<bool(AdvertisingIdAnswer)> source) {
    AdvertisingIdentifierSource() = std::move(source);
}

std::string Device::localeName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        // Cuts encoding and modifier: "de_DE.UTF-8" gives "de_DE". The first variable that is set
        // and not empty decides, so "C" in LC_ALL gives an empty name even if LANG holds a
        // language.
        const std::string name(value, std::strcspn(value, ".@"));
        return name == "C" || name == "POSIX" ? "" : name;
    }
    return {};
}

std::string Device::systemLanguage() {
    const std::string locale = localeName();
    const std::string language = locale.substr(0, locale.find('_'));
    for (const auto& [code, name] : Languages) {
        // "pt_BR" matches by its language "pt", "zh_TW" as a whole. An empty locale equals no
        // code.
        if (code == locale || code == language) return std::string(name);
    }
    return "Unknown";
}

// The view points into the static table, so it stays valid. The status must be a declared
// enumerator, as it serves as the index.
std::string_view ToString(BatteryStatus status) { return BatteryStatusNames[static_cast<size_t>(status)]; }

}  // namespace Engine
