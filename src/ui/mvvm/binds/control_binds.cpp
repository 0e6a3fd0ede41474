/*
 * Connects the controls that a player operates, such as buttons, sliders, text fields and
 * dropdowns, to members of a view model. Each bind resolves its member names in
 * ReflectViewModelType and keeps the results as its only working state. ReflectiveBind then turns
 * them into streams, setters or callbacks for one view model and hands these to the binder, with
 * the control and the container. Callbacks carry the view model themselves, as the binds do not
 * store it.
 */
#include "base/reflection/describe.h"
#include "engine/render/sprite.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "foundation/localization/localization.h"
#include "ui/collections/selection_model.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/binds/descriptions.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Member;
using Base::Type;
using Base::TypeOf;
using Base::Value;
using Engine::Handle;
using Engine::Vector2;

/// What the binds of a button share: each use leaves a breadcrumb, then runs a method or a command.
class ButtonBindBase : public BindBase {
public:
    Handle<Engine::Button> button;

protected:
    // Checks both preconditions of a button bind before anything is bound: there is a button, and
    // the given action has been reflected.
    Engine::Button* ButtonFor(const ActionMember& required) const {
        if (!OrOwn(button)) Fail("button must not be null when binding button");
        if (!required) Fail("ReflectViewModelType must be called before ReflectiveBind when binding button");
        return OrOwn(button);
    }

    // Reads the command from the view model and fails on null, so a command that was never created
    // shows up when the view is bound and not at the first click.
    template <class T>
    Rx::Command<T> CommandOf(const ActionMember& action, const Value& viewModel) const {
        const auto command = action.command.As<Rx::Command<T>>(viewModel);
        if (command.IsNull())
            Fail("button command must be initialize in " + action.member().declaringType().fullName());
        return command;
    }

    // Builds the callback that the binder attaches to a button. A method is preferred; otherwise
    // the action must hold a command. The template arguments are what the event passes on: nothing
    // for a click, a Vector2 for a move. The view model is captured by value because the callback
    // runs after ReflectiveBind has returned.
    template <class... Argument>
    std::function<void(Argument...)> Logged(const ActionMember& action, const Value& viewModel,
                                            const ITypedBinder& binder, const char* prefix) const {
        // The prefix is kept as a bare pointer and the member as a reference, so both must outlive
        // the callback. The callers pass string literals as prefixes. A binder without a logger is
        // allowed.
        const auto log = [logger = binder.logger(), prefix, &member = action.member()] {
            if (logger) logger->Info(prefix, member);
        };
        if (action.method) {
            return [log, method = action.method, viewModel](Argument... argument) {
                log();
                method->Invoke(viewModel, std::vector<Value>{Value::From(argument)...});
            };
        }
        using Payload = std::tuple_element_t<0, std::tuple<Argument..., Rx::Unit>>;
        // Payload is the first argument type, or Rx::Unit if there is none, because the Unit
        // appended to the tuple keeps element 0 valid. Logged<Vector2> thus needs a
        // Command<Vector2>, and a plain Logged a Command<Unit>. The command is fetched once, at
        // binding.
        return [log, command = CommandOf<Payload>(action, viewModel)](Argument... argument) {
            // Asked at the moment of use and ahead of the log, so a refused click leaves no
            // breadcrumb.
            if (!command.canExecute().value()) return;
            log();
            command.Execute(argument...);
        };
    }
};

/// Runs a method or a command on a click.
class ButtonBind final : public ButtonBindBase {
public:
    std::string memberName;
    std::string pressSoundId;
    std::string releaseSoundId;

    void ReflectViewModelType(const Type& type) override {
        if (memberName.empty()) Fail("memberName must not be empty when binding button");
        _click = GetAction(type, memberName);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::Button* target = ButtonFor(_click);
        binder.BindButtonToAction(Logged(_click, viewModel, binder, "Button click:"), target, pressSoundId,
                                  releaseSoundId, container);
        // Only a command can tell whether it may run at present. A button that runs a method gets
        // no interactivity from this bind.
        if (_click.command) {
            binder.BindInteractivityToObservableBool(CommandOf<Rx::Unit>(_click, viewModel).canExecute(), target, false,
                                                     container);
        }
    }

private:
    ActionMember _click;
};

/// Runs methods or commands as the pointer presses, releases, leaves and drags a button.
class ButtonActionBind final : public ButtonBindBase {
public:
    std::string mouseDown;
    std::string mouseUp;
    std::string mouseExit;
    std::string mouseMove;

