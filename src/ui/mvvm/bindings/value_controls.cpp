/*
 * Connects sliders, input fields and dropdowns with streams, properties and setters. Numbers run
 * one way, from a stream converted to float into one slider setter, and user input runs the other
 * way, from a control's event into a handler. A property is joined to its control by two
 * subscriptions, one for each direction. Targets and sources are checked before the first
 * subscription, so a failed check leaves the container as it was. Dropdowns are given their
 * options before their selection is linked.
 */
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "foundation/localization/localization.h"
#include "ui/collections/selection_model.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Dropdown;
using Engine::InputField;
using Engine::Slider;
using Localization::LocalizedStringId;

// The member pointer chooses which slider property the stream drives, and the aspect ends the
// error text. For " value to int" it reads "valueStream must not be null when binding", then the
// slider and "value to int".
template <class Number>
void FollowNumber(ITypedBinder& binder, const Rx::Observable<Number>& values, Slider* slider,
                  void (Slider::*set)(float), std::string_view aspect, Bindings& container) {
    RequireTarget(slider, "slider");
    RequireSource(!values.IsNull(), "valueStream", slider, "", aspect);
    Follow(binder, values.template As<float>(), slider, container, set);
}

// The model is shown first, so that this is not written back. Later echoes die out because both sides drop repeats.
void LinkSelection(const Rx::Property<int>& index, Dropdown* dropdown, Bindings& container) {
    FollowUnguarded(index, dropdown, container, &Dropdown::SetValue);
    // Example of an echo: the user picks 2, the setter stores 2 in the property, the property
    // passes 2 back to the dropdown, and SetValue drops it as a repeat.
    dropdown->onValueChanged().Subscribe(index.Setter()).AddTo(container);
    // SetValue does nothing when the dropdown already has that index, so the caption is redrawn
    // here in any case.
    dropdown->RefreshShownValue();
}

/// Shows `options()` now, and again at each signal and each change of language.
void FollowOptions(const ITypedBinder& binder, const Rx::Observable<>& changed, Dropdown* dropdown, Bindings& container,
                   std::function<std::vector<Engine::DropdownOption>(const Localization::ILocalization&)> options) {
    // Holds the localization that the binder has now, the same one whose changes are subscribed to
    // below. The dropdown is held by a handle, since it may be destroyed before the container is
    // disposed.
    const auto refresh = [handle = Engine::Handle(dropdown), localization = binder.localization(), options] {
        if (!handle) return;
        handle->options = options(Base::Deref(localization));
        // Assigning the options does not redraw the caption, which could still show a string of
        // the previous list or language.
        handle->RefreshShownValue();
    };
    // StartWith puts one signal ahead of the stream, so the first fill happens during this
    // subscription and the options are in place when the function returns.
    changed.StartWith().Subscribe(refresh).AddTo(container);
    OnStringsChanged(binder.localization(), refresh, container);
}

}  // namespace

void ITypedBinder::BindSliderValueToFloat(float value, Slider* slider, Bindings&) {
    RequireTarget(slider, "slider");
    // Set once, with nothing to unbind later.
    slider->SetValue(value);
}

void ITypedBinder::BindSliderValueToObservableFloat(const Rx::Observable<float>& values, Slider* slider,
                                                    Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetValue, " value to float", container);
}

void ITypedBinder::BindSliderValueToObservableInt(const Rx::Observable<int>& values, Slider* slider,
                                                  Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetValue, " value to int", container);
}

void ITypedBinder::BindSliderValueToObservableLong(const Rx::Observable<int64_t>& values, Slider* slider,
                                                   Bindings& container) {
    // Float holds whole numbers exactly only up to 16,777,216, so larger values may be rounded:
    // 16,777,217 becomes 16,777,216. The same holds for the int and limit versions.
    FollowNumber(*this, values, slider, &Slider::SetValue, " value to long", container);
}

void ITypedBinder::BindSliderMinValueToFloat(float minValue, Slider* slider, Bindings&) {
    RequireTarget(slider, "slider");
    slider->SetMinValue(minValue);
}

void ITypedBinder::BindSliderMinValueToObservableFloat(const Rx::Observable<float>& values, Slider* slider,
                                                       Bindings& container) {
    // The limits have streams of their own, independent of the value, so each one moves only when
    // its own stream emits.
    FollowNumber(*this, values, slider, &Slider::SetMinValue, " min value to float", container);
}

void ITypedBinder::BindSliderMinValueToObservableInt(const Rx::Observable<int>& values, Slider* slider,
                                                     Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetMinValue, " min value to int", container);
}

void ITypedBinder::BindSliderMinValueToObservableLong(const Rx::Observable<int64_t>& values, Slider* slider,
                                                      Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetMinValue, " min value to long", container);
}

void ITypedBinder::BindSliderMaxValueToFloat(float maxValue, Slider* slider, Bindings&) {
    RequireTarget(slider, "slider");
    slider->SetMaxValue(maxValue);
}

void ITypedBinder::BindSliderMaxValueToObservableFloat(const Rx::Observable<float>& values, Slider* slider,
                                                       Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetMaxValue, " max value to float", container);
}

void ITypedBinder::BindSliderMaxValueToObservableInt(const Rx::Observable<int>& values, Slider* slider,
                                                     Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetMaxValue, " max value to int", container);
}

void ITypedBinder::BindSliderMaxValueToObservableLong(const Rx::Observable<int64_t>& values, Slider* slider,
                                                      Bindings& container) {
    FollowNumber(*this, values, slider, &Slider::SetMaxValue, " max value to long", container);
}

