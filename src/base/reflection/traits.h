#pragma once

#include "base/reflection/type.h"

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>

// The three ways in which a library teaches reflection about its own templates. Put a specialisation in the header
// that defines the template, so that every user of the template sees it.

namespace Base {

/// Makes `P` a pointer kind. A specialisation has:
///   - `using Pointee`
///   - `static Pointee* Get(const P&)`, null for a null or dead pointer
///   - `static P Make(Pointee*, const std::shared_ptr<void>& owner)`; both may be null
///   - optionally `static std::shared_ptr<void> Owner(const P&)`, with which a `Value` keeps the target alive
template <class P>
struct PointerTraits {};

template <class T>
    requires std::is_class_v<T>
struct PointerTraits<T*> {
    using Pointee = T;
    static T* Get(T* pointer) { return pointer; }
    static T* Make(T* object, const std::shared_ptr<void>&) { return object; }
};

template <class T>
    requires(!std::is_void_v<T>)
struct PointerTraits<std::shared_ptr<T>> {
    using Pointee = T;
    static T* Get(const std::shared_ptr<T>& pointer) { return pointer.get(); }
    static std::shared_ptr<T> Make(T* object, const std::shared_ptr<void>& owner) { return {owner, object}; }
    static std::shared_ptr<void> Owner(const std::shared_ptr<T>& pointer) {
        return {pointer, const_cast<std::remove_const_t<T>*>(pointer.get())};
    }
};

/// It can be read and filled through `Type::Emplace`, but not made from a `Value`.
template <class T>
struct PointerTraits<std::unique_ptr<T>> {
    using Pointee = T;
    static T* Get(const std::unique_ptr<T>& pointer) { return pointer.get(); }
};

template <class P>
concept PointerLike = requires { typename PointerTraits<P>::Pointee; };

/// Makes `C` a container kind: derive a specialisation from `ListTraits`, `SetTraits` or `MapTraits`, and hide what
/// differs. A class with the standard member types (`value_type`, `key_type`, `mapped_type`) needs none.
template <class C>
struct ContainerTraits {};

template <class C>
struct CollectionTraits {
    static size_t Count(const C& container) { return container.size(); }
    static void Clear(C& container) { container.clear(); }
};

template <class C, class E = typename C::value_type>
struct ListTraits : CollectionTraits<C> {
    static constexpr TypeKind kind = TypeKind::List;
    using Element = E;
    static bool Add(C& list, E&& element) {
        list.push_back(std::move(element));
        return true;
    }
};

template <class C, class E = typename C::value_type>
struct SetTraits : CollectionTraits<C> {
    static constexpr TypeKind kind = TypeKind::Set;
    using Element = E;
    static bool Add(C& set, E&& element) {
        const size_t before = ContainerTraits<C>::Count(set);
        if constexpr (requires { set.Add(std::move(element)); })
            set.Add(std::move(element));
        else
            set.insert(std::move(element));
        return ContainerTraits<C>::Count(set) != before;
    }
};

template <class C, class K = typename C::key_type, class V = typename C::mapped_type>
struct MapTraits : CollectionTraits<C> {
    static constexpr TypeKind kind = TypeKind::Map;
    using Key = K;
    using Element = V;
    static bool Add(C& map, K&& key, V&& value) {
        if constexpr (requires { map.ContainsKey(key); }) {
            if (map.ContainsKey(key)) return false;
            map.Add(std::move(key), std::move(value));
            return true;
        } else {
            return map.emplace(std::move(key), std::move(value)).second;
        }
    }
};

template <class C>
concept HasKeyType = requires { typename C::key_type; };

template <class C>
concept HasMappedType = HasKeyType<C> && requires { typename C::mapped_type; };

template <HasKeyType C>
struct ContainerTraits<C> : SetTraits<C> {};
template <HasMappedType C>
struct ContainerTraits<C> : MapTraits<C> {};
template <class T>
struct ContainerTraits<std::vector<T>> : ListTraits<std::vector<T>> {};
template <class T>
struct ContainerTraits<std::deque<T>> : ListTraits<std::deque<T>> {};

template <class T>
struct ContainerTraits<std::optional<T>> {
    static constexpr TypeKind kind = TypeKind::Optional;
    using Element = T;
    static size_t Count(const std::optional<T>& optional) { return optional.has_value() ? 1 : 0; }
    static void Clear(std::optional<T>& optional) { optional.reset(); }
    static bool Add(std::optional<T>& optional, T&& element) {
        optional.emplace(std::move(element));
        return true;
    }
};

template <class C>
concept ContainerLike = requires { ContainerTraits<C>::kind; };

/// Attaches facets (adapters that only code which knows `T` can make) when `TypeOf<T>()` is first used.
/// A specialisation, which may be constrained by a concept, has `static void Extend(TypeEditor&)`.
/// A class can instead have, or inherit, a public `static void ExtendType(TypeEditor&)`. Both run when both exist.
template <class T>
struct TypeExtension {};

}  // namespace Base
