#pragma once

// Ways to keep the many copies of an animated element from moving as one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animator.h"

namespace Engine {
class ClipPlayer;
}

/// Starts the clip player on its object part of the way through.
class AnimationRandomeFrame final : public Engine::Component {
public:
    /// From 0 to 1.
    float startTime = 0;

protected:
    void OnCreated() override;
};

namespace Qev::Animations {

struct AnimationStateRandomizeInfo {
    std::string triggerName;
    /// In percent.
    int chance = 0;
};

/// Each time that its state has run through, gives each trigger in turn its chance, until one fires.
class AnimationStateRandomize final : public Engine::StateBehaviour {
public:
    std::vector<AnimationStateRandomizeInfo> states;

    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

private:
    void Roll(Engine::Animator& animator) const;

    float _lastTime = 0;
};

/// Enters its state at a random time.
class AnimationStateTimeRandomize final : public Engine::StateBehaviour {
public:
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

}  // namespace Qev::Animations

namespace Qev::General::Animation {

/// Sets the parameter "Random" to a number from 0 to 100 when its state is entered.
class SmbRandomizer final : public Engine::StateBehaviour {
public:
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

/// Sets an integer parameter to a fixed value when its state is entered or left.
class SmbValueSetterRandomizer final : public Engine::StateBehaviour {
public:
    enum class WhenToApplyEnum { onStateEnter, onStateExit };

    std::string valueId;
    int value = 0;
    WhenToApplyEnum whenToApply = WhenToApplyEnum::onStateEnter;

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

}  // namespace Qev::General::Animation

namespace Qev::Oqa::Meta::Presentation {

/// The speed of a wave across the screen.
class AnimationDelayedStartDependsOnPositionConfig final : public Engine::Asset {
public:
    /// The seconds of delay over the width and over the height of the screen.
    Engine::Vector2 screenDelayVector{1, 1};
};

/// Starts a clip later the further its object is from the screen's lower left corner, so that neighbours move as a
/// wave. The delay counts from a shared clock: it does not matter when each of them appeared.
class AnimationDelayedStartDependsOnPosition final : public Engine::Component {
public:
    /// By default the one on the same object.
    Engine::Handle<Engine::ClipPlayer> animationToStart;
    std::shared_ptr<AnimationDelayedStartDependsOnPositionConfig> conf;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float Delay() const;
    float FirstTimerValue(float delay) const;

    bool _isStarted = false;
    std::optional<float> _timer;
};

}  // namespace Qev::Oqa::Meta::Presentation
