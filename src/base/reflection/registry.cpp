/*
 * Keeps one descriptor for each std::type_info address and completes it in stages. Get creates it
 * with a demangled name and its bases, Prepare runs the type's fill function once, and Declare
 * gives it its described name and enters it in the tables that Find and All read. The TypeEditor
 * methods write straight into the descriptor; those that a fill function calls run under the
 * registry's lock.
 */
#include "base/reflection/value.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace Base {
namespace {

// Shop::Model::Lantern becomes Shop.Model.Lantern. If demangling fails, the mangled name serves
// instead.
std::string DottedName(const std::type_info& info) {
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, nullptr),
                                                           std::free);
    std::string name = demangled ? demangled.get() : info.name();
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) name.replace(at, 2, ".");
    return name;
}

// Looks for the separator only before the template arguments, whose own dots must not count:
// A.B<C.D> gives B<C.D>.
std::string_view LastName(std::string_view qualified) {
    const size_t separator = qualified.substr(0, qualified.find('<')).find_last_of(".:");
    return separator == std::string_view::npos ? qualified : qualified.substr(separator + 1);
}

// A type that has not been declared gives an empty string, not the number as text.
std::string NameOfEnumValue(const std::type_info& info, int64_t value) {
    const Type& type = Type::Of(info);
    return type.isDescribed() ? type.EnumToText(value) : std::string();
}

}  // namespace

namespace Detail {

/// Owns every `Type`. It is never destroyed, so that descriptors outlive all static objects.
class Registry {
public:
    static Registry& Instance() {
        static auto* registry = new Registry();
        return *registry;
    }

    Type& Get(const std::type_info& info) {
        const std::scoped_lock lock(_mutex);
        if (const auto found = _types.find(&info); found != _types.end()) return *found->second;
        // The descriptor lives on the heap, so this reference stays good when LinkBases adds the
        // bases to the same map and makes it rehash.
        Type& type = *_types.emplace(&info, std::unique_ptr<Type>(new Type(info))).first->second;
        type._fullName = DottedName(info);
        type._name = LastName(type._fullName);
        LinkBases(type);
        return type;
    }

    /// A type that mentions itself meets its own unfinished descriptor, which is enough to point at.
    const Type& Prepare(std::atomic<const Type*>& cache, const std::type_info& info, void (*fill)(TypeEditor&)) {
        const std::scoped_lock lock(_mutex);
        Type& type = Get(info);
        // Marked before fill runs, so that a type reached again through its own members does not
        // start a second fill.
        if (!std::exchange(type._isPrepared, true)) {
            TypeEditor editor(type);
            fill(editor);
            // Stored only once fill has returned, and with release order, so that an acquire load
            // of the pointer also sees what fill wrote.
            cache.store(&type, std::memory_order_release);
        }
        return type;
    }

    // The table's keys are views, so the names they point at must not change from here on. With an
    // empty scope both names are equal and the type joins the same list twice, which does not
    // alter what Find returns.
    void Enter(const Type& type) {
        const std::scoped_lock lock(_mutex);
        _described.push_back(&type);
        _byName[type.name()].push_back(&type);
        _byName[type.fullName()].push_back(&type);
    }

    // Returns a copy, so that a caller can walk it while other types are being described.
    std::vector<const Type*> Described() {
        const std::scoped_lock lock(_mutex);
        return _described;
    }

    const Type* Find(std::string_view name, const Type* base) {
        const std::scoped_lock lock(_mutex);
        const auto found = _byName.find(name);
        if (found == _byName.end()) return nullptr;
        // Types that share a name are tried in the order of their description.
        for (const Type* type : found->second) {
            if (!base || base->IsAssignableFrom(*type)) return type;
        }
        return nullptr;
    }

private:
    Registry() { SetEnumNamer(&NameOfEnumValue); }

    /// Reads the direct bases from the type information that the Itanium C++ ABI lays down for every class.
    void LinkBases(Type& type) {
        // The ABI uses this form for a single public, non-virtual base at offset zero, hence the
        // fixed 0 and false.
        if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(type._info)) {
            type._bases.push_back({&Get(*single->__base_type), 0, false});
        } else if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(type._info)) {
            // For a virtual base the offset tells where the vtable holds the real distance, so the
            // flag has to travel with it.
            for (const auto& base : std::span(&multiple->__base_info[0], multiple->__base_count))
                type._bases.push_back({&Get(*base.__base_type), base.__offset(), base.__is_virtual_p()});
        }
        std::vector<const Type*>& lineage = type._lineage;
        lineage.push_back(&type);
        // Breadth first, as the list grows while it is walked. If D derives from B and C, and both
        // of these from A, the lineage is D, B, C, A, with A kept once.
        for (size_t next = 0; next < lineage.size(); ++next) {
            for (const Type::BaseLink& base : lineage[next]->_bases) {
                if (std::find(lineage.begin(), lineage.end(), base.type) == lineage.end()) lineage.push_back(base.type);
            }
        }
    }

    // Recursive, because Get re-enters itself through LinkBases and Prepare calls Get and fill
    // while holding it.
    std::recursive_mutex _mutex;
    // Keyed by address: classes of different unnamed namespaces can have equal names.
    std::unordered_map<const std::type_info*, std::unique_ptr<Type>> _types;
    std::vector<const Type*> _described;
    std::unordered_map<std::string_view, std::vector<const Type*>> _byName;
};

