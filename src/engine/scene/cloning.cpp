/*
 * Copies a tree of scene objects in two passes. The first builds matching objects and components
 * and records which copy stands for which original; the second copies the authored members and
 * points references inside the tree at the copies. References to assets or to entities outside the
 * tree are kept. Instantiating then places the finished clone under a parent or in the active
 * scene, and activates it only after that, so its callbacks meet a complete tree.
 */
#include "engine/scene/cloning.h"

#include <unordered_map>

#include "base/errors.h"
#include "engine/scene/asset.h"
#include "engine/scene/lifecycle.h"

namespace Engine {
namespace {

using Base::Member;
using Base::Type;
using Base::TypeKind;
using Base::Value;

// Judges by the declared type alone, so that members without entity references can skip the
// redirecting walk. A pointer counts unless it points to a kind of asset.
bool MayReferToEntities(const Type& type, int depth = 0) {
    // Only a record that contains itself nests this deep.
    constexpr int DepthLimit = 8;
    // This ends the recursion for, say, a record holding a list of its own type: the list and its
    // element each add one to the depth, and at 9 the answer is false.
    if (depth > DepthLimit) return false;
    if (type.kind() == TypeKind::Pointer) return !Base::TypeOf<Asset>().IsAssignableFrom(type.elementType());
    if (type.isContainer()) return MayReferToEntities(type.elementType(), depth + 1);
    return std::ranges::any_of(type.Members(), [&](const Member* member) {
        return member->isField() && MayReferToEntities(member->type(), depth + 1);
    });
}

/// One authored member of a class, with what cloning needs to know about it worked out once.
struct CopyStep {
    const Member* member;
    /// From the start of the whole object; negative for a property.
    std::ptrdiff_t offset;
    bool mayReferToEntities;
};

// Builds the plan on the first call for a type. Offsets measured on `sample` hold for every object
// of that run-time type. The returned reference stays good while plans for other types are added,
// because an unordered_map does not move its elements.
const std::vector<CopyStep>& PlanFor(const Value& sample) {
    static std::unordered_map<const Type*, std::vector<CopyStep>> plans;
    const auto [entry, isNew] = plans.try_emplace(&sample.type());
    if (!isNew) return entry->second;
    for (const Member* member : sample.type().Members()) {
        if (!IsAuthored(*member)) continue;
        const std::ptrdiff_t offset =
            member->isField() ? static_cast<char*>(member->Address(sample)) - static_cast<char*>(sample.data()) : -1;
        entry->second.push_back({member, offset, MayReferToEntities(member->type())});
    }
    return entry->second;
}

/// Copies a tree, and points the references that stay inside it at the copies.
class Cloner {
public:
    SceneObject& Clone(const SceneObject& original) {
        SceneObject& root = Lifecycle::CreateDetached(original.name());
        try {
            CopyStructure(original, root);
            // Waits until the whole structure exists, since a member may refer to a component that
            // comes later in the tree.
            for (const auto& [from, to] : _components) CopyMembers(Value::Borrow(*from), Value::Borrow(*to));
        } catch (...) {
            // The half-built copy is in no scene, so it has to be destroyed here before the error
            // goes on.
            DestroyImmediate(&root);
            throw;
        }
        return root;
    }

    void CopyMembers(const Value& from, const Value& to) const {
        for (const CopyStep& step : PlanFor(from)) {
            if (step.offset < 0) {
                CopyProperty(step, from, to);
                continue;
            }
            void* field = static_cast<char*>(to.data()) + step.offset;
            // The plain copy still holds the original's references, so redirecting has to come
            // after it.
            step.member->type().Copy(field, static_cast<const char*>(from.data()) + step.offset);
            if (step.mayReferToEntities) Redirect(step.member->type(), field);
        }
    }

private:
    void CopyStructure(const SceneObject& from, SceneObject& to) {
        const RectTransform& source = from.transform();
        RectTransform& target = to.transform();
        to.SetLayer(from.layer());
        to.SetActive(from.activeSelf());
        target.SetLocalPosition(source.localPosition());
        target.SetPlacement(source.placement());
        target.SetLocalEulerAngles(source.localEulerAngles());
        target.SetLocalScale(source.localScale());
        _copies.emplace(&from, &to);
        _copies.emplace(&source, &target);

        for (const Component* component : from.components()) {
            // The new object already has its transform, whose state was set above.
            if (component == &source) continue;
            Component& copy = to.AddComponent(component->GetType());
            copy.SetEnabled(component->enabled());
            _copies.emplace(component, &copy);
            _components.emplace_back(component, &copy);
        }
        for (const RectTransform* child : source.children()) {
            CopyStructure(child->sceneObject(), SceneObject::Create(child->name(), &target));
        }
    }

