/*
 * Builds the groups of texts that `GameAnalytics` merges into an event's "jsonFields". The
 * functions keep no state: they read the parameters object, the engine's device and graphics
 * queries or their arguments, and return a fresh map. Numbers are turned into text, because
 * `Fields` holds nothing but strings. The caller flattens the groups of one event into a single
 * map, so the keys of groups that are sent together have to differ.
 */
#include "services/analytics/game/field_groups.h"

#include "base/numeric.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "rules/game_state.h"
#include "services/analytics/game/game_analytics_params.h"

namespace Qev::Analytics::FieldGroups {
namespace {

using Base::ToText;
using Engine::Device;
using Engine::Graphics;

// Goes to a whole number before it becomes text, so an average of 59.7 is sent as "60".
std::string Rounded(float value) { return ToText(Base::RoundToInt(value)); }

}  // namespace

Fields MainInfo(GameAnalyticsParams& parameters, std::string regions) {
    // `regions` is already JSON text, made by `LogPlayerEvent`, so it sits in the map as one
    // string and not as a nested object.
    return {{"build", parameters.buildTag()},
            {"device_version", parameters.deviceInfo()},
            {"env", parameters.gameId()},
            {"installation_date", ToText(parameters.installationsTime())},
            {"nickname", parameters.playerNickName()},
            {"os_version", Device::operatingSystem()},
            {"sess_dur", ToText(parameters.sessionDuration())},
            {"settings", parameters.settings()},
            {"sid", ToText(parameters.timeStartSession())},
            {"test_group", parameters.testGroup()},
            {"tig", ToText(parameters.totalTimeInGame())},
            {"totrev", ToText(parameters.totalSpendMoney())},
            {"region", std::move(regions)}};
}

Fields PlayerInfo(GameAnalyticsParams& parameters) {
    // The score is the one number here; the other values arrive from the parameters as finished
    // text.
    return {{"balance", parameters.playerCurrencies()},
            {"buyers", parameters.playerBuyers()},
            {"stash", parameters.playerStash()},
            {"upgrades", parameters.regionUpgrades()},
            {"mmr", ToText(parameters.gameState().playerGameplay.score)}};
}

Fields Network(const GameAnalyticsParams& parameters) {
    return {{"network_reachability", parameters.networkConnectionType()}};
}

Fields Operation(const GameAnalyticsParams& parameters) {
    // Repeats the key of `Network`, so an event needs one of the two groups, not both. The outcome
    // is an empty text.
    return {{"dfsk", ToText(parameters.freeDiskSpace())},
            {"network_reachability", parameters.networkConnectionType()},
            {"outcome", ""}};
}

// Keeps the key in the event with an empty value.
Fields DeckInfo() { return {{"deck_info", ""}}; }

Fields Ping(const Qaz::Portable::GamePerformanceValue& ping) {
    // Here "c_ping" is the latest reading; `Fps` leaves its latest reading out.
    return {{"avg_ping", Rounded(ping.avg)},
            {"c_ping", Rounded(ping.lastValue)},
            {"max_ping", Rounded(ping.max)},
            {"min_ping", Rounded(ping.min)}};
}

Fields Fps(const Qaz::Portable::GamePerformanceValue& fps) {
    return {{"avg_fps", Rounded(fps.avg)}, {"min_fps", Rounded(fps.min)}, {"max_fps", Rounded(fps.max)}};
}

Fields DeclinedClientInputCount(int count) { return {{"declined_inputs", ToText(count)}}; }

// Goes with "eco_sink" events, as `SourceCategory` goes with "eco_source".
Fields TargetCategory(const std::string& category) { return {{"target_category", category}}; }

Fields SourceCategory(const std::string& category) { return {{"source_category", category}}; }

Fields InApp(const std::string& packId, const std::string& transactionId) {
    // Sent for failed purchases as well as successful ones.
    return {{"iap_pack", packId}, {"transaction_id", transactionId}};
}

// The fixed values are those of OpenGL ES 3.0, which the engine always uses. It has no way to ask for graphics memory.
Fields AndroidInfo() {
    // Numbers and flags are texts here too, such as "0" and "False". The two tier keys are sent
    // empty.
    return {{"deviceModel", Device::model()},
            {"graphicsDeviceVendor", Graphics::deviceVendor()},
            {"graphicsDeviceName", Graphics::deviceName()},
            {"graphicsDeviceType", "OpenGLES3"},
            {"graphicsMemorySize", "0"},
            {"graphicsDeviceVersion", Graphics::deviceVersion()},
            {"graphicsShaderLevel", "35"},
            {"maxTextureSize", ToText(Graphics::maxTextureSize())},
            {"npotSupport", "Full"},
            {"operatingSystem", Device::operatingSystem()},
            {"processorCount", ToText(Device::processorCount())},
            {"processorFrequency", ToText(Device::processorFrequencyMhz())},
            {"processorType", Device::processorType()},
            {"supportsComputeShaders", "False"},
            {"systemMemorySize", ToText(Device::systemMemoryMegabytes())},
            {"usesReversedZBuffer", "False"},
            {"deviceTier", ""},
            {"tierFallback", ""}};
}

}  // namespace Qev::Analytics::FieldGroups
