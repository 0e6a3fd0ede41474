/*
 * Implements scene objects and components: how they are built, owned, searched, switched on and
 * off, and destroyed. Each entity shares a small link cell with its handles, and holds the shared
 * pointer that keeps it alive in its own _self. The lists and _transform are plain pointers and
 * own nothing. Functions here change flags and lists, then leave activation, placement and
 * destruction to Lifecycle.
 */
#include "engine/scene/scene_object.h"

#include "base/errors.h"
#include "base/reflection/value.h"
#include "engine/scene/asset.h"
#include "engine/scene/lifecycle.h"

namespace Engine {

// Shares the entity's link cell rather than pointing at the entity. A null cell means the handle
// was never set, while a cell holding null means the entity is gone, which is how ThrowMissing
// picks its message.
HandleBase::HandleBase(const Entity* entity) : _link(entity ? entity->_link : nullptr) {}

void HandleBase::ThrowMissing() const {
    throw Base::NullReferenceException(_link ? "The scene object or component has been destroyed."
                                             : "The reference to a scene object or component is not set.");
}

std::string Asset::ToString() const { return _name + " (" + GetType().name() + ")"; }

Entity::Entity() : _link(std::make_shared<Entity*>(this)) {}

// Clears the cell that all handles share, so they see the entity as destroyed at once. The cell
// itself lives on as long as a handle holds it.
Entity::~Entity() { *_link = nullptr; }

void Entity::Add(Base::Disposable item) {
    // An item added during destruction is disposed of immediately, as it would come too late for
    // the owned list.
    if (_isDying) return item.Dispose();
    if (!_owned) _owned = std::make_unique<Base::CompositeDisposable>();
    _owned->Add(std::move(item));
}

// name() reads through _sceneObject, which is null until a component is added, so a loose
// component prints only its type.
std::string Entity::ToString() const { return (_sceneObject ? name() : "") + " (" + GetType().name() + ")"; }

// Looks at the object's own components, then climbs or goes down depth first. Without a list it
// returns the first match; with one it collects every match and returns null, which is what keeps
// the loops going.
void* Entity::Search(Reach reach, bool includeInactive, Caster cast, std::vector<void*>* all) const {
    const SceneObject& object = sceneObject();
    // Nothing in a template is ever active, so there the objects' own flags decide.
    const bool isActive = object._activeInHierarchy || (!includeInactive && object._activeSelf && !object.scene());
    if (includeInactive || isActive) {
        for (Component* component : object._components) {
            void* match = cast(component);
            if (match && !all) return match;
            if (match) all->push_back(match);
        }
    }
    // The climb goes on past an inactive object, whereas the walk down skips an inactive object's
    // whole subtree.
    if (reach == Reach::Parents && transform().parent()) {
        return transform().parent()->Search(reach, includeInactive, cast, all);
    }
    if (reach == Reach::Children && (includeInactive || isActive)) {
        for (const RectTransform* child : transform().children()) {
            if (void* match = child->Search(reach, includeInactive, cast, all)) return match;
        }
    }
    return nullptr;
}

void Destroy(Entity* entity) {
    // Only queues the entity, so it is still there when this returns. Without a stage the call
    // does nothing.
    if (entity && Stage::Exists()) Lifecycle::state().doomed.emplace_back(entity);
}

void Destroy(Entity* entity, float delay) {
    // Written as a negation so that NaN, like zero and negative delays, takes the path without a
    // timer.
    if (!entity || !(delay > 0)) return Destroy(entity);
    // The callback holds a raw pointer, so the timer is tied to the entity's own lifetime.
    Base::FrameLoop::Current().After(Base::TimeSpan::FromSeconds(delay), [entity] { Destroy(entity); }).AddTo(*entity);
}

void DestroyImmediate(Entity* entity) {
    if (entity) Lifecycle::Destroy(*entity);
}

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    // Before creation only the flag is stored, so a component can be disabled before it is added.
    if (_isCreated) Lifecycle::Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return Lifecycle::StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { Lifecycle::StopRoutines(*this); }

// A scene object is its own _sceneObject, so the accessors of Entity work alike on objects and
// components.
SceneObject::SceneObject(std::string name) : _name(std::move(name)) { _sceneObject = this; }

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::CreateDetached(std::string name) {
    auto* object = new SceneObject(std::move(name));
    // The object owns itself through _self, and the returned reference is good only until that is
    // released.
    object->_self.reset(object);
    object->_transform = new RectTransform();
    object->AddComponent(std::shared_ptr<Component>(object->_transform));
    return *object;
}

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    if (parent && parent->isDestroyed()) throw Base::ArgumentException("The parent has been destroyed", "parent");
    // Only a root is given a scene; scene() finds it for the others by going up to the root.
    Scene* scene = parent ? nullptr : &Stage::Current().activeScene();
    SceneObject& object = CreateDetached(std::move(name));
    if (parent) object._layer = parent->sceneObject()._layer;
    // The object must be in its place before Refresh, since whether it is active depends on where
    // it sits.
    Lifecycle::Place(object, parent, scene);
    Lifecycle::Refresh(object);
    Lifecycle::NotifyChildrenChanged(parent);
    return object;
}

