/*
 * Compares templates with view model classes through reflection and collects the mismatches as
 * texts, so that one run can report many. Check() fits the views of one object to a class,
 * FollowChildren() passes that class down through the plain children, and Follow() works out which
 * class a bind shows and returns to Check() with the bind's place or with the class's own
 * templates. The visited pairs and the mistakes are shared by all calls on one audit.
 */
#include "shipped_assets/binding_audit.h"

#include <algorithm>

#include "base/format.h"
#include "base/rx/collections.h"
#include "engine/assets/resources.h"
#include "engine/scene/transform.h"
#include "ui/collections/selection_model.h"
#include "ui/mvvm/bind_base.h"

namespace Testing {
namespace {

using Base::Type;
using Engine::SceneObject;
using Vyx::RxMvvm::ReflectiveView;

std::vector<const Type*> WithSubclasses(const Type& declared) {
    // The declared class stays in the list itself, which is why TemplateOf() looks for more than
    // one entry to detect subclasses.
    std::vector<const Type*> types = Type::All();
    std::erase_if(types, [&](const Type* type) { return !declared.IsAssignableFrom(*type); });
    return types;
}

/// The view model inside any nesting of streams, pointers and lists.
const Type& ViewModelIn(const Type& type) {
    // Each call takes off one layer: a stream of a list of pointers to X loses the stream, then
    // the list, then the pointer, and gives X.
    if (type.kind() == Base::TypeKind::Pointer) return ViewModelIn(type.elementType());
    if (const auto* stream = type.Facet<Rx::StreamFacet>()) return ViewModelIn(stream->valueType());
    // A class may be a list through one of its bases, so the whole lineage is searched.
    for (const Type* base : type.lineage()) {
        if (const auto* list = base->Facet<Rx::ListFacet>()) return ViewModelIn(list->itemType());
    }
    return type;
}

std::vector<std::string> Misfits(const SceneObject& object, const Type& viewModel) {
    std::vector<std::string> misfits;
    // An object without any ReflectiveView gives an empty result too, which counts as a fit.
    for (ReflectiveView* view : object.GetComponents<ReflectiveView>()) {
        for (const std::exception_ptr& error : view->Check(viewModel)) misfits.push_back(Base::Describe(error));
    }
    return misfits;
}

/// The part or prototype that a bind shows its child in; null if that gets a template of its own.
SceneObject* PlaceOf(Engine::Component& bind) {
    // The order matters if both fields are set: the in-place subview wins over the prototype.
    for (const char* field : {"inPlaceSubview", "prototype"}) {
        const Base::Value place = FieldOf(bind, field);
        if (place.isNull()) continue;
        // The field may hold the object itself or a component on it; both lead to the object.
        return place.type().Is<SceneObject>() ? place.As<SceneObject*>()
                                              : &place.As<Engine::Component*>()->sceneObject();
    }
    return nullptr;
}

}  // namespace

Base::Value FieldOf(Engine::Component& component, std::string_view name) {
    const Base::Value instance = Base::Value::From(&component);
    // The search uses the described type of the instance, so fields of the concrete component are
    // found although the parameter is its base class.
    const Base::Member* field = instance.type().FindMember(name, Base::MemberKind::Field);
    return field ? field->Get(instance) : Base::Value();
}

std::string TextFieldOf(Engine::Component& component, std::string_view name) {
    const Base::Value text = FieldOf(component, name);
    return text.isNull() ? "" : Base::ToText(text);
}

SceneObject* BindingAudit::TemplateOf(const Type& viewModel) {
    try {
        SceneObject* root = Engine::Resources::LoadTemplate(Vyx::RxMvvm::ITypedBinder::TemplateNameFromType(viewModel));
        // A class that is only shown in prototypes may share its name with a piece of the board.
        return root && root->GetComponent<Vyx::RxMvvm::ViewBase>() ? root : nullptr;
    } catch (const Base::Exception&) {
        // The name of a base class, such as "Page", need not be unique among the templates.
        if (WithSubclasses(viewModel).size() > 1) return nullptr;
        throw;
    }
}

void BindingAudit::Check(SceneObject& object, const Type& declared) {
    // The pair is entered before anything is followed, so templates that contain each other end
    // the recursion here. The same object is still checked again for another class.
    if (!_visited.emplace(&object, &declared).second) return;
    if (!object.GetComponent<Vyx::RxMvvm::ViewBase>()) {
        return _mistakes.push_back(Base::Format("{0} has no view for {1}", object.name(), declared.name()));
    }
    const std::vector<std::string> misfits = Misfits(object, declared);
    if (misfits.empty()) return FollowChildren(object, declared);

    const std::vector<const Type*> subclasses = WithSubclasses(declared);
    // A property may be declared with a base class while its template binds members of a subclass.
    // The first subclass without misfits is taken, and the children are then checked against it.
    const auto fit = std::ranges::find_if(subclasses, [&](const Type* type) { return Misfits(object, *type).empty(); });
    if (fit != subclasses.end()) return FollowChildren(object, **fit);
    // If nothing fits, the misfits with the declared class are reported, and the children are not
    // followed because their class is unknown.
    _mistakes.insert(_mistakes.end(), misfits.begin(), misfits.end());
}

void BindingAudit::FollowChildren(SceneObject& object, const Type& viewModel) {
    for (Engine::Component* component : object.components()) Follow(*component, viewModel);
    for (Engine::RectTransform* child : object.transform().children()) {
        // A child with a view of its own is left out, since it has its own view model; binds such
        // as SubviewBind lead to it through Follow().
        if (!child->GetComponent<Vyx::RxMvvm::ViewBase>()) FollowChildren(child->sceneObject(), viewModel);
    }
}

void BindingAudit::Follow(Engine::Component& bind, const Type& viewModel) {
    const std::string& kind = Base::Value::From(&bind).type().name();
    if (kind != "SubviewBind" && kind != "CollectionBind" && kind != "TooltipBind") return;

    // With no such property the bind shows the view model of its owner. For "livesBar" on
    // TopPanelViewModel, the child class is whatever lies inside that property's type.
    const Base::Member* property = viewModel.FindMember(TextFieldOf(bind, "propertyName"));
    const Type& declared = property ? ViewModelIn(property->type()) : viewModel;
    // A tooltip that a bool opens shows its owner.
    const Type& child = declared.Is<bool>() ? viewModel : declared;
    if (SceneObject* place = PlaceOf(bind)) return Check(*place, child);

    // Neither of these types tells which items will be shown, so there is no class to look up
    // templates for.
    const bool isUntyped = child.kind() == Base::TypeKind::Any || child.Is<Vyx::RxMvvm::ISelectionCollection>();
    if (!isUntyped) CheckOwnTemplates(child);
}

void BindingAudit::CheckOwnTemplates(const Type& declared) {
    bool hasTemplate = false;
    // Every subclass that has a template is checked against its own class. A base class or
    // subclass without one is passed over, and it is a mistake only if none has any.
    for (const Type* type : WithSubclasses(declared)) {
        SceneObject* root = TemplateOf(*type);
        if (!root) continue;
        hasTemplate = true;
        Check(*root, *type);
    }
    if (!hasTemplate) _mistakes.push_back("There is no template for any " + declared.name());
}

}  // namespace Testing
