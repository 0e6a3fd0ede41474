/*
 * Runs the generic half of reflection: reads, writes, copies, compares and creates objects known
 * only by a `void*` and a `Type`. Specific work goes through the function pointers in
 * `_operations`. Where one is null, the code falls back on raw bytes, on the members or on walking
 * the elements, or raises `NotSupportedException`. `Member` first casts an instance to its
 * declaring type, then hands the address to the member type's `Load` or `Store`. Those recurse
 * through `elementType()` and `keyType()`, so nested containers need no code of their own.
 */
#include "base/reflection/type.h"

#include "base/errors.h"
#include "base/reflection/value.h"

#include <algorithm>

namespace Base {

// Keys match by the address of the `type_info`, so a facet is found only through the same object
// it was added with.
const void* Facets::Find(const std::type_info& key) const {
    for (const auto& [type, facet] : _entries) {
        if (type == &key) return facet.get();
    }
    return nullptr;
}

void Facets::Add(const std::type_info& key, std::shared_ptr<const void> facet) {
    // Dropping the old entry first keeps one facet per type. A pointer that `Find` gave for the
    // replaced facet is valid only while something else shares it.
    std::erase_if(_entries, [&](const auto& entry) { return entry.first == &key; });
    _entries.emplace_back(&key, std::move(facet));
}

void* Member::Self(const Value& instance) const { return instance.Cast(*_declaringType); }

void* Member::Address(const Value& instance) const {
    if (!isStored()) throw InvalidOperationException(_declaringType->name() + "." + _name + " is not a data member.");
    // The offset counts from the declaring type's part, which `Self` finds even when the instance
    // holds a subclass.
    return static_cast<std::byte*>(Self(instance)) + _offset;
}

Value Member::Get(const Value& instance) const {
    if (isMethod()) throw InvalidOperationException(_declaringType->name() + "." + _name + " is a method.");
    if (!isStored()) return _call.call(_call.target, Self(instance), instance, nullptr);
    // An embedded object is handed out in place together with the owner of the enclosing one.
    // `Load` would give it no owner.
    if (_type->kind() == TypeKind::Class) return Value::At(*_type, Address(instance), instance.owner());
    return _type->Load(Address(instance));
}

void Member::Set(const Value& instance, const Value& value) const {
    if (!canWrite()) throw InvalidOperationException(_declaringType->name() + "." + _name + " cannot be set.");
    // A field is written directly, and `Store` deals with null itself. A property needs the
    // substitution below before its setter runs.
    if (isField()) return _type->Store(Address(instance), value);
    const TypeKind kind = _type->kind();
    const bool takesNull = kind == TypeKind::Pointer || kind == TypeKind::Optional || kind == TypeKind::Any;
    // A setter for a plain value cannot take null, so it gets the type's default instead; this
    // raises when the type cannot be created.
    const Value argument = value.isNull() && !takesNull ? _type->Create() : value;
    _setter.call(_setter.target, Self(instance), instance, &argument);
}

Value Member::Invoke(const Value& instance, std::span<const Value> arguments) const {
    if (!isMethod()) throw InvalidOperationException(_declaringType->name() + "." + _name + " is not a method.");
    // Checked here because the callee receives a bare pointer to the arguments, without their
    // number.
    if (arguments.size() != _parameters.size()) {
        throw ArgumentException(Format("{0}.{1} takes {2} arguments, not {3}.", _declaringType->name(), _name,
                                       _parameters.size(), arguments.size()));
    }
    return _call.call(_call.target, Self(instance), instance, arguments.data());
}

Value Member::Invoke(const Value& instance) const { return Invoke(instance, {}); }

void Type::Unsupported(std::string_view operation) const {
    throw NotSupportedException(Format("The type {0} does not support {1}.", _fullName, operation));
}

bool Type::IsAssignableFrom(const Type& other) const {
    if (_kind == TypeKind::Any) return true;
    // Pointers are reduced to their targets on both sides, so a pointer to a derived class fits a
    // pointer to its base, and also the base itself.
    const Type& target = pointeeOrSelf();
    const std::vector<const Type*>& lineage = other.pointeeOrSelf()._lineage;
    return std::find(lineage.begin(), lineage.end(), &target) != lineage.end();
}

void* Type::Upcast(void* object, const Type& base) const {
    if (this == &base || !object) return object;
    for (const BaseLink& link : _bases) {
        std::ptrdiff_t offset = link.offset;
        // The distance to a virtual base depends on the complete object, so it is read through the
        // virtual table pointer at the object's start. If `link.offset` is -24 and the entry there
        // holds 16, the part begins at `object` + 16.
        if (link.isVirtual) {
            const std::byte* virtualTable = nullptr;
            std::memcpy(&virtualTable, object, sizeof virtualTable);
            std::memcpy(&offset, virtualTable + link.offset, sizeof offset);
        }
        // Null from one branch means only that the base is not there, so the next is tried. The
        // first path that reaches `base` wins.
        if (void* part = link.type->Upcast(static_cast<std::byte*>(object) + offset, base)) return part;
    }
    return nullptr;
}

const Type& Type::elementType() const {
    if (_arguments.empty()) Unsupported("elements");
    return *_arguments.back();
}

const Type& Type::keyType() const {
    if (_arguments.size() != 2) Unsupported("keys");
    return *_arguments.front();
}

std::vector<const Member*> Type::Members() const {
    std::vector<const Member*> members;
    for (const Type* type : _lineage) {
        // The pointers outlive this call: a deque does not move its elements when it grows at the
        // end.
        for (const Member& member : type->_members) members.push_back(&member);
    }
    return members;
}

const Member* Type::FindMember(std::string_view name) const {
    for (const Type* type : _lineage) {
        for (const Member& member : type->_members) {
            // A type's own member precedes its bases' in the lineage and so hides an inherited one
            // of the same name.
            if (member.name() == name) return &member;
        }
    }
    return nullptr;
}

const Member* Type::FindMember(std::string_view name, MemberKind kind) const {
    for (const Type* type : _lineage) {
        for (const Member& member : type->_members) {
            // A namesake of another kind is passed over, so this can find an inherited method
            // behind a field.
            if (member.kind() == kind && member.name() == name) return &member;
        }
    }
    return nullptr;
}

// Relies on the order of `TypeKind`: the kinds after `Void` up to `Enum` need no operation, as
// `Create` then uses zero bits.
bool Type::canCreate() const { return _operations.create || (_kind > TypeKind::Void && _kind <= TypeKind::Enum); }

Value Type::Create() const {
    if (!canCreate()) Unsupported("default construction");
    if (!_operations.create) {
        const uint64_t zero = 0;
        return {*this, &zero, _size};
    }
    // A type with `create` but no `createShared` must also have `destroy`, which becomes the
    // deleter.
    std::shared_ptr<void> object = _operations.createShared
                                       ? _operations.createShared()
                                       : std::shared_ptr<void>(_operations.create(), _operations.destroy);
    // Read before the move: argument order is unspecified, so `object.get()` inside the call could
    // see an emptied pointer.
    const void* address = object.get();
    return Value::At(*this, address, std::move(object));
}

void* Type::CreateAs(const Type& base) const {
    if (!_operations.create) Unsupported("default construction");
    // Both checks precede `create()`, since a throw after it would leak the raw object. The caller
    // owns the result.
    if (!base.IsAssignableFrom(*this)) throw InvalidCastException(_fullName + " is not a " + base._fullName + ".");
    return Upcast(_operations.create(), base);
}

Value Type::Load(const void* object) const {
    switch (_kind) {
        case TypeKind::Any: return *static_cast<const Value*>(object);
        case TypeKind::Pointer: return _operations.loadPointer(object);
        case TypeKind::Optional: {
            Value content;
            // Runs at most once; for an empty optional `content` stays as constructed.
            ForEach(object, [&](void*, void* element) { content = elementType().Load(element); });
            return content;
        }
        case TypeKind::Class: return Value::At(*this, object);
        default:
            if (_isTrivial && _size <= Value::inlineSize) return {*this, object, _size};
            // What cannot be duplicated is viewed in place without an owner, so `object` must
            // outlive the result.
            if (!canCreate() || !canCopy()) return Value::At(*this, object);
            Value copy = Create();
            Copy(copy.data(), object);
            return copy;
    }
}

void Type::Store(void* object, const Value& value) const {
    // Must precede the null test, because null is a legitimate content of an `Any`.
    if (_kind == TypeKind::Any) {
        *static_cast<Value*>(object) = value;
    } else if (value.isNull()) {
        Reset(object);
    } else if (_kind == TypeKind::Pointer) {
        if (!_operations.storePointer) Unsupported("sharing an object");
        _operations.storePointer(object, value);
    } else if (_kind == TypeKind::Optional) {
        // Replaces the content whether or not there was one: storing 5 leaves an optional integer
        // holding 5.
        Add(object, [&](void*, void* element) { elementType().Store(element, value); });
    } else {
        Copy(object, value.Cast(*this));
    }
}

void Type::Reset(void* object) const {
    if (isContainer())
        Clear(object);
    else if (_operations.storePointer)
        _operations.storePointer(object, Value());
    else if (_operations.adoptPointer)
        _operations.adoptPointer(object, nullptr);
    else
        Copy(object, Create().data());
}

bool Type::canCopy() const {
    if (_isTrivial || _operations.assign || _operations.storePointer) return true;
    // Without an assignment, only containers that accept elements and pairs can be copied
    // piecewise, and then each part must be copyable: for a map, both key and mapped type.
    if (!_operations.add && _kind != TypeKind::Pair) return false;
    return std::all_of(_arguments.begin(), _arguments.end(), [](const Type* part) { return part->canCopy(); });
}

void Type::Copy(void* to, const void* from) const {
    // Needed for containers: clearing the target would otherwise empty the source before it is
    // walked.
    if (to == from) return;
    if (!canCopy()) Unsupported("copying");
    if (_isTrivial) {
        std::memcpy(to, from, _size);
    } else if (_operations.assign) {
        _operations.assign(to, from);
    } else if (_kind == TypeKind::Pointer) {
        // Copies the reference, not the target: both pointers then refer to one object.
        Store(to, Load(from));
    } else if (_kind == TypeKind::Pair) {
        for (const Member& half : _members)
            half.type().Copy(half.Address(Value::At(*this, to)), half.Address(Value::At(*this, from)));
    } else {
        Clear(to);
        ForEach(from, [&](void* key, void* element) {
            // The key is set inside the callback because the entry is added, and a repeated key
            // detected, only after it returns.
            Add(to, [&](void* newKey, void* newElement) {
                if (key) keyType().Copy(newKey, key);
                elementType().Copy(newElement, element);
            });
        });
    }
}

namespace {

/// The elements of a container may be temporaries, so those of one side are loaded before the other side is walked.
bool HaveEqualEntries(const Type& type, const void* a, const void* b) {
    if (type.Count(a) != type.Count(b)) return false;
    const auto flatten = [&](const void* container) {
        std::vector<Value> parts;
        type.ForEach(container, [&](void* key, void* element) {
            // A map becomes alternating keys and values, so {1: 10, 2: 20} flattens to 1, 10, 2,
            // 20. Order counts: the lists [1, 2] and [2, 1] differ.
            if (key) parts.push_back(type.keyType().Load(key));
            parts.push_back(type.elementType().Load(element));
        });
        return parts;
    };
    return flatten(a) == flatten(b);
}

bool HaveEqualFields(const Type& type, const void* a, const void* b) {
    for (const Member* member : type.Members()) {
        // Properties are skipped; inherited fields take part, since `Members` includes those of
        // the bases.
        if (!member->isField()) continue;
        if (!member->type().Equals(member->Address(Value::At(type, a)), member->Address(Value::At(type, b))))
            return false;
    }
    return true;
}

}  // namespace

bool Type::Equals(const void* a, const void* b) const {
    if (_kind == TypeKind::Class) return a == b;
    if (_operations.equals) return _operations.equals(a, b);
    if (isContainer()) return HaveEqualEntries(*this, a, b);
    switch (_kind) {
        // Compared as numbers, not bytes: 0.0 equals -0.0, and NaN does not equal itself.
        case TypeKind::Float: return *static_cast<const float*>(a) == *static_cast<const float*>(b);
        case TypeKind::Double: return *static_cast<const double*>(a) == *static_cast<const double*>(b);
        case TypeKind::Pointer: return Load(a).data() == Load(b).data();
        case TypeKind::Pair:
        case TypeKind::Struct:
            if (!_members.empty()) return HaveEqualFields(*this, a, b);
            [[fallthrough]];
        // Trivial types match byte for byte; others without a rule above equal only themselves.
        default: return _isTrivial ? std::memcmp(a, b, _size) == 0 : a == b;
    }
}

size_t Type::Count(const void* container) const {
    if (!_operations.count) Unsupported("elements");
    return _operations.count(container);
}

void Type::Clear(void* container) const {
    if (!_operations.clear) Unsupported("elements");
    _operations.clear(container);
}

void Type::Reserve(void* container, size_t count) const {
    // `count` tells whether this is a container at all. A missing `reserve` is no error, as the
    // call is only a hint.
    if (!_operations.count) Unsupported("elements");
    if (_operations.reserve) _operations.reserve(container, count);
}

bool Type::Add(void* container, EntryCallback fill) const {
    if (!_operations.add) Unsupported("adding elements");
    return _operations.add(container, fill);
}

void Type::ForEach(const void* container, EntryCallback visit) const {
    if (!_operations.forEach) Unsupported("elements");
    // One operation serves reading and changing, so a callback must not write when the container
    // itself is const.
    _operations.forEach(const_cast<void*>(container), visit);
}

Value Type::Emplace(void* pointer, const Type& concrete) const {
    // A raw pointer is trivial and cannot own its target, so it is refused.
    if (_kind != TypeKind::Pointer || _isTrivial) Unsupported("owning an object");
    // An adopting pointer takes the raw object, already converted to its element type; the others
    // share the owner held by the created value.
    if (_operations.adoptPointer)
        _operations.adoptPointer(pointer, concrete.CreateAs(elementType()));
    else
        Store(pointer, concrete.Create());
    return Load(pointer);
}

}  // namespace Base
