#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/scene_object.h"

namespace Engine {

class Animator;
class AnimatorController;

/// The name of an animator parameter. Keep one in a constant to save looking the name up on every use.
class ParameterId {
public:
    ParameterId(std::string_view name);
    ParameterId(const char* name) : ParameterId(std::string_view(name)) {}
    ParameterId(const std::string& name) : ParameterId(std::string_view(name)) {}

    const std::string& name() const { return *_name; }
    bool operator==(const ParameterId&) const = default;

private:
    const std::string* _name;
};

/// Where one layer of an animator stands.
struct AnimatorStateInfo {
    std::string_view name;
    /// Of the state's clip, in seconds.
    float length = 0;
    /// 1 at the end of the clip. It goes on rising, whether or not the clip loops.
    float normalizedTime = 0;
    bool loop = false;
    int layer = 0;
};

/// Code attached to a state of a controller. Each animator has copies of its own, which are destroyed with it.
class StateBehaviour : public Asset {
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state) {}
    /// Also when the animator is disabled.
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) {}
};

/// Runs a state machine over clips, steered by named parameters. See docs/animation.md.
///
/// Each time it is enabled it starts over in its first state. Values are kept meanwhile; triggers are dropped when it
/// is disabled. A parameter that the controller does not know can be set and read, and changes nothing.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    /// Read when the component is first enabled.
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    /// Runs on real time, so also while the game is paused.
    bool unscaled = false;

    /// Stays set until a transition uses it.
    void SetTrigger(ParameterId id);
    void ResetTrigger(ParameterId id);
    void SetBool(ParameterId id, bool value);
    void SetInteger(ParameterId id, int value);
    void SetFloat(ParameterId id, float value);
    bool GetBool(ParameterId id) const;
    int GetInteger(ParameterId id) const;
    float GetFloat(ParameterId id) const;
    bool HasParameter(ParameterId id) const;

    /// Takes a step now, as a frame of that length would. Does nothing while disabled.
    void Advance(float deltaTime);
    /// Goes to a state at once. For the current state it only moves the time, and tells no behaviour.
    void Play(std::string_view state, float normalizedTime = 0, int layer = 0);
    /// Nameless until the animator has been enabled.
    AnimatorStateInfo currentState(int layer = 0) const;

protected:
    void OnEnabled() override;
    void OnAnimate() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    class Layer;

    struct Parameter {
        ParameterId id;
        double value = 0;
        bool isTrigger = false;
    };

    void Set(ParameterId id, double value, bool isTrigger);
    double Get(ParameterId id) const;

    std::vector<Parameter> _parameters;
    std::vector<std::unique_ptr<Layer>> _layers;
};

}  // namespace Engine
