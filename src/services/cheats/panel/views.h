#pragma once

// What the cheat panel's templates cannot bind without code.

#include <string>

#include "engine/ui/canvas.h"
#include "services/cheats/panel/tree_view_models.h"
#include "ui/mvvm/view.h"

namespace Qev::Cheats::Mvvm {

using Vyx::RxMvvm::Bindings;
using Vyx::RxMvvm::ITypedBinder;

/// Dims the bookmark of a node that cannot have one.
class CheatTreeNodeView final : public Vyx::RxMvvm::View<CheatTreeNodeViewModel> {
public:
    Engine::Handle<Engine::CanvasGroup> bookmarkGroup;
    float bookmarkEnabledAlpha = 1;
    float bookmarkDisabledAlpha = 0;

    void Bind(const CheatTreeNodePtr& node, ITypedBinder& binder, Bindings& container) override;
};

/// Dims a command that cannot run.
class CheatCommandView final : public Vyx::RxMvvm::View<CheatCommandViewModel> {
public:
    Engine::Handle<Engine::CanvasGroup> validGroup;
    float validAlpha = 1;
    float invalidAlpha = 0;

    void Bind(const std::shared_ptr<CheatCommandViewModel>& command, ITypedBinder& binder,
              Bindings& container) override;
};

/// Shows a parameter in the editor template that its class names.
class CheatCommandParamView final : public Vyx::RxMvvm::View<ICheatCommandParamViewModel> {
public:
    Engine::Handle<Engine::RectTransform> controlsParent;
    std::string templateNamePrefix;
    /// Taken out of the class's template name.
    std::string viewModelNameReplace;

    void Bind(const CheatParamViewModelPtr& parameter, ITypedBinder& binder, Bindings& container) override;
};

}  // namespace Qev::Cheats::Mvvm
