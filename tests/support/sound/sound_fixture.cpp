/*
 * Writes a sound configuration and two generated tones into the temporary assets, then starts the
 * sound manager on them. The files have to be there before `Init`, which is given the path of the
 * configuration.
 */
#include "support/sound/sound_fixture.h"

#include "base/errors.h"

namespace Testing {

void SoundTest::Configure(const std::vector<std::pair<std::string, std::string>>& effects) {
    std::string map;
    std::string entries;
    // The id "tap" adds "[tap, Resources/Effects#tap.asset], " to the map and a line "tap: {...}"
    // to the effects, so both sides use the same id.
    for (const auto& [id, fields] : effects) {
        map += "[" + id + ", Resources/Effects#" + id + ".asset], ";
        entries += id + ": {" + fields + "}\n";
    }
    assets.Write("sounds/tone.wav", ToneWav(1000, 1));
    assets.Write("sounds/short.wav", ToneWav(500, .1f));
    assets.Write("Effects.yaml", entries);
    assets.Write("Config.yaml", "Map: [" + map + R"(]
globalDuckingSettings: {enabled: true, volumeRatio: 0.5, fadeInTime: 0.2, fadeOutTime: 0.4, fadeOutDelay: 0.2})");
    Vyx::SoundManager::SoundManager::Init("Assets/Resources/Config.asset");
    sounds = Vyx::SoundManager::SoundManager::Instance();
}

Engine::AudioSource& SoundTest::SourceOf(const std::string& pool) const {
    return Base::Deref(Base::Deref(stage.Find(pool)).GetComponentInChildren<Engine::AudioSource>());
}

int SoundTest::PlayingCount() const {
    return std::ranges::count_if(stage.FindComponents<Engine::AudioSource>(), &Engine::AudioSource::isPlaying);
}

}  // namespace Testing
