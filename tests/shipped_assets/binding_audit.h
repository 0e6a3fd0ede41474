#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Testing {

/// A field of a component by its described name; null if the component has none.
Base::Value FieldOf(Engine::Component& component, std::string_view name);
/// The same for a text, which is then empty.
std::string TextFieldOf(Engine::Component& component, std::string_view name);

/// Checks templates against view model classes without making any, and follows subviews and lists downwards.
class BindingAudit {
public:
    /// The template that is named after the class, or null.
    static Engine::SceneObject* TemplateOf(const Base::Type& viewModel);

    /// Checks the views on `object`, which must fit `declared` or one of its subclasses.
    void Check(Engine::SceneObject& object, const Base::Type& declared);

    const std::vector<std::string>& mistakes() const { return _mistakes; }

private:
    void FollowChildren(Engine::SceneObject& object, const Base::Type& viewModel);
    void Follow(Engine::Component& bind, const Base::Type& viewModel);
    void CheckOwnTemplates(const Base::Type& declared);

    std::set<std::pair<const Engine::SceneObject*, const Base::Type*>> _visited;
    std::vector<std::string> _mistakes;
};

}  // namespace Testing
