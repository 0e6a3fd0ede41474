#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/reflection/value.h"

namespace Vyx::Mirto::Core {

/// The type queries that the game rules use.
struct Reflection {
    template <class T>
    static const Base::Type& GetTypeInfo() {
        return Base::TypeOf<T>();
    }
    /// The most derived type of an object, or of the target of a pointer, which must not be null.
    template <class T>
    static const Base::Type& GetTypeInfo(const T& object) {
        if constexpr (Base::PointerLike<T>) {
            return Base::RuntimeTypeOf(Base::Deref(object));
        } else {
            return Base::RuntimeTypeOf(object);
        }
    }

    static const std::string& GetTypeName(const Base::Type& type) { return type.name(); }
    template <class T>
    static const std::string& GetTypeName() {
        return GetTypeName(GetTypeInfo<T>());
    }

    /// False for a null pointer.
    static bool IsInstanceOf(const Base::Type& type, const Base::PointerLike auto& object) {
        return object && type.IsAssignableFrom(GetTypeInfo(object));
    }
    static bool IsAssignableFrom(const Base::Type& target, const Base::Type& source) {
        return target.IsAssignableFrom(source);
    }
};

/// Queries over the constants of a described enum.
struct Enums {
    /// One entry per named constant, in ascending order of the values read as unsigned numbers.
    template <class T>
    static std::vector<T> GetEnumValues() {
        const Base::Type& type = Base::TypeOf<T>();
        if (!type.isDescribed())
            throw Base::InvalidOperationException("The enum " + type.name() + " is not described.");
        std::vector<T> values;
        for (const Base::EnumEntry& entry : type.enumEntries()) values.push_back(static_cast<T>(entry.value));
        Base::SortBy(values, [](T value) { return static_cast<uint32_t>(value); });
        return values;
    }

    /// The position in `GetEnumValues`, or -1 for a value without a name.
    template <class T>
    static int GetFieldIndex(T value) {
        return Base::IndexOf(GetEnumValues<T>(), value);
    }
};

}  // namespace Vyx::Mirto::Core
