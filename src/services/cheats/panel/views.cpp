/*
 * Connects view models to the parts of the cheat panel that need a computed alpha or template
 * name. Two views pass a stream of booleans to `BindAlpha`, and the third derives the name of the
 * editor to create. The bindings go into the `container` given to `Bind`.
 */
#include "services/cheats/panel/views.h"

#include "base/text.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Cheats::Mvvm {
namespace {

void BindAlpha(const Rx::Observable<bool>& isOn, Engine::Handle<Engine::CanvasGroup> group, float onAlpha,
               float offAlpha, Bindings& container) {
    // The alphas are copied here, so a later change to the view's fields takes effect at the next
    // `Bind`.
    isOn.Subscribe([=](bool value) {
            if (group) group->SetAlpha(value ? onAlpha : offAlpha);
        })
        .AddTo(container);
}

}  // namespace

void CheatTreeNodeView::Bind(const CheatTreeNodePtr& node, ITypedBinder&, Bindings& container) {
    BindAlpha(node->canBeBookmarked(), bookmarkGroup, bookmarkEnabledAlpha, bookmarkDisabledAlpha, container);
}

void CheatCommandView::Bind(const std::shared_ptr<CheatCommandViewModel>& command, ITypedBinder&, Bindings& container) {
    BindAlpha(command->isValid(), validGroup, validAlpha, invalidAlpha, container);
}

void CheatCommandParamView::Bind(const CheatParamViewModelPtr& parameter, ITypedBinder& binder, Bindings& container) {
    // With prefix "Cheat", cut "ViewModel" and name "IntViewModel" the result is "CheatInt".
    const auto editorName = [prefix = templateNamePrefix, cut = viewModelNameReplace](const std::string& name) {
        return prefix + (cut.empty() ? name : Base::Replace(name, cut, ""));
    };
    binder.BindContextFabricatedChildToProperty(parameter, controlsParent, container, editorName);
}

}  // namespace Qev::Cheats::Mvvm
