/*
 * Connects a button's clicks and pointer events to plain actions or reactive commands, with
 * optional press and release sounds. The click overloads end in the BindButtonToAction that takes
 * sound ids, which requires an action. The pointer overloads go through BindPointer, with a
 * handler that Running or Executing wraps around the action or command. Subscriptions and sounds
 * are put in the caller's container and so end with it.
 */
#include "engine/ui/button.h"
#include "engine/ui/pointer.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Button;
using Engine::PointerEvent;
using Engine::PointerEvents;

// The button is checked first because the message for a missing action prints it.
void RequireButtonAnd(bool hasAction, const Button* button) {
    RequireTarget(button, "button");
    if (hasAction) return;
    throw Base::ArgumentNullException(
        "action", "action applicable to view model must not be null when binding " + button->ToString());
}

// Picks the given id, or the default when it is empty, and hands the new sound to the container.
// With id "" and default "tap" it asks the factory for "tap". The result is null when both ids are
// empty, when there is no factory or when the factory gives nothing, so callers test it before
// playing.
std::shared_ptr<IUISound> MakeSound(const ITypedBinder& binder, const std::string& id, const std::string& defaultId,
                                    Bindings& container) {
    const std::string& chosen = id.empty() ? defaultId : id;
    if (chosen.empty() || !binder.uiSoundFactory()) return nullptr;
    const std::shared_ptr<IUISound> sound = binder.uiSoundFactory()->Create(chosen);
    return sound ? container.Add(sound) : nullptr;
}

using PointerStream = Rx::Observable<PointerEvent> (PointerEvents::*)();

void BindPointer(ITypedBinder& binder, PointerStream events, Button* button, Bindings& container,
                 std::function<void(const PointerEvent&)> handler) {
    RequireTarget(button, "button");
    Listen(binder, (PointerEvents::Of(*button).*events)(), container, std::move(handler));
}

// An empty action is accepted here and simply does nothing when the event comes, whereas
// BindButtonToAction throws for one.
auto Running(ITypedBinder::Action action) {
    return [action = std::move(action)](const PointerEvent&) {
        if (action) action();
    };
}

// The check runs when the handler is made, not when the event fires. As the handler is an argument
// of BindPointer, a null command throws before that function's body subscribes to anything.
auto Executing(const Rx::Command<>& command, const Button* button) {
    RequireButtonAnd(!command.IsNull(), button);
    return [command](const PointerEvent&) { command.Execute(); };
}

}  // namespace

// Empty ids select the default press and release sounds from the settings.
void ITypedBinder::BindButtonToAction(Action action, Button* button, Bindings& container) {
    BindButtonToAction(std::move(action), button, "", "", container);
}

void ITypedBinder::BindButtonToAction(Action action, Button* button, const std::string& pressSoundId,
                                      const std::string& releaseSoundId, Bindings& container) {
    // Comes before the sounds are made, so a rejected call leaves nothing in the container.
    RequireButtonAnd(action != nullptr, button);
    if (const auto pressSound = MakeSound(*this, pressSoundId, settings().defaultButtonPressSoundId, container)) {
        // The press sound belongs to pointer down, while the release sound and the action wait for
        // the click. A press that does not end in a click therefore plays the first sound alone.
        PointerEvents::Of(*button).down().Subscribe([pressSound] { pressSound->Play(); }).AddTo(container);
    }
    const auto releaseSound = MakeSound(*this, releaseSoundId, settings().defaultButtonReleaseSoundId, container);
    Listen(*this, button->onClick(), container, [releaseSound, action = std::move(action)] {
        // The sound is started before the action runs, so an action that throws does not suppress
        // it.
        if (releaseSound) releaseSound->Play();
        action();
    });
}

void ITypedBinder::BindButtonToReactiveCommand(const Rx::Command<>& reactiveCommand, Button* button,
                                               Bindings& container) {
    BindButtonToReactiveCommand(reactiveCommand, button, "", "", container);
}

void ITypedBinder::BindButtonToReactiveCommand(const Rx::Command<>& reactiveCommand, Button* button,
                                               const std::string& pressSoundId, const std::string& releaseSoundId,
                                               Bindings& container) {
    RequireTarget(button, "button");
    // Must be tested here: the lambda made below is never empty, so the check in
    // BindButtonToAction would let a null command pass and would name the wrong argument.
    if (reactiveCommand.IsNull()) {
        throw Base::ArgumentNullException(
            "reactiveCommand", "reactiveCommand on view model must not be null when binding " + button->ToString());
    }
    BindButtonToAction([reactiveCommand] { reactiveCommand.Execute(); }, button, pressSoundId, releaseSoundId,
                       container);
    // The command's canExecute stream drives the button's interactivity, so the click handler
    // above needs no test of its own.
    BindInteractivityToObservableBool(reactiveCommand.canExecute(), button, false, container);
}

void ITypedBinder::BindButtonToActionMouseDown(Action action, Button* button, Bindings& container) {
    BindPointer(*this, &PointerEvents::down, button, container, Running(std::move(action)));
}

void ITypedBinder::BindButtonToActionMouseUp(Action action, Button* button, Bindings& container) {
    BindPointer(*this, &PointerEvents::up, button, container, Running(std::move(action)));
}

void ITypedBinder::BindButtonToActionMouseExit(Action action, Button* button, Bindings& container) {
    BindPointer(*this, &PointerEvents::exit, button, container, Running(std::move(action)));
}

void ITypedBinder::BindButtonToActionMouseMove(std::function<void(Engine::Vector2)> action, Button* button,
                                               Bindings& container) {
    // Passes on the event's delta, a movement and not a position. An empty action is skipped, as
    // in Running.
    BindPointer(*this, &PointerEvents::drag, button, container, [action](const PointerEvent& event) {
        if (action) action(event.delta);
    });
}

void ITypedBinder::BindButtonToActionMouseDown(const Rx::Command<>& action, Button* button, Bindings& container) {
    BindPointer(*this, &PointerEvents::down, button, container, Executing(action, button));
}

void ITypedBinder::BindButtonToActionMouseUp(const Rx::Command<>& action, Button* button, Bindings& container) {
    BindPointer(*this, &PointerEvents::up, button, container, Executing(action, button));
}

void ITypedBinder::BindButtonToActionMouseExit(const Rx::Command<>& action, Button* button, Bindings& container) {
    BindPointer(*this, &PointerEvents::exit, button, container, Executing(action, button));
}

void ITypedBinder::BindButtonToActionMouseMove(const Rx::Command<Engine::Vector2>& action, Button* button,
                                               Bindings& container) {
    // The command is tested before it is wrapped, because the wrapping lambda counts as an action
    // even when the command is null.
    RequireButtonAnd(!action.IsNull(), button);
    BindButtonToActionMouseMove([action](Engine::Vector2 delta) { action.Execute(delta); }, button, container);
}

}  // namespace Vyx::RxMvvm
