#include "ui/mvvm/binding_errors.h"

#include "engine/scene/scene_object.h"

namespace Vyx::RxMvvm {

BindingException::BindingException(std::string message, const Engine::Entity* context, Location where)
    : Exception(std::move(message), nullptr, where),
      viewContext(context),
      _contextPath(viewContext ? context->sceneObject().path() : "") {}

std::string BindingException::ToString() const {
    return _contextPath.empty() ? Exception::ToString() : "At " + _contextPath + ": " + Exception::ToString();
}

ViewBindingException::ViewBindingException(const Base::Value& viewModel, const Engine::SceneObject* view,
                                           std::vector<std::exception_ptr> errors)
    : BindingException(Base::Format("Binding view {0} to view model {1} failed with {2} exceptions.", view, viewModel,
                                    errors.size()),
                       view),
      _bindingExceptions(std::move(errors)) {}

std::string ViewBindingException::ToString() const {
    std::string text = typeName() + ": " + message();
    for (const std::exception_ptr& error : _bindingExceptions) text += "\n" + Base::Describe(error);
    return text;
}

}  // namespace Vyx::RxMvvm
