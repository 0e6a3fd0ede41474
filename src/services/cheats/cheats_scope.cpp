/*
 * Registers how a cheat tree and its preferences are built once per scope, then opens such a scope
 * for each Build around the caller's item provider.
 */
#include "services/cheats/cheats_scope.h"

namespace Qev::Cheats {

using Vyx::DI::Construct;

std::shared_ptr<ICheatViewTree> CheatsScope::viewTree() const { return _scope->Resolve<ICheatViewTree>(); }

CheatsScopeBuilder::CheatsScopeBuilder(std::shared_ptr<Vyx::DI::IContainer> container, std::string scopeName)
    : _container(std::move(container)), _scopeName(std::move(scopeName)) {
    Vyx::DI::IScopeConfiguration& cheats = _container->Scope(_scopeName);
    cheats.Register<ICheatViewTree>(Construct<CheatViewTree, ICheatItemProvider, ICheatPrefs>).ReuseScope();
    cheats.Register<ICheatPrefs>(Construct<CheatPrefs>).ReuseScope();
}

std::shared_ptr<CheatsScope> CheatsScopeBuilder::Build(std::shared_ptr<ICheatItemProvider> itemProvider) const {
    const auto scope = _container->OpenScope(_scopeName);
    // The tree's construction asks for an ICheatItemProvider, which the constructor does not
    // register, so it must be set before viewTree() first resolves the tree.
    scope->SetContext<ICheatItemProvider>(std::move(itemProvider)).ExternallyOwned();
    return std::make_shared<CheatsScope>(scope);
}

}  // namespace Qev::Cheats
