/*
 * Runs an AnimatorController's layers as state machines on one object. The Animator holds the
 * parameters, which all layers share, and passes each frame's time to its layers in order. In a
 * step, a layer may change state, then tells its behaviours of the entry, moves its time, poses
 * the rig, fires events and tells them of the update. Behaviours and events can call back into the
 * animator, so the order of steps and the repeated checks matter. OnEnabled has to build and
 * restart the layers before any can advance.
 */
#include "engine/animation/animator.h"

#include <iostream>
#include <set>

#include "base/errors.h"
#include "base/frame_loop.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/rig.h"
#include "engine/scene/cloning.h"

namespace Engine {
namespace {

// Gives each layer its own behaviours, so that animators with the same controller do not share
// what these store while running. The copy has the original's runtime type.
std::shared_ptr<StateBehaviour> CopyOf(const StateBehaviour& original) {
    const Base::Value copy = original.GetType().Create();
    CopyAuthoredMembers(Base::Value::Borrow(original), copy);
    return copy.As<std::shared_ptr<StateBehaviour>>();
}

void WarnOfUnknownParameter([[maybe_unused]] const Animator& animator, [[maybe_unused]] ParameterId id) {
#ifdef TILLHOUSE_DIAGNOSTICS
    static std::set<std::string> warned;
    const std::string warning = animator.ToString() + " has no parameter '" + id.name() + "'\n";
    // The set lets each text through once, so a parameter set every frame does not flood the log.
    if (warned.insert(warning).second) std::cerr << warning;
#endif
}

}  // namespace

/// One layer of the controller, running. Behaviours and events may switch its state or disable it at any point, so
/// each step checks that it is still the same visit to the same state.
class Animator::Layer {
public:
    Layer(Animator& animator, int index)
        : _animator(animator),
          _controller(animator.controller),
          _layer(_controller->layers[index]),
          _index(index),
          _rig(animator.sceneObject()),
          _behaviours(_layer.states.size()) {
        for (size_t i = 0; i < _behaviours.size(); ++i) {
            for (const auto& behaviour : _layer.states[i].behaviours)
                _behaviours[i].push_back(CopyOf(Base::Deref(behaviour)));
        }
    }

    // The normalized time is not wrapped: 3 seconds into a looping clip of 2 gives 1.5. Without a
    // length it is the plain time.
    AnimatorStateInfo info() const {
        const AnimationClip* clip = state().clip.get();
        return {state().name, length(), length() > 0 ? _time / length() : _time, clip && clip->loop, _index};
    }

    // Starts over in state 0, so a layer needs at least one state. OnStateEnter is not told here
    // but in the next Advance.
    void Restart() {
        _wasCalledFor.assign(_layer.states.size(), false);
        Begin(0, 0, 0);
    }

    void Leave() {
        // The new number makes a Run that is still under way stop after the current callback.
        ++_visit;
        // The flag is cleared before the call, so a behaviour that leaves again from OnStateExit
        // does not cause a second exit. A state that was never entered gets no exit.
        if (std::exchange(_isEntered, false)) Tell(&StateBehaviour::OnStateExit);
    }

    void ReleaseBehaviours() {
        for (auto& behaviours : _behaviours) behaviours.clear();
    }

    void Play(std::string_view name, float normalizedTime) {
        const int target = _layer.IndexOf(name);
        if (target < 0)
            throw Base::ArgumentException(_animator.ToString() + " has no state '" + std::string(name) + "'");
        // Playing the current state again only moves its time, with no exit or entry told.
        if (target != _current) Leave();
        const AnimationClip* clip = _layer.states[target].clip.get();
        // The time is a share of the clip: 0.5 of a 4 second clip starts at 2 seconds.
        Begin(target, clip ? normalizedTime * clip->length() : 0, 0);
    }

    void Advance(float deltaTime) {
        if (const int target = ChooseTransition(); target >= 0) {
            // Only a state that was entered is faded from; a transition in the first step after a
            // restart takes effect at once.
            const bool wasShown = _isEntered;
            Leave();
            // OnStateExit may have disabled the animator, and then the new state must not begin.
            if (!_animator.isActiveAndEnabled()) return;
            Begin(target, 0, wasShown ? _layer.states[target].fade : 0);
        }
        if (!std::exchange(_isEntered, true)) Tell(&StateBehaviour::OnStateEnter);
        if (_animator.isActiveAndEnabled()) Run(deltaTime);
    }

private:
    using Callback = void (StateBehaviour::*)(Animator&, const AnimatorStateInfo&);

