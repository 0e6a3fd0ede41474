#pragma once

#include "base/format.h"
#include "base/reflection/traits.h"
#include "base/reflection/type.h"

#include <atomic>
#include <cstring>

namespace Base {

/// The descriptor of any complete type; no description is needed. Const and references are ignored.
template <class T>
const Type& TypeOf();

/// The descriptor of an object's most derived class.
template <class T>
const Type& RuntimeTypeOf(const T& object) {
    if constexpr (std::is_polymorphic_v<T>)
        return Type::Of(typeid(object));
    else
        return TypeOf<T>();
}

namespace Detail {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool isPair = false;
template <class K, class V>
inline constexpr bool isPair<std::pair<K, V>> = true;

/// A class that is passed around by reference rather than copied.
template <class T>
concept HasIdentity =
    std::is_class_v<T> && !PointerLike<T> && (std::is_polymorphic_v<T> || !std::is_copy_constructible_v<T>);

}  // namespace Detail

/// The program's dynamic value: null, a copied value of any type, or a reference to an object.
///
/// Pointers and optionals are unwrapped on the way in, so `type()` is always the run-time type of the thing itself.
/// Copies of a `Value` share a large value rather than duplicate it.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    template <class T>
        requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    Value(T scalar) : Value(TypeOf<T>(), &scalar, sizeof scalar) {}
    Value(std::string text);
    Value(std::string_view text) : Value(std::string(text)) {}
    Value(const char* text) : Value(std::string(text)) {}
    template <class T>
    Value(const std::shared_ptr<T>& object) : Value(From(object)) {}

    /// Boxes anything. A pointer kind gives a reference to its target, owning it if the pointer shares ownership.
    template <class T>
    static Value From(T&& value);
    /// Refers to an object of any type that the caller (or `owner`) keeps alive.
    template <class T>
    static Value Borrow(const T& object, std::shared_ptr<void> owner = nullptr);
    /// The same for the erased address of an object of exactly `type`.
    static Value At(const Type& type, const void* object, std::shared_ptr<void> owner = nullptr);

    bool isNull() const { return _type == nullptr; }
    /// The run-time type. Raises `NullReferenceException` for null.
    const Type& type() const;
    /// The address of the object of `type()`, or null.
    void* data() const { return _isInline ? _inline : _object; }
    /// What keeps the object alive; null for a borrowed object and for a small value.
    const std::shared_ptr<void>& owner() const { return _owner; }

    /// Whether this holds a `T`, or an object derived from it.
    template <class T>
    bool Is() const {
        return TryGet<T>() != nullptr;
    }
    /// The held value or object as a `T` (any base or interface will do), or null.
    template <class T>
    T* TryGet() const {
        return static_cast<T*>(TryCast(TypeOf<T>()));
    }
    /// The same, raising `InvalidCastException` or `NullReferenceException`.
    template <class T>
    T& Get() const {
        return *static_cast<T*>(Cast(TypeOf<T>()));
    }
    /// The held object as a shared `T`, or null when it is none.
    template <class T>
    std::shared_ptr<T> TryShare() const {
        T* object = TryGet<T>();
        return object ? std::shared_ptr<T>(SharedOwner(), object) : nullptr;
    }
    /// The checked inverse of `From`. Null passes into a pointer or an optional. Numbers are not converted.
    template <class T>
    T As() const;
    void* TryCast(const Type& type) const;
    void* Cast(const Type& type) const;

    /// Of any number, bool or enum.
    int64_t ToInt64() const;
    double ToDouble() const;
    /// Rounded once, so that a large integer does not stop at the nearest double on its way.
    float ToFloat() const;
    /// Null gives the empty text, an enum its name, an object its `ToString()` or else its type's full name.
    /// Numbers and dates obey the format part of a composite format item ("N0", "0.##").
    std::string ToString(std::string_view format = {}) const;

    /// Values compare by type and content, class objects by identity.
    friend bool operator==(const Value& a, const std::same_as<Value> auto& b) { return a.Equals(b); }
    bool Equals(const Value& other) const;
    size_t Hash() const;

private:
    friend class Type;
    static constexpr size_t inlineSize = 16;

