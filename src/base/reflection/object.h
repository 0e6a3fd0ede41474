#pragma once

#include <string>

namespace Base {

class Type;

/// An optional root class for objects that want a text form and quick access to their run-time type.
/// Reflection works on any class; nothing has to derive from this one.
class Object {
public:
    virtual ~Object() = default;

    /// The descriptor of the most derived class.
    const Type& GetType() const;

    /// The full name of the run-time type, unless overridden.
    virtual std::string ToString() const;

protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
};

}  // namespace Base
