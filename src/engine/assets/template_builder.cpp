/*
 * Building a template runs in two passes. The first walks the YAML from the root down, creating
 * objects and components and applying object settings at once, while component values are queued
 * as pointers into the document. The second reads the queued values in order, when the whole tree
 * stands and references between its parts can be resolved. An include starts from a clone of
 * another finished template, whose exposed names then act as extra keys on that object. The
 * document must therefore outlive the build, and queued components are held by handles because a
 * later entry may remove them.
 */
#include "engine/assets/template_builder.h"

#include "base/text.h"
#include "engine/assets/addressing.h"
#include "engine/assets/library.h"
#include "engine/assets/notations.h"
#include "engine/scene/cloning.h"

namespace Engine {
namespace {

using Base::Yaml::Entry;
using Base::Yaml::Node;

// Lets a key take one value or a list of them. The pointers refer into `node`, so it must outlive
// the result.
std::vector<const Node*> OneOrMany(const Node& node) {
    if (!node.isList()) return {&node};
    std::vector<const Node*> items;
    for (const Node& item : node.items()) items.push_back(&item);
    return items;
}

/// Descendants follow, unless they were given a layer of their own.
void ChangeLayer(SceneObject& object, int from, int to) {
    // An object on another layer ends the walk, and so shields its whole subtree. Changing 0 to 5
    // in a chain of layers 0, 3, 0 gives 5, 3, 0: the last object is not reached.
    if (object.layer() != from) return;
    object.SetLayer(to);
    for (RectTransform* child : object.transform().children()) ChangeLayer(child->sceneObject(), from, to);
}

/// The field that a single value stands for. What every component has does not count.
const Base::Member* FirstField(const Base::Type& type) {
    for (const Base::Member* member : type.Members()) {
        // True for members declared by `Component` itself or by one of its bases.
        const bool isCommon = member->declaringType().IsAssignableFrom(Base::TypeOf<Component>());
        if (!isCommon && member->canWrite() && !member->Has(Base::NonSerialized)) return member;
    }
    return nullptr;
}

// Compares the component's own type, by short or full name, with the key up to its '#', so
// "Label#2" matches a `Label`. A component of a type derived from `Label` does not match.
bool HasExactly(const Component& component, std::string_view key) {
    const std::string_view name = key.substr(0, key.find('#'));
    return component.GetType().name() == name || component.GetType().fullName() == name;
}

}  // namespace

// Fills `result` in place and in stages, because other templates can look at it before it is
// finished: the root is set before the entries are applied, and `isComplete` after the last field
// has been read.
void TemplateBuilder::Build(const Node& document, const std::string& name, Template& result) {
    TemplateBuilder builder;
    const Template* included = builder.FindIncluded(document);
    if (included) {
        SceneObject& clone = CloneDetached(*included->root);
        // The clone is a scene object that has to be destroyed through the engine, so the shared
        // pointer gets a deleter that does this in place of `delete`. It goes by a handle and
        // ignores the raw pointer passed to it.
        result.root = {&clone, [alive = Handle(&clone)](SceneObject*) { DestroyImmediate(alive); }};
        result.root->SetName(name);
        // Names exposed by the included template stay available to whoever includes this one,
        // unless "expose" below redefines them.
        result.exposed = included->exposed;
    } else {
        result.root = SceneObject::CreateTemplate(name);
        result.root->transform().Stretch();
    }
    builder.Apply(document, *result.root, included);

    if (const Node* exposed = document.Find("expose")) {
        for (const Entry& entry : exposed->entries()) {
            // Assigning an empty list first makes a repeated name replace the inherited targets
            // instead of adding to them.
            std::vector<std::string>& targets = result.exposed[entry.key.text()] = {};
            for (const Node* target : OneOrMany(entry.value)) targets.push_back(target->text());
        }
    }
    // Must come after the whole tree is built, since a field may refer to an object that appears
    // further down the document. Order matters too: where two values set the same field, the later
    // one wins.
    for (const Assignment& assignment : builder._assignments) builder.Assign(assignment);
    result.isComplete = true;
}

const Template* TemplateBuilder::FindIncluded(const Node& object) {
    const Node* path = object.Find("include");
    if (!path) return nullptr;
    const Template* included = Library::Instance().LoadTemplate(path->text());
    if (!included) _reader.Fail(*path, "there is no template '" + path->text() + "'");
    // An incomplete template is one whose build is still under way further up the call stack, so
    // including it would never end. If A includes B and B includes A, the inner lookup finds A
    // unfinished and fails here.
    if (!included->isComplete) _reader.Fail(*path, "'" + path->text() + "' includes itself");
    return included;
}

void TemplateBuilder::Apply(const Node& node, SceneObject& object, const Template* included) {
    const AssetReader::Scope scope(_reader, object.name());
    for (const Entry& entry : node.entries()) {
        try {
            ApplyEntry(entry, object, included);
        } catch (const Base::Yaml::Error&) {
            // Yaml errors go on unchanged through each level of nesting, so the place they report
            // is kept. Other engine exceptions are reported again at the key of the entry that
            // caused them.
            throw;
        } catch (const Base::Exception& error) {
            _reader.Fail(entry.key, error.message());
        }
    }
}

// The first character decides: '/' makes a child, '~' changes an existing object, and a capital
// letter means a component. Remaining keys are looked up among the exposed names before the
// built-in settings, so a template that exposes "position" redirects that key.
void TemplateBuilder::ApplyEntry(const Entry& entry, SceneObject& object, const Template* included) {
    const std::string& key = entry.key.text();
    if (key.starts_with('/')) return AddChild(entry.key, entry.value, object);
    // No included template is passed on, so exposed names and "include" are not accepted below a
    // '~' key.
    if (key.starts_with('~')) return Apply(entry.value, Existing(entry.key, key.substr(1), object), nullptr);
    if (!key.empty() && Base::IsUpper(key.front())) return ApplyComponent(entry.key, entry.value, object);
    if (included && included->exposed.contains(key)) {
        for (const std::string& target : included->exposed.at(key)) ApplyExposed(target, entry.value, object);
        return;
    }
    // Both keys are dealt with elsewhere: "include" before the object was made, and "expose" in
    // `Build`, which reads it from the document's root alone. On an object with a parent, "expose"
    // is an error.
    const bool wasHandled = (key == "include" && included) || (key == "expose" && !object.transform().parent());
    if (!wasHandled && !ApplySetting(key, entry.value, object))
        _reader.Fail(entry.key, "an object has no '" + key + "'");
}

// Returns false for an unknown key instead of failing, because `ApplyExposed` tries a name here
// before it reports an error of its own. Settings take effect at once, in document order.
bool TemplateBuilder::ApplySetting(const std::string& key, const Node& value, SceneObject& object) {
    const AssetReader::Scope scope(_reader, key);
    RectTransform& transform = object.transform();
    if (key == "rect") {
        SetRect(value, transform);
    } else if (key == "position") {
        const auto position = _reader.Read<Vector3>(value);
        // Only z goes in as a local position, with x and y kept as they are; x and y are then set
        // relative to the anchors.
        transform.SetLocalPosition({transform.localPosition().xy(), position.z});
        transform.SetAnchoredPosition(position.xy());
    } else if (key == "rotation") {
        // A single number turns the object about z, so 90 becomes (0, 0, 90).
        transform.SetLocalEulerAngles(value.isScalar() ? Vector3(0, 0, _reader.Read<float>(value))
                                                       : _reader.Read<Vector3>(value));
    } else if (key == "scale") {
        Vector3 scale = Vector3::one;
        _reader.Read(value, scale);
        transform.SetLocalScale(scale);
    } else if (key == "active") {
        object.SetActive(_reader.Read<bool>(value));
    } else if (key == "layer") {
        ChangeLayer(object, object.layer(), ReadLayer(_reader, value));
    } else if (key == "name") {
        object.SetName(value.text());
    } else if (key == "index") {
        transform.SetSiblingIndex(_reader.Read<int>(value));
    } else if (key == "remove") {
        Remove(value, object);
    } else {
        return false;
    }
    return true;
}

void TemplateBuilder::SetRect(const Node& node, RectTransform& transform) {
    // Text is the short placement notation; a map sets the transform's reflected members one by
    // one.
    if (node.isScalar()) return transform.SetPlacement(ParseRectPlacement(node.text()));
    _reader.ReadMembers(node, Base::Value::Borrow(transform));
}

void TemplateBuilder::AddChild(const Node& key, const Node& node, SceneObject& parent) {
    const std::string name = key.text().substr(1);
    // Both characters are separators in addresses such as "Caption:Label.text", so a name that
    // contained one could not be addressed.
    if (name.empty() || name.find_first_of("/:") != name.npos)
        _reader.Fail(key, "'" + name + "' cannot name an object");
    if (parent.transform().Find(name)) {
        _reader.Fail(key, "there is a child '" + name + "' already; write '~" + name + "' to change it");
    }
    const Template* included = FindIncluded(node);
    Transform* place = &parent.transform();
    // The included tree is cloned under the parent and then renamed, since the clone would
    // otherwise not carry the name in the key. Only a newly created object is stretched; a clone
    // keeps the placement its template gave it.
    SceneObject& child = included ? Instantiate(*included->root, place) : SceneObject::Create(name, place);
    child.SetName(name);
    if (!included) child.transform().Stretch();
    Apply(node, child, included);
}

void TemplateBuilder::ApplyComponent(const Node& key, const Node& value, SceneObject& object) {
    if (value.isList()) {
        // Each list item adds a component of its own, even if the object has one of that type
        // already.
        for (const Node& fields : value.items()) _assignments.push_back({&AddComponent(key, object), &fields, {}});
        return;
    }
    Component* existing = FindComponent(object, key.text());
    // A single value changes the component that is already there, for instance one that came with
    // an include. If the match is of a different type than the key names, a new component is
    // added.
    const bool isSame = existing && HasExactly(*existing, key.text());
    _assignments.push_back({isSame ? existing : &AddComponent(key, object), &value, {}});
}

Component& TemplateBuilder::AddComponent(const Node& key, SceneObject& object) {
    // The part from '#' on is not part of the type name: "Label#2" adds a `Label`.
    const std::string name = key.text().substr(0, key.text().find('#'));
    const Base::Type* type = Base::Type::Find(name, Base::TypeOf<Component>());
    if (!type) _reader.Fail(key, "there is no component '" + name + "'; a child's name starts with '/'");
    return object.AddComponent(*type);
}

void TemplateBuilder::ApplyExposed(const std::string& target, const Node& value, SceneObject& object) {
    // "Caption:Label.text" splits into the path "Caption" and the member "Label.text", and the dot
    // then separates component `Label` from field "text". Without a dot, as in "Caption:active",
    // the member has to be an object setting.
    const auto [path, member] = SplitMemberAddress(target);
    SceneObject& owner = Existing(value, path, object);
    const size_t dot = member.find('.');
    if (dot == member.npos && ApplySetting(std::string(member), value, owner)) return;
    Component* component = dot == member.npos ? nullptr : FindComponent(owner, member.substr(0, dot));
    if (!component) _reader.Fail(value, "the exposed '" + target + "' does not exist");
    _assignments.push_back({component, &value, std::string(member.substr(dot + 1))});
}

// Removal is immediate, so entries further down no longer find what was removed. Values already
// queued for a removed component are skipped in `Assign`.
void TemplateBuilder::Remove(const Node& names, SceneObject& object) {
    for (const Node* item : OneOrMany(names)) {
        const std::string& name = item->text();
        if (name.starts_with('/')) {
            DestroyImmediate(&Existing(*item, name.substr(1), object));
        } else if (Component* component = FindComponent(object, name)) {
            DestroyImmediate(component);
        } else {
            _reader.Fail(*item, "'" + object.name() + "' has no " + name);
        }
    }
}

SceneObject& TemplateBuilder::Existing(const Node& where, std::string_view path, const SceneObject& from) {
    SceneObject* found = FindBelow(from, path);
    if (!found) _reader.Fail(where, "there is no object '" + std::string(path) + "' below '" + from.name() + "'");
    return *found;
}

void TemplateBuilder::Assign(const Assignment& assignment) {
    Component* component = assignment.component;
    // The component was removed after its values were queued.
    if (!component) return;
    const AssetReader::Scope scope(_reader, component->name() + ":" + component->GetType().name());
    const Base::Value instance = Base::Value::Borrow(*component);
    const Node& value = *assignment.value;
    // Set for each assignment, as one reader serves all components of the template.
    _reader.SetOwner(component);
    // A lone value goes to the first writable field of the component's own. A key with nothing
    // after it is null and takes the branch below, which leaves the component with its defaults.
    if (assignment.field.empty() && value.isScalar() && !value.isNull()) {
        const Base::Member* first = FirstField(instance.type());
        if (!first) _reader.Fail(value, "it has no fields");
        _reader.ReadMember(value, *first, instance);
    } else if (assignment.field.empty()) {
        _reader.ReadMembers(value, instance, {"enabled"});
        // Applied after the other fields, wherever it stands in the map, so the component is
        // switched with its values in place.
        if (const Node* enabled = value.Find("enabled")) component->SetEnabled(_reader.Read<bool>(*enabled));
    } else if (const Base::Member* member = instance.type().FindMember(assignment.field);
               member && member->canWrite()) {
        _reader.ReadMember(value, *member, instance);
    } else {
        _reader.Fail(value, "the exposed field '" + assignment.field + "' does not exist");
    }
}

}  // namespace Engine
