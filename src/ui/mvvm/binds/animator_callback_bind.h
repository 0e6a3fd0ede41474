/*
 * Lets a callback of an animator component execute a command of the view model.
 * ReflectViewModelType checks the settings and the command's payload type; ReflectiveBind then
 * subscribes the command to the callback and leaves the subscription to the container. An error
 * flag links the two, so that a bind whose reflection failed subscribes nothing.
 */
#pragma once

#include "ui/mvvm/animation_events.h"
#include "ui/mvvm/bind_base.h"

namespace Vyx::RxMvvm {

/// Executes a command with each value of an animator callback. After one failed look-up it stays silent for good.
template <class T>
class AnimatorCallbackBindBase : public PropertyBind {
public:
    Engine::Handle<AnimatorCallbackBase<T>> animatorCallback;

    void ReflectViewModelType(const Base::Type& viewModelType) override {
        // Raised before the checks and put back only after the last one, so a check that throws
        // leaves it raised. Putting back the old value instead of false keeps an earlier error
        // alive through a later success.
        const bool wasError = std::exchange(_isError, true);
        if (propertyName.empty()) Fail("_propertyName must not be empty when binding");
        if (!OrOwn(animatorCallback)) Fail("_animatorCallback must not be empty when binding");
        PropertyBind::ReflectViewModelType(viewModelType);
        if (!property().template Is<Rx::Command<T>>()) {
            Fail(Base::Format("Method or property '{0}' on view model '{1}' {2}must be a type of '{3}'", propertyName,
                              viewModelType.fullName(),
                              std::is_same_v<T, Rx::Unit> ? "must not have any return value or " : "",
                              Base::TypeOf<Rx::Command<T>>().name()));
        }
        _isError = wasError;
    }

    void ReflectiveBind(const Base::Value& viewModel, ITypedBinder&, Bindings& container) override {
        if (_isError) return;
        const auto command = property().template As<Rx::Command<T>>(viewModel);
        if (command.IsNull()) Fail("Command " + propertyName + " must not be null when binding " + ToString());
        Base::Deref(OrOwn(animatorCallback))
            .callback()
            .Subscribe([command](const T& value) { command.Execute(value); })
            .AddTo(container);
    }

private:
    bool _isError = false;
};

}  // namespace Vyx::RxMvvm
