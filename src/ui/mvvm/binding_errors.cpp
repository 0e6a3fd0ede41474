/*
 * Builds the errors of failed binds and their texts. A BindingException notes the path of the
 * object concerned, and a ViewBindingException gathers the errors of one view, repeating them
 * briefly in its message and in full in ToString.
 */
#include "ui/mvvm/binding_errors.h"

#include "engine/scene/scene_object.h"

namespace Vyx::RxMvvm {

BindingException::BindingException(std::string message, const Engine::Entity* context, Location where)
    : BindingException(std::move(message), context, nullptr, where) {}

// The path is stored as text at once, so it can still be printed when the object is gone.
// `viewContext` must stay declared before `_contextPath`, whose initializer tests it.
BindingException::BindingException(std::string message, const Engine::Entity* context, std::exception_ptr inner,
                                   Location where)
    : Exception(std::move(message), std::move(inner), where),
      viewContext(context),
      _contextPath(viewContext ? context->sceneObject().path() : "") {}

std::string BindingException::ToString() const {
    return _contextPath.empty() ? Exception::ToString() : "At " + _contextPath + ": " + Exception::ToString();
}

namespace {

/// A line for each error, with the object it concerns and its causes: a log shows only the message of the error that
/// gathers them, and a count alone would not say which bind failed, nor why.
std::string Summary(const std::vector<std::exception_ptr>& errors) {
    std::string text;
    for (const std::exception_ptr& error : errors) {
        text += "\n  ";
        const auto* binding = Base::ErrorAs<BindingException>(error);
        if (binding && !binding->contextPath().empty()) text += "At " + binding->contextPath() + ": ";
        text += Base::TypeNameOf(error) + ": " + Base::MessageOf(error);
        // Follows the chain of causes. For A caused by B caused by a standard exception, it adds B
        // and then the standard one, and stops there, as that is no Base::Exception to ask for a
        // cause.
        for (const auto* known = Base::ErrorAs<Base::Exception>(error); known && known->inner();
             known = Base::ErrorAs<Base::Exception>(known->inner())) {
            text += " ---> " + Base::TypeNameOf(known->inner()) + ": " + Base::MessageOf(known->inner());
        }
    }
    return text;
}

std::string Headline(const Base::Value& viewModel, const Engine::SceneObject* view, size_t errors) {
    return Base::Format("Binding view {0} to view model {1} failed with {2} exceptions.", view, viewModel, errors);
}

}  // namespace

// The order matters: the base class reads `errors` before they are moved, and the headline then
// counts the moved list. `_headline` must therefore stay declared after `_bindingExceptions`.
ViewBindingException::ViewBindingException(const Base::Value& viewModel, const Engine::SceneObject* view,
                                           std::vector<std::exception_ptr> errors)
    : BindingException(Headline(viewModel, view, errors.size()) + Summary(errors), view),
      _bindingExceptions(std::move(errors)),
      _headline(Headline(viewModel, view, _bindingExceptions.size())) {}

// Starts from the headline and not the message, which already holds the summary and would list the
// errors twice.
std::string ViewBindingException::ToString() const {
    std::string text = typeName() + ": " + _headline;
    for (const std::exception_ptr& error : _bindingExceptions) text += "\n" + Base::Describe(error);
    return text;
}

}  // namespace Vyx::RxMvvm
