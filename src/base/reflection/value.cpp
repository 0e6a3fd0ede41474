/*
 * Implements a dynamic value as a type descriptor plus the address of its data, held inline or in
 * an object that a shared owner or the caller keeps alive. A missing descriptor marks null. Casts,
 * conversions and text hand the address to the descriptor, so null is dealt with first: type() and
 * Cast throw, while TryCast, ToString and Hash return an empty result.
 */
#include "base/reflection/value.h"

#include "base/errors.h"
#include "base/reflection/object.h"

namespace Base {

const Type& Object::GetType() const { return Type::Of(typeid(*this)); }

std::string Object::ToString() const { return GetType().fullName(); }

Value::Value(std::string text) : _type(&TypeOf<std::string>()), _owner(std::make_shared<std::string>(std::move(text))) {
    _object = _owner.get();
}

// A null object gives a null value whatever the type, and the owner is then dropped.
Value Value::At(const Type& type, const void* object, std::shared_ptr<void> owner) {
    Value value;
    if (object) {
        value._type = &type;
        value._object = const_cast<void*>(object);
        value._owner = std::move(owner);
    }
    return value;
}

const Type& Value::type() const { return Deref(_type); }

void* Value::TryCast(const Type& type) const { return _type ? _type->Upcast(data(), type) : nullptr; }

void* Value::Cast(const Type& type) const {
    if (isNull()) throw NullReferenceException(Format("Null is not a value of type '{0}'.", type.fullName()));
    if (void* object = TryCast(type)) return object;
    throw InvalidCastException(
        Format("Unable to cast object of type '{0}' to type '{1}'.", _type->fullName(), type.fullName()));
}

std::shared_ptr<void> Value::SharedOwner() const {
    // Inline bytes live inside this Value and die with it, so no shared pointer may refer to them.
    if (_isInline) throw InvalidCastException(Format("A copied {0} cannot be pointed at.", _type->fullName()));
    return _owner;
}

int64_t Value::ToInt64() const {
    const TypeKind kind = type().kind();
    if (kind != TypeKind::Float && kind != TypeKind::Double) return _type->LoadInteger(data());
    const double number = ToDouble();
    // The negated range makes NaN, which fails both comparisons, throw too. 2^63 itself is
    // excluded because the largest int64_t is 2^63 - 1.
    if (!(number >= -0x1p63 && number < 0x1p63)) throw OverflowException();
    return static_cast<int64_t>(number);
}

double Value::ToDouble() const {
    switch (type().kind()) {
        case TypeKind::Float: return Get<float>();
        case TypeKind::Double: return Get<double>();
        // The integer comes back signed: 2^64 - 1 arrives as -1 and would become -1.0 without the
        // inner cast.
        case TypeKind::UInt64: return static_cast<double>(static_cast<uint64_t>(_type->LoadInteger(data())));
        default: return static_cast<double>(_type->LoadInteger(data()));
    }
}

float Value::ToFloat() const {
    switch (type().kind()) {
        case TypeKind::Float: return Get<float>();
        case TypeKind::Double: return static_cast<float>(Get<double>());
        case TypeKind::UInt64: return static_cast<float>(static_cast<uint64_t>(_type->LoadInteger(data())));
        default: return static_cast<float>(_type->LoadInteger(data()));
    }
}

std::string Value::ToString(std::string_view format) const {
    return _type ? _type->ToText(data(), format) : std::string();
}

bool Value::Equals(const Value& other) const {
    // Descriptors are compared by address, so an int32_t 1 and an int64_t 1 differ, while two
    // nulls are equal.
    return _type == other._type && (isNull() || _type->Equals(data(), other.data()));
}

size_t Value::Hash() const {
    if (isNull()) return 0;
    if (_type->kind() == TypeKind::Class) return std::hash<void*>()(data());
    // Adding zero turns -0 into 0, which it equals.
    return _type->isNumber() ? std::hash<double>()(ToDouble() + 0.0) : std::hash<std::string>()(ToString());
}

}  // namespace Base
