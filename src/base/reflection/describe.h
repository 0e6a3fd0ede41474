#pragma once

// Describes types to the registry. Include it in source files only: it defines short macros.
//
//     DESCRIBE_CLASS("Shop.Model", Lantern).FIELDS(level, price).PROPERTIES(isLit).METHODS(Upgrade);
//
// See docs/reflection.md.

#include "base/reflection/value.h"

namespace Base {
namespace Detail {

template <class R, class... Args>
struct Signature {};

template <class R, class C, class... Args>
Signature<R, Args...> SignatureOf(R (C::*)(Args...));
template <class R, class C, class... Args>
Signature<R, Args...> SignatureOf(R (C::*)(Args...) const);
template <class R, class Self, class... Args>
Signature<R, Args...> SignatureOf(R (*)(Self&, Args...));

template <class A>
decltype(auto) Argument(const Value& value) {
    using Plain = std::remove_cvref_t<A>;
    if constexpr (HasIdentity<Plain>)
        return value.Get<Plain>();
    else
        return value.As<Plain>();
}

template <class R, class T, class F, class... Args>
R CallOn(T& self, F function, [[maybe_unused]] Args&&... arguments) {
    if constexpr (std::is_member_function_pointer_v<F>)
        return (self.*function)(static_cast<Args&&>(arguments)...);
    else
        return function(self, static_cast<Args&&>(arguments)...);
}

template <class T, class F, class R, class Indexes, class... Args>
struct Thunk;

template <class T, class F, class R, size_t... I, class... Args>
struct Thunk<T, F, R, std::index_sequence<I...>, Args...> {
    static Value Call(const void* target, void* erased, const Value& instance,
                      [[maybe_unused]] const Value* arguments) {
        F function;
        std::memcpy(&function, target, sizeof function);
        T& self = *static_cast<T*>(erased);
        if constexpr (std::is_void_v<R>) {
            CallOn<R>(self, function, Argument<Args>(arguments[I])...);
            return {};
        } else if constexpr (std::is_lvalue_reference_v<R> && HasIdentity<std::remove_cvref_t<R>>) {
            return Value::Borrow(CallOn<R>(self, function, Argument<Args>(arguments[I])...), instance.owner());
        } else {
            return Value::From(CallOn<R>(self, function, Argument<Args>(arguments[I])...));
        }
    }
};

template <class T, class F, class R, class... Args>
Callable MakeCallable(F function, Signature<R, Args...>) {
    Callable callable{&Thunk<T, F, R, std::index_sequence_for<Args...>, Args...>::Call};
    std::memcpy(callable.target, &function, sizeof function);
    return callable;
}

/// A member function pointer as it is; a captureless lambda as a function pointer.
template <class F>
auto Decay(F function) {
    if constexpr (std::is_class_v<F>)
        return +function;
    else
        return function;
}

/// Holds the editor of a type during its first description. A repeated description changes nothing.
class Description {
protected:
    Description(const Type& type, std::string_view scope, std::string_view name)
        : _editor(type), _isFirst(_editor.Declare(scope, name)) {}

    TypeEditor _editor;
    bool _isFirst;
};

}  // namespace Detail

/// Lists the members of a class or struct. Bases are found by themselves, and their members are inherited.
template <class T>
class ClassDescription : Detail::Description {
public:
    /// `scope` is the dotted namespace; for a nested type, the enclosing type's full name followed by "+".
    static ClassDescription Class(std::string_view scope, std::string_view name) {
        ClassDescription description(scope, name);
        description._editor.SetKind(TypeKind::Class);
        Detail::AddCreation<T>(description._editor.operations());
        return description;
    }

    static ClassDescription Struct(std::string_view scope, std::string_view name) {
        ClassDescription description(scope, name);
        description._editor.SetKind(TypeKind::Struct);
        Detail::AddValueSemantics<T>(description._editor);
        return description;
    }

    template <class M, class C>
    ClassDescription& Field(std::string_view name, M C::*member, MemberFlags flags = NoMemberFlags) {
        if (_isFirst) _editor.AddStored(MemberKind::Field, name, TypeOf<M>(), Detail::OffsetOf<T, M>(member), flags);
        return *this;
    }

    /// A read-only property: a getter, a data member, or a captureless lambda that takes the object.
    template <class G>
    ClassDescription& Property(std::string_view name, G getter) {
        if (!_isFirst) return *this;
        if constexpr (std::is_member_object_pointer_v<G>)
            AddStoredProperty(name, getter);
        else
            AddCallable(MemberKind::Property, name, Detail::Decay(getter));
        return *this;
    }

    template <class G, class S>
    ClassDescription& Property(std::string_view name, G getter, S setter) {
        Property(name, getter);
        const auto function = Detail::Decay(setter);
        if (_isFirst) _editor.SetSetter(Detail::MakeCallable<T>(function, decltype(Detail::SignatureOf(function))()));
        return *this;
    }

    /// A member function, or a captureless lambda that takes the object first.
    template <class F>
    ClassDescription& Method(std::string_view name, F method) {
        if (_isFirst) AddCallable(MemberKind::Method, name, Detail::Decay(method));
        return *this;
    }

