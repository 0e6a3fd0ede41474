/*
 * Moves one clip at a time along its timeline and poses the scene object through a rig. Play
 * selects the clip's state and samples it at once; each OnAnimate then advances the time, samples,
 * stops a clip that has ended and fires the events it passed. Stop raises _playCount, which lets a
 * frame notice that code it called has stopped or replaced the clip.
 */
#include "engine/animation/clip_player.h"

#include "base/frame_loop.h"
#include "engine/animation/rig.h"

namespace Engine {

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

std::shared_ptr<AnimationClip> ClipPlayer::FindClip(std::string_view name) const {
    for (const auto& candidate : clips) {
        if (candidate && candidate->name() == name) return candidate;
    }
    return clip && clip->name() == name ? clip : nullptr;
}

// States are made on demand and never removed, each in its own allocation, so _playing and the
// pointers handed out stay valid while the vector grows.
ClipState& ClipPlayer::StateOf(const std::shared_ptr<AnimationClip>& wanted) {
    for (const auto& state : _states) {
        if (state->clip == wanted) return *state;
    }
    return *_states.emplace_back(std::make_unique<ClipState>(ClipState{wanted}));
}

ClipState* ClipPlayer::FindState(std::string_view name) {
    const std::shared_ptr<AnimationClip> found = FindClip(name);
    return found ? &StateOf(found) : nullptr;
}

std::vector<ClipState*> ClipPlayer::states() {
    std::vector<ClipState*> all;
    for (const auto& listed : clips) {
        if (listed) all.push_back(&StateOf(listed));
    }
    // The default clip is left out when a listed clip of the same name hides it, since FindClip
    // looks through the list first.
    if (clip && FindClip(clip->name()) == clip && std::ranges::count(clips, clip) == 0) all.push_back(&StateOf(clip));
    return all;
}

bool ClipPlayer::Play() { return Play(clip || clips.empty() ? clip : clips.front()); }

bool ClipPlayer::Play(const std::shared_ptr<AnimationClip>& wanted) {
    if (!wanted) return false;
    // Clips that were written in place have no name to tell them apart.
    const std::shared_ptr<AnimationClip> namesake = wanted->name().empty() ? nullptr : FindClip(wanted->name());
    if (!namesake && wanted != clip && std::ranges::count(clips, wanted) == 0) clips.push_back(wanted);
    ClipState& state = StateOf(namesake ? namesake : wanted);
    if (&state == _playing) return true;

    // This resets the clip that was playing, not the new one, whose time may have been set
    // beforehand.
    Stop();
    _playing = &state;
    _isAtStart = true;
    if (!_rig) _rig = std::make_unique<Rig>(sceneObject());
    Sample();
    return true;
}

bool ClipPlayer::Play(std::string_view name) { return Play(FindClip(name)); }

void ClipPlayer::Stop() {
    if (_playing) _playing->normalizedTime = 0;
    _playing = nullptr;
    ++_playCount;
}

void ClipPlayer::Rewind() {
    for (const auto& state : _states) state->normalizedTime = 0;
    _isAtStart = true;
}

bool ClipPlayer::IsPlaying(std::string_view name) const { return _playing && _playing->clip->name() == name; }

void ClipPlayer::Sample() {
    if (_playing) _rig->Pose(_playing->clip.get(), _playing->normalizedTime * _playing->clip->length());
}

void ClipPlayer::OnEnabled() {
    if (playAutomatically && !_playing) Play(clip);
}

void ClipPlayer::OnAnimate() {
    if (!_playing) return;
    const Base::FrameLoop& loop = Base::FrameLoop::Current();
    ClipState& state = *_playing;
    const AnimationClip& current = *state.clip;
    const float length = current.length();
    // Going back and forth through the normalized time would round, and could step over an event; the time of the
    // last frame is kept for as long as nothing else has moved the state.
    const bool goesOn = _lastFrame.state == &state && _lastFrame.normalizedTime == state.normalizedTime;
    const float from = goesOn ? _lastFrame.time : state.normalizedTime * length;
    const float to = from + (unscaled ? loop.unscaledDeltaTime() : loop.deltaTime()) * state.speed;
    const bool hasEnded = !current.loop && (state.speed > 0 ? to >= length : state.speed < 0 && to <= 0);
    // Events fire after `from` up to and including `to`, so one at time 0 needs a start of -1. The
    // flag is cleared even if the clip began midway.
    const bool includesStart = std::exchange(_isAtStart, false) && from == 0;
    if (length > 0 && to != from) state.normalizedTime = to / length;
    _lastFrame = {&state, state.normalizedTime, to};

    const int playCount = _playCount;
    Sample();
    // Stopping first lets an event at the very end play the clip again.
    if (hasEnded && playCount == _playCount) Stop();
    // The count is taken after the clip's own Stop, so ending does not silence its last events; a
    // handler that stops the clip or starts another does.
    _rig->FireEvents(current, includesStart ? -1 : from, to,
                     [&, before = _playCount] { return before == _playCount && !isDestroyed(); });
}

void ClipPlayer::OnDisabled() { Stop(); }

}  // namespace Engine
