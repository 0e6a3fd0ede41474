#pragma once

#include "base/reflection/value.h"

namespace Engine {

class SceneObject;

/// Whether templates set a member and clones copy it: a field or a writable property, unless it is `NonSerialized`.
bool IsAuthored(const Base::Member& member);

/// Copies the authored members between two objects of the same run-time type.
void CopyAuthoredMembers(const Base::Value& from, const Base::Value& to);

/// Makes the clone that `Instantiate` would, but leaves it outside of every scene, where it gets no callbacks. The
/// caller places or destroys it.
SceneObject& CloneDetached(const SceneObject& original);

}  // namespace Engine
