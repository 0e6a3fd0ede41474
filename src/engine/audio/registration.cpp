/*
 * Makes the audio types known to reflection and to `Resources`. WAV files go through a loader,
 * while mixer groups and snapshots are made on request by a provider that loads the mixer and
 * wraps one named part of it.
 */
#include "engine/audio/registration.h"

#include "base/errors.h"
#include "base/reflection/describe.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/registration.h"

namespace Engine {
namespace {

std::shared_ptr<Asset> LoadWav(const ResourceFile& resource) {
    try {
        return AudioClip::FromWav(resource.ReadAll());
    } catch (const Base::InvalidDataException& error) {
        // Adds the path of the file, which `FromWav` is not given.
        throw Base::InvalidDataException(resource.file.string() + ": " + error.message());
    }
}

/// Serves "Mixer#Name" when the name is a key of the mixer's `Listed` map.
template <class Part, auto Listed>
std::shared_ptr<Asset> ProvideMixerPart(const std::string& path) {
    // Split at the last mark, so "a/Mixer#Music" loads "a/Mixer" and looks for "Music". A path
    // without a mark, or a name that is not a key, gives null.
    const size_t mark = path.rfind('#');
    const auto mixer = mark == path.npos ? nullptr : Resources::Load<AudioMixer>(path.substr(0, mark));
    if (!mixer || !(mixer.get()->*Listed).ContainsKey(path.substr(mark + 1))) return nullptr;
    const auto part = std::make_shared<Part>(mixer);
    // The name is essential: the part holds only the mixer and looks itself up by `name()`
    // whenever it is used.
    part->SetName(path.substr(mark + 1));
    return part;
}

void DescribeMixer() {
    using Group = AudioMixer::Group;
    using Treatment = AudioMixer::Treatment;
    DESCRIBE_STRUCT("Engine.AudioMixer+", Group).FIELDS(parent, parameter, volume);
    DESCRIBE_STRUCT("Engine.AudioMixer+", Treatment).FIELDS(volume, lowPass);
    DESCRIBE_CLASS("Engine", AudioMixer).FIELDS(groups, snapshots);
    DESCRIBE_CLASS("Engine", AudioMixerGroup);
    DESCRIBE_CLASS("Engine", AudioMixerSnapshot);
}

}  // namespace

void RegisterAudioTypes() {
    static bool isDone = false;
    // The flag is set before the work begins, so a repeated or nested call returns at once.
    if (std::exchange(isDone, true)) return;
    RegisterSceneTypes();
    DescribeMixer();
    DESCRIBE_CLASS("Engine", AudioClip);
    DESCRIBE_ENUM("Engine", AudioRolloffMode).CONSTANTS(Logarithmic, Linear);
    DESCRIBE_CLASS("Engine", AudioListener);
    DESCRIBE_CLASS("Engine", AudioLowPassFilter).FIELDS(cutoffFrequency, resonanceQ);
    DESCRIBE_CLASS("Engine", AudioHighPassFilter).FIELDS(cutoffFrequency, resonanceQ);
    DESCRIBE_CLASS("Engine", AudioSource)
        .FIELDS(clip, output, volume, pitch, panStereo, loop, mute, playOnEnable, bypassEffects)
        .FIELDS(spatialBlend, rolloffMode, minDistance, maxDistance, spread, dopplerLevel)
        .METHODS(Play, Pause, Stop);
    Resources::RegisterLoader<AudioClip>({".wav"}, &LoadWav);
    // The requested type decides which map is searched, so a group and a snapshot of one mixer may
    // share a name.
    Resources::AddProvider(Base::TypeOf<AudioMixerGroup>(), &ProvideMixerPart<AudioMixerGroup, &AudioMixer::groups>);
    Resources::AddProvider(Base::TypeOf<AudioMixerSnapshot>(),
                           &ProvideMixerPart<AudioMixerSnapshot, &AudioMixer::snapshots>);
}

}  // namespace Engine
