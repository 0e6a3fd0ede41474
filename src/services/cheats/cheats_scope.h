#pragma once

#include <memory>
#include <string>

#include "foundation/di/container.h"
#include "services/cheats/cheat_view_tree.h"

namespace Qev::Cheats {

/// A cheat tree together with what it was built in; disposing it disposes the tree.
class ICheatsScope : public virtual Base::IDisposable {
public:
    virtual std::shared_ptr<ICheatViewTree> viewTree() const = 0;
};

/// Owns one cheat tree.
class CheatsScope final : public ICheatsScope {
public:
    explicit CheatsScope(std::shared_ptr<Vyx::DI::IScope> scope) : _scope(std::move(scope)) {}

    std::shared_ptr<ICheatViewTree> viewTree() const override;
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
