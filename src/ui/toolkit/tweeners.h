#pragma once

#include <memory>
#include <string>

#include "engine/scene/scene_object.h"

namespace Engine {
class Animator;
class AudioMixerSnapshot;
}  // namespace Engine

namespace Vyx::RxMvvm {

/// Fades the colour of the image on its object each time that it is enabled, and then disables itself.
class ImageColorTweener final : public Engine::Component {
public:
    Engine::Color from;
    Engine::Color to;
    float delay = 0;
    float time = 0;

protected:
    void OnEnabled() override;
    void OnUpdate() override;

private:
    float _elapsedTime = 0;
};

/// The same for the preferred height of the layout element on its object.
class PreferredHeightTweener final : public Engine::Component {
public:
    float from = 0;
    float to = 0;
    float time = 0;

protected:
    void OnEnabled() override;
    void OnUpdate() override;
};

/// Has an animator strike its first pose as soon as the object appears.
class AnimatorPump final : public Engine::Component {
public:
    Engine::Handle<Engine::Animator> animator;

protected:
    void OnStart() override;
    void OnEnabled() override;

private:
    bool _started = false;
};

}  // namespace Vyx::RxMvvm

/// Sends an animator a trigger every second, in step with the countdowns.
class ClockTimerAnimation final : public Engine::Component {
public:
    Engine::Handle<Engine::Animator> timerAnimator;
    std::string tickTriggerName = "onTick";

protected:
    void OnCreated() override;
};

/// Holds the audio mixer in one snapshot for as long as its object exists.
class PauseMenuAudioeffectController final : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioMixerSnapshot> snapshotPauseMenuActive;
    std::shared_ptr<Engine::AudioMixerSnapshot> snapshotPauseMenuInactive;
    float transitionTime = .2f;

protected:
    void OnCreated() override;
    void OnDestroyed() override;
};
