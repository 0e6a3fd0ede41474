/*
 * Ties animator parameters to view model streams, so that a trigger fires on each event and int,
 * float, bool or enum parameters follow the latest value. The public methods check their arguments
 * first and subscribe last, so a bad call throws before anything is attached. Values go through
 * FollowAndKeep, which shares the latest one between the stream and the object's enable signal.
 * Triggers skip that step, since a past event is not a state to restore.
 */
#include "engine/animation/animator.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Animator;
using Engine::ParameterId;

// Checks the animator before the name and the stream, because both messages below print the
// animator.
void RequireParameter(const Animator* animator, const std::string& name, bool hasStream, const char* streamParameter) {
    RequireTarget(animator, "animator");
    if (name.empty()) {
        throw Base::ArgumentException("propertyName must be a valid animator parameter name when binding " +
                                      animator->ToString());
    }
    if (hasStream) return;
    throw Base::ArgumentNullException(
        streamParameter,
        Base::Format("observable (taken from view model property {0}) must not be null when binding {1}", name,
                     animator));
}

/// Writes each value to a running animator, and the last one again whenever its object is enabled.
template <class T, class F>
void FollowAndKeep(ITypedBinder& binder, const Rx::Observable<T>& values, Animator* animator, Bindings& container,
                   F write) {
    // Starts as T's zero, so an enable that comes before the first value writes 0 or false.
    const auto last = std::make_shared<T>();
    const Rx::Observable<T> again = animator->sceneObject().onEnabled().Select([last] { return *last; });
    // The value is stored even while the animator is inactive and cannot be written to. If 3
    // arrives then, the next enable sends 3 through the same handler, which writes it.
    Follow(binder, values.Merge(again), animator, container, [last, write](Animator& target, T value) {
        *last = value;
        if (target.isActiveAndEnabled()) write(target, value);
    });
}

// The setter comes as a member pointer, so one template serves SetInteger, SetFloat and SetBool.
// The parameter's id is built once here and captured, not built again for each value.
template <class T>
void FollowParameter(ITypedBinder& binder, const Rx::Observable<T>& values, const char* streamParameter,
                     const std::string& name, Animator* animator, void (Animator::*set)(ParameterId, T),
                     Bindings& container) {
    RequireParameter(animator, name, !values.IsNull(), streamParameter);
    FollowAndKeep(binder, values, animator, container,
                  [id = ParameterId(name), set](Animator& target, T value) { (target.*set)(id, value); });
}

}  // namespace

void ITypedBinder::BindAnimatorTriggerToObservableEvent(const Rx::Observable<>& observable,
                                                        const std::string& propertyName, Animator* animator,
                                                        Bindings& container) {
    RequireParameter(animator, propertyName, !observable.IsNull(), "observable");
    Follow(*this, observable, animator, container, [id = ParameterId(propertyName)](Animator& target, Rx::Unit) {
        // An event that comes while the animator is inactive is dropped and does not fire later.
        if (target.isActiveAndEnabled()) target.SetTrigger(id);
    });
}

void ITypedBinder::BindAnimatorParamToObservableInt(const Rx::Observable<int>& observableInt,
                                                    const std::string& propertyName, Animator* animator,
                                                    Bindings& container) {
    FollowParameter(*this, observableInt, "observableInt", propertyName, animator, &Animator::SetInteger, container);
}

void ITypedBinder::BindAnimatorParamToObservableFloat(const Rx::Observable<float>& observableFloat,
                                                      const std::string& propertyName, Animator* animator,
                                                      Bindings& container) {
    FollowParameter(*this, observableFloat, "observableFloat", propertyName, animator, &Animator::SetFloat, container);
}

void ITypedBinder::BindAnimatorParamToObservableBool(const BoolStream& observableBool, const std::string& propertyName,
                                                     Animator* animator, Bindings& container) {
    FollowParameter(*this, observableBool, "observableBool", propertyName, animator, &Animator::SetBool, container);
}

// Spreads an enum over one bool parameter per member, named property=member. With propertyName
// "State" and members Idle = 0 and Run = 1, a value of 1 sets "State=Idle" to false and
// "State=Run" to true.
void ITypedBinder::BindAnimatorToObservableEnum(const AnyStream& observable, const std::string& propertyName,
                                                Animator* animator, Bindings& container) {
    RequireParameter(animator, propertyName, !observable.IsNull(), "observable");
    if (observable.valueType().kind() != Base::TypeKind::Enum) {
        throw Base::ArgumentException("Only capable of binding observables specialized by enum types");
    }
    // The ids are built once from the enum's entries, so a value costs only comparisons and
    // writes.
    std::vector<std::pair<ParameterId, int64_t>> flags;
    for (const auto& [member, value] : observable.valueType().enumEntries()) {
        flags.emplace_back(propertyName + "=" + member, value);
    }
    FollowAndKeep(*this, observable.Select(&Base::Value::ToInt64), animator, container,
                  [flags](Animator& target, int64_t current) {
                      // Each flag is written, not just the new one, which clears the flag of the
                      // former member. A value that matches no entry clears them all, and members
                      // that share a number are set together.
                      for (const auto& [id, value] : flags) target.SetBool(id, value == current);
                  });
}

}  // namespace Vyx::RxMvvm
