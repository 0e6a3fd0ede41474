#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_reader.h"
#include "engine/scene/scene_object.h"

namespace Engine {

/// A built template.
struct Template {
    std::shared_ptr<SceneObject> root;
    /// The short names that whoever includes it can set, each with the fields ("Caption:Label.text") it stands for.
    std::map<std::string, std::vector<std::string>> exposed;
    /// False while its fields are being read; it can be referred to by then, but not included.
    bool isComplete = false;
};

/// Turns the YAML of a template into a never-active tree. All objects and components are made first, so that a field
/// can refer to any of them.
class TemplateBuilder {
public:
    using Node = Base::Yaml::Node;

    static void Build(const Node& document, const std::string& name, Template& result);

private:
    /// Values that wait for the tree to be complete: a map of fields, or the one field that is named.
    struct Assignment {
        Handle<Component> component;
        const Node* value;
        std::string field;
    };

    const Template* FindIncluded(const Node& object);
    void Apply(const Node& node, SceneObject& object, const Template* included);
    void ApplyEntry(const Base::Yaml::Entry& entry, SceneObject& object, const Template* included);
    bool ApplySetting(const std::string& key, const Node& value, SceneObject& object);
    void AddChild(const Node& key, const Node& node, SceneObject& parent);
    void ApplyComponent(const Node& key, const Node& value, SceneObject& object);
    Component& AddComponent(const Node& key, SceneObject& object);
    void ApplyExposed(const std::string& target, const Node& value, SceneObject& object);
    void SetRect(const Node& node, RectTransform& transform);
    void Remove(const Node& names, SceneObject& object);
    SceneObject& Existing(const Node& where, std::string_view path, const SceneObject& from);
    void Assign(const Assignment& assignment);

    AssetReader _reader;
    std::vector<Assignment> _assignments;
};

}  // namespace Engine