const Type& Prepare(std::atomic<const Type*>& cache, const std::type_info& info, void (*fill)(TypeEditor&)) {
    return Registry::Instance().Prepare(cache, info, fill);
}

}  // namespace Detail

std::vector<const Type*> Type::All() { return Detail::Registry::Instance().Described(); }
const Type* Type::Find(std::string_view name) { return Detail::Registry::Instance().Find(name, nullptr); }
const Type* Type::Find(std::string_view name, const Type& base) {
    return Detail::Registry::Instance().Find(name, &base);
}
// Creates a descriptor with just a name and bases if there is none yet; it does not run a fill
// function.
const Type& Type::Of(const std::type_info& info) { return Detail::Registry::Instance().Get(info); }

void TypeEditor::SetLayout(TypeKind kind, size_t size, bool isTrivial, bool isSigned) {
    static constexpr std::string_view builtInNames[] = {"Void",   "Boolean", "Char",   "SByte",  "Byte",
                                                        "Int16",  "UInt16",  "Int32",  "UInt32", "Int64",
                                                        "UInt64", "Single",  "Double", "String"};
    _type->_kind = kind;
    _type->_size = size;
    _type->_isTrivial = isTrivial;
    _type->_isSigned = isSigned;
    // The kind is the index, so the names must keep the order of TypeKind from Void through Text.
    if (kind <= TypeKind::Text) _type->_fullName = _type->_name = builtInNames[size_t(kind)];
    if (kind == TypeKind::Any) _type->_fullName = _type->_name = "Object";
}

void TypeEditor::SetGeneric(std::string_view name, std::initializer_list<const Type*> arguments) {
    _type->_genericName = name;
    _type->_arguments = arguments;
    // A described type keeps the names from Declare, which the lookup table's keys point at.
    if (_type->_isDescribed) return;
    std::string list;
    for (const Type* argument : arguments) list += (list.empty() ? "" : ", ") + argument->fullName();
    // A generic Map of Int32 and String gets the short name Map`2 and the full name Map<Int32,
    // String>.
    _type->_name = std::string(name) + '`' + std::to_string(arguments.size());
    _type->_fullName = std::string(name) + '<' + list + '>';
}

bool TypeEditor::Declare(std::string_view scope, std::string_view name) {
    if (std::exchange(_type->_isDescribed, true)) return false;
    // The macros pass the type as written, so a nested Lantern::Part arrives with a qualifier,
    // which is dropped here.
    _type->_name = LastName(name);
    // Scope Shop.Model gives Shop.Model.Lantern, while scope Shop.Model.Lantern+ gives
    // Shop.Model.Lantern+Part without a further dot.
    _type->_fullName = std::string(scope) + (scope.empty() || scope.ends_with('+') ? "" : ".") + _type->_name;
    // Must follow the naming, since Enter files the type under both names.
    Detail::Registry::Instance().Enter(*_type);
    return true;
}

void TypeEditor::AddEnumEntry(std::string_view name, int64_t value) {
    _type->_enumEntries.push_back({std::string(name), value});
}

Member& TypeEditor::AddMember(MemberKind kind, std::string_view name, const Type& type) {
    Member& member = _type->_members.emplace_back();
    member._name = name;
    member._kind = kind;
    member._flags = name.starts_with('_') ? NonPublic : NoMemberFlags;
    member._type = &type;
    member._declaringType = _type;
    return member;
}

void TypeEditor::AddStored(MemberKind kind, std::string_view name, const Type& type, std::ptrdiff_t offset,
                           MemberFlags flags) {
    AddMember(kind, name, type)._offset = offset;
    AddFlags(flags);
}

void TypeEditor::AddCallable(MemberKind kind, std::string_view name, const Type& result, const Detail::Callable& call,
                             std::initializer_list<const Type*> parameters) {
    Member& member = AddMember(kind, name, result);
    member._call = call;
    member._parameters = parameters;
}

template const Type& TypeOf<void>();
template const Type& TypeOf<bool>();
template const Type& TypeOf<int32_t>();
template const Type& TypeOf<int64_t>();
template const Type& TypeOf<float>();
template const Type& TypeOf<double>();
template const Type& TypeOf<std::string>();
template const Type& TypeOf<Value>();

}  // namespace Base
