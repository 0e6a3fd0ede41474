#pragma once

#include <functional>

#include "base/yaml/reader.h"
#include "engine/scene/asset.h"
#include "engine/scene/math.h"

namespace Engine {

class Component;
class SceneObject;

/// Reads the values of templates, scenes and data assets: references, assets and the short notations of
/// docs/templates.md.
class AssetReader : public Base::Yaml::Reader {
public:
    using Node = Base::Yaml::Node;
    /// Reads a value that is written in a type's own way; false leaves the node to the general rules.
    using Notation = std::function<bool(AssetReader& reader, const Node& node, void* object)>;

    AssetReader();

    static void AddNotation(const Base::Type& type, Notation notation);
    template <class T>
    static void AddNotation(bool (*notation)(AssetReader&, const Node&, T&)) {
        AddNotation(Base::TypeOf<T>(), [notation](AssetReader& reader, const Node& node, void* object) {
            return notation(reader, node, *static_cast<T*>(object));
        });
    }

    /// Makes an asset of `type`, or of the subclass in the node's tag, from a map of its fields.
    std::shared_ptr<Asset> ReadAsset(const Node& node, const Base::Type& type, std::string name);

    /// Says whose fields are read next: names in references are looked up from there.
    void SetOwner(const Component* owner) { _owner = owner; }

protected:
    bool ReadCustom(const Node& node, const Base::Type& type, void* object) override;

private:
    bool ReadPointer(const Node& node, const Base::Type& type, void* pointer);
    bool ReadAllBelowOwner(const Node& node, const Base::Type& type, void* list);
    Base::Value ResolveReference(const Node& node, const Base::Type& wanted) const;
    SceneObject& ResolveObject(const Node& node, std::string_view path) const;

    const Component* _owner = nullptr;
};

/// Takes an easing's name off the end of a key's value, as in `1.2 OutBack` or `[0, 40, Out]`.
std::pair<Base::Yaml::Node, Ease> SplitEase(const Base::Yaml::Node& node);

}  // namespace Engine
