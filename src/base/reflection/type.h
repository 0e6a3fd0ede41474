#pragma once

#include "base/reflection/function_ref.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Base {

class Type;
class Value;

enum class TypeKind : uint8_t {
    Void,
    Bool,
    Char,  ///< `char16_t`
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    Text,
    Enum,
    Optional,  ///< A container of no or one element.
    List,
    Set,
    Map,
    Pair,     ///< Has the members "Key" and "Value".
    Pointer,  ///< Anything with `PointerTraits`: refers to an object, or is null.
    Struct,   ///< Copied by value.
    Class,    ///< Has identity; interfaces too.
    Any,      ///< `Value`.
};

/// Objects of arbitrary types, at most one per type, that other libraries attach to a type or to a member.
class Facets {
public:
    template <class F>
    const F* Find() const {
        return static_cast<const F*>(Find(typeid(F)));
    }
    template <class F>
    void Add(F facet) {
        Add(typeid(F), std::shared_ptr<const void>(new F(std::move(facet))));
    }

private:
    const void* Find(const std::type_info& key) const;
    void Add(const std::type_info& key, std::shared_ptr<const void> facet);

    std::vector<std::pair<const std::type_info*, std::shared_ptr<const void>>> _entries;
};

enum class MemberKind : uint8_t { Field, Property, Method };

enum MemberFlags : uint8_t {
    NoMemberFlags = 0,
    NonPublic = 1,      ///< Set by itself for a name that starts with an underscore.
    NonSerialized = 2,  ///< Left out of JSON, of templates and of clones.
    Serialized = 4,     ///< Stored although it is not public.
};

constexpr MemberFlags operator|(MemberFlags a, MemberFlags b) { return MemberFlags(uint8_t(a) | uint8_t(b)); }

namespace Detail {

/// A member function pointer or a captureless lambda, with the code that calls it on erased arguments.
struct Callable {
    Value (*call)(const void* target, void* self, const Value& instance, const Value* arguments) = nullptr;
    alignas(void*) std::byte target[2 * sizeof(void*)] = {};
};

class Registry;

}  // namespace Detail

/// A described field, property or method. An `instance` is a `Value` that holds the declaring type or a subclass.
class Member {
public:
    const std::string& name() const { return _name; }
    MemberKind kind() const { return _kind; }
    /// The declared type; of a method, the type of its result.
    const Type& type() const { return *_type; }
    const Type& declaringType() const { return *_declaringType; }
    std::span<const Type* const> parameters() const { return _parameters; }

    bool isField() const { return _kind == MemberKind::Field; }
    bool isProperty() const { return _kind == MemberKind::Property; }
    bool isMethod() const { return _kind == MemberKind::Method; }
    bool isPublic() const { return !Has(NonPublic); }
    bool canRead() const { return !isMethod(); }
    bool canWrite() const { return isField() || _setter.call != nullptr; }
    /// Whether the member is a data member, so that `Address` works. Every field is.
    bool isStored() const { return _offset >= 0; }
    bool Has(MemberFlags flag) const { return (_flags & flag) != 0; }
    template <class A>
    const A* Attribute() const {
        return _attributes.Find<A>();
    }

    /// Where the data member lies, to read or fill it in place with the operations of `type()`.
    void* Address(const Value& instance) const;
    Value Get(const Value& instance) const;
    void Set(const Value& instance, const Value& value) const;
    /// Calls a method. A method without result gives null.
    Value Invoke(const Value& instance, std::span<const Value> arguments) const;
    Value Invoke(const Value& instance) const;

private:
    friend class TypeEditor;

    void* Self(const Value& instance) const;

    std::string _name;
    MemberKind _kind = MemberKind::Field;
    MemberFlags _flags = NoMemberFlags;
    const Type* _type = nullptr;
    const Type* _declaringType = nullptr;
    std::ptrdiff_t _offset = -1;
    Detail::Callable _call;
    Detail::Callable _setter;
    std::vector<const Type*> _parameters;
    Facets _attributes;
};

struct EnumEntry {
    std::string name;
    int64_t value;
};

/// Receives one entry of a container. `key` is null unless the container is a map.
using EntryCallback = FunctionRef<void(void* key, void* element)>;

/// The erased operations of a type. One that the type does not support is null.
struct TypeOperations {
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    std::shared_ptr<void> (*createShared)() = nullptr;
    void (*assign)(void* to, const void* from) = nullptr;
    bool (*equals)(const void*, const void*) = nullptr;
    std::string (*print)(const void*, std::string_view format) = nullptr;
    void (*parse)(void* to, std::string_view text) = nullptr;

