/*
 * Loads the sound, music and fps settings from the device preferences, then writes later values
 * back under the same keys.
 */
#include "app/shell/persistent_settings.h"

#include "engine/device/preferences.h"

namespace Qev::Qaz {

using Engine::Preferences;

template <class T>
void PersistentSettings::StoreAs(const char* key, const Rx::Property<T>& setting) {
    // A bool is stored as 0 or 1, which the constructor's `> 0` reads back.
    setting.Subscribe([key](T value) { Preferences::SetInt(key, value); }).AddTo(*this);
}

PersistentSettings::PersistentSettings()
    : _sound(Preferences::GetInt("sound", 1) > 0),
      _music(Preferences::GetInt("music", 1) > 0),
      _fps(Preferences::GetInt("fps", 60)) {
    StoreAs("sound", _sound);
    StoreAs("music", _music);
    StoreAs("fps", _fps);
}

}  // namespace Qev::Qaz
