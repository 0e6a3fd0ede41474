/*
 * Describes the sound library's settings types and their fields to the reflection registry, so
 * that assets can be read into them. RegisterSoundTypes runs the three describing functions, and
 * SoundManager::Init calls it before it reads the configuration. Two notations also let an asset
 * write a random value or a set of clips in a short form; both answer false for a map and leave
 * the value untouched.
 */
#include "match/presentation/sound/registration.h"

#include "base/reflection/describe.h"
#include "engine/assets/asset_reader.h"
#include "engine/audio/registration.h"
#include "match/presentation/sound/audio_mixers_controller.h"
#include "match/presentation/sound/sample_effect_configuration.h"

namespace Vyx::SoundManager {
namespace {

using Base::Yaml::Node;
using Engine::AssetReader;

constexpr auto Scope = "Vyx.SoundManager";

/// One number, or `[min, max]`.
bool ReadRandomValue(AssetReader& reader, const Node& node, RandomFloatValue& value) {
    if (!node.isScalar() && !node.isList()) return false;
    const auto range = reader.Read<Engine::Vector2>(node);
    // The fields are isRandom, maxValue and minValue, so y goes before x: [0.8, 1.2] gives true,
    // 1.2, 0.8. For a single number Draw uses maxValue alone.
    value = {node.isList(), range.y, range.x};
    return true;
}

/// One asset path, or a list to draw from.
bool ReadClips(AssetReader& reader, const Node& node, AudioClipProvider& provider) {
    if (node.isScalar()) provider.clips = {{node.text()}};
    if (node.isList()) reader.Read(node, provider.clips);
    // A list counts as random even with one entry, which also makes ConfigureAudioSource respect
    // the configured loopType.
    if (!node.isMap()) provider.isRandom = node.isList();
    return !node.isMap();
}

void DescribeManagerConfiguration() {
    using MixerParamNamePair = AudioMixersConfiguration::MixerParamNamePair;
    DESCRIBE_STRUCT(Scope, IDtoAssetPath).FIELDS(ID, AssetPath);
    DESCRIBE_STRUCT(Scope, PoolSettings).FIELDS(ID, Size);
    DESCRIBE_STRUCT(Scope, GlobalDuckingSettings).FIELDS(enabled, volumeRatio, fadeInTime, fadeOutTime, fadeOutDelay);
    DESCRIBE_CLASS(Scope, SoundManagerConfigurationData)
        .FIELDS(Map, LastSoundEffectConfigurationCreatedInFolder, SharedPoolSettings, globalDuckingSettings);
    // The alias gives the nested struct a plain name, so the scope has to carry its enclosing
    // class, up to the plus sign.
    DESCRIBE_STRUCT("Vyx.SoundManager.AudioMixersConfiguration+", MixerParamNamePair).FIELDS(mixer, paramName);
    DESCRIBE_CLASS(Scope, AudioMixersConfiguration).FIELDS(SoundVolumeMixerParams, MusicVolumeMixerParams);
}

void DescribeFilters() {
    DESCRIBE_STRUCT(Scope, AnimatedFloat).FIELDS(min, max, valueCurve, valueConstant, isConstant);
    DESCRIBE_CLASS(Scope, LowPassFilterConfiguration).FIELDS(freq, lowpassResonaceQ);
    DESCRIBE_CLASS(Scope, HighPassFilterConfiguration).FIELDS(cutoffFrequency, highpassResonanceQ);
    DESCRIBE_STRUCT(Scope, SoundFilterConfigurationContainer).FIELDS(_configurationList);
}

void DescribeEffectConfiguration() {
    DESCRIBE_ENUM(Scope, AudioType).CONSTANTS(Sound, Music);
    DESCRIBE_ENUM(Scope, DuckingType).CONSTANTS(Enabled, Disabled, Sender);
    DESCRIBE_ENUM(Scope, LoopType).CONSTANTS(OnlyFirstClip, RandomClip);
    // Lets a clip be written as its bare path. The text is copied, since the view does not own it.
    DESCRIBE_STRUCT(Scope, AudioClipWrapper).FIELDS(assetPath).Parser([](std::string_view path) {
        return AudioClipWrapper{std::string(path)};
    });
    // The loaded clips are left out, because LoadClips fills them at run time.
    DESCRIBE_STRUCT(Scope, AudioClipProvider).FIELDS(clips, isRandom);
    DESCRIBE_STRUCT(Scope, PoolTypePicker).FIELDS(useUniquePool, sharedPoolID, uniquePoolSize, isInterruptable);
    DESCRIBE_STRUCT(Scope, RandomFloatValue).FIELDS(isRandom, maxValue, minValue);
    DESCRIBE_STRUCT(Scope, Sound3DSettings)
        .FIELDS(dopplerLevel, volumeRolloff, minDistance, spatialBlend, spread, maxDistance);
    DESCRIBE_STRUCT(Scope, TimingSettings).FIELDS(delayBeforePlay, minInterval, fadeInTime, fadeOutTime);
    DESCRIBE_STRUCT(Scope, DuckingSettings).FIELDS(duckingEffect, DuckingDelay);
    DESCRIBE_CLASS(Scope, SampleEffectConfiguration)
        .FIELDS(clip, output, type, concurrencySettings, volume, pitch, stereoPan, sound3DSettings, ignoreFilters)
        .FIELDS(loop, loopType, priority, playProbability, timingSettings, filters, duckingSettings);
    // These two serve the volume, pitch and clip fields of SampleEffectConfiguration.
    AssetReader::AddNotation(&ReadRandomValue);
    AssetReader::AddNotation(&ReadClips);
}

}  // namespace

void RegisterSoundTypes() {
    // The types described next have fields of engine audio types, such as the rolloff mode in
    // Sound3DSettings.
    Engine::RegisterAudioTypes();
    DescribeManagerConfiguration();
    DescribeFilters();
    DescribeEffectConfiguration();
}

}  // namespace Vyx::SoundManager
