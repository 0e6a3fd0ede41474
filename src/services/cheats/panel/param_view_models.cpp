/*
 * Edits command parameters as text. Typed input, picked options and toggles all end in
 * SetRawValue, which checks the text with the converter, stores it if it parses and then signals
 * the change. The constructors build on one another: the base settles a starting text, the options
 * class matches it to its list, and the input field copies the result. MakeParamViewModel chooses
 * the class from the parameter's type.
 */
#include "services/cheats/panel/param_view_models.h"

#include "content/database/reference.h"
#include "foundation/json/json.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Cheats::Mvvm {

using Base::Value;

// The key joins the command's path, its name and the parameter's name, as in
// "Player.AddGold.amount", so renaming any of them loses the stored text. paramName() reads
// _context, which must therefore stay declared before _paramKey.
BaseCheatParamViewModel::BaseCheatParamViewModel(CheatParamContext context)
    : _context(std::move(context)),
      _paramKey(_context.command->path() + "." + _context.command->name() + "." + paramName()) {
    _isValid.AddTo(*this);
    _valueChanged.AddTo(*this);
    // A stored text that no longer parses leaves _isValid false, and the default then takes its
    // place.
    if (_context.prefs->HasKey(_paramKey)) SetRawValue(_context.prefs->GetValue(_paramKey, ""));
    if (_isValid.value()) return;
    try {
        SetValue(param().defaultValue);
    } catch (const Base::NotSupportedException&) {
        _isSupported = false;
    }
}

const CheatCommandParam& BaseCheatParamViewModel::param() const {
    return Base::At(_context.command->parameters(), _context.paramIndex);
}

Value BaseCheatParamViewModel::value() const {
    return _context.converter->ConvertFromString(*param().type, rawValue());
}

std::string BaseCheatParamViewModel::TextOf(const Value& value) const {
    return _context.converter->ConvertToString(*param().type, value);
}

// Validity means that the conversion succeeds. The converted value is dropped here, and value()
// converts the text again when asked.
bool BaseCheatParamViewModel::Parses(const std::string& text) const {
    try {
        _context.converter->ConvertFromString(*param().type, text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void BaseCheatParamViewModel::SetRawValue(const std::string& text) {
    // _rawValue starts as nullopt, which equals no text, so the first call always goes through. A
    // repeat of the current text stops here and signals nothing.
    if (std::exchange(_rawValue, text) == text) return;
    const bool isValid = Parses(text);
    if (isValid) _context.prefs->SetValue(_paramKey, text);
    // Set before the signal, so that a subscriber to valueChanged finds the validity of the new
    // text.
    _isValid.Set(isValid);
    _valueChanged.OnNext();
}

BaseCheatParamWithOptionsViewModel::BaseCheatParamWithOptionsViewModel(CheatParamContext context)
    : BaseCheatParamViewModel(std::move(context)) {
    _itemsChanged.AddTo(*this);
    _options = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
        _itemsChanged.Select([this] { return items(); }),
        [this](const Value& item) { return Vyx::Localization::LocalizedStringId(TextOf(item)); }));
    // Lets through only positions in the current items: -1 means no selection, and an index may
    // outlast a longer list.
    _options->selectionIndex()
        .Where([this](int index) { return index >= 0 && index < Base::Count(items()); })
        .Subscribe([this](int index) { SetValue(items()[index]); })
        .AddTo(*this);
    // Subscribed after the options, so that a signal refreshes the list before a position in it is
    // selected. The subject replays on subscription, so the starting value is matched here too.
    _itemsChanged.Subscribe([this] { SelectCurrentValue(); }).AddTo(*this);
}

Rx::Observable<bool> BaseCheatParamWithOptionsViewModel::hasOptions() const {
    return _options->ObserveCountChanged(true).Select([](int count) { return count > 0; });
}

void BaseCheatParamWithOptionsViewModel::SetDefaultOptions(std::vector<Value> values) {
    _defaultItems = std::move(values);
    _itemsChanged.OnNext();
}

const std::vector<Value>& BaseCheatParamWithOptionsViewModel::items() const {
    return isSupported() && !param().options.empty() ? param().options : _defaultItems;
}

// With items 10, 20, 50, a value of 20 selects position 1. A value of 30 is not found, so -1 is
// raised to 0, and the subscription in the constructor then makes 10 the value. An empty list
// selects -1, which leaves the text alone. Validity is tested first because value() throws on
// invalid text.
void BaseCheatParamWithOptionsViewModel::SelectCurrentValue() {
    const int position = isValid().value() ? Base::IndexOf(items(), value()) : -1;
    // Forced, because the same position may now hold another value.
    _options->selectionIndex().SetAndForceNotify(items().empty() ? -1 : std::max(position, 0));
}

InputFieldCheatParamViewModel::InputFieldCheatParamViewModel(CheatParamContext context)
    : BaseCheatParamWithOptionsViewModel(std::move(context)), _inputValue(rawValue()) {
    _inputValue.AddTo(*this).Changes().Subscribe([this](const std::string& text) { SetRawValue(text); }).AddTo(*this);
}

EntityRefCheatParamViewModel::EntityRefCheatParamViewModel(CheatParamContext context,
                                                           const Reference::IReference& reference)
    : InputFieldCheatParamViewModel(std::move(context)) {
    std::vector<Value> records;
    for (const Reference::EntityRef* record : reference.GetAll<Reference::EntityRef>()) {
        if (param().type->IsAssignableFrom(Base::RuntimeTypeOf(*record))) records.push_back(Value::From(record));
    }
    // Signals, so the current value is looked up again, now among the records unless the parameter
    // declares options.
    SetDefaultOptions(std::move(records));
}

BoolCheatParamViewModel::BoolCheatParamViewModel(CheatParamContext context)
    : BaseCheatParamViewModel(std::move(context)) {
    _boolValue = valueChanged().Select([this] { return value().As<bool>(); }).ToProperty().AddTo(*this);
    _toggle.AddTo(*this).Subscribe([this] { SetValue(!_boolValue.value()); }).AddTo(*this);
}

// The first match wins, so bool comes before the integer test, and integers and enums before the
// general number test. A date parameter throws unless a custom factory has already supplied its
// editor; as a command creates all its editors at once, its own view model then fails too.
std::shared_ptr<ICheatCommandParamViewModel> MakeParamViewModel(CheatParamContext context,
                                                                const Reference::IReference& reference) {
    const Base::Type& type = *Base::At(context.command->parameters(), context.paramIndex).type;
    if (type.Is<bool>()) return std::make_shared<BoolCheatParamViewModel>(context);
    if (type.isInteger() || type.kind() == Base::TypeKind::Enum) {
        return std::make_shared<IntFieldCheatParamViewModel>(context);
    }
    if (type.isNumber() || type.Is<JSON::Decimal>()) return std::make_shared<FloatFieldCheatParamViewModel>(context);
    if (type.Is<Base::DateTime>()) throw Base::NotImplementedException("A cheat's date parameter has no editor.");
    if (IsRecordType(type)) return std::make_shared<EntityRefCheatParamViewModel>(context, reference);
    return std::make_shared<InputFieldCheatParamViewModel>(context);
}

}  // namespace Qev::Cheats::Mvvm
