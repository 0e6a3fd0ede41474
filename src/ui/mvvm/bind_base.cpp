/*
 * Connects scene components to view-model members that they name, by way of reflection.
 * ReflectiveView::Bind goes through its bind components: for a new view-model type each one first
 * looks up its members, and then binds with what it found. The look-ups give Getters and Members,
 * which are then turned into streams, observers, setters and actions for one view model. Looking
 * up has to come before use, since an empty Getter throws as soon as its member is needed. An
 * error stops just the component that raised it, and the view throws what it gathered at the end.
 */
#include "ui/mvvm/bind_base.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Format;
using Base::Member;
using Base::Type;
using Base::Value;

constexpr auto NotReflected = "ReflectViewModelType must be called before ReflectiveBind";

// A member that exists but is not public counts as missing, so callers treat both cases alike.
const Member* FindPublic(const Type& type, const std::string& name, Base::MemberKind kind) {
    const Member* member = type.FindMember(name, kind);
    return member && member->isPublic() ? member : nullptr;
}

// Goes depth first, with a node's own components ahead of those below it. A child that carries a
// view is left out along with its whole subtree. The starting node is not tested for a view, so
// the walk can begin at the view's own object.
void CollectBinds(const Engine::Transform& node, std::vector<Engine::Handle<BindBase>>& binds) {
    for (BindBase* bind : node.GetComponents<BindBase>()) binds.emplace_back(bind);
    for (const Engine::RectTransform* child : node.children()) {
        if (!child->GetComponent<ViewBase>()) CollectBinds(*child, binds);
    }
}

}  // namespace

const Member& Getter::member() const {
    if (!_property) throw BindingException(NotReflected);
    return *_property;
}

const Type* Getter::streamedType() const {
    const auto* stream = type().Facet<Rx::StreamFacet>();
    return stream ? &stream->valueType() : nullptr;
}

// Strips one layer before comparing. With int wanted, an optional int passes through its element
// type, and a pointer to int through pointeeOrSelf. An optional pointer loses just the optional
// and is compared as a pointer.
bool Getter::Yields(const Type& declared, const Type& wanted) {
    const bool isOptional = declared.kind() == Base::TypeKind::Optional;
    return wanted.IsAssignableFrom(isOptional ? declared.elementType() : declared.pointeeOrSelf());
}

bool Getter::IsObserver() const { return Is<Rx::Subject<>>() || Is<Rx::Observer<>>(); }

AnyStream Getter::Stream(const Value& viewModel) const {
    const auto* stream = type().Facet<Rx::StreamFacet>();
    // This is no BindingException, so when it is raised during a bind, ReflectiveView::Bind wraps
    // it to name the component.
    if (!stream) throw Base::InvalidCastException(Format("Property {0} is not an observable.", member().name()));
    return {stream->asValues((*this)(viewModel)), stream->valueType()};
}

// A null subject becomes an empty observer, without AsObserver being called on it. A property that
// is neither subject nor observer fails in As.
Rx::Observer<> Getter::Observer(const Value& viewModel) const {
    if (!Is<Rx::Subject<>>()) return As<Rx::Observer<>>(viewModel);
    const auto subject = As<Rx::Subject<>>(viewModel);
    return subject.IsNull() ? Rx::Observer<>() : subject.AsObserver();
}

void BindBase::Fail(std::string message) const { throw BindingException(std::move(message), this); }

void BindBase::RequireReflected(bool isComplete) const {
    if (!isComplete) Fail(NotReflected);
}

Rx::Observable<bool> BindBase::Bools(const Getter& property, const Value& viewModel) const {
    // Values turns a plain bool into a stream of one, so callers can treat both kinds alike.
    if (property.IsCondition()) return property.Values<bool>(viewModel);
    Fail(Format("Property {0} on view model {1} must be of type bool or observable<bool> when binding {2}",
                property.member().name(), viewModel, *this));
}

Getter BindBase::TryGetPropertyGetMethod(const Type& viewModelType, const std::string& name) {
    return Getter(FindPublic(viewModelType, name, Base::MemberKind::Property));
}

Getter BindBase::GetPropertyGetMethod(const Type& viewModelType, const std::string& name) const {
    if (name.empty()) Fail("propertyName must not be empty in " + ToString());
    if (const Getter getter = TryGetPropertyGetMethod(viewModelType, name)) return getter;
    Fail(Format("{0} could not find property {1} on view model of type {2} when binding {0}", *this, name,
                viewModelType.fullName()));
}

Getter BindBase::GetOptionalProperty(const Type& viewModelType, const std::string& name) const {
    return name.empty() ? Getter() : GetPropertyGetMethod(viewModelType, name);
}

std::vector<Getter> BindBase::GetProperties(const Type& viewModelType, const std::vector<std::string>& names) const {
    std::vector<Getter> getters;
    // The first name that fails throws, so a returned list is complete and in the order of
    // `names`.
    for (const std::string& name : names) getters.push_back(GetPropertyGetMethod(viewModelType, name));
    return getters;
}

const Member& BindBase::GetInputMemberMethod(const Type& viewModelType, const std::string& name,
                                             const Type& valueType) const {
    if (name.empty()) Fail("input member name must not be empty in " + ToString());
    // The problem text is joined on before formatting, so its own {0}, {1} and {2} are filled in
    // too.
    const auto message = [&](const std::string& problem) {
        return Format(problem + " when binding {3}", name, viewModelType.fullName(), valueType.fullName(), *this);
    };
    for (const Member* member : viewModelType.Members()) {
        // The first public member of this name that is not a field decides: it is returned or it
        // fails, and the search does not go on.
        if (member->name() != name || !member->isPublic() || member->isField()) continue;
        if (member->isMethod()) {
            if (member->parameters().size() == 1 && *member->parameters()[0] == valueType) return *member;
            Fail(message("Method {0} must have exactly one {2} parameter"));
        }
        if (member->type() != valueType) Fail(message("Property {0} on view model {1} must be of type {2}"));
        if (!member->canWrite()) Fail(message("Property {0} on view model {1} must have a public setter"));
        return *member;
    }
    Fail(message("Could not find method or property {0} on view model {1}"));
}

