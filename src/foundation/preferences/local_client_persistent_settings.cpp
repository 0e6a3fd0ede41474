/*
 * Serves one player's named settings by turning typed calls into reads and writes of a shared
 * preference store. The debug flag is read once, at construction, and then lives in a reactive
 * property whose subscription writes changes back. The other settings have no copy here: their
 * getters and setters go to the store on each call.
 */
#include "foundation/preferences/local_client_persistent_settings.h"

#include "base/numeric.h"

namespace Qev::Qaz {
namespace {

constexpr std::string_view kDebugDisplayEnabled = "DebugDisplayEnabled";
constexpr std::string_view kMissionsPlayedCount = "RealOnlineMissionsPlayedCount";
constexpr std::string_view kIsFirstLaunch = "IsFirstLaunch";
constexpr std::string_view kIsFirstGamePlay = "IsFirstGamePlay";
constexpr std::string_view kUnfinishedDay = "UnfinishedDay";
constexpr std::string_view kWelcomedBackAt = "WelcomedBackAt";

bool ReadDebugDisplayEnabled(ILocalClientPrefs& prefs) {
    const std::string text = prefs.GetString(kDebugDisplayEnabled, "false");
    // Parsed here instead of through `GetBool`, which takes unreadable text for false without a
    // warning.
    const std::optional<bool> enabled = Base::TryParse<bool>(text);
    if (!enabled) WarnOfUnreadablePreference(kDebugDisplayEnabled, text);
    return enabled.value_or(false);
}

}  // namespace

// `_prefs` has to stay declared before `_debugDisplayEnabled`, whose initializer already reads
// through it. The subscription captures a bare `this`, so it is tied to this object's own
// disposal.
LocalClientPersistentSettings::LocalClientPersistentSettings(std::shared_ptr<ILocalClientPrefs> prefs)
    : _prefs(std::move(prefs)), _debugDisplayEnabled(ReadDebugDisplayEnabled(Base::Deref(_prefs))) {
    _debugDisplayEnabled
        .Subscribe([this](bool enabled) { _prefs->SetString(kDebugDisplayEnabled, Base::ToText(enabled)); })
        .AddTo(*this);
}

int32_t LocalClientPersistentSettings::RealOnlineMissionsPlayedCount() const {
    // The cast loses nothing: `GetInt` gives a number that fits 32 bits, or else the default, here
    // 0.
    return static_cast<int32_t>(_prefs->GetInt(kMissionsPlayedCount));
}

void LocalClientPersistentSettings::SetRealOnlineMissionsPlayedCount(int32_t count) {
    _prefs->SetInt(kMissionsPlayedCount, count);
}

bool LocalClientPersistentSettings::IsFirstLaunch() const {
    // A missing key is stored as "true", so the answer stays true until the setter writes "false".
    // Other text, even "True" or an empty one, counts as not first.
    return _prefs->GetString(kIsFirstLaunch, "true") == "true";
}

void LocalClientPersistentSettings::SetIsFirstLaunch(bool isFirst) { _prefs->SetBool(kIsFirstLaunch, isFirst); }

bool LocalClientPersistentSettings::IsFirstGamePlay() const {
    return _prefs->GetString(kIsFirstGamePlay, "true") == "true";
}

void LocalClientPersistentSettings::SetIsFirstGamePlay(bool isFirst) { _prefs->SetBool(kIsFirstGamePlay, isFirst); }

std::string LocalClientPersistentSettings::UnfinishedDay() const { return _prefs->GetString(kUnfinishedDay); }

void LocalClientPersistentSettings::SetUnfinishedDay(std::string_view missionId) {
    _prefs->SetString(kUnfinishedDay, missionId);
}

Base::DateTime LocalClientPersistentSettings::WelcomedBackAt() const {
    const int64_t ticks = _prefs->GetLong(kWelcomedBackAt);
    // A missing key reads as 0, and a damaged one may be negative or past the greatest date; these
    // become the least time and never reach the constructor.
    return ticks > 0 && ticks <= Base::DateTime::MaxValue().ticks() ? Base::DateTime(ticks, Base::DateTimeKind::Utc)
                                                                    : Base::DateTime::MinValue();
}

void LocalClientPersistentSettings::SetWelcomedBackAt(Base::DateTime time) {
    // Only the ticks are kept, and the getter labels them UTC, so callers must pass a UTC time.
    _prefs->SetLong(kWelcomedBackAt, time.ticks());
}

}  // namespace Qev::Qaz