    void ReflectViewModelType(const Type& type) override {
        if (mouseDown.empty()) Fail("mouseDown must not be empty when binding button");
        if (mouseUp.empty()) Fail("mouseUp must not be empty when binding button");
        _down = GetAction(type, mouseDown);
        _up = GetAction(type, mouseUp);
        // Leaving and dragging are optional, unlike pressing and releasing. An empty name skips
        // the look-up, and ReflectiveBind attaches only the actions that are set.
        if (!mouseExit.empty()) _exit = GetAction(type, mouseExit);
        // The only one of the four with an argument. The parameter type given here has to agree
        // with the Logged<Vector2> in ReflectiveBind, which passes one Vector2 to the method or
        // command.
        if (!mouseMove.empty()) _move = GetAction(type, mouseMove, {.parameter = &TypeOf<Vector2>()});
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::Button* target = ButtonFor(_down);
        binder.BindButtonToActionMouseDown(Logged(_down, viewModel, binder, "Button click mouseDown:"), target,
                                           container);
        binder.BindButtonToActionMouseUp(Logged(_up, viewModel, binder, "Button click mouseUp:"), target, container);
        if (_exit)
            binder.BindButtonToActionMouseExit(Logged(_exit, viewModel, binder, "Button click mouseExit:"), target,
                                               container);
        if (_move)
            binder.BindButtonToActionMouseMove(Logged<Vector2>(_move, viewModel, binder, "Button click mouseMove:"),
                                               target, container);
    }

private:
    ActionMember _down;
    ActionMember _up;
    ActionMember _exit;
    ActionMember _move;
};

/// Gives a slider its range and its value, and passes on what the player sets.
class SliderBind final : public BindBase {
public:
    std::string valuePropertyName;
    std::string minValuePropertyName;
    std::string maxValuePropertyName;
    std::string interactivityPropertyName;
    std::string inputMemberName;
    Handle<Engine::Slider> slider;

    // Empty names are allowed throughout, so a slider can be bound in part, for example with a
    // value but no input member.
    void ReflectViewModelType(const Type& type) override {
        _interactivity = GetOptionalProperty(type, interactivityPropertyName);
        _value = GetOptionalProperty(type, valuePropertyName);
        _minValue = GetOptionalProperty(type, minValuePropertyName);
        _maxValue = GetOptionalProperty(type, maxValuePropertyName);
        if (!inputMemberName.empty()) _input = &GetInputMemberMethod(type, inputMemberName, TypeOf<float>());
    }

    // The range is bound before the value. If a slider clamps to its range and starts at 0 to 1, a
    // value of 40 bound ahead of a maximum of 100 would be cut to 1.
    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::Slider* target = OrOwn(slider);
        if (!interactivityPropertyName.empty())
            binder.BindInteractivityToObservableBool(Bools(_interactivity, viewModel), target, false, container);
        if (!minValuePropertyName.empty())
            binder.BindSliderMinValueToObservableFloat(Floats(_minValue, viewModel), target, container);
        if (!maxValuePropertyName.empty())
            binder.BindSliderMaxValueToObservableFloat(Floats(_maxValue, viewModel), target, container);
        if (!valuePropertyName.empty())
            binder.BindSliderValueToObservableFloat(Floats(_value, viewModel), target, container);
        if (!inputMemberName.empty())
            binder.BindSliderInputToFloatSetter(InputSetter(_input, viewModel), target, container);
    }

private:
    // Takes a property of any numeric type and converts each value, so an int of 7 reaches the
    // slider as 7.0f. Other types are refused here, before the binder sees a stream.
    static Rx::Observable<float> Floats(const Getter& number, const Value& viewModel) {
        if (!number.valueType().isNumber()) {
            throw Base::InvalidCastException("Property " + number.member().name() +
                                             " is not a number or a stream of them.");
        }
        return number.Values<Value>(viewModel).Select(&Value::ToFloat);
    }

    Getter _interactivity;
    Getter _value;
    Getter _minValue;
    Getter _maxValue;
    // Points to a member that the bind does not own. It stays null if no input member is named,
    // and ReflectiveBind checks the name before using it.
    const Member* _input = nullptr;
};

/// Passes on what the player types.
class InputFieldBind final : public BindBase {
public:
    std::string memberName;
    Handle<Engine::InputField> inputField;

    void ReflectViewModelType(const Type& type) override {
        _input = &GetInputMemberMethod(type, memberName, TypeOf<std::string>());
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        binder.BindInputFieldToStringSetter(InputSetter(_input, viewModel), OrOwn(inputField), container);
    }

private:
    const Member* _input = nullptr;
};

