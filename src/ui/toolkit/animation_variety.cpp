/*
 * Varies when and how animations play, by three routes. Clip players get a fixed starting point or
 * a start delayed by screen position; animator states roll for triggers or jump to a random time;
 * small state behaviours write animator parameters on entry or exit. The delayed start keeps its
 * own timer, seeded once from the stage clock and advanced each frame until it reaches the delay.
 */
#include "ui/toolkit/animation_variety.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "base/random.h"
#include "engine/animation/clip_player.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/stage.h"
#include "engine/ui/ui_component.h"

using Engine::Animator;
using Engine::AnimatorStateInfo;

void AnimationRandomeFrame::OnCreated() {
    Engine::ClipPlayer& player = Base::Deref(GetComponent<Engine::ClipPlayer>());
    for (Engine::ClipState* state : player.states()) state->normalizedTime = startTime;
    player.Play();
}

namespace Qev::Animations {

void AnimationStateRandomize::OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {
    const float time = state.normalizedTime;
    // A looping state's time keeps growing, so a pass is over when it has gained more than 1 since
    // the last roll: after a roll at 1.02 the next comes just past 2.02. Without looping, a time
    // that drops means that the state was entered again.
    const bool hasRunThrough = state.loop ? time - _lastTime > 1 : time < _lastTime;
    if (hasRunThrough || !state.loop) _lastTime = time;
    // A loop that has been entered again counts from its start.
    if (time < _lastTime) _lastTime = 0;
    if (hasRunThrough) Roll(animator);
}

void AnimationStateRandomize::Roll(Animator& animator) const {
    for (const auto& [triggerName, chance] : states) {
        // Each trigger draws its own number, and later ones get a turn only if the earlier ones
        // failed. With chances of 50 and 50 the second fires in about a quarter of the rolls, and
        // in another quarter nothing does.
        if (Base::Random::Shared().Range(0, 100) < static_cast<float>(chance)) return animator.SetTrigger(triggerName);
    }
}

void AnimationStateTimeRandomize::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
    animator.Play(animator.currentState().name, Base::Random::Shared().NextFloat());
}

}  // namespace Qev::Animations

namespace Qev::General::Animation {

void SmbRandomizer::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
    animator.SetFloat("Random", Base::Random::Shared().Range(0, 100));
}

void SmbValueSetterRandomizer::OnStateEnter(Animator& animator, const AnimatorStateInfo&) {
    if (whenToApply == WhenToApplyEnum::onStateEnter) animator.SetInteger(valueId, value);
}

void SmbValueSetterRandomizer::OnStateExit(Animator& animator, const AnimatorStateInfo&) {
    if (whenToApply == WhenToApplyEnum::onStateExit) animator.SetInteger(valueId, value);
}

}  // namespace Qev::General::Animation

namespace Qev::Oqa::Meta::Presentation {

void AnimationDelayedStartDependsOnPosition::OnStart() {
    if (!animationToStart) animationToStart = GetComponent<Engine::ClipPlayer>();
    animationToStart->playAutomatically = false;
    animationToStart->Rewind();
    animationToStart->Stop();
}

void AnimationDelayedStartDependsOnPosition::OnUpdate() {
    if (_isStarted) return;
    const float delay = Delay();
    // Seeded once; the delay itself is measured anew each frame, so it follows an object that
    // moves before its start.
    if (!_timer) _timer = FirstTimerValue(delay);
    *_timer += Base::FrameLoop::Current().deltaTime();
    _isStarted = delay <= *_timer;
    if (_isStarted) animationToStart->Play();
}

float AnimationDelayedStartDependsOnPosition::Delay() const {
    const Engine::Vector3 place = Base::Deref(transform().parent()).TransformPoint(transform().anchoredPosition());
    const Engine::Camera* camera = Engine::RectUtility::CameraOf(*this);
    const Engine::Vector2 onScreen =
        camera ? camera->WorldToViewportPoint(place).xy() : place.xy() / Engine::Screen::size();
    // With a delay vector of (1, 1), an object at (0.3, 0.4) of the screen waits 0.5 seconds.
    return (onScreen * Base::Deref(conf).screenDelayVector).magnitude();
}

// Places the timer within the clip's cycle on the stage clock. For a clip of 2 s at clock 5.5 s
// the phase is 1.5: a delay of 1.8 starts from 1.5 and is reached at 5.8, while a delay of 1 has
// passed in this cycle, so the timer starts at -0.5 and reaches it at 7. A clip shorter than a
// millisecond starts at once, which also keeps the modulo from dividing by zero.
float AnimationDelayedStartDependsOnPosition::FirstTimerValue(float delay) const {
    const float length = Base::Deref(animationToStart->clip).length();
    const auto lengthMs = static_cast<int64_t>(length * 1000);
    if (lengthMs < 1) return delay;
    const auto clockMs = static_cast<int64_t>(Engine::Stage::Current().timeSinceLevelLoad() * 1000);
    const float phase = static_cast<float>(clockMs % lengthMs) / 1000;
    return delay < phase ? phase - length : phase;
}

}  // namespace Qev::Oqa::Meta::Presentation
