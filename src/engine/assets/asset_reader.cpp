/*
 * Turns YAML nodes into assets, references to scene objects and lists of components. `ReadCustom`
 * is the hook that is asked for each value: a registered notation goes first, then pointers, then
 * lists written as "all", and false hands the node back to the general rules. Names are resolved
 * outwards from the component given to `SetOwner`, so it must be set before that component's
 * fields are read.
 */
#include "engine/assets/asset_reader.h"

#include <unordered_map>

#include "engine/assets/addressing.h"
#include "engine/assets/notations.h"
#include "engine/assets/resources.h"
#include "engine/scene/cloning.h"
#include "engine/scene/registration.h"

namespace Engine {
namespace {

using Base::Type;
using Base::TypeKind;
using Base::TypeOf;
using Base::Value;

std::unordered_map<const Type*, AssetReader::Notation>& Notations() {
    static std::unordered_map<const Type*, AssetReader::Notation> notations;
    return notations;
}

bool IsAsset(const Type& type) { return TypeOf<Asset>().IsAssignableFrom(type); }

/// An interface that cannot be created is taken for one of a component.
bool IsSceneReference(const Type& pointer) {
    if (pointer.kind() != TypeKind::Pointer || IsAsset(pointer.elementType())) return false;
    return TypeOf<Entity>().IsAssignableFrom(pointer.elementType()) || !pointer.elementType().canCreate();
}

/// Gathers depth first, and does not enter a descendant that carries a `boundary`.
void Gather(const SceneObject& object, const Type& wanted, const Type* boundary, std::vector<Component*>& found) {
    for (Component* component : object.components()) {
        if (wanted.IsAssignableFrom(component->GetType())) found.push_back(component);
    }
    for (const RectTransform* child : object.transform().children()) {
        const auto isBoundary = [&](Component* component) { return &component->GetType() == boundary; };
        // Only children are tested, and for the exact type, so the starting object is entered even
        // if it carries the boundary itself. A null boundary matches no type and stops nothing.
        if (std::ranges::none_of(child->sceneObject().components(), isBoundary)) {
            Gather(child->sceneObject(), wanted, boundary, found);
        }
    }
}

}  // namespace

AssetReader::AssetReader() {
    static bool isPrepared = false;
    // The flag is set before the registration runs, so a reader made in the meantime does not
    // start it again.
    if (std::exchange(isPrepared, true)) return;
    RegisterSceneTypes();
    AddMathNotations();
}

void AssetReader::AddNotation(const Type& type, Notation notation) { Notations()[&type] = std::move(notation); }

bool AssetReader::ReadCustom(const Node& node, const Type& type, void* object) {
    const auto notation = Notations().find(&type);
    // Notations come before the null test because some of them, such as the one for colours, have
    // their own answer to a null node. One that returns false lets the rules below have their
    // turn.
    if (notation != Notations().end() && notation->second(*this, node, object)) return true;
    if (node.isNull()) return false;
    if (type.kind() == TypeKind::Pointer) return ReadPointer(node, type, object);
    return type.kind() == TypeKind::List && ReadAllBelowOwner(node, type, object);
}

bool AssetReader::ReadPointer(const Node& node, const Type& type, void* pointer) {
    const Type& wanted = type.elementType();
    if (IsAsset(wanted)) {
        // An untagged scalar is a path and gives the shared asset from `Resources`. Anything else
        // describes a new asset in place, which gets no name from here.
        const bool isPath = node.isScalar() && node.tag().empty();
        const auto asset = isPath ? Resources::LoadAsset(node.text(), wanted) : ReadAsset(node, wanted, "");
        if (!asset) Fail(node, "there is no " + wanted.name() + " '" + node.text() + "'");
        type.Store(pointer, asset);
        return true;
    }
    if (!IsSceneReference(type) || !node.tag().empty()) return false;
    type.Store(pointer, ResolveReference(node, wanted));
    return true;
}

bool AssetReader::ReadAllBelowOwner(const Node& node, const Type& type, void* list) {
    const Type& element = type.elementType();
    if (!_owner || !node.isScalar() || node.text() != "all" || !IsSceneReference(element)) return false;
    std::vector<Component*> found;
    // The owner's own type is the boundary, so nested owners keep their parts: with a group inside
    // a group, the outer one does not collect what lies on or below the inner one. The owner
    // itself may fit the wanted type and is taken out afterwards.
    Gather(_owner->sceneObject(), element.elementType(), &_owner->GetType(), found);
    std::erase(found, _owner);
    type.Clear(list);
    for (Component* component : found) {
        type.Add(list, [&](void*, void* slot) { element.Store(slot, Value::Borrow(*component)); });
    }
    return true;
}

std::shared_ptr<Asset> AssetReader::ReadAsset(const Node& node, const Type& type, std::string name) {
    const Type* concrete = node.tag().empty() ? &type : Type::Find(node.tag(), type);
    if (!concrete) Fail(node, "'" + node.tag() + "' is not a kind of " + type.name());
    const Node* include = node.isMap() ? node.Find("include") : nullptr;
    const std::shared_ptr<Asset> original = include ? Resources::LoadAsset(include->text(), *concrete) : nullptr;
    if (include && !original) Fail(*include, "there is no " + type.name() + " '" + include->text() + "'");
    // The included asset decides the class, even where the tag names a base of it, so that the
    // copied members and the new instance agree.
    if (original) concrete = &original->GetType();
    if (!concrete->canCreate()) Fail(node, "a " + concrete->name() + " cannot be made from fields");

    const Value instance = concrete->Create();
    const auto asset = instance.As<std::shared_ptr<Asset>>();
    // The order matters: included members are copied first, and the name and the node's own fields
    // then overwrite them.
    if (original) CopyAuthoredMembers(original, instance);
    if (!name.empty()) asset->SetName(std::move(name));
    // A tag with nothing after it is an asset with its default fields, so there is nothing to
    // read.
    const bool isBareTag = node.isScalar() && node.text().empty();
    if (!isBareTag && !ReadCustom(node, *concrete, instance.data())) ReadMembers(node, instance, {"include"});
    try {
        // Runs once all fields are in place. Its exceptions are reported again against the node,
        // which tells the author where the fault lies.
        asset->OnLoaded();
    } catch (const Base::Exception& error) {
        Fail(node, error.message());
    }
    return asset;
}

Value AssetReader::ResolveReference(const Node& node, const Type& wanted) const {
    const auto [path, componentName] = SplitAddress(node.text());
    SceneObject& object = ResolveObject(node, path);
    if (!componentName.empty()) {
        Component* named = FindComponent(object, componentName);
        if (!named) Fail(node, "'" + object.name() + "' has no " + std::string(componentName));
        return Value::Borrow(*named);
    }
    if (wanted.IsAssignableFrom(TypeOf<SceneObject>())) return Value::Borrow(object);
    std::vector<Component*> found;
    // Without a component name the first fit in depth-first order is taken, starting with the
    // object's own components.
    Gather(object, wanted, nullptr, found);
    if (found.empty()) Fail(node, "'" + object.name() + "' has no " + wanted.name());
    return Value::Borrow(*found.front());
}

SceneObject& AssetReader::ResolveObject(const Node& node, std::string_view path) const {
    if (path.starts_with('$')) {
        SceneObject* other = Resources::LoadTemplate(path.substr(1));
        if (!other) Fail(node, "there is no template '" + std::string(path.substr(1)) + "'");
        return *other;
    }
    const RectTransform* scope = _owner ? &_owner->transform() : nullptr;
    // The slash stays in the path, since `FindBelow` takes an empty first name for the start
    // itself: "/HUD/Score" begins at the root and goes on with "HUD/Score".
    if (scope && path.starts_with('/')) scope = &scope->root();
    // Each step searches below the current object, then compares that object's own name, then
    // moves to its parent, so the closest scope wins. Without an owner the loop does not run, and
    // only '$' paths can be resolved.
    for (; scope; scope = scope->parent()) {
        if (SceneObject* found = FindBelow(scope->sceneObject(), path)) return *found;
        if (scope->name() == path) return scope->sceneObject();
    }
    Fail(node, "there is no object '" + std::string(path) + "'; write '$' before the path of a template");
}

}  // namespace Engine