    // The value is read, redirected and only then handed to the setter, which thus runs once, with
    // the final references.
    void CopyProperty(const CopyStep& step, const Value& from, const Value& to) const {
        Value value = step.member->Get(from);
        if (step.mayReferToEntities && !value.isNull()) {
            if (step.member->type().kind() == TypeKind::Pointer) {
                value = Redirected(value);
            } else {
                Redirect(value.type(), value.data());
            }
        }
        step.member->Set(to, value);
    }

    // A target outside the cloned tree is not in the map and comes back unchanged: a button's
    // reference to its own label becomes the copied label, while one to a camera elsewhere stays.
    Value Redirected(const Value& target) const {
        const auto copy = _copies.find(target.TryGet<Entity>());
        return copy == _copies.end() ? target : Value::Borrow(*copy->second);
    }

    void Redirect(const Type& type, void* object) const {
        if (type.kind() == TypeKind::Pointer) {
            const Value target = type.Load(object);
            if (target.Is<Entity>()) type.Store(object, Redirected(target));
        } else if (type.isContainer()) {
            type.ForEach(object, [&](void*, void* element) { Redirect(type.elementType(), element); });
        } else {
            for (const CopyStep& step : PlanFor(Value::At(type, object))) {
                if (step.offset >= 0 && step.mayReferToEntities) {
                    Redirect(step.member->type(), static_cast<char*>(object) + step.offset);
                }
            }
        }
    }

    std::unordered_map<const Entity*, Entity*> _copies;
    std::vector<std::pair<const Component*, Component*>> _components;
};

// Stops at an object with a layer of its own and leaves all below it alone. Under a parent on
// layer 5, a clone on 0 with children on 0 and 2 ends up on 5 with children on 5 and 2.
void InheritLayer(SceneObject& object, int layer) {
    if (object.layer() != 0 || layer == 0) return;
    object.SetLayer(layer);
    for (RectTransform* child : object.transform().children()) InheritLayer(child->sceneObject(), layer);
}

SceneObject& CloneAndPlace(const SceneObject& original, Transform* parent) {
    if (parent && parent->isDestroyed()) throw Base::ArgumentException("The parent has been destroyed", "parent");
    Scene* scene = parent ? nullptr : &Stage::Current().activeScene();
    SceneObject& clone = CloneDetached(original);
    if (parent) InheritLayer(clone, parent->sceneObject().layer());
    Lifecycle::Place(clone, parent, scene);
    return clone;
}

void Awaken(SceneObject& clone, Transform* parent) {
    Lifecycle::Refresh(clone);
    Lifecycle::NotifyChildrenChanged(parent);
}

}  // namespace

bool IsAuthored(const Member& member) { return member.canWrite() && !member.Has(Base::NonSerialized); }

// The map of copies is empty here, so references are copied as they stand.
void CopyAuthoredMembers(const Value& from, const Value& to) { Cloner().CopyMembers(from, to); }

SceneObject& CloneDetached(const SceneObject& original) {
    if (original.isDestroyed()) throw Base::ArgumentException("The object to clone has been destroyed", "original");
    return Cloner().Clone(original);
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    SceneObject& clone = CloneAndPlace(original, parent);
    Awaken(clone, parent);
    return clone;
}

Component& InstantiateComponent(const Component& original, Transform* parent) {
    const std::vector<Component*>& siblings = original.sceneObject().components();
    if (original.isDestroyed()) throw Base::ArgumentException("The component to clone has been destroyed", "original");
    SceneObject& clone = CloneAndPlace(original.sceneObject(), parent);
    // Components are added to the clone in the original's order, so the same index finds the
    // counterpart. It is looked up before the clone awakens, as callbacks could add or remove
    // components.
    Component& counterpart = *clone.components()[std::ranges::find(siblings, &original) - siblings.begin()];
    Awaken(clone, parent);
    return counterpart;
}

}  // namespace Engine
