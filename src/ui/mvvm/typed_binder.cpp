/*
 * Binds view models to the views on scene objects, and creates such objects from templates.
 * `CreateChild` gets an object from the template factory and passes it to `CreateFromExisting`,
 * which wraps it in a view and calls `Bind` with that view's container. Errors on the way go
 * through `Guard`, which throws them on only if `TrySuppress` finds no listener.
 */
#include "ui/mvvm/typed_binder.h"

#include "ui/mvvm/binding_errors.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

/// Keeps a view model alive until its container has disposed every binding and lets go of them.
class ViewModelHolder final : public Base::IDisposable {
public:
    explicit ViewModelHolder(Base::Value viewModel) : _viewModel(std::move(viewModel)) {}
    // Does nothing, because bindings disposed later may still use the view model. The reference
    // goes when the holder itself is destroyed.
    void Dispose() override {}

private:
    Base::Value _viewModel;
};

void RequireViewModel(const Base::Value& viewModel) {
    if (viewModel.isNull()) throw Base::ArgumentNullException("viewModel");
}

}  // namespace

bool TypedBinder::TrySuppress(const std::exception_ptr& exception) {
    if (!exception) throw Base::ArgumentNullException("exception");
    if (!_suppressedErrors.HasObservers()) return false;
    _suppressedErrors.OnNext(exception);
    return true;
}

void ITypedBinder::Guard(Base::FunctionRef<void()> step) {
    try {
        step();
    } catch (...) {
        if (!TrySuppress(std::current_exception())) throw;
    }
}

void ITypedBinder::Bind(const Base::Value& viewModel, Engine::SceneObject* sceneObject, Bindings& container) {
    RequireViewModel(viewModel);
    RequireTarget(sceneObject, "sceneObject");
    const std::vector<ViewBase*> views = sceneObject->GetComponents<ViewBase>();
    if (views.empty()) {
        throw BindingException(
            Base::Format(
                "View behaviour missing on view scene object {0} when trying to bind to a view model of type {1}",
                sceneObject, viewModel),
            sceneObject);
    }
    container.Add(std::make_shared<ViewModelHolder>(viewModel));
    // Each view has its own guard, so after a suppressed error the remaining views are still
    // bound. Without a listener, the first error ends the loop.
    for (ViewBase* view : views) Guard([&] { view->BindUntyped(viewModel, *this, container); });
}

std::string ITypedBinder::TemplateNameFromType(const Base::Type& viewModelType) {
    const std::string& name = viewModelType.name();
    const std::size_t cut = name.find("ViewModel");
    // "ShopViewModel" gives "Shop". A name that begins with "ViewModel" is kept whole, as the cut
    // would leave nothing; one without it is also kept, since `npos` makes `substr` take
    // everything.
    return cut == 0 ? name : name.substr(0, cut);
}

std::string ITypedBinder::TemplateNameFromViewModel(const Base::Value& viewModel) {
    return TemplateNameFromType(viewModel.type());
}

std::shared_ptr<ISceneObjectView> ITypedBinder::CreateChild(const Base::Value& viewModel, Engine::Transform* parent) {
    return CreateChild(viewModel, parent, &TemplateNameFromViewModel);
}

std::shared_ptr<ISceneObjectView> ITypedBinder::CreateChild(const Base::Value& viewModel, Engine::Transform* parent,
                                                            const NameFromViewModel& formatTemplateName) {
    RequireViewModel(viewModel);
    if (!settings().templateFactory) {
        throw TypedBinderConfigurationException(
            Base::Format("Can't create view for {0} when templateFactory isn't set", viewModel));
    }
    return CreateFromExisting(viewModel, &settings().templateFactory(formatTemplateName(viewModel), parent));
}

std::shared_ptr<ISceneObjectView> ITypedBinder::CreateFromExisting(const Base::Value& viewModel,
                                                                   Engine::SceneObject* viewSceneObject) {
    RequireViewModel(viewModel);
    RequireTarget(viewSceneObject, "viewSceneObject");
    const auto view = std::make_shared<SceneObjectView>(viewSceneObject, true);
    try {
        // `Bind` guards its views itself; this guard also covers its own errors, such as an object
        // without views. If one is suppressed, the caller still gets the view, though not fully
        // bound.
        Guard([&] { Bind(viewModel, viewSceneObject, view->binds()); });
    } catch (...) {
        // Earlier views may already have put bindings into the container, and the caller never
        // receives this view to dispose it.
        view->Dispose();
        throw;
    }
    return view;
}

}  // namespace Vyx::RxMvvm
