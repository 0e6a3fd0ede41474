/*
 * Works out the gain and low-pass cutoff that a group gives to a sound. A group's own volume, set
 * by parameter, is added to a treatment that fades between two stored snapshots, and the parents
 * are then folded in. The fade is computed from the clock when asked for, so no update per frame
 * is needed.
 */
#include "engine/audio/audio_mixer.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/scene/math.h"

namespace Engine {
namespace {

// A group missing from the snapshot gets 0 dB and an open cutoff, which also makes the empty
// snapshots before the first transition neutral.
AudioMixer::Treatment TreatmentIn(const AudioMixer::Snapshot& snapshot, const std::string& group) {
    const AudioMixer::Treatment* treatment = snapshot.Find(group);
    return treatment ? *treatment : AudioMixer::Treatment{};
}

}  // namespace

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    bool isKnown = false;
    for (auto&& [name, group] : groups) {
        if (parameter.empty() || group.parameter != parameter) continue;
        group.volume = decibels;
        isKnown = true;
    }
    return isKnown;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
    for (const auto& [name, group] : groups) {
        if (!parameter.empty() && group.parameter == parameter) return group.volume;
    }
    return std::nullopt;
}

void AudioMixer::TransitionTo(const std::string& snapshot, float seconds) {
    const Snapshot& target = snapshots.At(snapshot);
    // Sampled before `_from` and `_to` are replaced, because `CurrentTreatment` reads them. A
    // transition begun during another thus starts from what is heard now, without a jump.
    Snapshot present;
    for (const auto& [name, group] : groups) present.Add(name, CurrentTreatment(name));
    _from = std::move(present);
    _to = target;
    _transitionStart = Base::FrameLoop::Current().unscaledTime();
    _transitionLength = seconds;
}

AudioMixer::Treatment AudioMixer::CurrentTreatment(const std::string& group) const {
    const auto elapsed = static_cast<float>(Base::FrameLoop::Current().unscaledTime() - _transitionStart);
    const Treatment to = TreatmentIn(_to, group);
    if (elapsed >= _transitionLength) return to;
    const Treatment from = TreatmentIn(_from, group);
    // The length is above zero here, since a shorter one has returned already. Halfway from 22000
    // to 220 Hz the cutoff is 2200.
    const float t = elapsed / _transitionLength;
    // Pitch is heard in octaves, so the cutoff moves by ratios.
    return {Math::Lerp(from.volume, to.volume, t), from.lowPass * std::pow(to.lowPass / from.lowPass, t)};
}

AudioMixer::Output AudioMixer::OutputOf(const std::string& name) const {
    const Group& group = groups.At(name);
    const Treatment treatment = CurrentTreatment(name);
    const float decibels = group.volume + treatment.volume;
    // The recursion ends because `OnLoaded` accepts only parents listed earlier, which rules out
    // cycles.
    const Output above = group.parent.empty() ? Output{} : OutputOf(group.parent);
    return {decibels <= Silence ? 0 : above.gain * std::pow(10.f, decibels / 20),
            std::min(above.lowPass, treatment.lowPass)};
}

void AudioMixer::OnLoaded() {
    Base::Set<std::string> listed;
    for (const auto& [name, group] : groups) {
        if (!group.parent.empty() && !listed.Contains(group.parent)) {
            throw Base::InvalidDataException("the parent of the group '" + name + "' must be listed before it");
        }
        listed.Add(name);
    }
    for (const auto& [name, snapshot] : snapshots) {
        for (const auto& [group, treatment] : snapshot) {
            // Cutoffs must be positive because a fade divides by one and raises the ratio to a
            // power.
            if (listed.Contains(group) && treatment.lowPass > 0) continue;
            throw Base::InvalidDataException("the snapshot '" + name + "' cannot treat '" + group + "' so");
        }
    }
}

}  // namespace Engine