// The look-up result is unwrapped here and not inside the lambda, so a null `input` fails while
// binding instead of at the first value. The reference refers to the Member itself, not to the
// temporary Getter. The view model is held by the returned function.
std::function<void(const Value&)> BindBase::InputSetter(const Member* input, Value viewModel) {
    return [&member = Getter(input).member(), viewModel = std::move(viewModel)](const Value& value) {
        if (!member.isMethod()) return member.Set(viewModel, value);
        member.Invoke(viewModel, std::span(&value, 1));
    };
}

// A public method wins over a property of the same name. With the default shape it must return
// void and take no parameters. For a property only its existence is checked here; whether it holds
// a command shows in ActionOf.
ActionMember BindBase::GetAction(const Type& viewModelType, const std::string& name, MethodShape shape) const {
    const Member* method = FindPublic(viewModelType, name, Base::MemberKind::Method);
    if (!method) return {nullptr, GetPropertyGetMethod(viewModelType, name)};

    const auto require = [&](bool holds, const std::string& rule) {
        if (holds) return;
        Fail(Format("Method {0} on view model {1} must {2} to be used for {3}", name, viewModelType.fullName(), rule,
                    *this));
    };
    const auto parameters = method->parameters();
    require(shape.mayReturnValue || method->type().kind() == Base::TypeKind::Void, "not have any return value");
    if (shape.parameter) {
        require(parameters.size() == 1 && parameters[0] == shape.parameter,
                "have exactly one " + shape.parameter->fullName() + " parameter");
    } else {
        require(parameters.empty(), "have no parameters");
    }
    return {method, {}};
}

ITypedBinder::Action BindBase::ActionOf(const ActionMember& action, const Value& viewModel,
                                        std::string_view absentMessage) const {
    // Invokes without arguments, so this suits methods that GetAction accepted with no parameter
    // type.
    if (action.method) return [method = action.method, viewModel] { method->Invoke(viewModel); };
    // The command is read once, while binding. If the view model later holds another one, the
    // returned action still executes the first.
    const auto command = action.command.As<Rx::Command<>>(viewModel);
    if (command.IsNull()) Fail(Format(absentMessage, action.member().declaringType().fullName()));
    return [command] { command.Execute(); };
}

void PropertyBind::ReflectViewModelType(const Type& viewModelType) {
    _property = GetPropertyGetMethod(viewModelType, propertyName);
}

void ReflectiveView::Bind(const Value& viewModel, ITypedBinder& binder, Bindings& container) {
    if (viewModel.isNull()) throw Base::ArgumentNullException("viewModel");
    const Type& type = viewModel.type();
    // The new type is stored before the look-ups run, so the next bind of the same type skips them
    // even if one of them failed.
    const bool isNewType = std::exchange(_viewModelType, &type) != &type;
    std::vector<std::exception_ptr> errors = ForEachBind([&](BindBase& bind) {
        // Outside the inner try, so a look-up error goes to ForEachBind as it is, and this
        // component does not go on to bind.
        if (isNewType) bind.ReflectViewModelType(type);
        try {
            bind.ReflectiveBind(viewModel, binder, container);
        } catch (const BindingException&) {
            // Already a binding error, so it is passed on without another wrapper.
            throw;
        } catch (...) {
            // An error from deeper down does not say which bind it stopped.
            throw BindingException(Format("{0} failed", bind), &bind, std::current_exception());
        }
    });

    const std::shared_ptr<IMvvmLogger>& logger = binder.logger();
    // By now each component has had its turn, so those that succeeded have bound even though the
    // view as a whole throws. Logging comes first because the errors are then moved away.
    if (!errors.empty()) {
        if (logger) logger->Info("ReflectiveView.Bind exception:", errors);
        throw ViewBindingException(viewModel, &sceneObject(), std::move(errors));
    }
    if (logger) logger->Info("RVB t:" + type.name() + " o:" + name());
}

std::vector<std::exception_ptr> ReflectiveView::Check(const Type& viewModelType) {
    // The components are about to hold members of the checked type. Forgetting the last bound type
    // makes the next Bind look them up again: after Bind with A, Check with B and Bind with A, the
    // members of B would otherwise remain.
    _viewModelType = nullptr;
    return ForEachBind([&](BindBase& bind) { bind.ReflectViewModelType(viewModelType); });
}

std::vector<Engine::Handle<BindBase>> ReflectiveView::Binds() {
    // A list that is set wins even if it is empty. Otherwise the hierarchy is searched once and
    // the result kept, so components added later are not picked up.
    if (bindBases) return *bindBases;
    if (!_collected) CollectBinds(transform(), _collected.emplace());
    return *_collected;
}

// Runs the step on the components in order and keeps whatever they throw, of any type. An empty
// result means that all succeeded.
std::vector<std::exception_ptr> ReflectiveView::ForEachBind(const std::function<void(BindBase&)>& step) {
    std::vector<std::exception_ptr> errors;
    for (const Engine::Handle<BindBase>& bind : Binds()) {
        try {
            step(*bind);
        } catch (...) {
            errors.push_back(std::current_exception());
        }
    }
    return errors;
}

}  // namespace Vyx::RxMvvm
