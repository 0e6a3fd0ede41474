#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"

namespace Engine {

/// A test of an animator's parameters: "close", "not isDragging", "phase == 2 and done or skip".
struct Condition {
    enum class Relation { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    struct Test {
        ParameterId parameter;
        Relation relation = Relation::NotEqual;
        double operand = 0;
        bool isNegated = false;

        bool Passes(double value) const;
    };

    /// The parameter that is 1 once the current state's clip has played through.
    static ParameterId Done();
    /// Throws `FormatException`.
    static Condition Parse(std::string_view text);

    /// It holds when all the tests of one alternative pass.
    std::vector<std::vector<Test>> alternatives;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    /// The state is entered from any other when this becomes true.
    Condition when;
    /// The states to go on to, each with its condition.
    Base::Map<std::string, Condition> to;
    /// The state to go on to when the clip has played through.
    std::string next;
    /// Seconds over which the previous pose blends into this state's.
    float fade = 0;
    /// Leaves alone what earlier states animated, instead of putting it back.
    bool keep = false;
    std::vector<std::shared_ptr<StateBehaviour>> behaviours;
};

/// States of which one is current at a time; the first is where it starts.
struct AnimatorLayer {
    std::vector<AnimatorState> states;

    /// -1 for an unknown name.
    int IndexOf(std::string_view name) const;
};

/// The states and transitions that an animator runs. Its layers run side by side.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorLayer> layers;
    /// Starting values. A parameter that a condition names need not be listed.
    Base::Map<std::string, float> parameters;

    bool HasParameter(ParameterId id) const;
    void OnLoaded() override;

private:
    void Learn(const Condition& condition);

    std::vector<ParameterId> _known;
};

}  // namespace Engine