void ITypedBinder::BindSliderInputToFloatSetter(std::function<void(float)> setter, Slider* slider,
                                                Bindings& container) {
    RequireTarget(slider, "slider");
    // An empty function is refused here, at binding time, rather than failing at the first
    // movement of the slider.
    RequireSource(setter != nullptr, "setter", slider, "", " input");
    // Errors thrown by the setter are offered to the binder through Guard.
    Listen(*this, slider->onValueChanged(), container, std::move(setter));
}

void ITypedBinder::BindInputFieldToStringSetter(TextSetter setter, InputField* inputField, Bindings& container) {
    RequireTarget(inputField, "inputField");
    RequireSource(setter != nullptr, "setter", inputField);
    Listen(*this, inputField->onValueChanged(), container, std::move(setter));
}

void ITypedBinder::BindRichTextInputFieldToStringSetter(TextSetter setter, InputField* richTextInputField,
                                                        Bindings& container) {
    // Checked here as well, so that the error names this parameter. The setter is checked by the
    // operation called next.
    RequireTarget(richTextInputField, "richTextInputField");
    BindInputFieldToStringSetter(std::move(setter), richTextInputField, container);
}

void ITypedBinder::BindRichTextInputFieldToReactiveString(const Rx::Property<std::string>& reactiveProperty,
                                                          InputField* richTextInputField, Bindings& container) {
    RequireTarget(richTextInputField, "richTextInputField");
    RequireSource(!reactiveProperty.IsNull(), "reactiveProperty", richTextInputField);
    // The listener is in place before the property's text is shown. If showing that text raises
    // onValueChanged, the property is handed the text it already has.
    BindInputFieldToStringSetter(reactiveProperty.Setter(), richTextInputField, container);
    // This direction does not go through the binder's Guard, whereas errors of the setter above
    // do.
    FollowUnguarded(reactiveProperty, richTextInputField, container, &InputField::SetText);
}

void ITypedBinder::BindRichTextInputSubmitToAction(Action action, InputField* richTextInputField, Bindings& container) {
    RequireTarget(richTextInputField, "richTextInputField");
    // Has a message of its own because RequireSource puts the parameter name directly before "must
    // not be null", which leaves no room for the extra words.
    if (!action) {
        throw Base::ArgumentNullException("action", "action applicable to view model must not be null when binding " +
                                                        richTextInputField->ToString());
    }
    Listen(*this, richTextInputField->onSubmit(), container, std::move(action));
}

void ITypedBinder::BindRichTextDropdownToReactiveInt(const Rx::Property<int>& reactiveProperty,
                                                     Dropdown* richTextDropdown,
                                                     const std::vector<LocalizedRichTextDropdownEntry>& entries,
                                                     Bindings& container) {
    RequireTarget(richTextDropdown, "richTextDropdown");
    RequireSource(!reactiveProperty.IsNull(), "reactiveProperty", richTextDropdown);
    // The entries are copied into the function, which runs again at each change of language, when
    // the caller's vector may be gone.
    const auto optionsOfEntries = [entries](const Localization::ILocalization& localization) {
        std::vector<Engine::DropdownOption> options;
        for (const auto& [id, context, sprite] : entries) {
            options.push_back({LocalizeOrShowKey(localization, LocalizedStringId(id, context)), sprite});
        }
        return options;
    };
    // With no entries the dropdown keeps the options it already has and does not follow the
    // language. Rx::Empty brings no signals, so a given list is filled once and then again only
    // when the language changes.
    if (!entries.empty()) FollowOptions(*this, Rx::Empty(), richTextDropdown, container, optionsOfEntries);
    // Linked after the options are filled, so that an index of 2 finds its entry when it is first
    // shown.
    LinkSelection(reactiveProperty, richTextDropdown, container);
}

void ITypedBinder::BindRichTextDropdownToLsidsCollection(
    const std::shared_ptr<ISelectionCollectionModel<LocalizedStringId>>& lsids, Dropdown* richTextDropdown,
    Bindings& container) {
    RequireTarget(richTextDropdown, "richTextDropdown");
    RequireSource(lsids != nullptr, "lsids", richTextDropdown);
    // Shares ownership of the collection and reads it afresh at each call, so a refill shows its
    // current contents.
    const auto optionsOfKeys = [lsids](const Localization::ILocalization& localization) {
        std::vector<Engine::DropdownOption> options;
        for (const LocalizedStringId& key : lsids->ToVector())
            options.push_back({LocalizeOrShowKey(localization, key)});
        return options;
    };
    // Any of these edits rebuilds the whole list: one key added to three makes all four options
    // again. Reset is left out because it is handled separately below.
    const auto edited = Rx::MergeSignals(lsids->ObserveAdd(), lsids->ObserveRemove(), lsids->ObserveReplace());
    FollowOptions(*this, edited, richTextDropdown, container, optionsOfKeys);
    // A reset leaves the caption as it is, until the list is filled again.
    FollowUnguarded(lsids->ObserveReset(), richTextDropdown, container,
                    [](Dropdown& dropdown, Rx::Unit) { dropdown.options.clear(); });
    // Comes last for the same reason as with fixed entries: the index must meet a filled list.
    LinkSelection(lsids->selectionIndex(), richTextDropdown, container);
}

}  // namespace Vyx::RxMvvm
