/*
 * Applies authored calls to live entities through reflection. Invoke picks a target for each call
 * and tries the entity itself, then, for a scene object, its components in list order. The first
 * one whose type has the named member takes the call, with the argument converted to the type that
 * member expects.
 */
#include "engine/scene/operation_call.h"

#include "base/errors.h"
#include "engine/scene/scene_object.h"

namespace Engine {
namespace {

// A value of the right type, or one for a type that cannot parse, passes through unchanged. Null
// becomes the freshly created value of a parsable type, and the text "0.5" for a float member is
// parsed into 0.5.
Base::Value Converted(const Base::Value& value, const Base::Type& type) {
    if (!type.canParse() || (!value.isNull() && value.type() == type)) return value;
    Base::Value converted = type.Create();
    if (!value.isNull()) type.Parse(converted.data(), value.ToString());
    return converted;
}

bool InvokeOnObjectOrComponents(Entity& target, std::string_view operation, const Base::Value& argument) {
    if (InvokeOperation(target, operation, argument)) return true;
    // Only a scene object falls back to its components; a call aimed at a component never reaches
    // its siblings.
    if (&target != &target.sceneObject()) return false;
    for (Component* component : target.sceneObject().components()) {
        if (InvokeOperation(*component, operation, argument)) return true;
    }
    return false;
}

}  // namespace

bool InvokeOperation(Entity& target, std::string_view operation, const Base::Value& argument) {
    const Base::Member* member = target.GetType().FindMember(operation);
    if (!member) return false;
    const Base::Value instance = Base::Value::Borrow(target);
    if (!member->isMethod()) {
        member->Set(instance, Converted(argument, member->type()));
    } else if (member->parameters().empty()) {
        member->Invoke(instance);
    } else {
        const Base::Value converted = Converted(argument, *member->parameters().front());
        member->Invoke(instance, {&converted, 1});
    }
    return true;
}

void Invoke(const OperationCalls& calls, const Base::Value& value, Entity* owner) {
    const Handle<Entity> ownerAlive(owner);
    for (const OperationCall& call : calls) {
        // An earlier call in the list may have destroyed the owner, so this is checked before each
        // call. Without an owner the loop carries on.
        if (owner && !ownerAlive) return;
        Entity* target = call.target ? call.target.get() : owner;
        if (!target) continue;
        if (!InvokeOnObjectOrComponents(*target, call.operation, call.argument ? Base::Value(*call.argument) : value)) {
            throw Base::InvalidOperationException(target->ToString() + " has no operation '" + call.operation + "'");
        }
    }
}

}  // namespace Engine
