#pragma once

#include <memory>

#include "engine/scene/handle.h"
#include "foundation/di/container.h"

class RuntimeGameProperties;
namespace Engine {
class Canvas;
}

namespace Qev::Qaz {

namespace UI::Root {
class RootView;
}

/// The composition root of the application.
namespace RootRegistrator {

using Properties = std::shared_ptr<RuntimeGameProperties>;

/// The scope needs the context values that the root scene lends: the int "DialogCloseTimeout", the canvas as
/// "UICanvas", and as "RootView" both the root view and its scene object.
void RegisterRoot(Vyx::DI::IScopeConfiguration& root, const Properties& properties);
/// The share of that which the properties choose: where the environment, the server and the content come from.
void RegisterBackend(Vyx::DI::IScopeConfiguration& root, const Properties& properties);

}  // namespace RootRegistrator
}  // namespace Qev::Qaz
