#pragma once

#include <memory>
#include <string>

#include "foundation/di/container.h"
#include "services/cheats/panel/tree_view_models.h"

namespace Qev::Cheats::Mvvm {

/// Owns what the panel's view models share.
class CheatsMvvmScope final : public Base::IDisposable {
public:
    explicit CheatsMvvmScope(std::shared_ptr<Vyx::DI::IScope> scope) : _scope(std::move(scope)) {}

    CheatTreeViewModelFactory treeViewModelFactory() const;
    void Dispose() override { _scope->Dispose(); }

private:
    std::shared_ptr<Vyx::DI::IScope> _scope;
};

/// The composition root of the cheat panel.
class CheatsMvvmScopeBuilder {
public:
    explicit CheatsMvvmScopeBuilder(
        std::shared_ptr<Vyx::DI::IContainer> container = std::make_shared<Vyx::DI::Container>(),
        std::string scopeName = "CheatsMvvm");

    /// A custom factory is asked first, and may give null to leave an item or parameter to the built-in view models.
    std::shared_ptr<CheatsMvvmScope> Build(std::shared_ptr<const Reference::IReference> reference,
                                           std::shared_ptr<ICheatTypeConverter> customTypeConverter = nullptr,
                                           CheatItemViewModelFactory customItemFactory = {},
                                           CheatCommandParamViewModelFactory customParamFactory = {}) const;

private:
    std::shared_ptr<Vyx::DI::IContainer> _container;
    std::string _scopeName;
};

}  // namespace Qev::Cheats::Mvvm
