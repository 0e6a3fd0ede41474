/*
 * Runs small effects from component callbacks. The two tweeners set their start value when
 * enabled, move it by the frame's time on each update and disable themselves once a step reaches
 * the end. The others nudge an animator, or move the audio mixer between snapshots as their object
 * comes and goes.
 */
#include "ui/toolkit/tweeners.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_components.h"
#include "ui/toolkit/timer_utility.h"

namespace Vyx::RxMvvm {

void ImageColorTweener::OnEnabled() {
    _elapsedTime = 0;
    Base::Deref(GetComponent<Engine::Image>()).SetColor(from);
}

void ImageColorTweener::OnUpdate() {
    _elapsedTime += Base::FrameLoop::Current().deltaTime();
    if (_elapsedTime <= delay) return;
    const bool isOver = _elapsedTime >= delay + time;
    // With delay 0.5 and time 0.2, an elapsed 0.6 gives 0.1 / 0.2, halfway. A time of zero is over
    // at once, so it is never divided by.
    Base::Deref(GetComponent<Engine::Image>())
        .SetColor(isOver ? to : Engine::Color::Lerp(from, to, (_elapsedTime - delay) / time));
    if (isOver) SetEnabled(false);
}

void PreferredHeightTweener::OnEnabled() {
    Base::Deref(GetComponent<Engine::LayoutElement>()).SetPreferredHeight(from);
}

void PreferredHeightTweener::OnUpdate() {
    Engine::LayoutElement& element = Base::Deref(GetComponent<Engine::LayoutElement>());
    if (from == to) return;
    const float step = Base::FrameLoop::Current().deltaTime() * (to - from) / time;
    // Progress is read back from the element. From 100 to 0 in 0.5, a frame of 0.1 steps by -20.
    const float height = time > 0 ? element.preferredHeight() + step : to;
    const bool isOver = to > from ? height >= to : height <= to;
    element.SetPreferredHeight(isOver ? to : height);
    if (isOver) SetEnabled(false);
}

void AnimatorPump::OnStart() {
    _started = true;
    OnEnabled();
}

void AnimatorPump::OnEnabled() {
    // Does nothing before the first start; OnStart sets the flag and calls again.
    if (_started) animator->Advance(.001f);
}

}  // namespace Vyx::RxMvvm

void ClockTimerAnimation::OnCreated() {
    const auto tick = [this] {
        if (timerAnimator && timerAnimator->isActiveAndEnabled()) timerAnimator->SetTrigger(tickTriggerName);
    };
    Qev::Qaz::UI::Meta::TimerUtility::EverySecond().Subscribe(tick).AddTo(*this);
}

void PauseMenuAudioeffectController::OnCreated() { Base::Deref(snapshotPauseMenuActive).TransitionTo(transitionTime); }

void PauseMenuAudioeffectController::OnDestroyed() {
    Base::Deref(snapshotPauseMenuInactive).TransitionTo(transitionTime);
}