    size_t (*count)(const void*) = nullptr;
    void (*clear)(void*) = nullptr;
    void (*reserve)(void*, size_t) = nullptr;
    bool (*add)(void*, EntryCallback) = nullptr;
    void (*forEach)(void*, EntryCallback) = nullptr;

    Value (*loadPointer)(const void*) = nullptr;
    void (*storePointer)(void*, const Value&) = nullptr;
    void (*adoptPointer)(void*, void* object) = nullptr;
};

/// The run-time description of a C++ type. There is exactly one per type, so compare and hash its address.
///
/// Every type has one, through `TypeOf<T>()`, and knows its bases. A description (see describe.h) adds the declared
/// name, the members and creation by name. A `void*` below points at an object of exactly this type.
class Type {
public:
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;
    bool operator==(const Type& other) const { return this == &other; }

    /// The described types, in the order of their description.
    static std::vector<const Type*> All();
    /// The first described type with this simple or full name, or null.
    static const Type* Find(std::string_view name);
    /// The same among the types that are assignable to `base`; simple names are not unique.
    static const Type* Find(std::string_view name, const Type& base);
    static const Type& Of(const std::type_info& info);

    /// Without namespace or enclosing type. For a type that was not described, both names serve only for messages.
    const std::string& name() const { return _name; }
    /// Dotted, with "+" before a nested type.
    const std::string& fullName() const { return _fullName; }
    TypeKind kind() const { return _kind; }
    size_t size() const { return _size; }
    bool isDescribed() const { return _isDescribed; }
    /// Whether JSON may name this type under its polymorphic key.
    bool isJson() const { return _isJson; }
    bool isInteger() const { return _kind >= TypeKind::Int8 && _kind <= TypeKind::UInt64; }
    bool isNumber() const { return _kind >= TypeKind::Int8 && _kind <= TypeKind::Double; }
    /// Optional, list, set or map.
    bool isContainer() const { return _kind >= TypeKind::Optional && _kind <= TypeKind::Map; }
    template <class T>
    bool Is() const {
        return *_info == typeid(T);
    }

    /// The first direct base, or null.
    const Type* baseType() const { return _bases.empty() ? nullptr : _bases.front().type; }
    /// This type, then all its bases and interfaces, each once, nearest first.
    std::span<const Type* const> lineage() const { return _lineage; }
    /// Whether `other` is this type or derives from it. Anything is assignable to `Value`; pointers follow their
    /// targets.
    bool IsAssignableFrom(const Type& other) const;
    /// The `base` part of an object, or null when this type has no such base.
    void* Upcast(void* object, const Type& base) const;

    /// The name of the template ("List", "Map", "Optional"...), or empty.
    const std::string& genericName() const { return _genericName; }
    std::span<const Type* const> typeArguments() const { return _arguments; }
    /// The element of a container, the mapped type of a map, the target of a pointer.
    const Type& elementType() const;
    const Type& keyType() const;
    /// The target of a pointer; for any other type, the type itself.
    const Type& pointeeOrSelf() const { return _kind == TypeKind::Pointer ? elementType() : *this; }

    const std::deque<Member>& ownMembers() const { return _members; }
    /// Own members in declared order, then those of each base, nearest first. Built on each call.
    std::vector<const Member*> Members() const;
    /// The first of `Members()` with this name, or null.
    const Member* FindMember(std::string_view name) const;
    const Member* FindMember(std::string_view name, MemberKind kind) const;

    std::span<const EnumEntry> enumEntries() const { return _enumEntries; }
    bool isFlags() const { return _isFlags; }
    /// The name of a constant, "A, B" for a combination of flags, else the number.
    std::string EnumToText(int64_t value) const;
    /// Reads a name, a number, or several of them separated by "," or "|". A number need name no constant, as authored
    /// data may hold one on purpose; see `NamesEnumValue`.
    std::optional<int64_t> TryParseEnum(std::string_view text, bool ignoreCase = false) const;
    /// Whether the value is a constant, or for flags a combination of them. What a program reads from another, such as
    /// a server's reply, must be: the code that switches on the value knows no other.
    bool NamesEnumValue(int64_t value) const;

    template <class F>
    const F* Facet() const {
        return _facets.Find<F>();
    }

    bool canCreate() const;
    /// A default-constructed object, owned by the value.
    Value Create() const;
    /// A default-constructed object from `new`, seen as its base `T`.
    template <class T>
    std::unique_ptr<T> CreateUnique() const {
        return std::unique_ptr<T>(static_cast<T*>(CreateAs(Of(typeid(T)))));
    }

