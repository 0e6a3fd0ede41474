#pragma once

#include <string_view>

#include "base/reflection/type.h"
#include "engine/scene/scene_object.h"

// How authored text names objects and components.
namespace Engine {

/// Splits "Panel/Icon:Image" at the colon. The second half is empty when there is none.
std::pair<std::string_view, std::string_view> SplitAddress(std::string_view address);

/// The same for "Icon:Image.color", where without a colon it is the object's path that is empty.
std::pair<std::string_view, std::string_view> SplitMemberAddress(std::string_view address);

/// The object at a path such as "Icon", "Panel/Icon", "." or "../Icon". The first name may lie at any depth below
/// `from`, the nearest winning. Null when there is none.
SceneObject* FindBelow(const SceneObject& from, std::string_view path);

/// The component of `object` that "Image", or "Image#2" for the second one, names. A base class will do.
Component* FindComponent(const SceneObject& object, std::string_view name);

}  // namespace Engine
