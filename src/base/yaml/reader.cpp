/*
 * Walks a node tree and a type description side by side and writes the values into the object.
 * Read is the entry for each value: it offers the node to ReadCustom, then ReadByKind picks a
 * method by the type's kind, and those methods call Read again for what lies inside. Members pass
 * through ReadMember, which keeps their names in _path while they are read, so that Fail can tell
 * where in the object a mistake sits. Objects are filled as the walk proceeds, so a failure leaves
 * the parts already written.
 */
#include "base/yaml/reader.h"

#include "base/collections.h"
#include "base/numeric.h"
#include "base/text.h"

#include <algorithm>

namespace Base::Yaml {

bool Reader::ReadCustom(const Node&, const Type&, void*) { return false; }

// A field wins over a property of the same name, and one that may not be set does not hide the
// other.
const Member* Reader::MemberFor(const Type& type, std::string_view key) const {
    for (const MemberKind kind : {MemberKind::Field, MemberKind::Property}) {
        const Member* member = type.FindMember(key, kind);
        if (member && member->canWrite() && !member->Has(NonSerialized)) return member;
    }
    return nullptr;
}

// With "body" and "size" on the path, the message reads "body.size: ..." after the file and line.
void Reader::Fail(const Node& node, std::string_view message) const {
    std::string path;
    for (const std::string& name : _path) path += (path.empty() ? "" : ".") + name;
    node.Fail(path.empty() ? std::string(message) : path + ": " + std::string(message));
}

void Reader::Read(const Node& node, const Type& type, void* object) {
    try {
        if (!ReadCustom(node, type, object)) ReadByKind(node, type, object);
    } catch (const Error&) {
        // Already starts with its location, which the handler below would add a second time.
        throw;
    } catch (const Exception& error) {
        Fail(node, error.message());
    }
}

void Reader::ReadByKind(const Node& node, const Type& type, void* object) {
    // Comes before the choice by kind, so the methods below do not meet a null from here.
    if (node.isNull()) return type.Store(object, Value());
    switch (type.kind()) {
        case TypeKind::Optional:
            type.Add(object, [&](void*, void* content) { Read(node, type.elementType(), content); });
            return;
        case TypeKind::List:
        case TypeKind::Set: return ReadElements(node, type, object);
        case TypeKind::Map: return ReadEntries(node, type, object);
        case TypeKind::Pointer: return ReadOwned(node, type, object);
        case TypeKind::Any: return type.Store(object, ReadUntyped(node));
        case TypeKind::Pair:
        case TypeKind::Struct:
        case TypeKind::Class: return ReadObject(node, Value::At(type, object));
        default: return ReadScalar(node, type, object);
    }
}

void Reader::ReadScalar(const Node& node, const Type& type, void* object) {
    if (node.isScalar()) return type.Parse(object, node.text());
    if (type.kind() != TypeKind::Enum || !node.isList()) Fail(node, "expected a single " + type.name());
    int64_t flags = 0;
    // The object itself serves as scratch space for each name: names worth 1 and 4 leave 4 in it,
    // and the final store makes it 5. An empty list stores 0.
    for (const Node& item : node.items()) {
        Read(item, type, object);
        flags |= type.LoadInteger(object);
    }
    type.StoreInteger(object, flags);
}

void Reader::ReadElements(const Node& node, const Type& type, void* container) {
    if (!node.isList()) Fail(node, "expected a list");
    type.Clear(container);
    for (const Node& item : node.items()) {
        if (!type.Add(container, [&](void*, void* element) { Read(item, type.elementType(), element); }))
            Fail(item, "the element is repeated");
    }
}

void Reader::ReadEntries(const Node& node, const Type& type, void* map) {
    if (!node.isMap()) Fail(node, "expected a map");
    type.Clear(map);
    // The parser already rejects keys with the same text; this also catches keys that differ as
    // text but are equal once read as the key type.
    for (const Entry& entry : node.entries()) {
        const bool isNew = type.Add(map, [&](void* key, void* value) {
            Read(entry.key, type.keyType(), key);
            Read(entry.value, type.elementType(), value);
        });
        if (!isNew) Fail(entry.key, "the key is repeated");
    }
}

void Reader::ReadObject(const Node& node, const Value& instance) {
    const Type& type = instance.type();
    if (node.isMap()) return ReadMembers(node, instance);
    if (node.isScalar()) {
        if (!type.canParse()) Fail(node, "expected the fields of " + type.name());
        return type.Parse(instance.data(), node.text());
    }
    // Only a list gets this far. Its items go to the fields by position, so two items for three
    // fields leave the third untouched.
    std::vector<const Member*> fields = type.Members();
    std::erase_if(fields, [](const Member* member) { return !member->isField() || member->Has(NonSerialized); });
    // Checked before the first write, and it keeps the index below within the fields.
    if (node.items().size() > fields.size()) Fail(node, Format("{0} has only {1} fields", type.name(), fields.size()));
    for (size_t index = 0; index < node.items().size(); ++index)
        ReadMember(node.items()[index], *fields[index], instance);
}

void Reader::ReadMembers(const Node& map, const Value& instance, std::initializer_list<std::string_view> skipped) {
    if (!map.isMap() && !map.isNull()) Fail(map, "expected the fields of " + instance.type().name());
    for (const Entry& entry : map.entries()) {
        const std::string& name = entry.key.text();
        // Skipped keys are left to the caller and need not name a member.
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        const Member* member = MemberFor(instance.type(), name);
        if (!member) Fail(entry.key, Format("{0} has no field '{1}'", instance.type().name(), name));
        ReadMember(entry.value, *member, instance);
    }
}

void Reader::ReadMember(const Node& node, const Member& member, const Value& instance) {
    // Holds the name until the method ends, also by an exception, so nested errors carry it too.
    const Scope scope(*this, member.name());
    const Type& type = member.type();
    if (member.isField()) return Read(node, type, member.Address(instance));
    const Value buffer = type.Create();
    // A property is read into a buffer and then set whole. Starting from its current value lets
    // the struct members that the node leaves out survive.
    if (type.kind() == TypeKind::Struct) type.Store(buffer.data(), member.Get(instance));
    Read(node, type, buffer.data());
    try {
        member.Set(instance, type.kind() == TypeKind::Class ? buffer : type.Load(buffer.data()));
    } catch (const Exception& error) {
        // Caught while the scope still holds the member's name; an enclosing Read would report the
        // parent node without it.
        Fail(node, error.message());
    }
}

void Reader::ReadOwned(const Node& node, const Type& type, void* pointer) {
    const Type* concrete = node.tag().empty() ? &type.elementType() : Type::Find(node.tag(), type.elementType());
    if (!concrete) Fail(node, Format("'{0}' is not a kind of {1}", node.tag(), type.elementType().name()));
    const Value object = type.Emplace(pointer, *concrete);
    // A bare tag such as `!Circle` arrives as an empty scalar and keeps the new object as created.
    // Calling ReadByKind rather than Read avoids offering the same node to ReadCustom twice.
    if (!node.isScalar() || !node.text().empty()) ReadByKind(node, *concrete, object.data());
}

Value Reader::ReadUntyped(const Node& node) {
    // Lists and maps go back through Read, so ReadCustom also sees the values nested in them.
    if (node.isList()) return Value::From(Read<std::vector<Value>>(node));
    if (node.isMap()) return Value::From(Read<Map<std::string, Value>>(node));
    const std::string& text = node.text();
    if (node.isQuoted()) return text;
    if (text == "true" || text == "false") return text == "true";
    // Tried before double, so that 12 stays an integer while 1.5 becomes a double.
    if (const auto integer = TryParse<int64_t>(text)) return *integer;
    if (const auto number = TryParse<double>(text)) return *number;
    return text;
}

}  // namespace Base::Yaml
