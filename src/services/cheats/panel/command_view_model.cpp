/*
 * Builds one editor per parameter of a command, merges their validity into one flag and runs the
 * command with the editors' values. Editors are kept in parameter order and Arguments reads them
 * in that order, so argument 0 belongs to parameter 0. Execution and userInfo test the flag first,
 * because reading an invalid editor's value throws.
 */
#include "services/cheats/panel/command_view_model.h"

namespace Qev::Cheats::Mvvm {

CheatCommandViewModel::CheatCommandViewModel(std::shared_ptr<ICheatCommand> command,
                                             const CheatCommandParamViewModelFactory& paramFactory)
    : _command(std::move(command)) {
    const auto editors = Add(std::make_shared<Vyx::RxMvvm::SelectionCollectionModel<CheatParamViewModelPtr>>());
    std::vector<Rx::Observable<bool>> validities;
    for (int index = 0; index < Base::Count(_command->parameters()); ++index) {
        const CheatParamViewModelPtr editor = Add(paramFactory(_command, index));
        editors->Add(editor);
        validities.push_back(editor->isValid());
    }
    _parameters = editors;
    // Validities of true, false, true give false. A command without parameters has nothing to
    // combine and is valid from the initial true.
    _isValid = Rx::CombineLatest(validities)
                   .Select([](const std::vector<bool>& each) { return !Base::Contains(each, false); })
                   .ToProperty(true)
                   .AddTo(*this);
    _execute.AddTo(*this)
        .Where([this] { return _isValid.value(); })
        .Subscribe([this] { _command->Execute(Arguments()); })
        .AddTo(*this);
}

Rx::Observable<std::string> CheatCommandViewModel::userInfo() {
    // Holding self keeps the object alive while the stream is subscribed, which the plain this in
    // Select relies on.
    return Rx::EveryUpdate()
        .StartWith()
        .Where([self = SharedFrom(this)] { return !self->IsDisposed() && self->_isValid.value(); })
        .Select([this] { return _command->GetUserInfo(Arguments()); });
}

std::vector<Base::Value> CheatCommandViewModel::Arguments() const {
    std::vector<Base::Value> arguments;
    for (const CheatParamViewModelPtr& editor : _parameters->ToVector()) arguments.push_back(editor->value());
    return arguments;
}

}  // namespace Qev::Cheats::Mvvm
