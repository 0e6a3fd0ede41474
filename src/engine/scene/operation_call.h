#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/reflection/value.h"
#include "engine/scene/handle.h"

namespace Engine {

/// Calls a reflected method of at most one parameter, or sets a field or property. A text argument is parsed as the
/// type that is needed. False when `target` has no such member.
bool InvokeOperation(Entity& target, std::string_view operation, const Base::Value& argument);

/// An authored call of an operation by name: `{target: Bar:Image, operation: fillAmount}`, or only `fillAmount` for
/// the object that makes the call.
struct OperationCall {
    /// By default the owner of the event, where it has one.
    Handle<Entity> target;
    std::string operation;
    /// Passed in place of the event's own value.
    std::optional<std::string> argument;
};

/// An event field that a template wires to operations.
using OperationCalls = std::vector<OperationCall>;

/// Makes the calls in order. A call without a target goes to `owner`, and is skipped when there is none; the calls stop
/// once `owner` is destroyed. A call on a scene object goes to the object itself or else to the first of its
/// components that has the operation; an operation that nothing has is an error.
void Invoke(const OperationCalls& calls, const Base::Value& value = {}, Entity* owner = nullptr);

}  // namespace Engine
