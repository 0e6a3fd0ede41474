/*
 * Keeps each setting as text in the engine's preferences, under a key that includes the player id.
 * The typed getters and setters only convert: they all pass through `GetString` and `SetString`,
 * where defaults are stored, keys are checked and writes are saved. Text that does not parse is
 * logged and replaced by the caller's default in the result, but stays as it is in the store.
 */
#include "foundation/preferences/local_client_prefs.h"

#include "base/numeric.h"
#include "base/text.h"
#include "engine/device/preferences.h"
#include "foundation/logging/logger.h"

namespace Qev::Qaz {
namespace {

using Engine::Preferences;

// Lower case is enough, because the name is lowered before the search.
constexpr std::string_view kAllowedCharacters = "_-qwertyuiopasdfghjklzxcvbnm0123456789";

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Qaz.LocalClientPrefs"};
};

std::string_view BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

// Past the logging macros, which the shipped game leaves out: a setting that falls back should be found.
void WarnOfUnreadablePreference(std::string_view keyName, std::string_view text) {
    // The text is cut to 64 bytes, since a stored JSON value can be long.
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(),
                    Base::Format("The preference {0} holds \"{1}\", which cannot be read; its default is used", keyName,
                                 text.substr(0, 64)));
}

namespace {

template <class T>
std::optional<T> Parsed(std::string_view keyName, const std::string& text) {
    std::optional<T> value = Base::TryParse<T>(text);
    if (!value) WarnOfUnreadablePreference(keyName, text);
    return value;
}

bool HoldsNull(const Base::Type& type, const void* object) {
    using enum Base::TypeKind;
    // The kind is tested first, so that only values of a kind that can be null are loaded.
    return (type.kind() == Pointer || type.kind() == Optional || type.kind() == Any) && type.Load(object).isNull();
}

}  // namespace

bool LocalClientPrefs::IsValidKeyName(std::string_view keyName) {
    // Empty needs its own test, because a search in an empty name finds no forbidden character.
    // "IsFirstLaunch" passes, "a.b" fails at the dot.
    return !keyName.empty() && Base::ToLower(keyName).find_first_not_of(kAllowedCharacters) == std::string::npos;
}

std::string LocalClientPrefs::TransformKey(std::string_view keyName) const {
    if (!IsValidKeyName(keyName)) {
        throw Base::Exception(
            Base::Format("LocalClientPrefs.TransformKey() >> key '{0}' is invalid or contains invalid chars", keyName));
    }
    // The name keeps its case: "IsFirstLaunch" for player "42" gives "IsFirstLaunch_42".
    return std::string(keyName) + "_" + _playerId;
}

std::string LocalClientPrefs::GetString(std::string_view keyName, std::string_view defaultValue) {
    // The first default wins. After `GetInt(key, 5)` on a missing key, "5" is stored, and
    // `GetInt(key, 7)` returns 5.
    if (!HasKey(keyName)) SetString(keyName, defaultValue);
    return Preferences::GetString(TransformKey(keyName));
}

void LocalClientPrefs::SetString(std::string_view keyName, std::string_view value) {
    Preferences::SetString(TransformKey(keyName), value);
    // Each write is saved at once, including the defaults that a read stores.
    Save();
}

bool LocalClientPrefs::GetBool(std::string_view keyName, bool defaultValue) {
    const std::string text = GetString(keyName, BoolText(defaultValue));
    // Empty text, which is also how a null is stored, gives the default. Other text such as "1" or
    // "True" is false, with no warning.
    return text.empty() ? defaultValue : text == BoolText(true);
}

void LocalClientPrefs::SetBool(std::string_view keyName, bool value) { SetString(keyName, BoolText(value)); }

int64_t LocalClientPrefs::GetLong(std::string_view keyName, int64_t defaultValue) {
    return Parsed<int64_t>(keyName, GetString(keyName, Base::ToText(defaultValue))).value_or(defaultValue);
}

void LocalClientPrefs::SetLong(std::string_view keyName, int64_t value) { SetString(keyName, Base::ToText(value)); }

int64_t LocalClientPrefs::GetInt(std::string_view keyName, int64_t defaultValue) {
    const std::optional<int32_t> value = Parsed<int32_t>(keyName, GetString(keyName, Base::ToText(defaultValue)));
    // `value_or` would narrow the 64-bit default to `int32_t`; this form returns it whole.
    return value ? *value : defaultValue;
}

// Does not narrow: 3000000000 is stored in full, `GetLong` reads it back, and `GetInt` gives its
// default.
void LocalClientPrefs::SetInt(std::string_view keyName, int64_t value) { SetLong(keyName, value); }

bool LocalClientPrefs::TryGetValueAt(std::string_view keyName, const Base::Type& type, void* object) {
    // A missing key is stored as empty text here, and empty means no value, so the caller falls
    // back to its own default.
    const std::string text = GetString(keyName);
    if (text.empty()) return false;
    try {
        // Decodes straight into `object`, which may be partly filled when this throws. After false
        // the caller must discard it, as `GetValue` does with its local.
        Base::Deref(_json).DecodeAt(type, object, text);
        return true;
    } catch (const std::exception&) {
        WarnOfUnreadablePreference(keyName, text);
        return false;
    }
}

void LocalClientPrefs::SetValueAt(std::string_view keyName, const Base::Type& type, const void* object) {
    // Empty text reads back as no value, so a stored null returns as the reader's default, not as
    // null.
    SetString(keyName, HoldsNull(type, object) ? "" : Base::Deref(_json).EncodeAt(type, object, nullptr));
}

void LocalClientPrefs::DeleteKey(std::string_view keyName) { Preferences::DeleteKey(TransformKey(keyName)); }

bool LocalClientPrefs::HasKey(std::string_view keyName) const { return Preferences::HasKey(TransformKey(keyName)); }

void LocalClientPrefs::Save() { Preferences::Save(); }

}  // namespace Qev::Qaz