std::shared_ptr<SceneObject> SceneObject::CreateTemplate(std::string name) {
    SceneObject& root = CreateDetached(std::move(name));
    // The deleter destroys the tree through Lifecycle instead of deleting the root. Its copy of
    // _self keeps the root's memory valid until then.
    return {&root, [memory = root._self](SceneObject* object) { DestroyImmediate(object); }};
}

std::string SceneObject::path() const {
    return _transform->parent() ? _transform->parent()->sceneObject().path() + "/" + _name : _name;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) throw Base::ArgumentOutOfRangeException("layer");
    _layer = layer;
}

void SceneObject::SetLayerRecursively(int layer) {
    // Checks the range before any child is touched, so a bad layer changes nothing.
    SetLayer(layer);
    for (RectTransform* child : _transform->children()) child->sceneObject().SetLayerRecursively(layer);
}

Scene* SceneObject::scene() const { return _transform->root().sceneObject()._scene; }

void SceneObject::SetActive(bool active) {
    // Compares the object's own flag, so setting true again does nothing even when a parent keeps
    // the object inactive.
    if (active == _activeSelf) return;
    _activeSelf = active;
    _transform->TouchSubtree();
    Lifecycle::Refresh(*this);
}

Component& SceneObject::AddComponent(std::shared_ptr<Component> component) {
    if (!component) throw Base::ArgumentNullException("component");
    // A component belongs to one object for good. These checks come before any change, so a throw
    // leaves the object and its list as they were.
    if (component->_sceneObject)
        throw Base::ArgumentException(component->ToString() + " is already in use", "component");
    if (isDestroyed()) throw Base::InvalidOperationException(ToString() + " has been destroyed");
    Component& added = *component;
    added._sceneObject = this;
    // From here the component keeps itself alive, and the list below holds only a plain pointer.
    added._self = std::move(component);
    _components.push_back(&added);
    if (_activeInHierarchy) Lifecycle::Refresh(added);
    return added;
}

Component& SceneObject::AddComponent(const Base::Type& type) {
    if (!type.canCreate()) {
        throw Base::InvalidOperationException("The component " + type.fullName() +
                                              " is not described or has no public default constructor");
    }
    return AddComponent(type.Create().As<std::shared_ptr<Component>>());
}

SceneObject::Streams& SceneObject::streams() {
    // Made on first request, so an object that nobody observes carries no streams.
    if (!_streams) _streams = std::make_unique<Streams>();
    return *_streams;
}

Rx::Observable<Rx::Unit> SceneObject::onEnabled() { return streams().enabled; }
Rx::Observable<Rx::Unit> SceneObject::onDisabled() { return streams().disabled; }
Rx::Observable<Rx::Unit> SceneObject::onDestroyed() { return streams().destroyed; }
Rx::Observable<Rx::Unit> SceneObject::onSizeChanged() { return streams().sizeChanged; }

}  // namespace Engine
