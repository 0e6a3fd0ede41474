#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/collections.h"
#include "engine/scene/asset.h"

namespace Engine {

/// The upper end of hearing, in hertz: a low-pass filter there changes nothing.
inline constexpr float OpenCutoff = 22000;

/// Groups that sources play into, with gains that code sets by name and snapshots to fade between.
class AudioMixer : public Asset {
public:
    /// At and below this many decibels a group is silent.
    static constexpr float Silence = -80;

    struct Group {
        std::string parent;
        /// The name under which its gain is set, if any.
        std::string parameter;
        /// In decibels.
        float volume = 0;
    };
    /// What a snapshot does to a group, on top of the group's own gain.
    struct Treatment {
        float volume = 0;
        float lowPass = OpenCutoff;
    };
    using Snapshot = Base::Map<std::string, Treatment>;

    struct Output {
        float gain = 1;
        float lowPass = OpenCutoff;
    };

    Base::Map<std::string, Group> groups;
    /// No snapshot applies until the first transition.
    Base::Map<std::string, Snapshot> snapshots;

    /// In decibels. False or absent for an unknown name.
    bool SetFloat(const std::string& parameter, float decibels);
    std::optional<float> GetFloat(const std::string& parameter) const;
    /// Takes `seconds` of real time.
    void TransitionTo(const std::string& snapshot, float seconds);
    /// What a group and those above it do to a sound now.
    Output OutputOf(const std::string& group) const;

    void OnLoaded() override;

private:
    Treatment CurrentTreatment(const std::string& group) const;

    Snapshot _from;
    Snapshot _to;
    double _transitionStart = 0;
    float _transitionLength = 0;
};

/// One group of a mixer, referred to as "path/of/Mixer#Group".
class AudioMixerGroup : public Asset {
public:
    explicit AudioMixerGroup(std::shared_ptr<AudioMixer> mixer) : _mixer(std::move(mixer)) {}

    AudioMixer::Output output() const { return _mixer->OutputOf(name()); }

private:
    std::shared_ptr<AudioMixer> _mixer;
};

/// One snapshot of a mixer, referred to as "path/of/Mixer#Snapshot".
class AudioMixerSnapshot : public Asset {
public:
    explicit AudioMixerSnapshot(std::shared_ptr<AudioMixer> mixer) : _mixer(std::move(mixer)) {}

    void TransitionTo(float seconds) const { _mixer->TransitionTo(name(), seconds); }

private:
    std::shared_ptr<AudioMixer> _mixer;
};

}  // namespace Engine
