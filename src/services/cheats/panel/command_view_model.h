#pragma once

#include <functional>
#include <memory>

#include "services/cheats/panel/param_view_models.h"

namespace Qev::Cheats::Mvvm {

/// What a node of the panel shows when it is expanded.
class ICheatItemViewModel : public virtual Base::IDisposable {};

using CheatParamViewModelPtr = std::shared_ptr<ICheatCommandParamViewModel>;

struct CheatCommandParamViewModelFactory
    : std::function<CheatParamViewModelPtr(const std::shared_ptr<ICheatCommand>&, int paramIndex)> {
    using function::function;
};

class CheatCommandViewModel;

struct CheatCommandViewModelFactory
    : std::function<std::shared_ptr<CheatCommandViewModel>(const std::shared_ptr<ICheatCommand>&)> {
    using function::function;
};

/// A command with an editor for each parameter. It runs only while they are all valid.
class CheatCommandViewModel final : public Qaz::WithCompositeDisposable, public ICheatItemViewModel {
public:
    CheatCommandViewModel(std::shared_ptr<ICheatCommand> command,
                          const CheatCommandParamViewModelFactory& paramFactory);

    Rx::Observable<bool> hasParameters() const { return Rx::Return(_parameters->Count() > 0); }
    Vyx::RxMvvm::SelectionListPtr<CheatParamViewModelPtr> parameters() const { return _parameters; }
    Rx::Observable<bool> isValid() const { return _isValid; }
    /// The command's information, at once and in every frame; silent while a parameter is invalid.
    Rx::Observable<std::string> userInfo();
    Rx::Command<> execute() const { return _execute; }

private:
    std::vector<Base::Value> Arguments() const;

    std::shared_ptr<ICheatCommand> _command;
    Vyx::RxMvvm::SelectionListPtr<CheatParamViewModelPtr> _parameters;
    Rx::ReadOnlyProperty<bool> _isValid;
    Rx::Command<> _execute;
};

}  // namespace Qev::Cheats::Mvvm