/// The same, both ways for a reactive text, and with a member to run on Return.
class RichTextInputFieldBind final : public BindBase {
public:
    std::string memberName;
    std::string submitMemberName;
    Handle<Engine::InputField> richTextInputField;

    void ReflectViewModelType(const Type& type) override {
        if (memberName.empty()) Fail("memberName must not be empty when binding rich text input");
        // Tries the two-way case first. A missing property is no error yet, since the name may
        // belong to an input method, and a property that is not a reactive string is discarded on
        // the next line. Only then is a member that takes a string looked up.
        _text = TryGetPropertyGetMethod(type, memberName);
        if (_text && !_text.Is<Rx::Property<std::string>>()) _text = {};
        if (!_text) _input = &GetInputMemberMethod(type, memberName, TypeOf<std::string>());
        if (submitMemberName.empty()) return;
        _submit = GetAction(type, submitMemberName);
        // Return carries no value, so a command must be one of unit. A method needs no test here.
        if (_submit.command && !_submit.command.Is<Rx::Command<>>()) {
            Fail(
                Base::Format("Member {0} on view model {1} must be either a parameterless void method or an reactive "
                             "command<unit> to be used for {2}",
                             submitMemberName, type.fullName(), *this));
        }
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::InputField* target = OrOwn(richTextInputField);
        if (_text) {
            binder.BindRichTextInputFieldToReactiveString(_text.As<Rx::Property<std::string>>(viewModel), target,
                                                          container);
        } else {
            binder.BindRichTextInputFieldToStringSetter(InputSetter(_input, viewModel), target, container);
        }
        // Captures copies of the action and the view model instead of this, so reflecting the bind
        // again does not change what an existing callback runs.
        if (_submit)
            binder.BindRichTextInputSubmitToAction([submit = _submit, viewModel] { Submit(submit, viewModel); }, target,
                                                   container);
    }

private:
    /// The command is read anew each time.
    static void Submit(const ActionMember& submit, const Value& viewModel) {
        if (submit.method) {
            submit.method->Invoke(viewModel);
        } else {
            // If the view model has replaced its command since binding, the new one runs. The
            // button binds, by contrast, hold on to the command they found at binding.
            submit.command.As<Rx::Command<>>(viewModel).Execute();
        }
    }

    // Set only for a reactive string, and then it takes precedence over _input in ReflectiveBind.
    Getter _text;
    const Member* _input = nullptr;
    ActionMember _submit;
};

/// Ties a dropdown to a chosen index, or to a selection list of localization keys.
class RichTextDropdownBind final : public BindBase {
public:
    std::string memberName;
    std::vector<LocalizedRichTextDropdownEntry> entries;
    Handle<Engine::Dropdown> richTextDropdown;

    void ReflectViewModelType(const Type& type) override { _choice = GetPropertyGetMethod(type, memberName); }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::Dropdown* target = OrOwn(richTextDropdown);
        // The property's type selects the mode. A reactive int is the chosen index, and the
        // options come from entries; otherwise the property is read as a selection list, and
        // entries plays no part.
        if (_choice.Is<Rx::Property<int>>()) {
            return binder.BindRichTextDropdownToReactiveInt(_choice.As<Rx::Property<int>>(viewModel), target, entries,
                                                            container);
        }
        binder.BindRichTextDropdownToLsidsCollection(
            _choice.As<SelectionListPtr<Localization::LocalizedStringId>>(viewModel), target, container);
    }

private:
    Getter _choice;
};

}  // namespace

void DescribeControlBinds() {
    // The order of the fields matters, as a single value in a template sets the first one. Here
    // that is memberName, although button is declared earlier, in the base class.
    DESCRIBE_CLASS(TypeScope, ButtonBind).FIELDS(memberName, button, pressSoundId, releaseSoundId);
    DESCRIBE_CLASS(TypeScope, ButtonActionBind).FIELDS(mouseDown, mouseUp, mouseExit, mouseMove, button);
    DESCRIBE_CLASS(TypeScope, SliderBind)
        .FIELDS(valuePropertyName, minValuePropertyName, maxValuePropertyName, interactivityPropertyName,
                inputMemberName, slider);
    DESCRIBE_CLASS(TypeScope, InputFieldBind).FIELDS(memberName, inputField);
    DESCRIBE_CLASS(TypeScope, RichTextInputFieldBind).FIELDS(memberName, submitMemberName, richTextInputField);
    DESCRIBE_CLASS(TypeScope, RichTextDropdownBind).FIELDS(memberName, entries, richTextDropdown);
}

}  // namespace Vyx::RxMvvm
