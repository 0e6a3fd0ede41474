#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/mvvm/binding_errors.h"
#include "ui/mvvm/typed_binder.h"

namespace Vyx::RxMvvm {

/// A view-model property that a bind component has looked up. Using one that was not found is a binding error.
class Getter {
public:
    Getter() = default;
    explicit Getter(const Base::Member* property) : _property(property) {}

    explicit operator bool() const { return _property != nullptr; }
    const Base::Member& member() const;
    /// The declared type.
    const Base::Type& type() const { return member().type(); }
    Base::Value operator()(const Base::Value& viewModel) const { return member().Get(viewModel); }

    /// Whether the declared type is `T` or derives from it.
    template <class T>
    bool Is() const {
        return Base::TypeOf<T>().IsAssignableFrom(type());
    }
    template <class T>
    bool IsStreamOf() const {
        return Is<Rx::Observable<T>>();
    }
    /// The value type of a stream, and null for any other property.
    const Base::Type* streamedType() const;
    /// That, or else the declared type.
    const Base::Type& valueType() const { return streamedType() ? *streamedType() : type(); }
    /// Whether it gives a `T`, or a stream of them, be they optional, pointed at or of a subclass.
    template <class T>
    bool Holds() const {
        return Yields(type(), Base::TypeOf<T>());
    }
    template <class T>
    bool Streams() const {
        return streamedType() && Yields(*streamedType(), Base::TypeOf<T>());
    }
    /// Whether it is a bool or a stream of them.
    bool IsCondition() const { return Is<bool>() || IsStreamOf<bool>(); }
    /// Whether it takes signals: a subject or an observer.
    bool IsObserver() const;

    /// Reads the property as a `T`; another type is an invalid-cast error.
    template <class T>
    T As(const Base::Value& viewModel) const {
        return (*this)(viewModel).template As<T>();
    }
    template <class T>
    Rx::Observable<T> StreamOf(const Base::Value& viewModel) const {
        return As<Rx::Observable<T>>(viewModel);
    }
    AnyStream Stream(const Base::Value& viewModel) const;
    /// The stream, or a plain value as a stream of one. An absent value comes as a default `T`.
    template <class T>
    Rx::Observable<T> Values(const Base::Value& viewModel) const {
        if (IsStreamOf<T>()) return StreamOf<T>(viewModel);
        const auto unbox = [](const Base::Value& value) { return value.isNull() ? T{} : value.As<T>(); };
        if (!streamedType()) return Rx::Return(unbox((*this)(viewModel)));
        const AnyStream values = Stream(viewModel);
        return values.IsNull() ? nullptr : values.Select(unbox);
    }
    Rx::Observer<> Observer(const Base::Value& viewModel) const;

private:
    static bool Yields(const Base::Type& declared, const Base::Type& wanted);

    const Base::Member* _property = nullptr;
};

/// A member that a view runs: a method, or a property that holds a command.
struct ActionMember {
    const Base::Member* method = nullptr;
    Getter command;

    explicit operator bool() const { return method || command; }
    const Base::Member& member() const { return method ? *method : command.member(); }
};

/// A component that binds one aspect of a `ReflectiveView` to view-model members that it names.
class BindBase : public Engine::Component {
public:
    /// Looks the members up. Called before the first bind, and whenever the type changes.
    virtual void ReflectViewModelType(const Base::Type& viewModelType) = 0;
    virtual void ReflectiveBind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) = 0;

protected:
    /// Throws a binding error about this component.
    [[noreturn]] void Fail(std::string message) const;
    /// A failed look-up leaves a component incomplete for the later binds of that type.
    void RequireReflected(bool isComplete) const;
    /// Reads a bool or a stream of them; any other property fails.
    Rx::Observable<bool> Bools(const Getter& property, const Base::Value& viewModel) const;

    /// A public property; none if the name is empty or unknown.
    static Getter TryGetPropertyGetMethod(const Base::Type& viewModelType, const std::string& name);
    Getter GetPropertyGetMethod(const Base::Type& viewModelType, const std::string& name) const;
    /// None for an empty name; an unknown one still fails.
    Getter GetOptionalProperty(const Base::Type& viewModelType, const std::string& name) const;
    std::vector<Getter> GetProperties(const Base::Type& viewModelType, const std::vector<std::string>& names) const;

    /// A method with one parameter of `valueType`, or a settable property of that type.
    const Base::Member& GetInputMemberMethod(const Base::Type& viewModelType, const std::string& name,
                                             const Base::Type& valueType) const;
    /// Passes a value to an input member of `viewModel`.
    static std::function<void(const Base::Value&)> InputSetter(const Base::Member* input, Base::Value viewModel);

    /// What a method must look like to be run as an action.
    struct MethodShape {
        const Base::Type* parameter;
        bool mayReturnValue;
    };
    ActionMember GetAction(const Base::Type& viewModelType, const std::string& name, MethodShape shape = {}) const;

    /// Runs the method, or executes the command. An absent command fails with `absentMessage`, in which "{0}" is the
    /// class that declares it.
    ITypedBinder::Action ActionOf(const ActionMember& action, const Base::Value& viewModel,
                                  std::string_view absentMessage) const;

    /// A target that a template leaves out is looked for on the component's own object.
    template <class T>
    T* OrOwn(const Engine::Handle<T>& target) const {
        if (target) return target;
        if constexpr (std::is_same_v<T, Engine::SceneObject>) {
            return &sceneObject();
        } else {
            return GetComponent<T>();
        }
    }
};

/// A bind component that reads one property. Each subclass describes `propertyName` as its own first field.
class PropertyBind : public BindBase {
public:
    std::string propertyName;

    void ReflectViewModelType(const Base::Type& viewModelType) override;

protected:
    const Getter& property() const { return _property; }

private:
    Getter _property;
};

/// A view without code: it runs bind components, and gathers their errors into one `ViewBindingException`.
class ReflectiveView final : public View<> {
public:
    /// Left out, they are all the bind components on and below this object, except those of nested views.
    std::optional<std::vector<Engine::Handle<BindBase>>> bindBases;

    void Bind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) override;
    /// Only looks the members up, and gives the errors. It works on a template too.
    std::vector<std::exception_ptr> Check(const Base::Type& viewModelType);

private:
    std::vector<Engine::Handle<BindBase>> Binds();
    std::vector<std::exception_ptr> ForEachBind(const std::function<void(BindBase&)>& step);

    std::optional<std::vector<Engine::Handle<BindBase>>> _collected;
    const Base::Type* _viewModelType = nullptr;
};

}  // namespace Vyx::RxMvvm
