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

/// What the root scene lends to the root scope.
struct SceneParts {
    Engine::Handle<UI::Root::RootView> rootView;
    Engine::Handle<Engine::Canvas> uiCanvas;
};

/// The composition root of the application.
namespace RootRegistrator {

using Properties = std::shared_ptr<RuntimeGameProperties>;

/// The scope needs two context values: its `SceneParts`, and the int "DialogCloseTimeout".
void RegisterRoot(Vyx::DI::IScopeConfiguration& root, const Properties& properties);
/// The share of that which the properties choose: where the environment, the server and the content come from.
void RegisterBackend(Vyx::DI::IScopeConfiguration& root, const Properties& properties);

}  // namespace RootRegistrator
}  // namespace Qev::Qaz