    Value(const Type& type, const void* bytes, size_t size) : _type(&type), _isInline(true) {
        std::memcpy(_inline, bytes, size);
    }
    std::shared_ptr<void> SharedOwner() const;

    const Type* _type = nullptr;
    std::shared_ptr<void> _owner;
    union {
        void* _object = nullptr;
        mutable std::byte _inline[inlineSize];
    };
    bool _isInline = false;
};

template <class T>
Value Value::From(T&& value) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Plain, Value>) {
        return std::forward<T>(value);
    } else if constexpr (std::is_null_pointer_v<Plain> || std::is_same_v<Plain, std::nullopt_t>) {
        return {};
    } else if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::string_view> ||
                         std::is_same_v<std::decay_t<T>, const char*>) {
        return Value(std::string(std::forward<T>(value)));
    } else if constexpr (Detail::isOptional<Plain>) {
        return value ? From(*std::forward<T>(value)) : Value();
    } else if constexpr (PointerLike<Plain>) {
        using Traits = PointerTraits<Plain>;
        const auto* object = Traits::Get(value);
        if (!object) return {};
        if constexpr (requires { Traits::Owner(value); })
            return Borrow(*object, Traits::Owner(value));
        else if constexpr (!std::is_copy_constructible_v<Plain> && !std::is_lvalue_reference_v<T>)
            return From(std::shared_ptr<typename Traits::Pointee>(std::forward<T>(value)));
        else
            return Borrow(*object);
    } else if constexpr (std::is_trivially_copyable_v<Plain> && sizeof(Plain) <= inlineSize &&
                         alignof(Plain) <= alignof(void*)) {
        return Value(TypeOf<Plain>(), &value, sizeof(Plain));
    } else {
        auto* copy = new Plain(std::forward<T>(value));
        void (*destroy)(void*) = [](void* object) { delete static_cast<Plain*>(object); };
        return At(TypeOf<Plain>(), copy, std::shared_ptr<void>(static_cast<void*>(copy), destroy));
    }
}

template <class T>
Value Value::Borrow(const T& object, std::shared_ptr<void> owner) {
    const Type& declared = TypeOf<T>();
    if constexpr (std::is_polymorphic_v<T>) {
        if (&typeid(object) != &typeid(T))
            return At(Type::Of(typeid(object)), dynamic_cast<const void*>(&object), std::move(owner));
    }
    return At(declared, &object, std::move(owner));
}

template <class T>
T Value::As() const {
    if constexpr (std::is_same_v<T, Value>) {
        return *this;
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        return Get<std::string>();
    } else if constexpr (Detail::isOptional<T>) {
        return isNull() ? T() : T(As<typename T::value_type>());
    } else if constexpr (PointerLike<T>) {
        using Traits = PointerTraits<T>;
        return Traits::Make(isNull() ? nullptr : &Get<typename Traits::Pointee>(), SharedOwner());
    } else {
        return Get<T>();
    }
}