    /// A copy of a value, the target of a pointer, the content of an optional, or a borrowed class object.
    Value Load(const void* object) const;
    /// The inverse of `Load`. Null stores the default; a value of another type is an `InvalidCastException`.
    void Store(void* object, const Value& value) const;
    bool canCopy() const;
    void Copy(void* to, const void* from) const;
    bool Equals(const void* a, const void* b) const;
    std::string ToText(const void* object, std::string_view format = {}) const;
    /// Scalars, enums and the types described with a parser have a text form that can be read back.
    bool canParse() const;
    /// Raises `FormatException` or `OverflowException` for a text that is no value of this type.
    void Parse(void* object, std::string_view text) const;

    /// Of a bool, character, integer or enum. A `uint64_t` keeps its bits.
    int64_t LoadInteger(const void* object) const;
    /// Raises `OverflowException` when the number does not fit.
    void StoreInteger(void* object, int64_t number) const;

    size_t Count(const void* container) const;
    void Clear(void* container) const;
    /// Makes room for `count` entries in all, where the container can; others grow as they are filled.
    void Reserve(void* container, size_t count) const;
    /// Lets `fill` set a default-constructed entry, then adds it. False, with nothing added, for a repeated key.
    bool Add(void* container, EntryCallback fill) const;
    /// Walks in order. The elements of a mutable list and the values of a mutable map may be changed in place.
    void ForEach(const void* container, EntryCallback visit) const;

    /// Makes a `shared_ptr` or `unique_ptr` own a new object of the class `concrete`, and returns that object.
    Value Emplace(void* pointer, const Type& concrete) const;

private:
    friend class TypeEditor;
    friend class Value;
    friend class Detail::Registry;

    /// For a virtual base, `offset` is the place in the virtual table that holds the real offset.
    struct BaseLink {
        const Type* type;
        std::ptrdiff_t offset;
        bool isVirtual;
    };

    explicit Type(const std::type_info& info) : _info(&info) {}
    void* CreateAs(const Type& base) const;
    void Reset(void* object) const;
    [[noreturn]] void Unsupported(std::string_view operation) const;

    const std::type_info* _info;
    std::string _name;
    std::string _fullName;
    std::string _genericName;
    TypeKind _kind = TypeKind::Class;
    size_t _size = 0;
    bool _isTrivial = false;
    bool _isSigned = false;
    bool _isPrepared = false;
    bool _isDescribed = false;
    bool _isJson = false;
    bool _isFlags = false;
    std::vector<BaseLink> _bases;
    std::vector<const Type*> _lineage;
    std::vector<const Type*> _arguments;
    std::deque<Member> _members;
    std::vector<EnumEntry> _enumEntries;
    TypeOperations _operations;
    Facets _facets;
};

/// Write access to a `Type`, for descriptions and for `TypeExtension`s.
class TypeEditor {
public:
    explicit TypeEditor(const Type& type) : _type(const_cast<Type*>(&type)) {}

    const Type& type() const { return *_type; }
    TypeOperations& operations() { return _type->_operations; }
    template <class F>
    void AddFacet(F facet) {
        _type->_facets.Add(std::move(facet));
    }

    void SetLayout(TypeKind kind, size_t size, bool isTrivial, bool isSigned);
    void SetKind(TypeKind kind) { _type->_kind = kind; }
    /// Records the template and its arguments, and names the type after them.
    void SetGeneric(std::string_view name, std::initializer_list<const Type*> arguments);
    /// Names the type and enters it in the registry. False when that was done before.
    bool Declare(std::string_view scope, std::string_view name);
    void MarkJson() { _type->_isJson = true; }
    void MarkFlags() { _type->_isFlags = true; }
    void AddEnumEntry(std::string_view name, int64_t value);

    void AddStored(MemberKind kind, std::string_view name, const Type& type, std::ptrdiff_t offset, MemberFlags flags);
    void AddCallable(MemberKind kind, std::string_view name, const Type& result, const Detail::Callable& call,
                     std::initializer_list<const Type*> parameters);
    /// These three change the member that was added last.
    void SetSetter(const Detail::Callable& setter) { _type->_members.back()._setter = setter; }
    void AddFlags(MemberFlags flags) { _type->_members.back()._flags = _type->_members.back()._flags | flags; }
    template <class A>
    void AddAttribute(A attribute) {
        _type->_members.back()._attributes.Add(std::move(attribute));
    }

private:
    Member& AddMember(MemberKind kind, std::string_view name, const Type& type);

    Type* _type;
};

}  // namespace Base
