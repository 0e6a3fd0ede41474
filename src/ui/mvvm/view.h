#pragma once

#include <memory>

#include "base/disposable.h"
#include "base/reflection/value.h"
#include "engine/scene/component.h"

namespace Vyx::RxMvvm {

class ITypedBinder;

/// The namespace that this library's types are described in.
inline constexpr auto TypeScope = "Vyx.RxMvvm";

/// Where a view puts its bindings. Disposing it unbinds the view.
using Bindings = Base::CompositeDisposable;

/// A component that shows a view model. The binder binds every view of a scene object.
class ViewBase : public Engine::Component {
public:
    /// Fails with an invalid-cast error if the view is made for another kind of view model.
    virtual void BindUntyped(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) = 0;
};

/// A class arrives by shared pointer; a number, or a `Base::Value` that stands for any view model, by value.
template <class T>
using ViewModelOf = std::conditional_t<std::is_class_v<T> && !std::is_same_v<T, Base::Value>, std::shared_ptr<T>, T>;

/// A view that binds in code. The container keeps the view model alive.
template <class TViewModel = Base::Value>
class View : public ViewBase {
public:
    virtual void Bind(const ViewModelOf<TViewModel>& viewModel, ITypedBinder& binder, Bindings& container) = 0;

    void BindUntyped(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) final {
        Bind(viewModel.As<ViewModelOf<TViewModel>>(), binder, container);
    }
};

}  // namespace Vyx::RxMvvm