namespace Detail {

const Type& Prepare(std::atomic<const Type*>& cache, const std::type_info& info, void (*fill)(TypeEditor&));

template <class T>
constexpr TypeKind KindOf() {
    using enum TypeKind;
    if constexpr (std::is_same_v<T, bool>) return Bool;
    if constexpr (std::is_same_v<T, char16_t>) return Char;
    if constexpr (std::is_integral_v<T>) {
        constexpr int widthRank = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3;
        return TypeKind(int(Int8) + 2 * widthRank + (std::is_signed_v<T> ? 0 : 1));
    }
    if constexpr (std::is_same_v<T, float>) return Float;
    if constexpr (std::is_same_v<T, double>) return Double;
    if constexpr (std::is_same_v<T, std::string>) return Text;
    if constexpr (std::is_same_v<T, Value>) return Any;
    if constexpr (std::is_enum_v<T>) return Enum;
    if constexpr (PointerLike<T>) return Pointer;
    if constexpr (ContainerLike<T>) return ContainerTraits<T>::kind;
    if constexpr (isPair<T>) return Pair;
    return Class;
}

template <class T>
void AddCreation(TypeOperations& operations) {
    if constexpr (requires { new T(); }) {
        operations.create = []() -> void* { return new T(); };
        operations.destroy = [](void* object) { std::default_delete<T>()(static_cast<T*>(object)); };
        if constexpr (requires(T& object) { object.weak_from_this(); })
            operations.createShared = []() -> std::shared_ptr<void> { return std::shared_ptr<T>(new T()); };
    }
}

template <class T>
void AddValueSemantics(TypeEditor& editor) {
    TypeOperations& operations = editor.operations();
    AddCreation<T>(operations);
    if constexpr (std::is_copy_assignable_v<T> && !std::is_trivially_copyable_v<T>)
        operations.assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
    if constexpr (requires(const T& a) { bool(a == a); })
        operations.equals = [](const void* a, const void* b) {
            return bool(*static_cast<const T*>(a) == *static_cast<const T*>(b));
        };
}

template <class P>
void FillPointer(TypeEditor& editor) {
    using Traits = PointerTraits<P>;
    using Pointee = typename Traits::Pointee;
    editor.SetGeneric("Pointer", {&TypeOf<Pointee>()});
    TypeOperations& operations = editor.operations();
    AddCreation<P>(operations);
    operations.loadPointer = [](const void* pointer) { return Value::From(*static_cast<const P*>(pointer)); };
    if constexpr (requires { &Traits::Make; })
        operations.storePointer = [](void* pointer, const Value& value) { *static_cast<P*>(pointer) = value.As<P>(); };
    else
        operations.adoptPointer = [](void* pointer, void* object) {
            static_cast<P*>(pointer)->reset(static_cast<Pointee*>(object));
        };
}

template <class T>
void* Erase(const T& object) {
    return const_cast<T*>(std::addressof(object));
}

template <class C>
void VisitEntries(void* erased, EntryCallback visit) {
    C& container = *static_cast<C*>(erased);
    if constexpr (isOptional<C>) {
        if (container) visit(nullptr, Erase(*container));
    } else if constexpr (ContainerTraits<C>::kind == TypeKind::Map) {
        for (auto&& [key, element] : container) visit(Erase(key), Erase(element));
    } else {
        for (const typename ContainerTraits<C>::Element& element : container) visit(nullptr, Erase(element));
    }
}

template <class C>
void FillContainer(TypeEditor& editor) {
    using Traits = ContainerTraits<C>;
    using Element = typename Traits::Element;
    TypeOperations& operations = editor.operations();
    AddCreation<C>(operations);
    operations.count = [](const void* container) -> size_t { return Traits::Count(*static_cast<const C*>(container)); };
    operations.clear = [](void* container) { Traits::Clear(*static_cast<C*>(container)); };
    if constexpr (requires(C& container) { container.reserve(size_t()); })
        operations.reserve = [](void* container, size_t count) { static_cast<C*>(container)->reserve(count); };
    operations.forEach = &VisitEntries<C>;
    constexpr bool canAdd = std::is_default_constructible_v<Element> && std::is_move_constructible_v<Element>;
    if constexpr (Traits::kind == TypeKind::Map) {
        using Key = typename Traits::Key;
        editor.SetGeneric("Map", {&TypeOf<Key>(), &TypeOf<Element>()});
        if constexpr (canAdd && std::is_default_constructible_v<Key>)
            operations.add = [](void* container, EntryCallback fill) {
                Key key = Key();
                Element element = Element();
                fill(&key, &element);
                return Traits::Add(*static_cast<C*>(container), std::move(key), std::move(element));
            };
    } else {
        constexpr bool isList = Traits::kind == TypeKind::List;
        editor.SetGeneric(isOptional<C> ? "Optional" : isList ? "List" : "Set", {&TypeOf<Element>()});
        if constexpr (canAdd)
            operations.add = [](void* container, EntryCallback fill) {
                Element element = Element();
                fill(nullptr, &element);
                return Traits::Add(*static_cast<C*>(container), std::move(element));
            };
    }
}

/// In the Itanium C++ ABI a pointer to a data member is the member's offset. Keeping the number in place of the
/// typed pointer is what lets a field be described without instantiating any code for it.
template <class C, class M>
std::ptrdiff_t OffsetOf(M C::*member) {
    return __builtin_bit_cast(std::ptrdiff_t, member);
}

template <class P>
void FillPair(TypeEditor& editor) {
    const Type& key = TypeOf<typename P::first_type>();
    const Type& value = TypeOf<typename P::second_type>();
    editor.SetGeneric("Pair", {&key, &value});
    AddCreation<P>(editor.operations());
    editor.AddStored(MemberKind::Field, "Key", key, OffsetOf(&P::first), NoMemberFlags);
    editor.AddStored(MemberKind::Field, "Value", value, OffsetOf(&P::second), NoMemberFlags);
}

/// A class that is taken for a value even without a description.
template <class T>
concept ValueLike = !HasIdentity<T> && (std::is_trivially_copyable_v<T> || requires(const T& a) { bool(a == a); });

template <class T>
void FillClass(TypeEditor& editor) {
    if constexpr (ValueLike<T>) {
        editor.SetKind(TypeKind::Struct);
        AddValueSemantics<T>(editor);
    }
    if constexpr (requires(const T& object) { object.ToString(); })
        editor.operations().print = [](const void* object, std::string_view format) {
            return Base::ToText(*static_cast<const T*>(object), format);
        };
}

template <class T>
void Fill(TypeEditor& editor) {
    if constexpr (std::is_void_v<T>) {
        editor.SetLayout(TypeKind::Void, 0, false, false);
    } else {
        constexpr TypeKind kind = KindOf<T>();
        bool isSigned = std::is_signed_v<T>;
        if constexpr (std::is_enum_v<T>) isSigned = std::is_signed_v<std::underlying_type_t<T>>;
        editor.SetLayout(kind, sizeof(T), std::is_trivially_copyable_v<T> && !HasIdentity<T>, isSigned);

        if constexpr (kind == TypeKind::Pointer)
            FillPointer<T>(editor);
        else if constexpr (ContainerLike<T>)
            FillContainer<T>(editor);
        else if constexpr (kind == TypeKind::Pair)
            FillPair<T>(editor);
        else if constexpr (kind == TypeKind::Class)
            FillClass<T>(editor);
        else if constexpr (kind == TypeKind::Text || kind == TypeKind::Any)
            AddValueSemantics<T>(editor);

        if constexpr (requires { TypeExtension<T>::Extend(editor); }) TypeExtension<T>::Extend(editor);
        if constexpr (requires { T::ExtendType(editor); }) T::ExtendType(editor);
    }
}

}  // namespace Detail