    /// Marks the member listed last with flags or with an attribute object.
    template <class A>
    ClassDescription& With(A mark) {
        if (!_isFirst) return *this;
        if constexpr (std::is_same_v<A, MemberFlags>)
            _editor.AddFlags(mark);
        else
            _editor.AddAttribute(std::move(mark));
        return *this;
    }

    template <class F>
    ClassDescription& Facet(F facet) {
        if (_isFirst) _editor.AddFacet(std::move(facet));
        return *this;
    }

    /// Lets JSON name this type under its polymorphic key.
    ClassDescription& Json() {
        _editor.MarkJson();
        return *this;
    }

    /// Gives the type a text form that authored data can use. `parse` is captureless: `T(std::string_view)`.
    template <class F>
    ClassDescription& Parser(F) {
        _editor.operations().parse = [](void* to, std::string_view text) { *static_cast<T*>(to) = F()(text); };
        return *this;
    }

    /// For a type without `ToString()`. `print` is captureless: `std::string(const T&)`.
    template <class F>
    ClassDescription& Printer(F) {
        _editor.operations().print = [](const void* object, std::string_view) -> std::string {
            return F()(*static_cast<const T*>(object));
        };
        return *this;
    }

    /// Does nothing; the list macros start with it.
    ClassDescription& And() { return *this; }

private:
    ClassDescription(std::string_view scope, std::string_view name) : Description(TypeOf<T>(), scope, name) {}

    template <class M, class C>
    void AddStoredProperty(std::string_view name, M C::*member) {
        _editor.AddStored(MemberKind::Property, name, TypeOf<M>(), Detail::OffsetOf<T, M>(member), NoMemberFlags);
    }

    template <class F>
    void AddCallable(MemberKind kind, std::string_view name, F function) {
        AddCallable(kind, name, function, decltype(Detail::SignatureOf(function))());
    }

    template <class F, class R, class... Args>
    void AddCallable(MemberKind kind, std::string_view name, F function, Detail::Signature<R, Args...> signature) {
        _editor.AddCallable(kind, name, TypeOf<R>(), Detail::MakeCallable<T>(function, signature),
                            {&TypeOf<Args>()...});
    }
};

/// Lists the constants of an enum.
template <class E>
class EnumDescription : Detail::Description {
public:
    EnumDescription(std::string_view scope, std::string_view name) : Description(TypeOf<E>(), scope, name) {}

    EnumDescription& Constant(std::string_view name, E value) {
        if (_isFirst) _editor.AddEnumEntry(name, static_cast<int64_t>(value));
        return *this;
    }

    /// Makes a combination of constants print as "A, B".
    EnumDescription& Flags() {
        _editor.MarkFlags();
        return *this;
    }

    EnumDescription& And() { return *this; }
};

}  // namespace Base

// clang-format off
// Each opens a statement in which `Self` names the described type.
#define DESCRIBE_CLASS(scope, T) if (typedef T Self; true) ::Base::ClassDescription<Self>::Class(scope, #T)
#define DESCRIBE_STRUCT(scope, T) if (typedef T Self; true) ::Base::ClassDescription<Self>::Struct(scope, #T)
#define DESCRIBE_ENUM(scope, E) if (typedef E Self; true) ::Base::EnumDescription<Self>(scope, #E)

#define FIELDS(...) And() DESCRIBE_EACH(DESCRIBE_FIELD, __VA_ARGS__)
#define PROPERTIES(...) And() DESCRIBE_EACH(DESCRIBE_PROPERTY, __VA_ARGS__)
#define METHODS(...) And() DESCRIBE_EACH(DESCRIBE_METHOD, __VA_ARGS__)
#define CONSTANTS(...) And() DESCRIBE_EACH(DESCRIBE_CONSTANT, __VA_ARGS__)

#define DESCRIBE_FIELD(name) .Field(#name, &Self::name)
#define DESCRIBE_PROPERTY(name) .Property(#name, &Self::name)
#define DESCRIBE_METHOD(name) .Method(#name, &Self::name)
#define DESCRIBE_CONSTANT(name) .Constant(#name, Self::name)

// Applies a macro to each of up to 80 arguments.
#define DESCRIBE_EACH(macro, ...) DESCRIBE_SCAN64(DESCRIBE_STEP(macro, __VA_ARGS__))
#define DESCRIBE_STEP(macro, first, ...) macro(first) __VA_OPT__(DESCRIBE_AGAIN DESCRIBE_PARENS(macro, __VA_ARGS__))
#define DESCRIBE_AGAIN() DESCRIBE_STEP
#define DESCRIBE_PARENS ()
#define DESCRIBE_SCAN64(...) DESCRIBE_SCAN16(DESCRIBE_SCAN16(DESCRIBE_SCAN16(DESCRIBE_SCAN16(__VA_ARGS__))))
#define DESCRIBE_SCAN16(...) DESCRIBE_SCAN4(DESCRIBE_SCAN4(DESCRIBE_SCAN4(DESCRIBE_SCAN4(__VA_ARGS__))))
#define DESCRIBE_SCAN4(...) DESCRIBE_SCAN(DESCRIBE_SCAN(DESCRIBE_SCAN(DESCRIBE_SCAN(__VA_ARGS__))))
#define DESCRIBE_SCAN(...) __VA_ARGS__
// clang-format on
