#pragma once

#include <memory>
#include <string>

#include "foundation/di/container.h"
#include "services/cheats/cheat_view_tree.h"

namespace Qev::Cheats {

/// Owns one cheat tree.
class CheatsScope final : public Base::IDisposable {
public:
    explicit CheatsScope(std::shared_ptr<Vyx::DI::IScope> scope) : _scope(std::move(scope)) {}

    std::shared_ptr<ICheatViewTree> viewTree() const;
    void Dispose() override { _scope->Dispose(); }

private:
    std::shared_ptr<Vyx::DI::IScope> _scope;
};

/// The composition root of the cheat tree.
class CheatsScopeBuilder {
public:
    explicit CheatsScopeBuilder(std::shared_ptr<Vyx::DI::IContainer> container = std::make_shared<Vyx::DI::Container>(),
                                std::string scopeName = "Cheats");

    /// The scope does not dispose the provider.
    std::shared_ptr<CheatsScope> Build(std::shared_ptr<ICheatItemProvider> itemProvider) const;

private:
    std::shared_ptr<Vyx::DI::IContainer> _container;
    std::string _scopeName;
};

}  // namespace Qev::Cheats
