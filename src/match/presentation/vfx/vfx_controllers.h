#pragma once

#include "match/presentation/vfx/vfx_view.h"
#include "match/simulation/contract/func_visitor.h"

namespace Qev::Qaz::Game::Views {
class IViewControllerCollection;
}

namespace Qev::Jub::Game::Vfx {

/// Gives the controller for a component.
using VfxControllerMap = IFuncVisitor<VfxView, std::shared_ptr<IVfxController>>;

/// What the controllers of a match's effects work with.
struct VfxServices {
    std::shared_ptr<IViewControllerCollection> viewControllers;
    std::shared_ptr<ISoundManager> soundManager;
    std::shared_ptr<ISceneObjectPool> pool;
    std::shared_ptr<IHudModel> hudModel;
    Handle<Engine::Camera> camera;
};

/// One controller for each kind of component.
std::shared_ptr<VfxControllerMap> MakeVfxControllers(const VfxServices& services);

}  // namespace Qev::Jub::Game::Vfx
