#pragma once

#include <vector>

#include "base/errors.h"
#include "base/reflection/value.h"
#include "engine/scene/entity.h"

namespace Vyx::RxMvvm {

/// A view and its view model do not fit together.
class BindingException : public Base::Exception {
public:
    explicit BindingException(std::string message, const Engine::Entity* context = nullptr,
                              Location where = Location::current());
    BindingException(std::string message, const Engine::Entity* context, std::exception_ptr inner,
                     Location where = Location::current());

    /// Adds the path of the object concerned.
    std::string ToString() const override;
    /// The path of the object concerned; empty for none.
    const std::string& contextPath() const { return _contextPath; }

    /// The scene object or component that the failure concerns.
    Engine::Handle<const Engine::Entity> viewContext;

private:
    std::string _contextPath;
};

/// All that went wrong with the bind components of one view.
class ViewBindingException : public BindingException {
public:
    ViewBindingException(const Base::Value& viewModel, const Engine::SceneObject* view,
                         std::vector<std::exception_ptr> errors);

    const std::vector<std::exception_ptr>& bindingExceptions() const { return _bindingExceptions; }
    /// Adds the gathered errors.
    std::string ToString() const override;

private:
    std::vector<std::exception_ptr> _bindingExceptions;
    std::string _headline;
};

BASE_DECLARE_EXCEPTION(TypedBinderConfigurationException, Base::Exception, "The binder lacks a service.");

}  // namespace Vyx::RxMvvm
