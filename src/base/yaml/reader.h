#pragma once

#include "base/reflection/value.h"
#include "base/yaml/node.h"

namespace Base::Yaml {

/// Fills objects of described types from YAML. Every failure is an `Error` that names file, line and field.
///
///   - Scalars, enums and types with a parser come from a scalar; flags also from a list of names.
///   - A struct or class comes from a map of its members, or from a list of its first fields (`[1, 2]` for a vector).
///     Members that are not mentioned keep their values.
///   - A list, set or map is replaced as a whole. Null gives the default: no value, no object, no elements.
///   - An owning pointer gets a new object: of the class in the node's tag (`!Circle {...}`), else of its own.
class Reader {
public:
    virtual ~Reader() = default;

    template <class T>
    void Read(const Node& node, T& object) {
        Read(node, TypeOf<T>(), &object);
    }
    template <class T>
    T Read(const Node& node) {
        T object{};
        Read(node, object);
        return object;
    }
    void Read(const Node& node, const Type& type, void* object);

    /// Sets one field, or one property that has a setter, for each entry of a map whose key is not in `skipped`.
    void ReadMembers(const Node& map, const Value& instance, std::initializer_list<std::string_view> skipped = {});
    void ReadMember(const Node& node, const Member& member, const Value& instance);

    /// Raises an `Error` at the node, naming the field being read.
    [[noreturn]] void Fail(const Node& node, std::string_view message) const;

    /// Puts a name (of a record, of a component) before the field names in the errors raised while it lives.
    class Scope {
    public:
        Scope(Reader& reader, std::string name) : _reader(reader) { reader._path.push_back(std::move(name)); }
        ~Scope() { _reader._path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& _reader;
    };

protected:
    /// Sees every value first, also map keys and nulls; true when it has read it. This is where references are
    /// resolved.
    virtual bool ReadCustom(const Node& node, const Type& type, void* object);
    /// The member that a key sets, or null. By default a writable one of that name that is not `NonSerialized`.
    virtual const Member* MemberFor(const Type& type, std::string_view key) const;

private:
    void ReadByKind(const Node& node, const Type& type, void* object);
    void ReadScalar(const Node& node, const Type& type, void* object);
    void ReadElements(const Node& node, const Type& type, void* container);
    void ReadEntries(const Node& node, const Type& type, void* map);
    void ReadObject(const Node& node, const Value& instance);
    void ReadOwned(const Node& node, const Type& type, void* pointer);
    Value ReadUntyped(const Node& node);

    std::vector<std::string> _path;
};

}  // namespace Base::Yaml