    const AnimatorState& state() const { return _layer.states[_current]; }
    float length() const { return state().clip ? state().clip->length() : 0; }
    // Needs at least one step, so a state without a clip, whose length is 0, is done after its
    // first Run and not before. A looping clip counts as done from the end of its first pass.
    bool isDone() const { return !_isAtStart && _time >= length(); }

    void Begin(int target, float time, float fade) {
        ++_visit;
        _current = target;
        _time = time;
        _isAtStart = true;
        _fadeLength = _fadeLeft = fade;
        _rig.Begin(state().clip.get());
        Pose();
    }

    void Run(float deltaTime) {
        // Judged before the time moves, so the step that crosses the end still poses. In a clip of
        // 1 second with steps of 0.6, the step to 1.2 poses and the next one does not.
        const bool isAtRest = isDone() && _fadeLeft == 0 && !(state().clip && state().clip->loop);
        // The first step from time 0 starts at -1, so that events at 0 lie within the range
        // passed.
        const float from = std::exchange(_isAtStart, false) && _time == 0 ? -1 : _time;
        _time += deltaTime * state().speed;
        // The fade runs on the animator's time, without the state's own speed.
        _fadeLeft = std::max(_fadeLeft - deltaTime, 0.f);

        const auto goesOn = [this, visit = _visit] { return visit == _visit; };
        if (!isAtRest) Pose();
        if (state().clip && goesOn()) _rig.FireEvents(*state().clip, from, _time, goesOn);
        if (goesOn()) Tell(&StateBehaviour::OnStateUpdate);
    }

    void Pose() {
        // The weight rises as the fade runs out: with 0.1 left of 0.4 it is 0.75. A fade left over
        // implies a length above 0, so the division is sound.
        _rig.Pose(state().clip.get(), _time, _fadeLeft > 0 ? 1 - _fadeLeft / _fadeLength : 1, !state().keep);
    }

    void Tell(Callback callback) {
        const auto& behaviours = _behaviours[_current];
        for (size_t i = 0; i < behaviours.size(); ++i) {
            // The copied pointer keeps the behaviour alive if its callback empties the list
            // through ReleaseBehaviours, and the index stays valid where an iterator would not.
            const std::shared_ptr<StateBehaviour> behaviour = behaviours[i];
            Base::FrameLoop::Current().RunGuarded([&] { (behaviour.get()->*callback)(_animator, info()); });
        }
    }

    /// The state to go to, or -1.
    int ChooseTransition() {
        // States called for by their `when` go first, then the current state's `to` in order, and
        // `next` only once the state is done.
        if (const int called = ChooseStateCalledFor(); called >= 0) return called;
        for (const auto& [target, condition] : state().to) {
            if (const auto* tests = Passing(condition)) {
                UseTriggers(*tests);
                return _layer.IndexOf(target);
            }
        }
        return !state().next.empty() && isDone() ? _layer.IndexOf(state().next) : -1;
    }

    /// A `when` acts once each time that it becomes true. Of several, the later ones wait for the following steps.
    int ChooseStateCalledFor() {
        int chosen = -1;
        for (int i = 0; i < static_cast<int>(_layer.states.size()); ++i) {
            // The loop goes on after a choice, because flags of conditions that turned false still
            // have to be reset.
            const auto* tests = Passing(_layer.states[i].when);
            if (!tests) _wasCalledFor[i] = false;
            if (!tests || _wasCalledFor[i] || chosen >= 0) continue;
            const bool wasTriggered = UseTriggers(*tests);
            // A trigger is spent by now, so its next setting may act at once. A condition without
            // one is blocked until it has been false.
            _wasCalledFor[i] = !wasTriggered;
            // A trigger restarts even the current state; a condition that merely holds does not.
            if (wasTriggered || i != _current) chosen = i;
        }
        return chosen;
    }

    // Answers the first alternative whose tests all pass, not just true, so that the caller uses
    // up the triggers of that alternative alone. One without tests passes; a condition without
    // alternatives never does.
    const std::vector<Condition::Test>* Passing(const Condition& condition) const {
        const auto passes = [this](const Condition::Test& test) {
            return test.Passes(test.parameter == Condition::Done() ? isDone() : _animator.Get(test.parameter));
        };
        for (const std::vector<Condition::Test>& tests : condition.alternatives) {
            if (std::ranges::all_of(tests, passes)) return &tests;
        }
        return nullptr;
    }

    bool UseTriggers(const std::vector<Condition::Test>& tests) {
        bool wasAnySet = false;
        for (Parameter& parameter : _animator._parameters) {
            if (!parameter.isTrigger || std::ranges::count(tests, parameter.id, &Condition::Test::parameter) == 0)
                continue;
            // Each named trigger is reset, even after one was found set. Parameters are shared, so
            // a later layer no longer sees a trigger used here.
            wasAnySet |= std::exchange(parameter.value, 0) != 0;
        }
        return wasAnySet;
    }

