/*
 * Wires the panel's view models through a chain of factories kept in one scope: tree, node, item,
 * command, parameter. The constructor registers the built-in factories by type, and Build puts the
 * caller's own under the Override key, where the item and parameter factories look first. A
 * factory resolves what its view model needs only when it is called, so the registrations do not
 * depend on their order.
 */
#include "services/cheats/panel/cheats_mvvm_scope.h"

#include "content/database/reference.h"

namespace Qev::Cheats::Mvvm {
namespace {

using Reference::IReference;
using Vyx::DI::Construct;
using Vyx::DI::IScope;

constexpr auto Override = "override";

CheatTreeViewModelFactory TreeFactory(IScope& scope) {
    // The scope keeps this factory, so the lambda takes a weak handle; a strong one would form a
    // cycle in which each keeps the other alive. The factories below do the same.
    return [scope = scope.Weak()](const CheatViewTreePtr& tree) {
        return std::make_shared<CheatTreeViewModel>(tree, scope->Resolve<CheatTreeNodeViewModelFactory>());
    };
}

CheatTreeNodeViewModelFactory NodeFactory(IScope& scope) {
    return [scope = scope.Weak()](const CheatViewTreePtr& tree, int nodeId) {
        return std::make_shared<CheatTreeNodeViewModel>(tree, nodeId, scope->Resolve<CheatItemViewModelFactory>());
    };
}

CheatItemViewModelFactory ItemFactory(IScope& scope) {
    return [scope = scope.Weak()](const std::shared_ptr<ICheatItem>& item) -> std::shared_ptr<ICheatItemViewModel> {
        // Build sets this key even when the caller gave no factory, so the result may be an empty
        // function. It is tested before the call because calling an empty std::function throws.
        const auto custom = scope->Resolve<CheatItemViewModelFactory>(Override);
        if (auto viewModel = custom ? custom(item) : nullptr) return viewModel;
        // Commands are the only items with a built-in view model. Any other item must be taken by
        // the custom factory, or it ends in the exception below.
        if (const auto command = std::dynamic_pointer_cast<ICheatCommand>(item)) {
            return scope->Resolve<CheatCommandViewModelFactory>()(command);
        }
        throw Base::NotSupportedException(
            Base::Format("Couldn't create view model for item {0}. Ensure that you pass CheatItemViewModelFactory for "
                         "custom item types when building the scope",
                         item));
    };
}

CheatCommandViewModelFactory CommandFactory(IScope& scope) {
    return [scope = scope.Weak()](const std::shared_ptr<ICheatCommand>& command) {
        return std::make_shared<CheatCommandViewModel>(command, scope->Resolve<CheatCommandParamViewModelFactory>());
    };
}

CheatCommandParamViewModelFactory ParamFactory(IScope& scope) {
    return [scope = scope.Weak()](const std::shared_ptr<ICheatCommand>& command, int paramIndex) {
        const auto custom = scope->Resolve<CheatCommandParamViewModelFactory>(Override);
        if (auto viewModel = custom ? custom(command, paramIndex) : nullptr) return viewModel;
        // Converter and preferences come from the scope, so the editors of one panel share them.
        const CheatParamContext context{command, paramIndex, scope->Resolve<ICheatTypeConverter>(),
                                        scope->Resolve<ICheatPrefs>()};
        return MakeParamViewModel(context, Base::Deref(scope->Resolve<const IReference>()));
    };
}

}  // namespace

CheatTreeViewModelFactory CheatsMvvmScope::treeViewModelFactory() const {
    return _scope->Resolve<CheatTreeViewModelFactory>();
}

CheatsMvvmScopeBuilder::CheatsMvvmScopeBuilder(std::shared_ptr<Vyx::DI::IContainer> container, std::string scopeName)
    : _container(std::move(container)), _scopeName(std::move(scopeName)) {
    Vyx::DI::IScopeConfiguration& panel = _container->Scope(_scopeName);
    panel.Register<ICheatPrefs>(Construct<CheatPrefs>).ReuseScope();
    panel.Register<CheatTreeViewModelFactory>(TreeFactory).ReuseScope();
    panel.Register<CheatTreeNodeViewModelFactory>(NodeFactory).ReuseScope();
    panel.Register<CheatItemViewModelFactory>(ItemFactory).ReuseScope();
    panel.Register<CheatCommandViewModelFactory>(CommandFactory).ReuseScope();
    panel.Register<CheatCommandParamViewModelFactory>(ParamFactory).ReuseScope();
    panel.Register<ICheatTypeConverter>(Construct<CheatTypeConverter, const IReference>).ReuseScope();
}

std::shared_ptr<CheatsMvvmScope> CheatsMvvmScopeBuilder::Build(
    std::shared_ptr<const IReference> reference, std::shared_ptr<ICheatTypeConverter> customTypeConverter,
    CheatItemViewModelFactory customItemFactory, CheatCommandParamViewModelFactory customParamFactory) const {
    const auto scope = _container->OpenScope(_scopeName);
    scope->SetContext<const IReference>(std::move(reference)).ExternallyOwned();
    // Skipped for null, so that the CheatTypeConverter registered in the constructor is resolved
    // instead.
    if (customTypeConverter) scope->SetContext<ICheatTypeConverter>(std::move(customTypeConverter)).ExternallyOwned();
    // The plain type already names the built-in ItemFactory, which looks up this one. Without a
    // key of its own, that lookup would lead back to the factory that is running.
    scope->SetContext<CheatItemViewModelFactory>(Override, std::move(customItemFactory)).ExternallyOwned();
    scope->SetContext<CheatCommandParamViewModelFactory>(Override, std::move(customParamFactory)).ExternallyOwned();
    return std::make_shared<CheatsMvvmScope>(scope);
}

}  // namespace Qev::Cheats::Mvvm
