#pragma once

// The editors of a cheat command's parameters. Each class has a template of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/di/with_composite_disposable.h"
#include "foundation/localization/localization.h"
#include "services/cheats/cheat.h"
#include "services/cheats/cheat_prefs.h"
#include "services/cheats/panel/type_converter.h"
#include "ui/collections/selection_model.h"

namespace Qev::Cheats::Mvvm {

class ICheatCommandParamViewModel : public virtual Base::IDisposable {
public:
    virtual const CheatCommandParam& param() const = 0;
    /// Throws while the parameter is invalid.
    virtual Base::Value value() const = 0;
    virtual Rx::ReadOnlyProperty<bool> isValid() const = 0;
};

/// Which parameter an editor edits, and what it needs for that.
struct CheatParamContext {
    std::shared_ptr<ICheatCommand> command;
    int paramIndex = 0;
    std::shared_ptr<ICheatTypeConverter> converter;
    std::shared_ptr<ICheatPrefs> prefs;
};

/// Holds a parameter as text. The last text that was valid is stored, and is where the next run starts.
class BaseCheatParamViewModel : public Qaz::WithCompositeDisposable, public ICheatCommandParamViewModel {
public:
    explicit BaseCheatParamViewModel(CheatParamContext context);

    const CheatCommandParam& param() const override;
    const std::string& paramName() const { return param().name; }
    Base::Value value() const override;
    void SetValue(const Base::Value& value) { SetRawValue(TextOf(value)); }
    std::string rawValue() const { return _rawValue.value_or(""); }
    void SetRawValue(const std::string& text);
    Rx::ReadOnlyProperty<bool> isValid() const override { return _isValid; }
    /// Signals at once, and after each change of the text.
    Rx::Observable<> valueChanged() const { return _valueChanged; }

protected:
    std::string TextOf(const Base::Value& value) const;
    /// False for a type that the converter does not know. Such a parameter is never valid.
    bool isSupported() const { return _isSupported; }

private:
    bool Parses(const std::string& text) const;

    CheatParamContext _context;
    std::string _paramKey;
    std::optional<std::string> _rawValue;
    bool _isSupported = true;
    Rx::Property<bool> _isValid{false};
    Rx::BehaviorSubject<Rx::Unit> _valueChanged;
};

/// Offers a list of values to pick from. A value that is not in the list snaps to its first.
class BaseCheatParamWithOptionsViewModel : public BaseCheatParamViewModel {
public:
    using Options = Vyx::RxMvvm::SelectionListPtr<Vyx::Localization::LocalizedStringId>;

    explicit BaseCheatParamWithOptionsViewModel(CheatParamContext context);

    Options options() const { return _options; }
    Rx::Observable<bool> hasOptions() const;
    /// What is offered when the parameter declares no options.
    void SetDefaultOptions(std::vector<Base::Value> values);

private:
    const std::vector<Base::Value>& items() const;
    void SelectCurrentValue();

    std::vector<Base::Value> _defaultItems;
    Rx::BehaviorSubject<Rx::Unit> _itemsChanged;
    Options _options;
};

class InputFieldCheatParamViewModel : public BaseCheatParamWithOptionsViewModel {
public:
    explicit InputFieldCheatParamViewModel(CheatParamContext context);

    /// What is typed. Picking an option does not change it.
    Rx::Property<std::string> inputValue() const { return _inputValue; }

private:
    Rx::Property<std::string> _inputValue;
};

class IntFieldCheatParamViewModel final : public InputFieldCheatParamViewModel {
public:
    using InputFieldCheatParamViewModel::InputFieldCheatParamViewModel;
};

class FloatFieldCheatParamViewModel final : public InputFieldCheatParamViewModel {
public:
    using InputFieldCheatParamViewModel::InputFieldCheatParamViewModel;
};

/// Offers every record of the parameter's class.
class EntityRefCheatParamViewModel final : public InputFieldCheatParamViewModel {
public:
    EntityRefCheatParamViewModel(CheatParamContext context, const Reference::IReference& reference);
};

class BoolCheatParamViewModel final : public BaseCheatParamViewModel {
public:
    explicit BoolCheatParamViewModel(CheatParamContext context);

    Rx::Observable<bool> boolValue() const { return _boolValue; }
    Rx::Command<> toggle() const { return _toggle; }

private:
    Rx::ReadOnlyProperty<bool> _boolValue;
    Rx::Command<> _toggle;
};

/// The editor that suits the parameter's type.
std::shared_ptr<ICheatCommandParamViewModel> MakeParamViewModel(CheatParamContext context,
                                                                const Reference::IReference& reference);

}  // namespace Qev::Cheats::Mvvm