    Animator& _animator;
    // Owns what `_layer` refers to, and stands before it because members are initialized in this
    // order. The layer stays valid if the animator is given another controller.
    std::shared_ptr<AnimatorController> _controller;
    const AnimatorLayer& _layer;
    int _index;
    Rig _rig;
    std::vector<std::vector<std::shared_ptr<StateBehaviour>>> _behaviours;
    std::vector<bool> _wasCalledFor;
    int _current = 0;
    // Counts every Begin and Leave, so that a return to the same state still differs from the
    // visit before.
    int _visit = 0;
    float _time = 0;
    float _fadeLength = 0;
    float _fadeLeft = 0;
    bool _isAtStart = true;
    bool _isEntered = false;
};

Animator::Animator() = default;
// Defined here, where Layer is a complete type, as destroying the layers requires.
Animator::~Animator() = default;

void Animator::SetTrigger(ParameterId id) { Set(id, 1, true); }
void Animator::ResetTrigger(ParameterId id) { Set(id, 0, true); }
void Animator::SetBool(ParameterId id, bool value) { Set(id, value, false); }
void Animator::SetInteger(ParameterId id, int value) { Set(id, value, false); }
void Animator::SetFloat(ParameterId id, float value) { Set(id, value, false); }
bool Animator::GetBool(ParameterId id) const { return Get(id) != 0; }
// Rounds to the nearest integer, halves away from zero: 2.5 reads as 3.
int Animator::GetInteger(ParameterId id) const { return static_cast<int>(std::lround(Get(id))); }
float Animator::GetFloat(ParameterId id) const { return static_cast<float>(Get(id)); }
bool Animator::HasParameter(ParameterId id) const { return controller && controller->HasParameter(id); }

// The last setter also decides whether the parameter is a trigger. An unknown one is stored all
// the same.
void Animator::Set(ParameterId id, double value, bool isTrigger) {
    const auto known = std::ranges::find(_parameters, id, &Parameter::id);
    if (known != _parameters.end()) {
        *known = {id, value, isTrigger};
        return;
    }
    if (!HasParameter(id)) WarnOfUnknownParameter(*this, id);
    _parameters.push_back({id, value, isTrigger});
}

double Animator::Get(ParameterId id) const {
    for (const Parameter& parameter : _parameters) {
        if (parameter.id == id) return parameter.value;
    }
    return 0;
}

void Animator::Advance(float deltaTime) {
    // Tested again for each layer, since a behaviour of an earlier one may have disabled the
    // animator.
    for (size_t i = 0; i < _layers.size() && isActiveAndEnabled(); ++i) _layers[i]->Advance(deltaTime * speed);
}

void Animator::Play(std::string_view state, float normalizedTime, int layer) {
    // While inactive the call is ignored, even with a wrong layer or state name.
    if (!isActiveAndEnabled()) return;
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) throw Base::ArgumentOutOfRangeException("layer");
    _layers[layer]->Play(state, normalizedTime);
}

AnimatorStateInfo Animator::currentState(int layer) const {
    return layer >= 0 && layer < static_cast<int>(_layers.size()) ? _layers[layer]->info() : AnimatorStateInfo{};
}

void Animator::OnEnabled() {
    if (controller && _layers.empty()) {
        for (const auto& [name, value] : controller->parameters) {
            // Values set before the first enabling win over the controller's defaults.
            if (std::ranges::count(_parameters, ParameterId(name), &Parameter::id) == 0) SetFloat(name, value);
        }
        for (int i = 0; i < static_cast<int>(controller->layers.size()); ++i) {
            _layers.push_back(std::make_unique<Layer>(*this, i));
        }
    }
    // Layers survive a disabling, so enabling again restarts them without new copies of the
    // behaviours.
    for (const auto& layer : _layers) layer->Restart();
}

void Animator::OnAnimate() {
    const Base::FrameLoop& loop = Base::FrameLoop::Current();
    Advance(unscaled ? loop.unscaledDeltaTime() : loop.deltaTime());
}

void Animator::OnDisabled() {
    // The exits are told first, while the triggers still have their values. Other parameters keep
    // theirs for the next enabling.
    for (const auto& layer : _layers) layer->Leave();
    for (Parameter& parameter : _parameters) {
        if (parameter.isTrigger) parameter.value = 0;
    }
}

void Animator::OnDestroyed() {
    for (const auto& layer : _layers) layer->ReleaseBehaviours();
}

}  // namespace Engine