template <class T>
const Type& TypeOf() {
    if constexpr (!std::is_same_v<T, std::remove_cvref_t<T>>) {
        return TypeOf<std::remove_cvref_t<T>>();
    } else if constexpr (std::is_same_v<T, std::string_view>) {
        return TypeOf<std::string>();
    } else {
        static constinit std::atomic<const Type*> cache{nullptr};
        const Type* type = cache.load(std::memory_order_acquire);
        return type ? *type : Detail::Prepare(cache, typeid(T), &Detail::Fill<T>);
    }
}

// Nearly every source file needs these, so they are compiled once.
extern template const Type& TypeOf<void>();
extern template const Type& TypeOf<bool>();
extern template const Type& TypeOf<int32_t>();
extern template const Type& TypeOf<int64_t>();
extern template const Type& TypeOf<float>();
extern template const Type& TypeOf<double>();
extern template const Type& TypeOf<std::string>();
extern template const Type& TypeOf<Value>();

/// The name of an enum constant; see `Type::EnumToText`.
template <class E>
    requires std::is_enum_v<E>
std::string EnumName(E value) {
    return TypeOf<E>().EnumToText(static_cast<int64_t>(value));
}

template <class E>
    requires std::is_enum_v<E>
std::optional<E> TryParseEnum(std::string_view text, bool ignoreCase = false) {
    const std::optional<int64_t> value = TypeOf<E>().TryParseEnum(text, ignoreCase);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

}  // namespace Base

template <>
struct std::hash<Base::Value> {
    size_t operator()(const Base::Value& value) const { return value.Hash(); }
};
